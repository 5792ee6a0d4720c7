#include "search/replace.hpp"

#include "command/loop.hpp"
#include "interaction/key_binding.hpp"
#include "search/replace_commands.hpp"
#include "search_fixture.hpp"
#include "text/undo.hpp"
#include "text/undo_commands.hpp"

namespace {

class ReplaceTest : public SearchTest {
protected:
    std::string shown() const {
        std::string r = terminal.row(23);
        return r.substr(0, r.find_last_not_of(' ') + 1);
    }
};

TEST_F(ReplaceTest, ReplaceStringWorksFromDotToTheEnd) {
    set_text("cat cat cat\ncat cat");
    put_dot(1, 8);
    type("cat\x1b" "dog\x1b");
    EXPECT_EQ(replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "cat cat dog\ndog dog");
    EXPECT_EQ(lastmesg(), "3 substitutions");
    // An argument limits the matches; a negative one refuses.
    set_text("cat cat cat");
    type("\x1b\x1b");
    EXPECT_EQ(replace_string(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "dog dog cat");
    EXPECT_EQ(replace_string(TRUE, -1), FALSE);
    // The replacement is never searched again.
    set_text("aa");
    type("a\x1b" "aa\x1b");
    EXPECT_EQ(replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "aaaa");
}

TEST_F(ReplaceTest, MagicReplacementLanguage) {
    struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"aab", "\\(a+\\)b", "[\\1]&", "[aa]aab"},
        {"x-y", "-", "\\&", "x&y"},
        {"x-y", "-", "<\\", "x<\\y"},
        {"ab", "\\(a\\)\\(b\\)", "\\2\\1\\0", "ba0"},
        {"ab", "\\(a\\)b", "\\3", ""},  // a group the pattern lacks inserts nothing
        {"a b", " ", "\r", "a\nb"},     // a typed Enter inserts a line break
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        set_text(c.text);
        current_buffer->modes = MODE_MAGIC;
        type(std::string(c.pattern) + "\x1b" + c.replacement + "\x1b");
        EXPECT_EQ(replace_string(FALSE, 1), TRUE);
        EXPECT_EQ(buffer_text(), c.result);
    }
    // Outside MAGIC mode the replacement is plain text.
    set_text("ab");
    current_buffer->modes = 0;
    type("b\x1b" "[&]\x1b");
    EXPECT_EQ(replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "a[&]");
}

