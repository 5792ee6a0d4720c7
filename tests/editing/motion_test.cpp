#include "editing/motion_commands.hpp"

#include "editing_fixture.hpp"
#include "text/column.hpp"
#include "utf8_text.hpp"

namespace {

using MotionTest = EditingTest;

TEST_F(MotionTest, ForwardCharacterReachesEndOfBufferThenFails) {
    set_text("ab");
    EXPECT_EQ(forward_character(FALSE, 2), TRUE);
    // The dot is at the end of the last line; one more step takes it onto the header, which counts
    // as a move. The three steps back later undo that one and cross 'b' and 'a'.
    EXPECT_EQ(forward_character(FALSE, 1), TRUE);
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
    EXPECT_EQ(forward_character(FALSE, 1), FALSE);
    EXPECT_EQ(backward_character(FALSE, -1), FALSE);  // mirror at the end
    EXPECT_EQ(backward_character(FALSE, 3), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(backward_character(FALSE, 1), FALSE);
}

TEST_F(MotionTest, NextLineKeepsGoalColumnAcrossShortLine) {
    set_text("0123456789ab\nxyz\n0123456789ab");
    put_dot(1, 10);
    // The goal column is 10, but "xyz" ends at 3, so the dot stops there. The goal survives, and
    // the next move returns to column 10.
    EXPECT_EQ(run(next_line), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    EXPECT_EQ(run(next_line), TRUE);
    EXPECT_EQ(dot(), std::make_pair(3, 10));
    // A character motion in between resets the goal.
    put_dot(1, 10);
    run(next_line);
    // Moves the dot from 3 to 2 on the short line. The next vertical motion takes its goal from
    // there, hence column 2 and not 10.
    run(backward_character);
    EXPECT_EQ(run(next_line), TRUE);
    EXPECT_EQ(dot(), std::make_pair(3, 2));
}

TEST_F(MotionTest, NextLineThroughTabAndEndOfBuffer) {
    set_text("abcdef\n\tx");
    put_dot(1, 5);
    EXPECT_EQ(run(next_line), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 0));  // the tab covers columns 0 to 7
    EXPECT_EQ(run(next_line), TRUE);
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
    EXPECT_EQ(current_window->dot_offset, 0);
    EXPECT_EQ(run(next_line), FALSE);
    EXPECT_EQ(run(previous_line, TRUE, -1), FALSE);  // mirror
    EXPECT_EQ(run(previous_line, TRUE, 5), TRUE);
    EXPECT_EQ(dot().first, 1);
    EXPECT_EQ(run(previous_line), FALSE);
    EXPECT_TRUE(current_window->flags & WINDOW_MOVE);
    // With $disphigh a high byte is three columns wide on the way down too.
    settings.disphigh = 1;
    set_text("\xe9\xe9x\n\xe9\xe9y\xe9");
    put_dot(1, 2);
    // Two high bytes make the goal column 6, which is offset 2 on the second line too. Counted as
    // one column each on the way down, they would let the dot run on to the line's end at offset
    // 4.
    EXPECT_EQ(run(next_line), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 2));
}

TEST_F(MotionTest, GotoLineNumber) {
    set_text("a\nbb\nccc");
    EXPECT_EQ(goto_line_number(TRUE, 0), FALSE);
    EXPECT_EQ(goto_line_number(TRUE, -3), FALSE);
    EXPECT_EQ(goto_line_number(TRUE, 3), TRUE);
    EXPECT_EQ(dot(), std::make_pair(3, 0));
    // A number past the last line is no error: the dot goes to the end of the buffer. Zero and
    // negative numbers are refused.
    EXPECT_EQ(goto_line_number(TRUE, 99), TRUE);
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
}

TEST_F(MotionTest, NextPageMovesByScreenfulLessOverlap) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += std::to_string(i) + (i < 100 ? "\n" : "");
    set_text(text);
    int rows = current_window->rows;
    ASSERT_GT(rows, 3);
    EXPECT_EQ(next_page(FALSE, 1), TRUE);
    // The page moves on by the window's rows less two, so two lines of the old screen stay in
    // view.
    EXPECT_EQ(dot(), std::make_pair(1 + rows - 2, 0));
    EXPECT_EQ(current_window->top_line, current_window->dot_line);
    settings.overlap = 30;  // larger than the window: still one line
    EXPECT_EQ(next_page(FALSE, 1), TRUE);
    EXPECT_EQ(dot().first, rows);
    // With an explicit argument the count is in lines, not pages: five lines back from line rows.
    // Counts beyond either end of the buffer stop at that end.
    EXPECT_EQ(previous_page(TRUE, 5), TRUE);
    EXPECT_EQ(dot().first, rows - 5);
    EXPECT_EQ(next_page(TRUE, -500), TRUE);
    EXPECT_EQ(dot().first, 1);
    EXPECT_EQ(next_page(TRUE, 500), TRUE);
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
}

