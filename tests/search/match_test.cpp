/*
 * Checks scan_for_match and the character helpers next_char, at_boundary, move_position and
 * literal_equal on small buffers. A test loads text, prepares a pattern with use_pattern, then
 * passes the scanner the array that forward_array or reverse_array picks. The outcome is read back
 * from shared editor state: dot, marks 10 and 11, and the match and group texts. The array has to
 * be picked after use_pattern, because preparing a pattern can change which one applies.
 * Throughout, a line break reads as '\r', including the one after the last line.
 */
#include "search/match.hpp"

#include <cstring>

#include "editor_fixture.hpp"
#include "search/pattern.hpp"

namespace {

class MatchTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The plain arrays live in the editor state, so they are set up after the base fixture and
        // before any scan can use them.
        init_plain_patterns();
    }
    // Sets $search and prepares it the way a typed pattern is: the skip tables,
    // and the compiled arrays when magic is set.
    void use_pattern(const char* pattern, bool magic) {
        // Dropping the previous compilation first keeps a plain pattern that follows a magic one
        // from being run with the old arrays.
        free_compiled_pattern();
        std::strcpy(editor.search.search_pattern, pattern);
        build_skip_tables();
        if (magic) {
            // The mode bit is only ever added here. A later call with magic false leaves it set,
            // which does no harm to the choice of array, since that goes by pattern_is_magic.
            current_buffer->modes |= MODE_MAGIC;
            ASSERT_EQ(compile_pattern(), TRUE);
        }
    }
    // The choice follows the pattern, not the buffer mode: "x\ry" prepared with magic set has no
    // metacharacters, so it still runs through the plain array.
    PatternElement* forward_array() {
        return editor.search.pattern_is_magic ? editor.search.compiled_pattern : editor.search.plain_forward;
    }
    PatternElement* reverse_array() {
        return editor.search.pattern_is_magic ? editor.search.compiled_reverse : editor.search.plain_reverse;
    }
    static std::string match() { return editor.search.match_text ? editor.search.match_text : "<none>"; }
    static std::string group(int n) {
        return editor.search.group_text[n] ? editor.search.group_text[n] : "<none>";
    }
};

struct ScanCase {
    const char* text;
    const char* pattern;
    bool magic;
    bool exact;
    const char* found;  // the match text, or null when there is none
};

// Forward scans from the start of the buffer, in the character view.
TEST_F(MatchTest, ForwardScanFindsWhatThePatternDescribes) {
    // Several rows pin down a rule by contrast. "." does not match a line break but [^b] does, and
    // [^x]* runs on through the final break. "aa[b]" on "aaab" fails at offset 0 and must be
    // retried at offset 1, inside the text already read. \< and \> reject the "the" within
    // "other", "theme" and "bathe". Letters above 127 fold case too, both in literals and in
    // classes.
    const ScanCase cases[] = {
        {"xx abc yy", "abc", false, false, "abc"},
        {"xx abc yy", "ABC", false, false, "abc"},
        {"xx abc yy", "ABC", false, true, nullptr},
        {"ABC", "[a-c]+", true, false, "ABC"},
        {"ABC", "[a-c]+", true, true, nullptr},
        {"ax\nyb", "x\ry", false, false, "x\ry"},
        {"ax\nyb", "x\ry", true, false, "x\ry"},
        {"a\nc", "a.c", true, false, nullptr},
        {"a\nc", "a[^b]c", true, false, "a\rc"},
        {"aaab", "aa[b]", true, false, "aab"},
        {"aaab", "aab", false, false, "aab"},
        {"other theme the end", "\\<the\\>", true, false, "the"},
        {"other theme", "\\<the\\>", true, false, nullptr},
        {"bathe", "\\<the\\>", true, false, nullptr},
        {"one\ntwo", "[^x]*", true, false, "one\rtwo\r"},
        {"abc\nabd", "ab[d]$", true, false, "abd"},
        {"xab\nab", "^ab", true, false, "ab"},
        {"a.b axb", "a\\.b", true, false, "a.b"},
        {"\xe9t\xc9", "\xc9t[\xe9]", true, false, "\xe9t\xc9"},
        {"aXbXXc", "X+c", true, false, "XXc"},
        {"colour color", "colou?r", true, false, "colour"},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        set_text(c.text);
        // Assigned rather than ORed, and before use_pattern, so that neither MODE_MAGIC nor
        // MODE_EXACT carries over from the previous row.
        current_buffer->modes = c.exact ? MODE_EXACT : 0;
        use_pattern(c.pattern, c.magic);
        int status = scan_for_match(forward_array(), FORWARD, 1, 1);
        if (c.found) {
            ASSERT_EQ(status, TRUE);
            EXPECT_EQ(match(), c.found);
        } else {
            EXPECT_EQ(status, FALSE);
            // A failed scan must leave dot where it began.
            EXPECT_EQ(dot(), std::make_pair(1, 0));
        }
    }
}

