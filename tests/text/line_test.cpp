/*
 * Runs the line-level editing calls on small buffers and compares the resulting text, dots, marks,
 * top lines, flags, undo records and killed text with worked-out values. Most tests follow one
 * path: fill the current buffer, place the dot, run an operation that acts at the dot of the
 * current window, then read the shared editor state back. Positions are pairs of a line number
 * counted from 1 and an offset counted from 0, with the buffer header numbered one past the last
 * line. Some tests make heap requests fail through counters in editor.text, set just before the
 * call under test. The last group looks below the text, at which memory block a line lives in and
 * when that block is given back.
 */
#include "text/line.hpp"

#include <cstdlib>
#include <cstring>

#include "text/line_number.hpp"

#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "interaction/key_binding.hpp"
#include "text/buffer.hpp"
#include "text/text_check.hpp"
#include "text/kill_ring.hpp"
#include "text/line_commands.hpp"
#include "text/undo.hpp"
#include "text/undo_commands.hpp"
#include "text_helpers.hpp"

namespace {

class LineTest : public EditorTest {};

using Pos = std::pair<int, int>;

// One row of the table: text and dot before, the operation, then text and dot after. The operation
// takes no arguments because it works on the dot that the test has placed beforehand.
struct FixupCase {
    const char* name;
    const char* text;
    Pos dot;
    std::function<int()> op;
    const char* expected_text;
    Pos expected_dot;
    // The index of an entry picks the screen of its window and the slot of its mark, so a row can
    // have no more entries than a window has marks.
    std::vector<std::pair<Pos, Pos>> others;  // (before, after) of other windows' dots and of marks
};

// Every other position is held twice: as the dot of an extra window (on the
// first screen or on a second one, alternately) and as a mark of the current window.
TEST_F(LineTest, PrimitivesMoveEveryDotAndMarkOnEveryScreen) {
    // Positions exactly at the dot are the delicate ones. In "insert" another window's dot at
    // (1,2) stays in front of the new text while the current dot goes on to (1,4); in "split" a
    // position at (1,2) goes with the tail to (2,0). Positions inside deleted text collapse onto
    // the place of the deletion: in "delete forward", (1,2) and (1,4) both become (1,1).
    const std::vector<FixupCase> cases = {
        {"insert", "abcdef\nghi", {1, 2}, [] { return linsert(2, 'X'); }, "abXXcdef\nghi", {1, 4},
         {{{1, 2}, {1, 2}}, {{1, 3}, {1, 5}}, {{1, 0}, {1, 0}}, {{1, 6}, {1, 8}}, {{2, 1}, {2, 1}}}},
        {"split", "abcdef\nghi", {1, 2}, [] { return insert_newline(); }, "ab\ncdef\nghi", {2, 0},
         {{{1, 1}, {1, 1}}, {{1, 2}, {2, 0}}, {{1, 5}, {2, 3}}, {{2, 1}, {3, 1}}}},
        {"split at 0", "abcdef\nghi", {1, 0}, [] { return insert_newline(); }, "\nabcdef\nghi", {2, 0},
         {{{1, 0}, {2, 0}}, {{1, 6}, {2, 6}}}},
        {"delete forward", "abcdef\nghi", {1, 1}, [] { return delete_chars(3, FALSE); }, "aef\nghi", {1, 1},
         {{{1, 1}, {1, 1}}, {{1, 2}, {1, 1}}, {{1, 4}, {1, 1}}, {{1, 5}, {1, 2}}, {{2, 2}, {2, 2}}}},
        {"delete backward", "abcdef\nghi", {1, 4}, [] { return delete_chars(-3, FALSE); }, "aef\nghi", {1, 1},
         {{{1, 0}, {1, 0}}, {{1, 1}, {1, 1}}, {{1, 3}, {1, 1}}, {{1, 4}, {1, 1}}, {{1, 6}, {1, 3}}}},
        {"delete forward over a break", "abcdef\nghi", {1, 6}, [] { return delete_chars(2, FALSE); },
         "abcdefhi", {1, 6}, {{{2, 0}, {1, 6}}, {{2, 1}, {1, 6}}, {{2, 2}, {1, 7}}, {{1, 3}, {1, 3}}}},
        {"delete backward over a break", "abcdef\nghi", {2, 0}, [] { return delete_chars(-2, FALSE); },
         "abcdeghi", {1, 5}, {{{2, 0}, {1, 5}}, {{2, 2}, {1, 7}}, {{1, 4}, {1, 4}}, {{1, 6}, {1, 5}}}},
        {"join", "abcdef\nghi\njk", {1, 6}, [] { return join_line(); }, "abcdefghi\njk", {1, 6},
         {{{2, 0}, {1, 6}}, {{2, 3}, {1, 9}}, {{1, 2}, {1, 2}}, {{3, 1}, {2, 1}}}},
        {"remove an empty last line", "ab\n", {2, 0}, [] { return delete_chars(1, FALSE); }, "ab", {2, 0},
         {{{2, 0}, {2, 0}}, {{1, 1}, {1, 1}}}},
    };
    for (const FixupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each row first tears that state down and
        // builds a new one. The windows, second screen and marks of one row thus cannot reach the
        // next, and the final TearDown still has a SetUp to match.
        TearDown();
        SetUp();
        set_text(c.text);
        Screen* second = add_screen();
        std::vector<Window*> windows;
        for (size_t i = 0; i < c.others.size(); ++i) {
            Pos p = c.others[i].first;
            // Odd entries go to the second screen, so an operation that adjusted only the windows
            // of the current screen would fail here.
            Window* wp = add_window(i % 2 ? second : current_screen, current_buffer, line(p.first), p.second);
            windows.push_back(wp);
            current_window->mark_line[i] = line(p.first);
            current_window->mark_offset[i] = p.second;
        }
        put_dot(c.dot.first, c.dot.second);

        ASSERT_EQ(c.op(), TRUE);
        EXPECT_EQ(buffer_text(), c.expected_text);
        EXPECT_EQ(dot(), c.expected_dot);
        for (size_t i = 0; i < c.others.size(); ++i) {
            SCOPED_TRACE(i);
            Pos want = c.others[i].second;
            // Window dots and marks share one expected value: the same rule must move both.
            EXPECT_EQ(where(current_buffer, windows[i]->dot_line, windows[i]->dot_offset), want);
            EXPECT_EQ(where(current_buffer, current_window->mark_line[i], current_window->mark_offset[i]), want);
        }
        expect_positions_valid();
    }
}

TEST_F(LineTest, TopLinesFollowSplitJoinAndFreedLines) {
    set_text("abcdef\nghi\n");
    Screen* second = add_screen();
    // Each window starts with its top line at the line given here; the checks below follow these
    // top lines, not the dots.
    Window* on_first = add_window(second, current_buffer, line(1), 0);
    Window* on_second = add_window(second, current_buffer, line(2), 0);
    Window* on_last = add_window(current_screen, current_buffer, line(3), 0);

    put_dot(1, 3);
    ASSERT_EQ(insert_newline(), TRUE);  // the new line in front holds "abc"
    EXPECT_EQ(on_first->top_line, line(1));
    put_dot(2, 3);
    ASSERT_EQ(join_line(), TRUE);  // "def" and "ghi" do not fit in place: a new line replaces both
    EXPECT_EQ(on_second->top_line, line(2));
    EXPECT_EQ(buffer_text(), "abc\ndefghi\n");
    put_dot(3, 0);
    ASSERT_EQ(delete_chars(1, FALSE), TRUE);  // frees the empty last line
    // With no line after the freed one, the top line falls to the header, which follows the last
    // line.
    EXPECT_EQ(on_last->top_line, current_buffer->header);
    expect_positions_valid();
}

TEST_F(LineTest, JoinIntoSpareCapacityKeepsTheFirstLine) {
    set_text("ab\ncd");
    put_dot(1, 2);
    ASSERT_EQ(linsert(1, 'x'), TRUE);  // grows line 1 to 16 bytes
    // Deleting the x leaves "ab" but not a smaller line: the 16 bytes stay, so the two characters
    // of "cd" fit behind it and the join needs no new line.
    ASSERT_EQ(delete_chars(-1, FALSE), TRUE);
    Line* first = line(1);
    Window* other = add_window(current_screen, current_buffer, line(2), 1);
    other->top_line = line(2);
    ASSERT_EQ(join_line(), TRUE);
    EXPECT_EQ(line(1), first);
    EXPECT_EQ(buffer_text(), "abcd");
    // Offset 1 in "cd" becomes 3, as the two characters of "ab" now stand in front.
    EXPECT_EQ(where(current_buffer, other->dot_line, other->dot_offset), Pos(1, 3));
    EXPECT_EQ(other->top_line, first);
}

TEST_F(LineTest, FreeingALineMovesSavedPositionsOfHiddenBuffers) {
    // No window shows this buffer, so its dot and marks live in the Buffer itself and have to be
    // adjusted there.
    Buffer* hidden = find_buffer("hidden", TRUE, 0);
    Buffer* main_buffer = current_buffer;
    current_buffer = hidden;  // append_line and free_line work on any buffer
    ASSERT_EQ(append_line(hidden, "one"), TRUE);
    ASSERT_EQ(append_line(hidden, "two"), TRUE);
    current_buffer = main_buffer;
    Line* one = hidden->header->next;
    EXPECT_EQ(hidden->dot_line, one);  // the first appended line replaced the header
    hidden->dot_offset = 2;
    hidden->mark_line[5] = one;
    hidden->mark_offset[5] = 1;

    // Both positions move to the start of the following line. Their offsets 2 and 1 counted
    // characters of the freed line and mean nothing in the next one, so they become 0.
    free_line(one);
    EXPECT_EQ(hidden->dot_line, hidden->header->next);
    EXPECT_EQ(hidden->dot_offset, 0);
    EXPECT_EQ(hidden->mark_line[5], hidden->header->next);
    EXPECT_EQ(hidden->mark_offset[5], 0);
    EXPECT_EQ(line_number_of(hidden, hidden->header), 2);
    EXPECT_EQ(buffer_text(hidden), "two");
}

TEST_F(LineTest, TypingAtEndOfBufferMakesLastLineOfCapacity16) {
    ASSERT_EQ(linsert(1, 'a'), TRUE);
    Line* lp = current_buffer->header->next;
    EXPECT_EQ(line_capacity(lp), 16);
    EXPECT_EQ(lp->used, 1);
    EXPECT_EQ(current_window->dot_line, lp);
    EXPECT_EQ(buffer_text(), "a");
    // 1 + 15 fills the 16 bytes exactly, so the line object stays; the 17th character below forces
    // a line of 32.
    ASSERT_EQ(linsert(15, 'b'), TRUE);
    EXPECT_EQ(current_buffer->header->next, lp);  // still fits in place
    ASSERT_EQ(linsert(1, 'c'), TRUE);
    EXPECT_EQ(line_capacity(current_buffer->header->next), 32);
}

TEST_F(LineTest, AnInsertionTooLongForALineIsRefused) {
    set_text("ab");
    // Together with the 2 characters already there the length would be 2^31, one more than an int
    // can hold. The refusal has to come before the text or the undo list is touched.
    EXPECT_EQ(linsert(INT32_MAX - 1, 'x'), FALSE);
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(buffer_text(), "ab");
    EXPECT_EQ(current_buffer->undo_count, 0);  // nothing for undo to take away
}

TEST_F(LineTest, AJoinTooLongForALineIsRefused) {
    set_text("ab");
    // Two lines that claim 2^30 bytes each; their text is never touched.
    for (int i = 0; i < 2; ++i) {
        Line* lp = allocate_line(0);
        // The two lengths add up to 2^31, which again does not fit an int, though each line alone
        // has a valid length.
        lp->used = 1 << 30;
        link_line_before(current_buffer, current_buffer->header, lp);
    }
    put_dot(2, 1 << 30);
    // A buffer whose last_use is zero or less is passed over when history is given up. With 1 the
    // record below could be taken, so its survival shows that the allocator was never driven to
    // reclaim.
    current_buffer->last_use = 1;
    record_undo(UNDO_CMND, 0, 0);
    EXPECT_EQ(join_line(), FALSE);
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(line(3)->used, 1 << 30);
    // Refused outright: no wrapped size sent to the heap to fail there, after
    // the allocator had given up the undo history to make room for it.
    EXPECT_EQ(current_buffer->undo_count, 1);
}

TEST_F(LineTest, SplitAtStartKeepsTheDotOnTheSameLineObject) {
    set_text("abc");
    Line* lp = line(1);
    ASSERT_EQ(insert_newline(), TRUE);
    EXPECT_EQ(current_window->dot_line, lp);
    EXPECT_EQ(current_window->dot_offset, 0);
    EXPECT_EQ(line(2), lp);
    EXPECT_EQ(line(1)->used, 0);
}

TEST_F(LineTest, DeletingAtEndOfNonEmptyLastLineChangesNothingThatUndoWouldBreak) {
    set_text("ab\ncd");
    put_dot(2, 2);
    ASSERT_EQ(delete_chars(1, TRUE), TRUE);
    EXPECT_EQ(buffer_text(), "ab\ncd");
    // The call reports success and flags the buffer as changed even though there is nothing behind
    // the dot to remove.
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    int killed = 0;
    for_each_killed_char([&](int) { ++killed; });
    EXPECT_EQ(killed, 0);  // no line break was there to kill
    record_undo(UNDO_CMND, 0, 0);
    // Had the call recorded a deleted line break, this undo would insert one that was never taken
    // out.
    ASSERT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab\ncd");
}

TEST_F(LineTest, BackwardKillAcrossLineStartPrependsALineBreak) {
    set_text("ab\ncd");
    put_dot(2, 1);
    kill_start_new();
    // Three steps back remove "c", the line break and "b". Each goes in front of what was killed
    // before, so the killed text reads in buffer order, with '\r' standing for the break.
    ASSERT_EQ(delete_chars(-3, TRUE), TRUE);
    std::string killed;
    for_each_killed_char([&](int c) { killed += static_cast<char>(c); });
    EXPECT_EQ(killed, "b\rc");
    EXPECT_EQ(buffer_text(), "ad");
    EXPECT_EQ(dot(), Pos(1, 1));
}

// Memory runs out from the n-th heap request on (the join needs a new line, the
// kill ring a chunk): a killed line break is in the buffer or the ring, never lost.
TEST_F(LineTest, AKilledLineBreakSurvivesMemoryRunningOut) {
    for (long count : {1L, -1L}) {
        bool completed = false;
        // Starts with the very first request failing and lets one more succeed on each round,
        // until a run gets through without a failure.
        for (int n = 0; !completed; ++n) {
            SCOPED_TRACE(std::to_string(count) + " at request " + std::to_string(n));
            set_text("abc\ndefgh");
            count > 0 ? put_dot(1, 3) : put_dot(2, 0);
            kill_start_new();
            editor.text.exhaustion_countdown = n + 1;
            int status = run_guarded([count] { return delete_chars(count, TRUE); });
            // The countdown drops by one with each request granted and stops at 1, from where
            // requests fail. With n = 2 it starts at 3, so two requests succeed and a third would
            // fail; a value above 1 afterwards proves the limit was not reached.
            completed = editor.text.exhaustion_countdown > 1;  // no request failed
            // Switched off before the checks, which build strings and must not run under the
            // simulated shortage.
            editor.text.exhaustion_countdown = 0;
            std::string killed;
            for_each_killed_char([&](int c) { killed += static_cast<char>(c); });
            // The join may have been done although the command then failed, so the text decides as
            // well as the status. Once the lines are joined, the break must be in the kill ring;
            // otherwise the buffer must be untouched.
            if (status == TRUE || buffer_text() == "abcdefgh") {
                EXPECT_EQ(buffer_text(), "abcdefgh");
                EXPECT_EQ(killed, "\r");
            } else {
                EXPECT_EQ(buffer_text(), "abc\ndefgh");
            }
        }
    }
}

TEST_F(LineTest, DeletionStopsAtTheEndsOfTheBuffer) {
    set_text("ab");
    put_dot(1, 1);
    // Only one character lies before the dot: it is deleted, then the start of the buffer stops
    // the rest and the result is FALSE.
    EXPECT_EQ(delete_chars(-5, FALSE), FALSE);
    EXPECT_EQ(buffer_text(), "b");  // what was deleted stays deleted
    current_window->dot_line = current_buffer->header;
    current_window->dot_offset = 0;
    EXPECT_EQ(delete_chars(1, FALSE), FALSE);
    EXPECT_EQ(buffer_text(), "b");
}

TEST_F(LineTest, OverwriteKeepsATabUntilTheLastColumnOfItsStop) {
    struct {
        int offset;
        // With stops every 8 columns, the tab at offset 3 covers columns 3 to 7. An X there leaves
        // it columns 4 to 7, so it is kept; at offset 7 it covers just one column and the X
        // replaces it.
        const char* expected;
    } cases[] = {{3, "abcX\tz"}, {7, "abcdefgXz"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.offset);
        set_text(c.offset == 3 ? "abc\tz" : "abcdefg\tz");
        put_dot(1, c.offset);
        ASSERT_EQ(overwrite_char('X'), TRUE);
        EXPECT_EQ(buffer_text(), c.expected);
    }
    set_text("ab");
    // x and y replace "ab", z extends the line, and '\r' starts a new line for w.
    ASSERT_EQ(overwrite_text("xyz\rw"), TRUE);
    EXPECT_EQ(buffer_text(), "xyz\nw");
}

TEST_F(LineTest, InsertTextMakesLineBreaksAndOneUndoRecord) {
    set_text("ab");
    put_dot(1, 1);
    ASSERT_EQ(insert_text("x\ry"), TRUE);
    EXPECT_EQ(buffer_text(), "ax\nyb");
    EXPECT_EQ(dot(), Pos(2, 1));
    ASSERT_EQ(current_buffer->undo_count, 1);
    EXPECT_EQ(current_buffer->undo_list->kind, UNDO_ISTR);
    // x, the line break and y count as 3 characters of a single record, so one undo takes all of
    // them away.
    EXPECT_EQ(current_buffer->undo_list->char_count, 3);
    EXPECT_EQ(undo_suspended, 0);
    ASSERT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab");
}

TEST_F(LineTest, ViewModeRefusesEveryChange) {
    set_text("ab\ncd");
    current_buffer->modes |= MODE_VIEW;
    put_dot(1, 1);
    // The unary plus turns each lambda into a plain function pointer; without it every lambda has
    // its own type and the list could not be deduced.
    for (auto op : {+[] { return linsert(1, 'x'); }, +[] { return insert_newline(); },
                    +[] { return delete_chars(1, FALSE); }, +[] { return join_line(); },
                    +[] { return insert_text("x"); }, +[] { return insert_space(TRUE, 2); }}) {
        EXPECT_EQ(op(), FALSE);
        EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
    }
    EXPECT_EQ(buffer_text(), "ab\ncd");
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);
    EXPECT_EQ(current_buffer->undo_count, 0);
}

