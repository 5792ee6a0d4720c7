/*
 * Checks the prompts that read a reply from the message line. Keys are queued on a fake terminal,
 * a prompt function consumes them, and the tests compare its result, the line it leaves, the beeps
 * and whether keys are left over. Plain string prompts come first, then completion of buffer,
 * command and file names, then the search prompt and the candidate listing. When a script holds no
 * terminator, the fake terminal throws as the keys run out, which lets a test look at a half-typed
 * line. File prompts run against a scratch directory that also serves as HOME.
 */
#include "interaction/prompts.hpp"

#include <pwd.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "base/message_line.hpp"
#include "command/command_table.hpp"
#include "editor_fixture.hpp"
#include "terminal/tty.hpp"
#include "text/buffer.hpp"
#include "text/kill_ring_commands.hpp"

namespace {

constexpr KeyCode CTRL_G = KEY_CTRL | 'G';
constexpr KeyCode CTRL_Q = KEY_CTRL | 'Q';
constexpr KeyCode RETURN = KEY_CTRL | 'M';
constexpr KeyCode ESC = KEY_CTRL | '[';
constexpr KeyCode TAB = KEY_CTRL | 'I';
constexpr KeyCode DEL = KEY_CTRL | '?';

class PromptTest : public EditorTest {
protected:
    // The message row without its trailing blanks.
    std::string shown() const {
        std::string r = terminal.row(23);
        // An empty row gives npos + 1, which is 0, and so an empty string.
        return r.substr(0, r.find_last_not_of(' ') + 1);
    }