TEST_F(MatchTest, ForwardMatchMovesDotAfterItAndMarksBothEnds) {
    set_text("xx abc\nabc yy");
    use_pattern("abc", false);
    ASSERT_EQ(scan_for_match(forward_array(), FORWARD, 1, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 6));
    EXPECT_EQ(current_window->mark_line[10], line(1));
    EXPECT_EQ(current_window->mark_offset[10], 3);
    EXPECT_EQ(current_window->mark_line[11], line(1));
    EXPECT_EQ(current_window->mark_offset[11], 6);
    EXPECT_TRUE(current_window->flags & WINDOW_MOVE);
    // Count 2 takes the second match; leave_at_far_end 0 leaves dot on its start.
    put_dot(1, 0);
    ASSERT_EQ(scan_for_match(forward_array(), FORWARD, 0, 2), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    EXPECT_EQ(editor.search.match_line, line(2));
}

TEST_F(MatchTest, BackwardMatchLeavesDotOnItsStart) {
    // The same text is scanned through both kinds of array: the class in "a[b]c" forces the
    // compiled one, though it describes the same match.
    for (bool magic : {false, true}) {
        SCOPED_TRACE(magic);
        set_text("abc x\nyy abc zz");
        use_pattern(magic ? "a[b]c" : "abc", magic);
        put_dot(2, 8);
        ASSERT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), TRUE);
        EXPECT_EQ(dot(), std::make_pair(2, 3));
        EXPECT_EQ(match(), "abc");
        EXPECT_EQ(editor.search.match_offset, 3);
        // Mark 10 is where the backward scan met the match: its right end.
        EXPECT_EQ(current_window->mark_offset[10], 6);
        EXPECT_EQ(current_window->mark_offset[11], 3);
        ASSERT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), TRUE);
        EXPECT_EQ(dot(), std::make_pair(1, 0));
        EXPECT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), FALSE);
        EXPECT_EQ(dot(), std::make_pair(1, 0));
    }
}

TEST_F(MatchTest, GroupsComeOutTheSameInBothDirections) {
    struct {
        const char* text;
        const char* one;
    } cases[] = {{"-xaay-", "aa"}, {"-xy-", ""}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        set_text(c.text);
        use_pattern("x\\(a*\\)y", true);
        ASSERT_EQ(scan_for_match(forward_array(), FORWARD, 1, 1), TRUE);
        EXPECT_EQ(group(1), c.one);
        EXPECT_EQ(group(0), match());
        ASSERT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), TRUE);
        EXPECT_EQ(group(1), c.one);
    }
    set_text("ab cd");
    // Groups are numbered by their opening parenthesis, so the outer one is 1 and the one nested
    // in it is 2.
    use_pattern("\\(\\(a\\)b\\) \\(c\\)", true);
    ASSERT_EQ(scan_for_match(forward_array(), FORWARD, 1, 1), TRUE);
    EXPECT_EQ(group(1), "ab");
    EXPECT_EQ(group(2), "a");
    EXPECT_EQ(group(3), "c");
}

TEST_F(MatchTest, ClosureStopsAtTheEndOfTheBuffer) {
    set_text("ab\ncd");
    use_pattern("c[^x]*", true);
    ASSERT_EQ(scan_for_match(forward_array(), FORWARD, 1, 1), TRUE);
    EXPECT_EQ(match(), "cd\r");
    // Having consumed the last line's break, dot stands on the header line, which is the
    // end-of-buffer position.
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
    // Backward, the closure stops at the start of the buffer: no line break
    // precedes the first line.
    use_pattern("[^x]*b", true);
    put_dot(2, 2);
    ASSERT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), TRUE);
    EXPECT_EQ(match(), "ab");
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    use_pattern("\ra", false);
    EXPECT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), FALSE);
}