TEST_F(LineTest, InsertionAtAnOffsetOnTheHeaderIsATrap) {
    set_text("ab");
    current_window->dot_line = current_buffer->header;
    // The header carries no text, so 0 is the only offset that makes sense on it. There an
    // insertion creates a new last line, while any other offset is refused before anything is
    // recorded or flagged.
    current_window->dot_offset = 1;
    EXPECT_EQ(linsert(1, 'x'), FALSE);
    EXPECT_EQ(lastmesg(), "bug: linsert");
    EXPECT_EQ(buffer_text(), "ab");
    EXPECT_EQ(current_buffer->undo_count, 0);
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);
}

TEST_F(LineTest, MarkChangedFlagsEveryWindowOfTheBuffer) {
    set_text("ab");
    // Cleared before each edit, so that the check sees just the flags this edit sets.
    current_window->flags = 0;
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    EXPECT_EQ(current_window->flags, WINDOW_EDIT | WINDOW_MODE);  // first change: the mode line too
    current_window->flags = 0;
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    EXPECT_EQ(current_window->flags, WINDOW_EDIT);

    // The second window is on another screen and still counts: the edit must reach it as well as
    // the current one.
    Window* other = add_window(add_screen(), current_buffer, line(1), 0);
    current_window->flags = other->flags = 0;
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    EXPECT_EQ(current_window->flags, WINDOW_HARD);  // two windows: both redrawn whole
    EXPECT_EQ(other->flags, WINDOW_HARD);
}

