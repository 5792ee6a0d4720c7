/*
 * Checks line_number_of and line_at_number, which map a line to its 1-based number and back,
 * against a plain walk of the ring. One test makes thousands of random edits with queries between
 * them, so numbers remembered before an edit must still come out right after it. Two smaller tests
 * fix the results for numbers out of range, for an empty buffer and for changes at both ends of
 * the ring. The header counts as the line after the last, so its number is the line count plus
 * one.
 */
#include "text/line_number.hpp"

#include <random>
#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"
#include "text/undo_commands.hpp"
#include "text_helpers.hpp"

namespace {

class LineNumberTest : public EditorTest {
protected:
    // Collects the lines in order without the header, so the line at index i has number i + 1. An
    // edit can free or replace lines, so the pointers hold only until the next one.
    static std::vector<Line*> ring() {
        std::vector<Line*> lines;
        for (Line* lp = current_buffer->header->next; lp != current_buffer->header; lp = lp->next)
            lines.push_back(lp);
        return lines;
    }
};

// Random edits of every kind, with numbers asked for all over the buffer in
// between (so that the cache holds lines near and far from each change), must
// leave line_number_of and line_at_number equal to a plain count.
TEST_F(LineNumberTest, NumbersStayExactThroughEveryKindOfEdit) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + (i % 7 ? "" : "\n") + "\n";
    set_text(text);
    Screen* second = add_screen();
    for (int i = 0; i < 3; ++i) add_window(i ? second : current_screen, current_buffer, line(40 * i + 1), 0);
    std::mt19937 random(12345);
    // Gives 0 to n - 1; n must not be 0, which is why the callers below test count first.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        std::vector<Line*> lines = ring();
        int count = static_cast<int>(lines.size());
        // Put the dot somewhere, sometimes at the end of the buffer.
        if (pick(20) == 0 || count == 0) {
            current_window->dot_line = current_buffer->header;
            current_window->dot_offset = 0;
        } else {
            Line* lp = lines[pick(count)];
            current_window->dot_line = lp;
            // used + 1 lets the dot land behind the last character too.
            current_window->dot_offset = pick(lp->used + 1);
        }
        if (pick(3) == 0) record_undo(UNDO_CMND, 0, 0);
        switch (pick(10)) {
        case 0: linsert(1 + pick(3), 'a' + pick(26)); break;
        case 1: insert_newline(); break;
        case 2: delete_chars(1 + pick(12), pick(2)); break;
        case 3: delete_chars(-1 - pick(12), pick(2)); break;
        case 4: join_line(); break;
        case 5: insert_text("x\ry\r\rz"); break;
        case 6: append_line(current_buffer, "appended"); break;
        case 7:
            if (count > 1) free_line(lines[pick(count)]);
            break;
        case 8: undo(TRUE, 1 + pick(3)); break;
        case 9:
            // About one step in a hundred drops the cache, so the numbers mostly have to survive
            // the edits themselves.
            if (pick(10) == 0) invalidate_line_numbers(current_buffer);
            break;
        }
        lines = ring();
        count = static_cast<int>(lines.size());
        for (int q = 0; q < 4 && count > 0; ++q) {
            int i = pick(count);
            ASSERT_EQ(line_number_of(current_buffer, lines[i]), i + 1);
            int j = pick(count);
            ASSERT_EQ(line_at_number(current_buffer, j + 1), lines[j]);
        }
        ASSERT_EQ(line_number_of(current_buffer, current_buffer->header), count + 1);
        ASSERT_EQ(line_at_number(current_buffer, count + 1), current_buffer->header);
        expect_positions_valid();
        // A fatal failure inside the helper returns only from the helper, so the loop has to stop
        // itself.
        if (HasFatalFailure()) return;
    }
}

TEST_F(LineNumberTest, OutOfRangeNumbersAndEmptyBuffer) {
    EXPECT_EQ(line_number_of(current_buffer, current_buffer->header), 1);
    EXPECT_EQ(line_at_number(current_buffer, 1), current_buffer->header);
    set_text("a\nb\nc");
    // Numbers below 1 give the first line, numbers past the last give the header.
    EXPECT_EQ(line_at_number(current_buffer, 0), line(1));
    EXPECT_EQ(line_at_number(current_buffer, -5), line(1));
    EXPECT_EQ(line_at_number(current_buffer, 99), current_buffer->header);
    EXPECT_EQ(line_number_of(current_buffer, current_buffer->header), 4);
}

// Changes at the ends of the ring, next to lines whose numbers are cached
// but away from the dot.
TEST_F(LineNumberTest, ChangesAtTheEndsRenumberCachedLines) {
    set_text("a\nb\nc\nd");
    Line* b = line(2);
    Line* d = line(4);
    free_line(current_buffer->header->next);  // not cached: its neighbour proves its place
    EXPECT_EQ(line_number_of(current_buffer, b), 1);
    EXPECT_EQ(line_number_of(current_buffer, d), 3);
    current_window->dot_line = b;
    current_window->dot_offset = 0;
    settings.undoflag = 0;  // no record numbers the dot first
    // The split at offset 0 puts an empty line in front of b, so b goes from 1 to 2 and d from 3
    // to 4.
    ASSERT_EQ(insert_newline(), TRUE);
    EXPECT_EQ(line_number_of(current_buffer, d), 4);
    EXPECT_EQ(line_number_of(current_buffer, b), 2);
    ASSERT_EQ(append_line(current_buffer, "e"), TRUE);
    EXPECT_EQ(line_number_of(current_buffer, current_buffer->header), 6);
    free_line(current_buffer->header->prev);
    free_line(d);
    EXPECT_EQ(line_number_of(current_buffer, current_buffer->header), 4);
    EXPECT_EQ(line_at_number(current_buffer, 2), b);
}

}  // namespace