// From the end of the buffer a backward search reads the last line's break first.
TEST_F(MatchTest, BackwardScanFromTheEndOfTheBuffer) {
    const ScanCase cases[] = {
        {"abc\nabc", "c\r", false, false, "c\r"},
        {"abc\nabc", "c[\r]", true, false, "c\r"},
        {"abc\nabc", "c\r*", true, false, "c\r"},
        {"abc\nabc", "c", false, false, "c"},
        {"abc\nabc", "\r", false, false, "\r"},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        set_text(c.text);
        use_pattern(c.pattern, c.magic);
        current_window->dot_line = current_buffer->header;
        current_window->dot_offset = 0;
        ASSERT_EQ(scan_for_match(reverse_array(), REVERSE, 0, 1), TRUE);
        EXPECT_EQ(match(), c.found);
        EXPECT_EQ(dot(), std::make_pair(2, 2 + (c.found[0] == '\r')));
    }
}

TEST_F(MatchTest, NoMemoryForTheMatchTextAborts) {
    set_text("xx abc");
    use_pattern("abc", false);
    // Set only after use_pattern, so that the request that fails belongs to the scan and not to
    // preparing the pattern.
    editor.text.failing_heap_requests = 1;
    EXPECT_EQ(scan_for_match(forward_array(), FORWARD, 1, 1), ABORT);
    EXPECT_EQ(lastmesg(), "%Out of memory");
}

TEST_F(MatchTest, NothingIsFoundFromTheEndOfTheBuffer) {
    set_text("abc");
    use_pattern("c", false);
    // Only the line break lies ahead of dot here; the "c" is already behind it.
    put_dot(1, 3);
    EXPECT_EQ(scan_for_match(forward_array(), FORWARD, 1, 1), FALSE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
}

TEST_F(MatchTest, CharacterViewStepsOverLineBreaks) {
    set_text("ab\nc");
    Position pos{line(1), 2};
    // next_char returns the character it passes and moves pos: from (1,2) it passes the break to
    // (2,0), and the reverse step returns the same '\r' and restores (1,2).
    EXPECT_EQ(next_char(pos, FORWARD), '\r');
    EXPECT_EQ(pos.line, line(2));
    EXPECT_EQ(next_char(pos, REVERSE), '\r');
    EXPECT_EQ(pos.offset, 2);
    pos = Position{line(2), 1};
    EXPECT_EQ(next_char(pos, FORWARD), '\r');
    EXPECT_EQ(pos.line, current_buffer->header);
    EXPECT_EQ(next_char(pos, FORWARD), -1);
    EXPECT_EQ(next_char(pos, REVERSE), '\r');  // from the end comes the last line's break
    EXPECT_EQ(pos.line, line(2));
    EXPECT_EQ(pos.offset, 1);
    pos = Position{line(1), 0};
    EXPECT_EQ(next_char(pos, REVERSE), -1);  // nothing precedes the first line
    EXPECT_EQ(pos.line, line(1));
    EXPECT_TRUE(at_boundary(line(2), 1, FORWARD));
    EXPECT_TRUE(at_boundary(line(1), 0, REVERSE));
    EXPECT_FALSE(at_boundary(line(1), 2, FORWARD));

    pos = Position{line(1), 1};
    // FALSE means the whole distance was covered: from (1,1), three steps pass "b", the break and
    // "c" to reach (2,1).
    EXPECT_EQ(move_position(3, pos), FALSE);
    EXPECT_EQ(pos.line, line(2));
    EXPECT_EQ(pos.offset, 1);
    EXPECT_EQ(move_position(-4, pos), FALSE);
    EXPECT_EQ(pos.offset, 0);
    EXPECT_EQ(move_position(-1, pos), TRUE);
    EXPECT_EQ(pos.line, line(1));
    // The buffer holds five characters counting both breaks, so six is too far. The refused move
    // must leave pos at (1,0), or the five steps that follow could not succeed.
    EXPECT_EQ(move_position(6, pos), TRUE);
    EXPECT_EQ(move_position(5, pos), FALSE);
    EXPECT_EQ(pos.line, current_buffer->header);

    pos = Position{line(1), 0};
    // The result is the number of characters matched, and pos moves past them. On a mismatch it is
    // 0 and pos stays put, even though the "c" of "cx" matched first. For REVERSE the text is
    // given in the order it is read, last character first.
    EXPECT_EQ(literal_equal(pos, FORWARD, "AB\rc"), 4);
    EXPECT_EQ(pos.line, line(2));
    EXPECT_EQ(literal_equal(pos, REVERSE, "cx"), 0);
    EXPECT_EQ(pos.offset, 1);
}

}  // namespace