TEST_F(LineTest, InsertSpaceLeavesTheDotInFront) {
    set_text("ab");
    put_dot(1, 1);
    ASSERT_EQ(insert_space(TRUE, 3), TRUE);
    EXPECT_EQ(buffer_text(), "a   b");
    // Unlike linsert, which leaves the dot behind the inserted text, the dot stays before the
    // three spaces.
    EXPECT_EQ(dot(), Pos(1, 1));
    EXPECT_EQ(insert_space(TRUE, -1), FALSE);
}

TEST_F(LineTest, DotLineTextKeeps127Characters) {
    set_text(std::string(300, 'q'));
    // Room for 127 characters and the terminating zero; the line of 300 has to be cut to that.
    char out[128];
    dot_line_text(out);
    EXPECT_EQ(std::string(out), std::string(127, 'q'));
}

TEST_F(LineTest, LongLineSurvivesEditsInItsMiddle) {
    std::string big(100000, 'x');
    // A repeating alphabet, so that text moved by the wrong distance shows up: neither 3 nor 1000
    // is a multiple of 26.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    set_text(big);
    put_dot(1, 50000);
    ASSERT_EQ(linsert(3, 'Z'), TRUE);
    std::string expected = big;
    expected.insert(50000, "ZZZ");
    EXPECT_EQ(buffer_text(), expected);
    ASSERT_EQ(delete_chars(-3, FALSE), TRUE);
    EXPECT_EQ(buffer_text(), big);
    ASSERT_EQ(delete_chars(1000, FALSE), TRUE);
    expected = big;
    expected.erase(50000, 1000);
    EXPECT_EQ(buffer_text(), expected);
    // The insertion and removal of "ZZZ" cancel out, so putting the 1000 characters back must give
    // exactly the starting text.
    ASSERT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), big);
}

}  // namespace