TEST_F(MotionTest, MarksSetExchangeGotoRemove) {
    set_text("hello\nworld");
    put_dot(2, 3);
    // Mark numbers wrap at 16, so 17 names mark 1.
    EXPECT_EQ(set_mark(TRUE, 17), TRUE);
    EXPECT_EQ(lastmesg(), "[Mark 1 set]");
    EXPECT_EQ(current_window->mark_line[1], line(2));
    put_dot(1, 1);
    // The exchange stores the old dot in the mark, so a second one brings both back. goto_mark
    // then moves the dot to the mark, which is removed after that.
    EXPECT_EQ(exchange_point_and_mark(TRUE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    EXPECT_EQ(exchange_point_and_mark(TRUE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    EXPECT_EQ(goto_mark(TRUE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    EXPECT_EQ(remove_mark(TRUE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Mark 1 removed]");
    EXPECT_EQ(goto_mark(TRUE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No mark 1 in this window");
    EXPECT_EQ(exchange_point_and_mark(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No mark 0 in this window");
    // A negative number is reduced into range: -1 names mark 15.
    EXPECT_EQ(set_mark(TRUE, -1), TRUE);
    EXPECT_EQ(lastmesg(), "[Mark 15 set]");
    EXPECT_EQ(current_window->mark_line[15], line(2));
}

TEST_F(MotionTest, ColumnsFollowDisplayWidths) {
    // The literal is split so that the 'c' is not taken as a further digit of the hex escape.
    set_text("\tab\x01" "c\xe9");
    Line* lp = line(1);
    EXPECT_EQ(column_of_offset(lp, 1), 8);
    // The tab reaches column 8, 'a' and 'b' add one each and the control character two, which
    // makes 12. With 'c' and the high byte the line ends at 14, or at 16 once disphigh makes that
    // byte three wide.
    EXPECT_EQ(column_of_offset(lp, 4), 12);  // ^A takes two columns
    EXPECT_EQ(column_of_offset(lp, 6), 14);
    settings.disphigh = 1;
    EXPECT_EQ(column_of_offset(lp, 6), 16);
    settings.hardtab = 0;
    // Without tab stops the tab is two columns wide, like other control characters.
    EXPECT_EQ(column_of_offset(lp, 1), 2);
    settings.hardtab = 8;
    put_dot(1, 0);
    EXPECT_EQ(move_to_column(9), 1);
    EXPECT_EQ(current_window->dot_offset, 2);
    // A column beyond the end of the line returns 0 but still moves the dot, to the end.
    EXPECT_EQ(move_to_column(200), 0);
    EXPECT_EQ(current_window->dot_offset, 6);
    set_text("  \t x");
    put_dot(1, 5);
    EXPECT_EQ(column_at_dot(1), 9);  // indentation only
    EXPECT_EQ(column_at_dot(0), 10);
}

// Under UTF-8 a printable character takes the columns wcwidth gives (a
// combining mark none), bytes that are not UTF-8 (an invalid byte, a valid
// C1 control that has no printable form) their escaped form; an offset
// inside a character stands at its column. In 8-bit text each byte counts.
TEST_F(MotionTest, Utf8ColumnsCountWholeCharacters) {
    // h é 日 e+acute \xa9 U+0085 x
    const std::string text = "h\xc3\xa9\xe6\x97\xa5" "e\xcc\x81\xa9\xc2\x85x";
    struct Case {
        int offset, utf8_column, byte_column;
    } cases[] = {{0, 0, 0},   {1, 1, 1},   {2, 1, 2},   {3, 2, 3},   {4, 2, 4},   {6, 4, 9},
                 {7, 5, 10},  {9, 5, 15},  {10, 8, 16}, {12, 15, 21}, {13, 16, 22}};
    set_text(text);
    for (const Case& c : cases) EXPECT_EQ(column_of_offset(line(1), c.offset), c.byte_column) << c.offset;
    Utf8Text utf8;
    ASSERT_TRUE(utf8.ok);
    for (const Case& c : cases) EXPECT_EQ(column_of_offset(line(1), c.offset), c.utf8_column) << c.offset;

    // The character covering a column, as line motion finds its goal: the
    // dot lands after a combining mark, never between it and its letter.
    struct Goal {
        int column, offset;
    } goals[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 6}, {5, 9}, {7, 9}, {8, 10}, {16, 13}};
    for (const Goal& g : goals) EXPECT_EQ(offset_at_column(line(1), g.column), g.offset) << g.column;
    put_dot(1, 0);
    EXPECT_EQ(move_to_column(5), 1);
    EXPECT_EQ(current_window->dot_offset, 9);
    EXPECT_EQ(move_to_column(3), 1);  // 日 reaches past it
    EXPECT_EQ(current_window->dot_offset, 6);

    // Down from after 日 to a line of one-column characters and back.
    set_text("\xe6\x97\xa5\xe6\x97\xa5x\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    put_dot(1, 3);
    EXPECT_EQ(next_line(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 4));  // column 2
    EXPECT_EQ(previous_line(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
}

TEST_F(MotionTest, LineEndsAndBufferEnds) {
    set_text("abc\ndef");
    put_dot(2, 1);
    current_window->flags = 0;
    end_of_line(FALSE, 1);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    beginning_of_line(FALSE, 1);
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    // Moves within a line leave the window flags untouched, which is why they were cleared first.
    EXPECT_EQ(current_window->flags, 0);
    end_of_file(FALSE, 1);
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
    beginning_of_file(FALSE, 1);
    EXPECT_EQ(dot(), std::make_pair(1, 0));
}

}  // namespace
