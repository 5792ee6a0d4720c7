/*
 * Feeds command lines, script buffers and command files to the macro interpreter and looks at what
 * each run leaves behind. Single lines go through run_command_line and longer scripts through
 * run_script, whose text runs from a buffer that error reports call "script". A run is judged by
 * its returned status, the text of the current buffer, the last message and the interpreter's own
 * state, such as run_depth or executing_command_line. That state outlives a run, so tests that
 * make several runs clear macro_error_pending or the last message where an earlier result could be
 * mistaken for a new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../files/temp_dir.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "interaction/keys.hpp"
#include "command/loop.hpp"
#include "macro/command_lines.hpp"
#include "macro/tokens.hpp"
#include "macro/values.hpp"
#include "macro/variables.hpp"
#include "macro_fixture.hpp"

namespace {

using CommandLines = MacroTest;

// Takes the name without its per cent sign, so "i" reads %i, and gives a std::string so that
// comparisons go by content.
std::string user_variable(const char* name) { return read_user_variable(name); }

// The result of a run and $status are separate: the run can succeed while $status holds the
// failure of the command inside it.
TEST_F(CommandLines, StatusTakesEachCommandsResultButNotAFailedLookup) {
    set_text("ab");
    EXPECT_EQ(run_command_line("end-of-file"), TRUE);
    // The point is already at the end of the text, so forward-character fails. !force turns that
    // into a successful run, yet $status still becomes 0.
    EXPECT_EQ(run_script("!force forward-character"), TRUE) << "!force counts as success";
    EXPECT_EQ(settings.status, 0);
    EXPECT_EQ(run_command_line("beginning-of-file"), TRUE);
    EXPECT_EQ(settings.status, 1);
    // A count with a minus sign is not taken as a repeat count here: "-2" is looked up as a
    // command name and not found. The 1 left by beginning-of-file therefore stays in $status.
    EXPECT_EQ(run_command_line("-2 forward-character"), FALSE);
    EXPECT_EQ(lastmesg(), "[No such function]");
    EXPECT_EQ(settings.status, 1) << "a name that is not found leaves $status";
    EXPECT_EQ(executing_command_line, 0);
}

// Allocation requests are made to fail while &cat builds its value. The failure has to end as a
// FALSE line with a message, and the interpreter must be back in its idle state. Both per cent
// signs appear in the message because forced text is shown literally.
TEST_F(CommandLines, ACommandThatRunsOutOfMemoryFailsItsLine) {
    editor.text.failing_new_requests = 1000;
    EXPECT_EQ(run_command_line("set %v &cat aaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbb"), FALSE);
    editor.text.failing_new_requests = 0;
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(executing_command_line, 0);
    EXPECT_EQ(editor.macro.current_command_line, std::string(""));
}

// The moves add up: 3 characters from the start, then 2 more from %n, end at offset 5.
TEST_F(CommandLines, RepeatCountsComeFromNumbersAndVariables) {
    set_text("abcdef");
    EXPECT_EQ(run_command_line("3 forward-character"), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    run_command_line("set %n 2");
    EXPECT_EQ(run_command_line("%n forward-character"), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 5));
}

TEST_F(CommandLines, TheAbortKeyStopsAnEndlessLoop) {
    set_text("kept text");
    terminal.push_keys({KEY_CTRL | 'G'});
    // The key is typed once the loop has been running for a few looks at the keyboard.
    static int looks;
    // A static keeps its value between runs of the test in one process, so it is set back here.
    // Being static also lets the probe use it without a capture.
    looks = 0;
    // Reports a waiting key from the fourth look on, and only while one is left, so that nothing
    // tries to read from an empty queue.
    editor.terminal.typeahead_probe = [] { return ++looks > 3 && keys_of->keys_left() ? 1 : 0; };
    EXPECT_EQ(run_script("set %i 0\n!while TRUE\nset %i &add %i 1\n!endwhile"), ABORT);
    EXPECT_EQ(lastmesg().rfind("[Macro aborted] in < script> at line ", 0), 0u) << lastmesg();
    // With the key visible from the fourth look, a count above 1000 shows that the keyboard is
    // looked at now and then, not before each line.
    EXPECT_GT(text_to_integer(user_variable("i")), 1000);
    EXPECT_EQ(buffer_text(), "kept text");
    // An abort must also take back the mark that the buffer is running; a count left above 0 would
    // make it look busy for good.
    EXPECT_EQ(find_buffer("script", FALSE, 0)->exec_count, 0);
}

// A procedure with no line to run, run a billion times, asks between its runs.
TEST_F(CommandLines, TheAbortKeyStopsAHugelyRepeatedEmptyProcedure) {
    terminal.push_keys({KEY_CTRL | 'G'});
    static int looks;
    looks = 0;
    editor.terminal.typeahead_probe = [] { return ++looks > 3 && keys_of->keys_left() ? 1 : 0; };
    EXPECT_EQ(run_script("store-procedure empty\n; nothing\n!endm\n1000000000 empty"), ABORT);
    EXPECT_EQ(lastmesg(), "%Macro Failed in < script> at line 4");
}

// Looking for the abort key means reading whatever was typed. An 'x' found on the way must not
// stop the loop or get lost: read_key still returns it after the 200 rounds.
TEST_F(CommandLines, OtherTypedKeysAreKeptForTheEditLoop) {
    terminal.push_keys({'x'});
    EXPECT_EQ(run_script("set %i 0\n!while &less %i 200\nset %i &add %i 1\n!endwhile"), TRUE);
    EXPECT_EQ(user_variable("i"), "200");
    EXPECT_EQ(read_key(), 'x');
}

// Recursion has to end in a macro error and unwind completely, with run_depth back at 0 and no
// local variables left, whatever status the outermost line gives.
TEST_F(CommandLines, EndlessRecursionStopsAtTheNestingLimit) {
    set_text("intact");
    // Directly, every level fails in turn; &call ignores the status of its run.
    struct Case {
        const char* script;
        int status;
    } recursions[] = {
        {"store-procedure again\nagain\n!endm\nagain", FALSE},
        {"store-procedure deeper\nset %x &call deeper\n!endm\nrun deeper", TRUE},
    };
    for (const Case& c : recursions) {
        // The flag stays set after a run, so without this the second case would pass on the error
        // of the first.
        editor.command.macro_error_pending = 0;
        EXPECT_EQ(run_script(c.script), c.status) << c.script;
        EXPECT_EQ(editor.command.macro_error_pending, 1);
        EXPECT_EQ(editor.macro.run_depth, 0);
        EXPECT_EQ(editor.macro.local_variables, nullptr);
        EXPECT_EQ(buffer_text(), "intact");
    }
}

// The procedure "switch" runs next-buffer, which fires the buffer hook, which runs "switch" again.
// The second buffer gives next-buffer somewhere to go.
TEST_F(CommandLines, AHookThatTriggersItselfStopsAtTheNestingLimit) {
    run_script("store-procedure switch\nnext-buffer\n!endm");
    find_buffer("other", TRUE, 0);
    ASSERT_EQ(bind_by_name(editor.command.bufhook, "switch"), TRUE);
    // The command itself succeeds although its hook failed; the failure shows in the pending flag
    // and in the message, which names the procedure's buffer in brackets.
    EXPECT_EQ(run_command_line("next-buffer"), TRUE);
    EXPECT_EQ(editor.command.macro_error_pending, 1);
    EXPECT_NE(lastmesg().find("in < [switch]>"), std::string::npos) << lastmesg();
    EXPECT_EQ(editor.macro.run_depth, 0);
}

TEST_F(CommandLines, NestedFailuresReportOncePerLevelInnermostFirst) {
    // The inner report is overwritten by the outer one on the line; the order is
    // seen end to end. Here: the outer one is last and the inner buffer shows where.
    EXPECT_EQ(run_script("store-procedure foo\nset %a 1\nbad-command\n!endm\nfoo"), FALSE);
    EXPECT_EQ(lastmesg(), "%Macro Failed in < script> at line 5");
    Buffer* foo = find_buffer("[foo]", FALSE, 0);
    // The header links to the first stored line, so two steps from it lead to the second,
    // bad-command. The point of a failed procedure is left on the line that failed.
    EXPECT_EQ(foo->dot_line, foo->header->next->next);
}

// Restricted mode refuses running files by either command name, and also giving the buffer a new
// file name.
TEST_F(CommandLines, RestrictedModeRefusesCommandFilesAndANewFileName) {
    editor.command.restricted_mode = 1;
    copy_bounded(current_buffer->file_name, "safe.txt", 20);
    EXPECT_EQ(run_command_line("execute-file anything"), FALSE);
    EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    EXPECT_EQ(run_command_line("source anything"), FALSE);
    editor.command.macro_error_pending = 0;
    // Emptied so that the next check cannot pass on the message of the refused "source" line.
    set_lastmesg("");
    EXPECT_EQ(run_command_line("set $cfname /etc/passwd"), FALSE);
    EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    EXPECT_STREQ(current_buffer->file_name, "safe.txt");
}

TEST_F(CommandLines, ExecuteFileTriesTheNameThenWithCmd) {
    TempDir dir;
    write_file(dir / "setup.cmd", "insert-string \"from setup\"\n");
    write_file(dir / "plain", "insert-string \"from plain\"\n");
    // This file must not be run: "x.y" already has an extension, so ".cmd" is not added to it.
    write_file(dir / "x.y.cmd", "insert-string \"never\"\n");
    std::string line = "execute-file " + (dir / "setup");
    EXPECT_EQ(run_command_line(line.c_str()), TRUE);
    EXPECT_EQ(buffer_text(), "from setup");
    EXPECT_EQ(find_buffer("setup.cmd", FALSE, 0), nullptr) << "the file's buffer goes when no window shows it";

    set_text("");
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(run_command_line("execute-file setup"), TRUE);
    // The count applies to the whole file: "plain" runs twice and inserts its text twice.
    EXPECT_EQ(run_command_line("2 source plain"), TRUE);
    EXPECT_EQ(buffer_text(), "from setupfrom plainfrom plain");
    // With no command line being executed, execute_file asks for the name and takes it from the
    // typed keys.
    executing_command_line = 0;
    editor.macro.current_command_line = "";
    terminal.push_text("x.y\r");
    EXPECT_EQ(execute_file(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "%No such file as x.y");
    terminal.push_text("missing\r");
    EXPECT_EQ(execute_file(FALSE, 1), FALSE);
    // A name without an extension is tried as it is and then with ".cmd", and the report gives the
    // last name tried.
    EXPECT_EQ(lastmesg(), "%No such file as missing.cmd");
    // The working directory belongs to the whole process, so later tests would otherwise start
    // from the temporary one.
    std::filesystem::current_path(cwd);
}

// Unlike after a successful run, the file's buffer stays, so the user can go to the line named in
// the report.
TEST_F(CommandLines, AFailingCommandFileKeepsItsBufferToShowWhere) {
    TempDir dir;
    write_file(dir / "bad.cmd", "set %a 1\nno-such-thing\n");
    std::string line = "execute-file " + (dir / "bad.cmd");
    EXPECT_EQ(run_command_line(line.c_str()), FALSE);
    EXPECT_NE(find_buffer("bad.cmd", FALSE, 0), nullptr);
    EXPECT_EQ(lastmesg(), "%Macro Failed in < bad.cmd> at line 2");
}

// The count given to the key reaches the procedure: 2 runs it twice.
TEST_F(CommandLines, AKeyBoundToAProcedureRunsIt) {
    run_script("store-procedure stamp\ninsert-string \"stamped\"\n!endm");
    ASSERT_EQ(run_command_line("macro-to-key stamp ^XQ"), TRUE);
    EXPECT_EQ(execute_key(KEY_CTLX | 'Q', TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "stampedstamped");
}

// While a procedure is being stored its lines are kept as text, so the inner store-procedure or
// delete-buffer first acts when the procedure runs, and is refused then. One line between header
// and header shows that the body was not emptied.
TEST_F(CommandLines, ARunningProcedureCannotBeRedefinedOrDeleted) {
    EXPECT_EQ(run_script("store-procedure self\nstore-procedure self\n!endm\nself"), FALSE);
    EXPECT_EQ(find_buffer("[self]", FALSE, 0)->header->next->next, find_buffer("[self]", FALSE, 0)->header)
        << "the stored line is still there";
    EXPECT_EQ(run_script("store-procedure gone\ndelete-buffer [gone]\n!endm\ngone"), FALSE);
    EXPECT_NE(find_buffer("[gone]", FALSE, 0), nullptr);
}

// The storing state outlives the run that began it. The first line of the second script is added
// to "open" instead of being executed, and !endm closes the procedure before it is called.
TEST_F(CommandLines, StoringWithoutEndmGoesOnIntoTheNextRun) {
    run_script("store-procedure open\ninsert-string \"one\"");
    EXPECT_EQ(editor.macro.storing_procedure, 1);
    run_script("insert-string \"two\"\n!endm\nopen");
    EXPECT_EQ(editor.macro.storing_procedure, 0);
    EXPECT_EQ(buffer_text(), "onetwo");
}

// Each value here is longer than its destination: two texts of 100 make 200 characters and are cut
// to 127.
TEST_F(CommandLines, ValuesAreCutTo127CharactersWhereverTheyAreCopied) {
    std::string a100(100, 'a');
    std::string script = "set %v &cat " + a100 + " " + a100 + "\n" +          // a variable
                         "store-procedure long\n!return &cat %v %v\n!endm\n" +  // $rval
                         "set %w &call long\n" +
                         "store-procedure " + std::string(200, 'p') + " %" + std::string(30, 'q') + "\n!endm";
    EXPECT_EQ(run_script(script), TRUE);
    EXPECT_EQ(user_variable("v"), std::string(127, 'a'));
    EXPECT_EQ(std::strlen(settings.rval), 127u);
    EXPECT_EQ(user_variable("w").size(), 127u);
    // The limit includes the brackets: 1 + 125 + 1 = 127 characters.
    Buffer* procedure = find_buffer(("[" + std::string(125, 'p') + "]").c_str(), FALSE, 0);
    ASSERT_NE(procedure, nullptr);
    // Parameter names are shorter still: the per cent sign and 14 letters, 15 characters together.
    EXPECT_STREQ(procedure->parameter_names->name, ("%" + std::string(14, 'q')).c_str());
    // Assigning through the reference bypasses the command line, so this cut is made by the
    // assignment itself.
    VariableRef ref = resolve_variable("%direct", RESOLVE_CREATE_GLOBAL);
    EXPECT_EQ(assign_variable(ref, std::string(300, 'd')), TRUE);
    EXPECT_EQ(user_variable("direct"), std::string(127, 'd'));
    std::string line = "insert-string " + std::string(300, 'i');  // the command line itself
    EXPECT_EQ(run_command_line(line.c_str()), TRUE);
    EXPECT_EQ(buffer_text(), std::string(127, 'i'));
}

// The fourth line kills the text being run, itself included. The fifth must still be executed, so
// the run cannot depend on its lines remaining in the buffer.
TEST_F(CommandLines, ABufferThatEmptiesItselfWhileItRunsRunsOn) {
    set_text("end-of-file\nset-mark\nbeginning-of-file\nkill-region\ninsert-string after");
    EXPECT_EQ(run_buffer(current_buffer), TRUE);
    EXPECT_EQ(buffer_text(), "after");
}

}  // namespace