namespace {

// The helpers read the table of line blocks directly, so the tests can tell when a block is taken
// from the heap and when it is returned.
class PackedLineTest : public EditorTest {
protected:
    // Masking the low address bits leads from a line to the start of its block, which works
    // because blocks are aligned to their size, a power of two. The table is then searched for
    // that start; 0 is also the answer when nothing matches.
    static uint32_t block_number(const Line* lp) {
        uintptr_t base = reinterpret_cast<uintptr_t>(lp) & ~(LINE_BLOCK_SIZE - 1);
        for (uint32_t n = 0; n < LINE_BLOCK_COUNT; ++n)
            if (reinterpret_cast<uintptr_t>(editor.text.line_blocks.base[n]) == base) return n;
        return 0;
    }
    // A slot is null while it has no block, so counting the others gives the blocks held now.
    // Tests compare with a count taken at their start, since the fixture already uses some.
    static int blocks_in_use() {
        int n = 0;
        for (char* block : editor.text.line_blocks.base) n += block != nullptr;
        return n;
    }
};

TEST_F(PackedLineTest, PackedLinesEditLikeAnyOtherAndGiveTheirBlocksBack) {
    Buffer* bp = current_buffer;
    int before = blocks_in_use();
    for (int i = 0; i < 100000; ++i) {  // several blocks' worth
        std::string text = "packed line " + std::to_string(i);
        // The requested size becomes the line's length too, so only the characters have to be
        // copied in.
        Line* lp = allocate_packed_line(static_cast<int>(text.size()));
        ASSERT_NE(lp, nullptr);
        std::memcpy(lp->text(), text.data(), text.size());
        link_line_before(bp, bp->header, lp);
    }
    EXPECT_GT(blocks_in_use(), before + 1);
    EXPECT_EQ(check_text_store(), std::nullopt);
    current_window->dot_line = bp->header->next;
    current_window->dot_offset = 6;
    ASSERT_EQ(linsert(40, 'x'), TRUE);  // grows out of its block into an edit line
    ASSERT_EQ(join_line(), TRUE);
    EXPECT_EQ(std::string(line(1)->text(), line(1)->used),
              "packed" + std::string(40, 'x') + " line 0packed line 1");
    while (bp->header->next != bp->header) free_line(bp->header->next);
    // Every block but the one still being filled has gone back to the heap.
    EXPECT_LE(blocks_in_use(), before + 1);
}

TEST_F(PackedLineTest, APackedLineGrowsInPlaceOnlyIntoTheRoomItWasCarvedWith) {
    Buffer* bp = current_buffer;
    // 12 bytes of record and 5 of text are carved as 20: room for 8.
    Line* lp = allocate_packed_line(5);
    // Carved after the first line, it would be overwritten if that line grew past its room; its
    // "xyz" is checked at the end.
    Line* after = allocate_packed_line(3);
    std::memcpy(lp->text(), "abcde", 5);
    std::memcpy(after->text(), "xyz", 3);
    link_line_before(bp, bp->header, lp);
    link_line_before(bp, bp->header, after);
    EXPECT_EQ(line_capacity(lp), 8);
    put_dot(1, 5);
    // 5 + 3 = 8 uses the room to the last byte.
    ASSERT_EQ(linsert(3, '!'), TRUE);
    EXPECT_EQ(line(1), lp);  // in place
    put_dot(1, 2);
    // Leaves "ab": 12 + 2 bytes round up to 16, so the capacity worked out from the length is now
    // 4. The next insertion needs 7 and has to move the line, although 8 once fitted here.
    ASSERT_EQ(delete_chars(6, FALSE), TRUE);
    EXPECT_EQ(line_capacity(lp), 4);  // shrunk, it no longer knows it had more
    ASSERT_EQ(linsert(5, '?'), TRUE);
    EXPECT_NE(line(1), lp);  // moved out
    EXPECT_EQ(buffer_text(), "ab?????\nxyz");
    EXPECT_EQ(check_text_store(), std::nullopt);
}

TEST_F(PackedLineTest, LinesOfEveryKindLinkToEachOtherAndGiveTheirRoomBack) {
    Buffer* bp = current_buffer;
    int before = blocks_in_use();  // the edit block of the buffer headers among them
    Line* packed = allocate_packed_line(6);
    Line* edited = allocate_line(100);
    Line* large = allocate_line(100000);
    ASSERT_TRUE(packed && edited && large);
    for (auto [lp, text] : {std::pair{packed, "packed"}, {edited, "edited"}, {large, "large"}}) {
        // Shortens the line to its text; the capacities checked below still follow the sizes asked
        // for, such as 112 for the 100 requested.
        lp->used = static_cast<int>(std::strlen(text));
        std::memcpy(lp->text(), text, lp->used);
        link_line_before(bp, bp->header, lp);
    }
    EXPECT_EQ(buffer_text(), "packed\nedited\nlarge");
    EXPECT_EQ(line_capacity(edited), 112);
    EXPECT_EQ(line_capacity(large), int{LINE_BLOCK_SIZE} - 28);  // all of its block but the header and record
    // The packed line opens one block and the large line takes one of its own, while the edited
    // line finds room in the edit block already open.
    EXPECT_EQ(blocks_in_use(), before + 2);
    EXPECT_EQ(check_text_store(), std::nullopt);

    // Looked up while the line is alive: once the block is given back, the table no longer lists
    // it.
    uint32_t number = block_number(large);
    free_line(large);
    EXPECT_EQ(blocks_in_use(), before + 1);
    // The number of the block given back serves the next block, and links to
    // the line there lead to it.
    Line* again = allocate_line(100000);
    EXPECT_EQ(block_number(again), number);
    // Emptied before linking, as nothing has been written into its 100000 characters.
    again->used = 0;
    link_line_before(bp, bp->header, again);
    EXPECT_EQ(bp->header->prev, again);
    EXPECT_EQ(again->prev, edited);
    EXPECT_EQ(edited->next->next, bp->header);
    free_line(again);
    free_line(edited);
    EXPECT_EQ(allocate_line(97), edited);  // its cell serves the next line of its size
    // This line was never linked into a buffer, so its memory is released directly instead of
    // through free_line, which also deals with neighbours and saved positions.
    release_line(edited);
    free_line(packed);
    EXPECT_EQ(buffer_text(), "");
}

TEST_F(PackedLineTest, WithNoBlockToBeHadNoPackedLineIsMadeAndTheEditRoomIsKept) {
    Line* first = allocate_packed_line(4);  // opens a block
    char* slab = editor.text.current_slab;
    size_t edit_used = editor.text.edit_block_used;
    editor.text.current_slab_used = LINE_BLOCK_SIZE;  // the block is full: the next line needs another
    // One failure is enough: the buffer has no undo history to give up, so the allocator has
    // nothing to retry with.
    editor.text.failing_heap_requests = 1;            // and none can be had
    EXPECT_EQ(allocate_packed_line(4), nullptr);
    editor.text.failing_heap_requests = 0;
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(editor.text.edit_block_used, edit_used);
    // The open block stays open: it still holds a live line.
    EXPECT_EQ(editor.text.current_slab, slab);
    release_line(first);
}

}  // namespace