    struct Reply {
        int status;
        std::string text;
    };
    // The field is filled with # beforehand, so bytes that the prompt did not write cannot pass
    // for part of a reply. The size must not exceed the 300 bytes of the field. After an abort the
    // contents are not looked at.
    Reply prompt_with(const std::vector<KeyCode>& keys, int size = 128) {
        terminal.push_keys(keys);
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        int status = prompt_string("Text: ", buffer, size);
        return {status, status == ABORT ? std::string() : std::string(buffer)};
    }
    static std::vector<KeyCode> text_keys(const std::string& text) {
        std::vector<KeyCode> keys;
        // Reading the bytes as unsigned matters for characters above 127: a signed 0xE9 would be
        // negative and turn into a code with flag bits set.
        for (unsigned char c : text) keys.push_back(c);
        return keys;
    }
    static std::vector<KeyCode> cat(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Runs a completion prompt over the keys; nullopt when it gives none.
    std::optional<std::string> complete_with(const std::vector<KeyCode>& keys, int kind,
                                             const char* default_text = nullptr, int maximum = 128) {
        terminal.push_keys(keys);
        const char* reply = prompt_with_completion("Name", default_text, kind, maximum);
        if (!reply) return std::nullopt;
        // The reply is copied at once, because the prompt returns a pointer into storage that a
        // later prompt uses again.
        return std::string(reply);
    }
};

// Only a plain y or Y counts as yes. Any other key in the table is a no, except ^G, which aborts.
TEST_F(PromptTest, YesNoAnswers) {
    struct Case {
        std::vector<KeyCode> keys;
        int expected;
    };
    const Case cases[] = {
        {{'y'}, TRUE},        {{'Y'}, TRUE},        {{'n'}, FALSE},          {{'N'}, FALSE},
        {{'x'}, FALSE},       {{RETURN}, FALSE},    {{KEY_META | 'Y'}, FALSE},
        {{ESC, 'y'}, FALSE},  // ESC is the meta prefix: the key is M-Y, not y
        {{CTRL_G}, ABORT},
    };
    for (const Case& c : cases) {
        terminal.push_keys(c.keys);
        EXPECT_EQ(ask_yes_no("Leave anyway"), c.expected) << c.keys.back();
        // An empty queue shows that the question took the whole script, both keys in the case of
        // ESC y.
        EXPECT_FALSE(terminal.keys_left());
    }
    // The last case was ^G, so this message is its own, and the single beep shows that no other
    // answer beeped.
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_EQ(terminal.beeps, 1);

    terminal.push_keys({'n'});
    ask_yes_no("Modified buffers exist. Leave anyway");
    EXPECT_EQ(shown(), "Modified buffers exist. Leave anyway [y/n]?");  // not erased, answer not echoed
}

// The status tells an empty reply from a given one: Return on an empty field is FALSE. ^K is the
// exception, returning TRUE with an empty text. Leftover keys would mean that the prompt ended too
// early.
TEST_F(PromptTest, ReadStringCollectsAndEndsTheReply) {
    struct Case {
        std::vector<KeyCode> keys;
        int status;
        std::string text;
    };
    // Editing keys are traced through the reply: ab, DEL, c leaves ac. Three ^H after ab take back
    // both letters, and the third finds the field empty and does nothing, so z is the whole reply.
    const Case cases[] = {
        {cat(text_keys("hello"), {RETURN}), TRUE, "hello"},
        {{RETURN}, FALSE, ""},
        {cat(text_keys("ab"), cat({DEL}, cat(text_keys("c"), {RETURN}))), TRUE, "ac"},
        {cat(text_keys("ab"), {KEY_CTRL | 'H', KEY_CTRL | 'H', KEY_CTRL | 'H', 'z', RETURN}), TRUE, "z"},
        {cat(text_keys("abc"), cat({KEY_CTRL | 'U'}, cat(text_keys("x"), {RETURN}))), TRUE, "x"},
        // Quoting: ^G and Return go into the reply; a quoted quote key too.
        {{'a', CTRL_Q, CTRL_G, RETURN}, TRUE, "a\x07"},
        {{CTRL_Q, RETURN, 'b', RETURN}, TRUE, "\rb"},
        {{CTRL_Q, CTRL_Q, RETURN}, TRUE, "\x11"},
        // Keys that are neither editing keys nor printable are kept as control characters.
        {{KEY_CTRL | 'A', TAB, RETURN}, TRUE, "\x01\t"},
        // Function keys are ignored unless quoted; quoted, their key text goes in.
        {{KEY_SPECIAL | 'A', 'q', CTRL_Q, KEY_SPECIAL | 'A', RETURN}, TRUE, "qFNA"},
        {{KEY_MOUSE | 'a', RETURN}, FALSE, ""},
        // ^K ends at once with an empty reply.
        {cat(text_keys("abc"), {KEY_CTRL | 'K'}), TRUE, ""},
        {cat(text_keys("abc"), {CTRL_G}), ABORT, ""},
        {{CTRL_Q, CTRL_G, CTRL_G}, ABORT, ""},  // quoting covers one key only
        {cat(text_keys("\xe9\xff~"), {RETURN}), TRUE, "\xe9\xff~"},
    };
    for (const Case& c : cases) {
        Reply r = prompt_with(c.keys);
        EXPECT_EQ(r.status, c.status) << "reply '" << c.text << "'";
        EXPECT_EQ(r.text, c.text);
        EXPECT_FALSE(terminal.keys_left()) << "reply '" << c.text << "'";
    }
}

TEST_F(PromptTest, ReadStringKeepsTheFieldWithinItsSize) {
    // The size counts the terminating null, so 4 leaves room for three characters and the rest of
    // the typing is dropped.
    Reply r = prompt_with(cat(text_keys("abcdef"), {RETURN}), 4);
    EXPECT_EQ(r.text, "abc");
    // The key text FNA fills the three places, and the second quoted key finds no room.
    r = prompt_with({CTRL_Q, KEY_SPECIAL | 'A', CTRL_Q, KEY_SPECIAL | 'B', RETURN}, 4);
    EXPECT_EQ(r.text, "FNA");
}

TEST_F(PromptTest, ReadStringEchoesInVisibleFormAndErasesWhatItEchoed) {
    terminal.push_keys({'a', CTRL_Q, KEY_CTRL | 'A', CTRL_Q, RETURN, 'b'});
    char buffer[128];
    // The terminator never comes: look at the line when the keys run out.
    EXPECT_THROW(prompt_string("Text: ", buffer, sizeof buffer), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Text: a^A<NL>b");

    // Erasing the line feed takes four columns, the control character two.
    terminal.push_keys({'a', CTRL_Q, KEY_CTRL | 'A', CTRL_Q, RETURN, 'b', DEL, DEL});
    EXPECT_THROW(prompt_string("Text: ", buffer, sizeof buffer), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Text: a^A");
    // Here the two DELs take back <NL> and then ^A, so z follows a directly. The prompt's six
    // columns and two letters put the cursor in column 8.
    terminal.push_keys({'a', CTRL_Q, KEY_CTRL | 'A', CTRL_Q, RETURN, DEL, DEL, 'z'});
    EXPECT_THROW(prompt_string("Text: ", buffer, sizeof buffer), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Text: az");
    EXPECT_EQ(terminal.cursor_column(), 8);

    // ^U takes back the whole echo, yet the prompt stays and typing goes on right after it.
    terminal.push_keys({'a', 'b', KEY_CTRL | 'U', 'c'});
    EXPECT_THROW(prompt_string("Text: ", buffer, sizeof buffer), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Text: c");

    // ^K clears the line as it empties the reply.
    prompt_with(cat(text_keys("gone"), {KEY_CTRL | 'K'}));
    EXPECT_EQ(shown(), "");

    // The terminator erases the line.
    prompt_with(cat(text_keys("done"), {RETURN}));
    EXPECT_EQ(shown(), "");
}

TEST_F(PromptTest, DisinpOffHidesTheReplyAndDiscmdOffHidesThePrompt) {
    // With $disinp off the reply is read but not echoed. The DEL in the script must then erase
    // nothing, or it would eat into the prompt.
    settings.disinp = 0;
    terminal.push_keys({'s', 'e', 'c', DEL, 'x', 'y', 'z'});
    char buffer[128];
    EXPECT_THROW(prompt_string("Encryption String: ", buffer, sizeof buffer), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Encryption String:");
    Reply r = prompt_with(cat(text_keys("secret"), {RETURN}));
    EXPECT_EQ(r.text, "secret");

    settings.disinp = 1;
    // Something is put on the line before $discmd goes off. The reply must still be read correctly
    // although its prompt is not shown.
    message_write("old");
    settings.discmd = 0;
    r = prompt_with(cat(text_keys("hi"), {RETURN}));
    EXPECT_EQ(r.status, TRUE);
    EXPECT_EQ(r.text, "hi");
    EXPECT_EQ(shown().find("Text"), std::string::npos);
}

TEST_F(PromptTest, ReadStringWithAnotherTerminatorTakesReturnAsText) {
    // Return ends a reply only when it is the terminator asked for. Here ESC is, so Return goes in
    // as a carriage return.
    terminal.push_keys({'a', RETURN, 'b', ESC});
    char buffer[128];
    EXPECT_EQ(read_string(buffer, sizeof buffer, ESC), TRUE);
    EXPECT_STREQ(buffer, "a\rb");
}

TEST_F(PromptTest, BufferNamesComplete) {
    // The fixture's own buffer main is a candidate besides these four, which is why ma completes
    // to it below.
    for (const char* name : {"alpha", "alphabet", "beta", "[Hidden]"}) find_buffer(name, TRUE, 0);
    find_buffer("[Hidden]", FALSE, 0)->flags |= BUFFER_INVISIBLE;

    struct Case {
        std::vector<KeyCode> keys;
        std::optional<std::string> reply;
        int beeps;
    };
    // Tab, blank and ESC all ask for completion. For a the candidates alpha and alphabet share
    // alpha, so the field grows to that and waits for Return. For alphab only alphabet is left,
    // and the prompt returns it without a Return.
    const Case cases[] = {
        {{'b', 'e', TAB}, "beta", 0},                    // one candidate: returned at once
        {{'a', ' ', RETURN}, "alpha", 0},                // extended to the common part, then entered
        {{'a', 'l', 'p', 'h', 'a', 'b', ESC}, "alphabet", 0},
        {{'[', 'H', TAB}, "[Hidden]", 0},                     // invisible buffers are candidates too
        {{'z', 'q', TAB, RETURN}, "zq", 1},              // no candidate: a beep
        {{'x', DEL, 'm', 'a', TAB}, "main", 0},
        {{'q', 'q', KEY_CTRL | 'U', 'b', TAB}, "beta", 0},
        {{KEY_SPECIAL | 'b', 'b', RETURN}, "b", 0},
        {{'b', CTRL_G}, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // The terminal's counter runs on from case to case, so each case compares the difference.
        int beeps = terminal.beeps;
        EXPECT_EQ(complete_with(c.keys, COMPLETE_BUFFER), c.reply);
        EXPECT_EQ(terminal.beeps - beeps, c.beeps) << c.reply.value_or("(none)");
        EXPECT_FALSE(terminal.keys_left()) << c.reply.value_or("(none)");
    }
}

TEST_F(PromptTest, CompletionEchoesAndRespectsTheMaximum) {
    find_buffer("alphabet", TRUE, 0);
    terminal.push_keys({'a', 'l', TAB});
    const char* reply = prompt_with_completion("Use buffer", "main", COMPLETE_BUFFER, 128);
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(reply, "alphabet");
    EXPECT_EQ(shown(), "Use buffer[main]: alphabet");

    // For a completion prompt the maximum counts the characters themselves: 3 keeps abc, whereas
    // the size given to prompt_string includes the terminator.
    EXPECT_EQ(complete_with(cat(text_keys("abcdef"), {RETURN}), COMPLETE_BUFFER, nullptr, 3), "abc");
    // Control characters and the blank cannot be typed into a name.
    EXPECT_EQ(complete_with({'a', KEY_CTRL | 'A', KEY_META | 'B', 'b', RETURN}, COMPLETE_BUFFER), "ab");
}

TEST_F(PromptTest, DefaultIsShownAndTakenForAnEmptyReply) {
    EXPECT_EQ(complete_with({RETURN}, COMPLETE_BUFFER, "main"), "main");
    EXPECT_EQ(shown(), "Name[main]:");
    // A typed reply wins over the default.
    EXPECT_EQ(complete_with({'x', RETURN}, COMPLETE_BUFFER, "main"), "x");
    // ^J ends the reply as Return does. With no default the result is an empty string, not a null
    // pointer, which is kept for an abort.
    EXPECT_EQ(complete_with({KEY_CTRL | 'J'}, COMPLETE_BUFFER), "");

    // A default taken from an earlier reply survives the field being emptied.
    const char* earlier = complete_with({'m', 'a', 'i', 'n', RETURN}, COMPLETE_BUFFER) ? editor.prompt.reply : nullptr;
    ASSERT_NE(earlier, nullptr);
    terminal.push_keys({RETURN});
    EXPECT_EQ(prompt_buffer_name("Use buffer", earlier, FALSE), current_buffer);
    terminal.push_keys({'n', 'e', 'w', RETURN});
    // The last argument decides what happens to an unknown name: FALSE gives a null pointer, TRUE
    // creates the buffer.
    EXPECT_EQ(prompt_buffer_name("Use buffer", nullptr, FALSE), nullptr);
    terminal.push_keys({'n', 'e', 'w', RETURN});
    Buffer* created = prompt_buffer_name("Use buffer", nullptr, TRUE);
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->name, "new");
    terminal.push_keys({RETURN});
    EXPECT_EQ(prompt_buffer_name("Use buffer", nullptr, TRUE), nullptr);  // no buffer without a name
}

TEST_F(PromptTest, CommandNamesComplete) {
    // Prefixes that stay unambiguous whatever other commands are registered.
    EXPECT_EQ(complete_with({'y', 'a', 'n', 'k', '-', TAB}, COMPLETE_COMMAND), "yank-pop");
    EXPECT_EQ(shown(), "Nameyank-pop");  // the command prompt is written exactly as given
    // The blank completes here just as Tab does, and the single match is returned without a
    // Return.
    EXPECT_EQ(complete_with({'u', 'n', 'i', 'v', ' '}, COMPLETE_COMMAND), "universal-argument");
    // yank and yank-pop part after the field: it stays, and Return then takes it.
    EXPECT_EQ(complete_with({'y', 'a', 'n', 'k', TAB, RETURN}, COMPLETE_COMMAND), "yank");

    // The name is looked up after it has been completed. A name that is no command and an abort
    // both give a null pointer, so the caller cannot tell them apart by the result.
    terminal.push_keys({'a', 'b', 'o', 'r', 't', '-', TAB});
    EXPECT_EQ(prompt_command_name(": "), command_by_name("abort-command"));
    terminal.push_keys({'n', 'o', 'p', 'e', RETURN});
    EXPECT_EQ(prompt_command_name(": "), nullptr);
    terminal.push_keys({CTRL_G});
    EXPECT_EQ(prompt_command_name(": "), nullptr);
}

// A temporary directory holding src/main.c, src/man/ and notes.txt.
class FilePromptTest : public PromptTest {
protected:
    std::string root;
    // Stays empty when HOME was not set at all, so that TearDown can tell this from an empty value
    // and unset it again.
    std::optional<std::string> saved_home;

    void SetUp() override {
        PromptTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so the pattern must be an array
        // that can be changed.
        char pattern[] = "/tmp/tarnel_prompt_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        ASSERT_EQ(mkdir((root + "/src").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/src/man").c_str(), 0700), 0);
        std::ofstream(root + "/src/main.c") << "int main;\n";
        std::ofstream(root + "/notes.txt") << "notes\n";
        if (const char* home = std::getenv("HOME")) saved_home = home;
        // Makes ~ and $HOME expand to a path the tests know. The old value has to be saved before
        // this call.
        setenv("HOME", root.c_str(), 1);
    }
    // The environment belongs to the whole process, so HOME is put back for the tests that run
    // afterwards.
    void TearDown() override {
        if (saved_home)
            setenv("HOME", saved_home->c_str(), 1);
        else
            unsetenv("HOME");
        std::string command = "rm -rf '" + root + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << root;
        PromptTest::TearDown();
    }
    std::optional<std::string> file_reply(const std::vector<KeyCode>& keys) {
        return complete_with(keys, COMPLETE_FILE, nullptr, 256);
    }
};

TEST_F(FilePromptTest, FileNamesCompleteInTheirDirectory) {
    std::string src = root + "/src/";
    struct Case {
        std::string typed;
        std::vector<KeyCode> then;
        std::optional<std::string> reply;
        int beeps;
    };
    // A directory is completed with a closing slash and the prompt stays open, so that the path
    // can go on; Return is then needed to take it. For m the entries main.c and man/ share ma,
    // which is added without a beep.
    const Case cases[] = {
        {src + "mai", {TAB}, src + "main.c", 0},             // a single file: returned at once
        {src + "man", {TAB, RETURN}, src + "man/", 0},       // a single directory: the prompt stays open
        {src + "ma", {TAB, RETURN}, src + "ma", 0},          // main.c and man/ part right after the field
        {src + "m", {' ', RETURN}, src + "ma", 0},           // extended to what they share
        {src + "x", {TAB, RETURN}, src + "x", 1},            // no entry: a beep
        {root + "/nowhere/a", {TAB, RETURN}, root + "/nowhere/a", 1},
        {root + "/no", {TAB}, root + "/notes.txt", 0},
    };
    for (const Case& c : cases) {
        int beeps = terminal.beeps;
        EXPECT_EQ(file_reply(cat(text_keys(c.typed), c.then)), c.reply) << c.typed;
        EXPECT_EQ(terminal.beeps - beeps, c.beeps) << c.typed;
        EXPECT_FALSE(terminal.keys_left()) << c.typed;
    }
}

TEST_F(FilePromptTest, CompletionCutAtItsLimitIsNotTakenAsTheFileName) {
    // With $popwait off a listing reads no keys, so the scripted Return is left for the prompt
    // itself.
    settings.popwait = 0;
    // The full path is 151 characters long whatever the length of root: root, a slash and 150 less
    // the length of root. That is well past the 127 the field can hold.
    std::string name = root + "/" + std::string(150 - root.size(), 'k');
    std::ofstream(name) << "x\n";
    // One entry matches, but the field stops at 127 characters: not that file's name.
    EXPECT_EQ(file_reply(cat(text_keys(root + "/kk"), {TAB, RETURN})), name.substr(0, 127));
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(FilePromptTest, HomeAndEnvironmentExpansion) {
    struct Case {
        std::string typed;
        std::string reply;
    };
    // The directory that holds HOME, with its slash. An unknown user name after ~ expands to an
    // entry beside HOME, so the expected path starts here.
    std::string parent = root.substr(0, root.rfind('/') + 1);
    // Expansion happens when the slash is typed. A variable that is not set expands to nothing,
    // which leaves only the slash.
    std::vector<Case> cases = {
        {"~/", root + "/"},
        {"~/src/mai\t", root + "/src/main.c"},
        {"$HOME/", root + "/"},
        {"$HOME/notes.txt", root + "/notes.txt"},
        {"~nosuchuser_tarnel/", parent + "nosuchuser_tarnel/"},
        {"$NO_SUCH_VARIABLE_TARNEL/", "/"},
        {"$/", "$/"},   // no variable name: the slash is typed
        {"a~/", "a~/"},  // only a leading ~ expands
    };
    // The expected home of root comes from the password database. When it ends in a slash, no
    // second one is added.
    if (const passwd* pw = getpwnam("root"); pw && pw->pw_dir && pw->pw_dir[0]) {
        std::string home = pw->pw_dir;
        cases.push_back({"~root/", home + (home.back() == '/' ? "" : "/")});
    }
    for (const Case& c : cases) {
        std::vector<KeyCode> keys;
        // A tab in the typed text stands for the Tab key.
        for (unsigned char ch : c.typed) keys.push_back(ch == '\t' ? TAB : ch);
        // The case that ends in a tab completes to a single file, which closes the prompt, so a
        // Return would be left in the queue.
        if (c.typed.back() != '\t') keys.push_back(RETURN);
        EXPECT_EQ(file_reply(keys), c.reply) << c.typed;
    }
    // The line shows the expanded field.
    terminal.push_keys({'~', '/', 's'});
    EXPECT_THROW(prompt_with_completion("Find file", nullptr, COMPLETE_FILE, 256), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Find file: " + root + "/s");

    // Without HOME there is nothing to put in place of the ~, so it stays as typed. TearDown
    // restores the variable.
    unsetenv("HOME");
    EXPECT_EQ(file_reply({'~', '/', RETURN}), "~/");
}

TEST_F(FilePromptTest, FilePromptOffersTheBuffersFileName) {
    // The buffer's file name serves as the default: it is shown in brackets and taken when Return
    // is the only key.
    std::strcpy(current_buffer->file_name, "notes.txt");
    terminal.push_keys({RETURN});
    const char* name = prompt_file_name("Find file");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "notes.txt");
    EXPECT_EQ(shown(), "Find file[notes.txt]:");

    current_buffer->file_name[0] = '\0';
    terminal.push_keys({RETURN});
    name = prompt_file_name("Find file");
    ASSERT_NE(name, nullptr);
    // With no file name there is no default and no brackets, and the reply is empty but not null,
    // since nothing was aborted.
    EXPECT_STREQ(name, "");
    EXPECT_EQ(shown(), "Find file:");
}

TEST_F(PromptTest, PatternPromptShowsTheOldPatternAndTerminator) {
    struct Case {
        const char* old_pattern;
        KeyCode terminator;
        std::string line;
    };
    // An empty old pattern leaves out the brackets. ESC is shown as <META>, Return as <NL> and
    // other control keys with a caret.
    const Case cases[] = {
        {"foo", ESC, "ISearch: [foo]<META>: "},
        {"", ESC, "ISearch: <META>: "},
        {"a\rb", RETURN, "ISearch: [a<NL>b]<NL>: "},
        {"x\x01", KEY_CTRL | 'S', "ISearch: [x^A]<^S>: "},
    };
    for (const Case& c : cases) {
        int column = show_pattern_prompt("ISearch: ", c.old_pattern, c.terminator);
        EXPECT_EQ(column, static_cast<int>(c.line.size())) << c.line;
        // The extra column checks that nothing is left behind the prompt from the longer line of
        // an earlier case.
        EXPECT_EQ(terminal.row(23).substr(0, c.line.size() + 1), c.line + " ");
        EXPECT_EQ(terminal.cursor_column(), column);
    }
    settings.discmd = 0;
    // Forced text is written even with $discmd off, so this blanks the row, and anything seen on
    // it afterwards would come from the prompt.
    message_force("");
    EXPECT_EQ(show_pattern_prompt("ISearch: ", "foo", ESC), 0);
    EXPECT_EQ(shown(), "");
}

TEST_F(PromptTest, LongOldPatternIsCutAtTheLimit) {
    std::string old(100, 'p');
    int column = show_pattern_prompt("Search: ", old.c_str(), ESC);
    // Text is shown up to column 64. The prompt and its bracket take 9 columns, which leaves 55
    // for the pattern, and the dollar sign follows in column 64 before the closing part.
    std::string expected = "Search: [" + std::string(64 - 9, 'p') + "$]<META>: ";
    EXPECT_EQ(column, static_cast<int>(expected.size()));
    EXPECT_EQ(shown() + " ", expected);
}

TEST_F(PromptTest, EchoStringAtStopsWithADollarOnlyWhenTextIsCut) {
    // An empty message clears the row, so that the columns after the echoed text are known to be
    // blank.
    message_write("");
    // The arguments are the text, its first column and the limit. Four characters from column 10
    // end exactly at 14, so nothing is cut and 14 is returned.
    EXPECT_EQ(echo_string_at("abcd", 10, 14), 14);
    EXPECT_EQ(terminal.row(23).substr(10, 6), "abcd  ");
    message_write("");
    // Columns 10 to 13 take abcd; the dollar sign goes into column 14 itself, and the result is
    // one past it.
    EXPECT_EQ(echo_string_at("abcdefgh", 10, 14), 15);
    EXPECT_EQ(terminal.row(23).substr(10, 6), "abcd$ ");
    EXPECT_EQ(terminal.cursor_column(), 15);
    message_write("");
    // Widths are those of the visible forms: four columns for <NL> and two for ^?.
    EXPECT_EQ(echo_string_at("\r\x7f", 0, 64), 6);
    EXPECT_EQ(shown(), "<NL>^?");
}

}  // namespace

namespace {

// The calendar form has the hours and minutes at offset 11. It is read before and after the call
// under test, because the minute may change in between; the result has to match one of the two.
TEST(ClockTest, HoursAndMinutesOfTheCalendarForm) {
    std::string before = std::string(clock_string()).substr(11, 5);
    std::string clock = clock_hours_minutes();
    std::string after = std::string(clock_string()).substr(11, 5);
    ASSERT_EQ(clock.size(), 5u);
    EXPECT_TRUE(clock == before || clock == after) << clock;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(clock[0])) && std::isdigit(static_cast<unsigned char>(clock[1])) &&
                clock[2] == ':' && std::isdigit(static_cast<unsigned char>(clock[3])) &&
                std::isdigit(static_cast<unsigned char>(clock[4])))
        << clock;
}

}  // namespace

namespace {

TEST_F(PromptTest, QuestionMarkListsTheCandidatesForTheField) {
    // The listing then takes no keys, so each key of the script goes to the prompt.
    settings.popwait = 0;
    for (const char* name : {"alpha", "alphabet", "beta"}) find_buffer(name, TRUE, 0);
    EXPECT_EQ(complete_with({'a', 'l', '?', RETURN}, COMPLETE_BUFFER), "al");
    Buffer* list = find_buffer("[Completion list]", FALSE, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->flags & BUFFER_INVISIBLE);
    // The list ends with a line of 42 hyphens, which is part of the buffer's text.
    EXPECT_EQ(buffer_text(list), "alpha\nalphabet\n" + std::string(42, '-'));
    EXPECT_EQ(shown(), "Name: al");  // the prompt is written again with the field

    // An incomplete completion shows the list too, built afresh for the longer field.
    EXPECT_EQ(complete_with({'a', 'l', TAB, 'b', '?', RETURN}, COMPLETE_BUFFER, "main"), "alphab");
    EXPECT_EQ(buffer_text(list), "alphabet\n" + std::string(42, '-'));
    EXPECT_EQ(shown(), "Name[main]: alphab");

    EXPECT_EQ(complete_with({'y', 'a', 'n', 'k', '?', RETURN}, COMPLETE_COMMAND), "yank");
    EXPECT_EQ(buffer_text(list), "yank\nyank-pop\n" + std::string(42, '-'));
    EXPECT_EQ(shown(), "Nameyank");
}

TEST_F(FilePromptTest, QuestionMarkListsMatchingEntries) {
    settings.popwait = 0;
    std::string src = root + "/src/";
    EXPECT_EQ(file_reply(cat(text_keys(src + "ma?"), {RETURN})), src + "ma");
    Buffer* list = find_buffer("[Completion list]", FALSE, 0);
    ASSERT_NE(list, nullptr);
    std::string text = buffer_text(list);
    // The system returns directory entries in no fixed order, so both orders are accepted. A
    // directory is listed with its slash.
    EXPECT_TRUE(text == src + "main.c\n" + src + "man/\n" + std::string(42, '-') ||
                text == src + "man/\n" + src + "main.c\n" + std::string(42, '-'))
        << text;
}

TEST_F(PromptTest, KeyThatEndsTheListingIsTypedIntoTheField) {
    find_buffer("alpha", TRUE, 0);
    // The x dismisses the listing and is then read again as ordinary typing, giving ax instead of
    // a.
    EXPECT_EQ(complete_with({'a', '?', 'x', RETURN}, COMPLETE_BUFFER), "ax");
}

}  // namespace