// Memory runs out from the n-th heap request on, for every n the command makes:
// each match is replaced whole or left as it was, never deleted without its
// replacement.
TEST_F(ReplaceTest, ReplaceStringOutOfMemoryKeepsEachMatchWholeOrReplaced) {
    struct {
        int modes;
        const char* pattern;
        const char* replacement;
        const char* replaced;  // what one match becomes
    } cases[] = {
        {0, "cat", "tiger", "tiger"},
        {MODE_MAGIC, "\\(c\\)at", "<&\\1\r&>", "<catc\ncat>"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        bool completed = false;
        for (int n = 0; !completed; ++n) {
            SCOPED_TRACE(n);
            set_text("a cat\ncat b\ncat");
            current_buffer->modes = c.modes;
            type(std::string(c.pattern) + "\x1b" + c.replacement + "\x1b");
            editor.text.exhaustion_countdown = n + 1;
            int status = run_guarded([] { return replace_string(FALSE, 1); });
            completed = editor.text.exhaustion_countdown > 1;  // no request failed
            editor.text.exhaustion_countdown = 0;
            // The first j matches replaced, the others untouched.
            const std::string text = buffer_text();
            const std::string r = c.replaced;
            const std::string states[4] = {"a cat\ncat b\ncat", "a " + r + "\ncat b\ncat", "a " + r + "\n" + r + " b\ncat",
                                     "a " + r + "\n" + r + " b\n" + r};
            bool whole = false;
            for (const std::string& state : states) whole = whole || text == state;
            EXPECT_TRUE(whole) << text;
            if (status == TRUE) {
                EXPECT_EQ(text, states[3]);
            }
        }
    }
}

TEST_F(ReplaceTest, EmptyMatchIsReplacedOnceThenStops) {
    set_text("abc");
    current_buffer->modes = MODE_MAGIC;
    type("x*\x1b" "-\x1b");
    EXPECT_EQ(replace_string(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Empty string replaced, stopping.");
    EXPECT_EQ(buffer_text(), "-abc");
}

TEST_F(ReplaceTest, TrailingLineBreakPatternStopsAfterTheLastLine) {
    set_text("a\na\na");
    type("a\r\x1b" "b\x1b");
    EXPECT_EQ(replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "bbb");
    EXPECT_EQ(lastmesg(), "3 substitutions");
}

TEST_F(ReplaceTest, QueryAnswers) {
    struct {
        const char* answers;
        const char* result;
        const char* message;
        int status;
    } cases[] = {
        {"yny", "X a X", "2 substitutions", TRUE},
        {" nn", "X a a", "1 substitutions", TRUE},
        {"nl", "a X a", "1 substitutions", TRUE},
        {"n!", "a X X", "2 substitutions", TRUE},
        {"y\x07", "X a a", "Aborted!", FALSE},
        {"?Yzyy", "X X X", "3 substitutions", TRUE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.answers);
        set_text("a a a");
        type("a\x1b" "X\x1b");
        terminal.push_text(c.answers);
        EXPECT_EQ(query_replace_string(FALSE, 1), c.status);
        EXPECT_EQ(buffer_text(), c.result);
        EXPECT_EQ(lastmesg(), c.message);
    }
    // ^G leaves dot on the match; '.' takes it back to the start, keeping the edits.
    set_text("a a a");
    put_dot(1, 1);
    type("a\x1b" "X\x1b");
    terminal.push_text("y\x07");
    query_replace_string(FALSE, 1);
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    set_text("xa a a");
    put_dot(1, 1);
    type("\x1b\x1b");
    terminal.push_text("yy.");
    EXPECT_EQ(query_replace_string(FALSE, 1), FALSE);
    EXPECT_EQ(buffer_text(), "xX X a");
    EXPECT_EQ(dot(), std::make_pair(1, 0));
}

TEST_F(ReplaceTest, QueryShowsTheMatchAndTheReplacement) {
    set_text("aab");
    current_buffer->modes = MODE_MAGIC;
    update(TRUE);  // the first redisplay clears the whole screen
    type("\\(a+\\)b\x1b" "<\\1>\x1b");
    EXPECT_THROW(query_replace_string(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "Replace 'aab' with '<aa>'?");
    set_text("aab");
    type("\x1b\x1b");
    terminal.push_text("?");
    EXPECT_THROW(query_replace_string(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(shown(), "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help:");
}

TEST_F(ReplaceTest, UndoLastBringsTheMatchBackAndAsksAgain) {
    set_text("cat x cat");
    type("cat\x1b" "lion\x1b");
    // y on the first, u at the second's prompt, n on the restored first, n on the second.
    terminal.push_text("yunn");
    EXPECT_EQ(query_replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "cat x cat");
    EXPECT_EQ(lastmesg(), "0 substitutions");
    // With nothing to undo, u rings the bell and asks again.
    set_text("cat");
    type("\x1b\x1b");
    int bells = terminal.beeps;
    terminal.push_text("uy");
    EXPECT_EQ(query_replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(terminal.beeps, bells + 1);
    EXPECT_EQ(buffer_text(), "lion");
    // An argument of 1 visits one match, whatever the answer.
    set_text("cat cat");
    type("\x1b\x1b");
    terminal.push_text("n");
    EXPECT_EQ(query_replace_string(TRUE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "0 substitutions");
    // The undone text comes back byte for byte, a NUL and a line break included.
    std::string text("a\0b\ncaxb", 9);
    set_text(text);
    current_buffer->modes = MODE_MAGIC;
    type("a.b\r?\x1b" "Z\x1b");
    terminal.push_text("yunn");
    EXPECT_EQ(query_replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), text);
    EXPECT_EQ(lastmesg(), "0 substitutions");
}

TEST_F(ReplaceTest, EachQueriedReplacementIsOneUndoStep) {
    set_text("a a");
    type("a\x1b" "bb\x1b");
    terminal.push_text("yy");
    EXPECT_EQ(query_replace_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "bb bb");
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "bb a");
}

TEST_F(ReplaceTest, ViewModeRefuses) {
    set_text("a");
    current_buffer->modes = MODE_VIEW;
    EXPECT_EQ(run_command(replace_string, FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
}

}  // namespace
