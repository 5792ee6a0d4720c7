// While a command line runs, every prompt of a command takes its reply from the
// line's next argument and reads no key: the fake terminal has none to give, so
// a prompt that read one would throw.
#include <gtest/gtest.h>

#include <cstring>

#include "../files/temp_dir.hpp"
#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "interaction/prompts.hpp"
#include "macro/command_lines.hpp"
#include "macro/variables.hpp"
#include "macro_fixture.hpp"

namespace {

using RepliesFromCommandLine = MacroTest;

TEST_F(RepliesFromCommandLine, YesNoQuestionsTakeTheNextArgument) {
    // Set by hand because no run_command_line is active here; it is what sends the question to the
    // line instead of the keyboard.
    executing_command_line = 1;
    struct Case {
        const char* line;
        // An empty line and a label, which has no value, both count as no, so a missing answer
        // never discards anything.
        int answer;
    } cases[] = {{"y", TRUE}, {"Yes", TRUE}, {"n", FALSE}, {"", FALSE}, {"*label", FALSE}};
    for (const Case& c : cases) {
        editor.macro.current_command_line = c.line;
        EXPECT_EQ(ask_yes_no("Discard changes"), c.answer) << c.line;
    }
}

TEST_F(RepliesFromCommandLine, AChangedBufferIsClearedOnlyWhenTheLineSaysYes) {
    run_command_line("insert-string changed");
    Buffer* bp = current_buffer;
    executing_command_line = 1;
    // The answer is put in place again before each call, since asking consumes it. The inserted
    // text is what makes clear_buffer ask at all.
    editor.macro.current_command_line = "n";
    EXPECT_EQ(clear_buffer(bp), FALSE);
    EXPECT_EQ(buffer_text(), "changed");
    editor.macro.current_command_line = "y";
    EXPECT_EQ(clear_buffer(bp), TRUE);
    EXPECT_EQ(buffer_text(), "");
}

TEST_F(RepliesFromCommandLine, SearchAndReplaceTakePatternsAndAnswers) {
    set_text("a a a a a");
    // The match covers offsets 0 to 2, so the point ends at offset 3 and has to go back to the
    // start before replacing.
    EXPECT_EQ(run_command_line("search-forward \"a a\""), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    put_dot(1, 0);
    // A bare ! would be a directive token, which has no value.
    EXPECT_EQ(run_command_line("query-replace-string a b y n \"!"), TRUE);
    // The answers fall on the matches in turn: y replaces the first a, n keeps the second, and !
    // replaces the remaining three without taking further answers.
    EXPECT_EQ(buffer_text(), "b a b b b");
    put_dot(1, 0);
    EXPECT_EQ(run_command_line("query-replace-string b c y"), FALSE) << "a missing answer stops";
    // The single y turns the first b into c; the next b finds no answer, so the command fails but
    // keeps the replacement already made.
    EXPECT_EQ(buffer_text(), "c a b b b");
}

TEST_F(RepliesFromCommandLine, NamesWithCompletionTakeTheNextArgument) {
    TempDir dir;
    write_file(dir / "notes.txt", "file text\n");
    std::string line = "find-file " + (dir / "notes.txt");
    EXPECT_EQ(run_command_line(line.c_str()), TRUE);
    EXPECT_STREQ(current_buffer->name, "notes.txt");
    EXPECT_EQ(buffer_text(), "file text");
    // The same file name again under another buffer name: no question asked.
    EXPECT_EQ(run_command_line("select-buffer main"), TRUE);
    EXPECT_STREQ(current_buffer->name, "main");
    // The quotes make ERROR a plain text argument. It is also the text a lookup gives for an
    // unbound key, and it must not run as a command.
    EXPECT_EQ(run_command_line("execute-named-command \"ERROR\""), FALSE);
    EXPECT_EQ(run_command_line("execute-named-command no-such"), FALSE);
    EXPECT_EQ(lastmesg(), "[No such function]");
}

TEST_F(RepliesFromCommandLine, TheCipherKeyComesFromTheLine) {
    EXPECT_EQ(run_command_line("set-encryption-key secret"), TRUE);
    EXPECT_NE(current_buffer->crypt_key[0], '\0');
}

TEST_F(RepliesFromCommandLine, BindingCommandsTakeKeyTexts) {
    EXPECT_EQ(run_command_line("bind-to-key forward-character ^XQ"), TRUE);
    EXPECT_STREQ(binding_name_of_text("^XQ"), "forward-character");
    EXPECT_EQ(run_command_line("describe-key ^XQ"), TRUE);
    EXPECT_EQ(run_command_line("unbind-key ^XQ"), TRUE);
    EXPECT_STREQ(binding_name_of_text("^XQ"), "ERROR");
}

TEST_F(RepliesFromCommandLine, AProcedureRunFromAKeyAsksForItsArguments) {
    // Running the script only stores the procedure; nothing is inserted until the key is pressed.
    run_script("store-procedure greet %who\ninsert-string &cat \"hi \" %who\n!endm");
    ASSERT_EQ(run_command_line("macro-to-key greet ^XQ"), TRUE);
    // Started from a key, the procedure has no line to take %who from, so it prompts and reads
    // these keys. They must be queued before execute_key, which reads them while it runs.
    terminal.push_text("you\r");
    EXPECT_EQ(execute_key(KEY_CTLX | 'Q', FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "hi you");
}

}  // namespace
