#include "command/incremental_search.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "search/pattern.hpp"

namespace {

const std::string ESC = "\x1b", CTLX = "\x18", DEL = "\x7f", ABORT = "\x07", QUOTE = "\x11";
const std::string ISEARCH = CTLX + "S", REVERSE = CTLX + "R";

class IncrementalSearch : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_plain_patterns();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
        update(TRUE);  // the first full redraw, which the edit loop would have done
    }
    static void set_search(const char* text) {
        std::strcpy(editor.search.search_pattern, text);
        build_skip_tables();
    }
    static std::string search() { return editor.search.search_pattern; }
    std::string message_row() const {
        std::string row = terminal.row(terminal.rows);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
};

struct Case {
    const char* name;
    const char* text;
    int line, offset;  // dot at the start
    std::string keys;  // ended by the terminator
    int reverse;
    int end_line, end_offset;
    const char* pattern;  // $search afterwards
};

// Each search ends with ESC: the status is TRUE, dot stays at the match and
// $search holds what was typed.
TEST_F(IncrementalSearch, DotFollowsThePatternAsItIsTyped) {
    const Case cases[] = {
        {"grows at dot", "abcabd", 1, 0, "ab" + ESC, 0, 1, 2, "ab"},
        {"mismatch searches on", "abcabd", 1, 0, "abd" + ESC, 0, 1, 6, "abd"},
        {"overlapping match", "aaab", 1, 0, "aab" + ESC, 0, 1, 4, "aab"},
        {"case folded", "xHeLLo", 1, 0, "hel" + ESC, 0, 1, 4, "hel"},
        {"return is a line break", "ab\ncd", 1, 0, "b\rc" + ESC, 0, 2, 1, "b\rc"},
        {"tab is a character", "a b\ta\tb", 1, 0, "a\tb" + ESC, 0, 1, 7, "a\tb"},
        {"search key repeats", "xab ab ab", 1, 0, "ab" + ISEARCH + ISEARCH + ESC, 0, 1, 9, "ab"},
        {"reverse from the end", "abc abc", 1, 7, "ab" + ESC, 1, 1, 4, "ab"},
        {"reverse grows in place", "abc abd", 1, 7, "abd" + ESC, 1, 1, 4, "abd"},
        {"reverse mismatch searches back", "abd abc", 1, 7, "abd" + ESC, 1, 1, 0, "abd"},
        {"reverse overlapping match", "aaab", 1, 4, "aab" + ESC, 1, 1, 1, "aab"},
        {"reverse search key repeats", "ab ab ab", 1, 8, "ab" + REVERSE + ESC, 1, 1, 3, "ab"},
        {"reverse at the start of the buffer", "ab", 1, 0, "ab" + ESC, 1, 1, 0, "ab"},
        {"direction changes with the key", "ab ab ab", 1, 0, "ab" + ISEARCH + REVERSE + ESC, 0, 1, 3, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        put_dot(c.line, c.offset);
        set_search("");
        terminal.push_text(c.keys);
        int status = c.reverse ? reverse_incremental_search(FALSE, 1) : incremental_search(FALSE, 1);
        EXPECT_EQ(status, TRUE);
        EXPECT_EQ(dot(), std::make_pair(c.end_line, c.end_offset));
        EXPECT_EQ(search(), c.pattern);
        EXPECT_EQ(message_row(), "");
        EXPECT_FALSE(terminal.keys_left());
    }
}

// Whether the match grows where it stands or is found by a scan, it is the last
// match: marks 10 and 11 (the highlight) enclose it and $match holds its text.
TEST_F(IncrementalSearch, TheMatchIsMarkedAsItGrows) {
    struct {
        const char* name;
        const char* text;
        int offset;
        std::string keys;
        int reverse;
        int mark10, mark11;
        const char* match;
    } cases[] = {
        {"grown at dot", "ab ab", 0, "ab" + ESC, 0, 0, 2, "ab"},
        {"found, then grown", "xab", 0, "ab" + ESC, 0, 1, 3, "ab"},
        {"found again", "abcabd", 0, "abd" + ESC, 0, 3, 6, "abd"},
        {"the buffer's own text", "xHeLLo", 0, "hel" + ESC, 0, 1, 4, "HeL"},
        {"reverse, grown in place", "xabc", 4, "ab" + ESC, 1, 3, 1, "ab"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        put_dot(1, c.offset);
        set_search("");
        current_window->mark_line[10] = current_window->mark_line[11] = nullptr;
        terminal.push_text(c.keys);
        EXPECT_EQ(c.reverse ? reverse_incremental_search(FALSE, 1) : incremental_search(FALSE, 1), TRUE);
        EXPECT_EQ(current_window->mark_line[10], line(1));
        EXPECT_EQ(current_window->mark_line[11], line(1));
        EXPECT_EQ(current_window->mark_offset[10], c.mark10);
        EXPECT_EQ(current_window->mark_offset[11], c.mark11);
        EXPECT_STREQ(editor.search.match_text, c.match);
    }
}

TEST_F(IncrementalSearch, NoCharacterFollowsTheEndOfTheBuffer) {
    set_text("ab");
    // "b" and a line break reach the end of the buffer; nothing there can match the next character.
    terminal.push_text("b\r\xff" + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
    EXPECT_EQ(terminal.beeps, 1);
    EXPECT_STREQ(editor.search.match_text, "b\r");
}

TEST_F(IncrementalSearch, PromptShowsTheOldPatternAndEchoesWhatIsTyped) {
    set_text("one two");
    set_search("old");
    terminal.push_text("tw");
    EXPECT_THROW(incremental_search(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(message_row(), "ISearch: [old]<META>: tw");
    EXPECT_EQ(dot(), std::make_pair(1, 6));
    // A step back writes the prompt again and replays the keys left.
    set_search("old");
    put_dot(1, 0);
    terminal.push_text("tw" + DEL);
    EXPECT_THROW(incremental_search(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(message_row(), "ISearch: [old]<META>: t");
    EXPECT_EQ(dot(), std::make_pair(1, 5));
}

TEST_F(IncrementalSearch, SearchKeyFirstReusesTheOldPattern) {
    set_text("cd x cd y cd");
    set_search("cd");
    terminal.push_text(ISEARCH + ISEARCH);
    EXPECT_THROW(incremental_search(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(message_row(), "ISearch: [cd]<META>: cd");
    EXPECT_EQ(dot(), std::make_pair(1, 7));
    // The old pattern counts as typed: a further character lengthens it.
    set_text("cd x cd y cdy");
    terminal.push_text(ISEARCH + "y" + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 13));
    EXPECT_EQ(search(), "cdy");
}

TEST_F(IncrementalSearch, AfterAFailedCharacterOnlyBeepsUntilTheDeleteKey) {
    set_text("abc abz");
    terminal.push_text("abx");
    EXPECT_THROW(incremental_search(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    EXPECT_EQ(terminal.beeps, 1);
    // "abz" exists, but after a failure characters are not searched for.
    put_dot(1, 0);
    terminal.beeps = 0;
    terminal.push_text("abxz");
    EXPECT_THROW(incremental_search(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    EXPECT_EQ(terminal.beeps, 2);
    // The delete key returns to the match before x, and the search works again.
    put_dot(1, 0);
    terminal.beeps = 0;
    terminal.push_text("abx" + DEL + "c" + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    EXPECT_EQ(search(), "abc");
    EXPECT_EQ(terminal.beeps, 1);
}

TEST_F(IncrementalSearch, DeleteKeyRestoresTheStartingDirectionAndPattern) {
    set_text("ab ab ab");
    put_dot(1, 3);
    set_search("old");
    // ^XR turned the search backward; the step back undoes that too.
    terminal.push_text("ab" + REVERSE + DEL + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 5));
    EXPECT_EQ(search(), "ab");
    // Deleting everything typed leaves the old pattern; the delete key alone ends the search.
    set_search("old");
    put_dot(1, 3);
    terminal.push_text("a" + DEL + DEL);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    EXPECT_EQ(search(), "old");
}

TEST_F(IncrementalSearch, AbortReturnsToTheStartWithSearchFailed) {
    set_text("one two\nthree");
    put_dot(1, 1);
    terminal.push_text("thr" + ABORT);
    EXPECT_EQ(incremental_search(FALSE, 1), FALSE);
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    EXPECT_EQ(lastmesg(), "[search failed]");
    EXPECT_EQ(message_row(), "[search failed]");
    EXPECT_EQ(search(), "thr");
    // The plain tables follow $search, so the next plain search looks for "thr".
    EXPECT_STREQ(editor.search.forward_skip_table.text, "thr");
}

// The abort key typed while a scan runs stops the scan and then the search, as
// if it had come at the prompt: pressed once, it is not needed twice.
TEST_F(IncrementalSearch, AbortKeyTypedDuringAScanEndsTheSearch) {
    std::string text = "one two";
    for (int i = 0; i < 20000; ++i) text += "\nthree four";
    set_text(text);
    put_dot(1, 1);
    editor.terminal.typeahead_probe = [] { return static_cast<FakeTerminal*>(term)->keys_left() ? 1 : 0; };
    terminal.push_text("z" + ABORT);
    EXPECT_EQ(incremental_search(FALSE, 1), FALSE);
    EXPECT_FALSE(terminal.keys_left());
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    EXPECT_EQ(lastmesg(), "[search failed]");
}

TEST_F(IncrementalSearch, QuotedKeysAreCharactersAndStepBackWithTheirQuote) {
    set_text("a\x07" "b\x1b" "c");
    terminal.push_text("a" + QUOTE + ABORT + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    EXPECT_EQ(search(), "a\x07");
    // Deleting the quoted key drops its quote: the ESC after it ends the search.
    put_dot(1, 0);
    terminal.push_text("a" + QUOTE + ABORT + DEL + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    EXPECT_EQ(search(), "a");
    // A quoted terminator survives a replay: it is still quoted, and the last ESC ends the search.
    put_dot(1, 0);
    terminal.push_text("b" + QUOTE + ESC + "q" + DEL + ESC);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    EXPECT_EQ(search(), "b\x1b");
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(IncrementalSearch, AnyOtherKeyEndsTheSearchAndRunsAsACommand) {
    set_text("hello world");
    // ^XS w o r ^F, then ^X ^C to leave the edit loop.
    terminal.push_text(ISEARCH + "wor" + "\x06" + CTLX + "\x03");
    EXPECT_EQ(edit_loop(), 0);
    EXPECT_EQ(dot(), std::make_pair(1, 10));
    EXPECT_EQ(search(), "wor");
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(IncrementalSearch, TooLongPatternRestoresTheOldOne) {
    set_text(std::string(200, 'a'));
    set_search("old");
    terminal.push_text(std::string(128, 'a'));
    EXPECT_EQ(incremental_search(FALSE, 1), FALSE);
    EXPECT_EQ(dot(), std::make_pair(1, 127));
    EXPECT_EQ(search(), "old");
    EXPECT_STREQ(editor.search.forward_skip_table.text, "old");
    EXPECT_EQ(lastmesg(), "[search failed]");
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(IncrementalSearch, FullKeyHistoryEndsTheSearchWithItsMessage) {
    set_text(std::string(300, 'a'));
    // 'a' and 254 search keys fill the history; the next read ends the search.
    std::string keys = "a";
    for (int i = 0; i < 254; ++i) keys += ISEARCH;
    terminal.push_text(keys);
    EXPECT_EQ(incremental_search(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 255));
    EXPECT_EQ(search(), "a");
    EXPECT_EQ(message_row(), "? command too long");
    EXPECT_FALSE(terminal.keys_left());
}

}  // namespace
