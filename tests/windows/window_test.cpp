/*
 * Checks the window commands on a 100-line buffer, mostly through the (top_row, rows) pair of each
 * window in list order. The fixture starts with one window of 22 rows at row 0. While mode lines
 * are on, neighbouring windows are one row apart, so two windows share 21 text rows out of 22.
 * Each split, resize or deletion must keep that sum, and several tests also check that text stays
 * on the same terminal row. Commands take a flag and a number; with FALSE the number is not an
 * explicit argument.
 */
#include "windows/window.hpp"

#include "editor_fixture.hpp"
#include "text/buffer.hpp"
#include "text/line_number.hpp"
#include "windows/window_commands.hpp"

namespace {

class WindowTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        std::string text;
        // The last line gets no newline, so the text has exactly 100 lines and no empty one at the
        // end.
        for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + (i < 100 ? "\n" : "");
        set_text(text);
    }
    static std::vector<std::pair<int, int>> bands() {
        std::vector<std::pair<int, int>> out;
        for (Window* wp = window_list; wp; wp = wp->next) out.emplace_back(wp->top_row, wp->rows);
        return out;
    }
    // Gives the 1-based number of the line at the top of a window, so expected scroll positions
    // can be written as line numbers.
    static int top_number(Window* wp) { return line_number_of(wp->buffer, wp->top_line); }
};

TEST_F(WindowTest, SplitSizesFollowTheRowCount) {
    struct Case { int rows, upper, lower; };
    // One row goes to the gap and the rest is halved, with an odd row going to the lower window:
    // 21 gives 20, so 10 and 10; 22 gives 21, so 10 and 11; 3 gives 1 and 1.
    for (Case c : {Case{21, 10, 10}, Case{3, 1, 1}, Case{22, 10, 11}}) {
        // Each case starts from a fresh editor. The test framework also calls SetUp before the
        // body and TearDown after it, so the fixture must stand two calls of either in a row.
        SetUp();
        current_window->rows = c.rows;
        ASSERT_EQ(split_current_window(FALSE, 1), TRUE) << c.rows;
        EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, c.upper}, {c.upper + 1, c.lower}})) << c.rows;
        EXPECT_EQ(current_buffer->window_count, 2);
        TearDown();
    }
}

TEST_F(WindowTest, TwoRowWindowCannotBeSplit) {
    current_window->rows = 2;
    EXPECT_EQ(split_current_window(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Cannot split a 2 line window");
    // With modeflag at 0 the same two rows may be split, so the minimum height depends on this
    // setting.
    settings.modeflag = 0;
    EXPECT_EQ(split_current_window(FALSE, 1), TRUE);
}

TEST_F(WindowTest, SplitFailsCleanlyWithoutMemory) {
    editor.text.failing_heap_requests = 1;
    EXPECT_EQ(split_current_window(FALSE, 1), FALSE);
    editor.text.failing_heap_requests = 0;
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 22}}));
    EXPECT_EQ(current_buffer->window_count, 1);
}

TEST_F(WindowTest, SplitWithDotOnRowTenMovesBothTopLines) {
    current_window->rows = 21;
    put_dot(11, 0);  // row 10 counted from 0
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);
    EXPECT_EQ(window_list, current_window);
    EXPECT_EQ(top_number(window_list), 2);
    EXPECT_EQ(top_number(window_list->next), 2);
}

TEST_F(WindowTest, SplitWithDotLowKeepsCurrentWindowBelow) {
    current_window->rows = 21;
    put_dot(15, 0);
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);
    EXPECT_EQ(window_list->next, current_window);
    EXPECT_EQ(current_window->top_row, 11);
    EXPECT_EQ(top_number(current_window), 12);
    EXPECT_EQ(dot().first, 15);
}

TEST_F(WindowTest, NextWindowByNumber) {
    split_current_window(FALSE, 1);
    split_current_window(FALSE, 1);
    Window* bottom = window_list->next->next;
    // Windows are numbered from 1 at the top, and negative numbers count from the bottom, so -1 is
    // the third of three. Both 0 and 4 are out of range.
    EXPECT_EQ(next_window(TRUE, -1), TRUE);
    EXPECT_EQ(current_window, bottom);
    EXPECT_EQ(next_window(TRUE, 0), FALSE);
    EXPECT_EQ(lastmesg(), "Window number out of range");
    EXPECT_EQ(next_window(TRUE, 4), FALSE);
    // Without an argument the move wraps round: next from the bottom window goes to the top one,
    // and previous from the top goes back to the bottom.
    EXPECT_EQ(next_window(FALSE, 1), TRUE);
    EXPECT_EQ(current_window, window_list);
    EXPECT_EQ(previous_window(FALSE, 1), TRUE);
    EXPECT_EQ(current_window, bottom);
}

TEST_F(WindowTest, DeletingTheTopWindowGivesItsRowsToTheOneBelow) {
    split_current_window(FALSE, 1);
    ASSERT_EQ(current_window, window_list);
    Window* below = window_list->next;
    ASSERT_EQ(delete_window(FALSE, 1), TRUE);
    EXPECT_EQ(current_window, below);
    // The window below takes over the 10 rows and the gap: 10 + 1 + 11 = 22, now starting at row
    // 0.
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 22}}));
    EXPECT_EQ(current_buffer->window_count, 1);
    EXPECT_EQ(delete_window(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Can not delete this window");
}

TEST_F(WindowTest, DeletingAWindowHandsItsPositionToAnUnshownBuffer) {
    Buffer* other = find_buffer("other", TRUE, 0);
    split_current_window(FALSE, 1);
    Window* lower = window_list->next;
    release_window_buffer(lower);  // show "other" in the lower window
    lower->buffer = other;
    ++other->window_count;
    Line* lp = current_buffer->header->next;  // any line object will do as a position
    lower->dot_line = lp;
    lower->dot_offset = 3;
    lower->mark_line[5] = lp;
    lower->first_column = 7;
    // delete_window acts on the current window, so the lower one has to be current first. As the
    // last view of "other", it must pass its dot, mark and first column to the buffer.
    make_window_current(lower);
    ASSERT_EQ(delete_window(FALSE, 1), TRUE);
    EXPECT_EQ(other->window_count, 0);
    EXPECT_EQ(other->dot_line, lp);
    EXPECT_EQ(other->dot_offset, 3);
    EXPECT_EQ(other->mark_line[5], lp);
    EXPECT_EQ(other->first_column, 7);
}

TEST_F(WindowTest, GrowAndShrinkRespectTheNeighbour) {
    split_current_window(FALSE, 1);  // 10 and 11 rows
    // The lower window pays for the growth: 10 + 10 = 20 and 11 - 10 = 1. One more row would leave
    // it with none, so the next call is refused.
    EXPECT_EQ(grow_window(TRUE, 10), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 20}, {21, 1}}));
    EXPECT_EQ(grow_window(TRUE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Impossible change");
    EXPECT_EQ(shrink_window(TRUE, 5), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 15}, {16, 6}}));
    // A negative count turns growing into shrinking: 15 becomes 13 and the neighbour goes from 6
    // to 8. resize_window then sets an absolute height, leaving 21 - 4 = 17 rows below.
    EXPECT_EQ(grow_window(TRUE, -2), TRUE);
    EXPECT_EQ(resize_window(TRUE, 4), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 4}, {5, 17}}));
    delete_other_windows(FALSE, 1);
    EXPECT_EQ(grow_window(TRUE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Only one window");
}

TEST_F(WindowTest, TheLastWindowGrowsAndShrinksAgainstTheOneAbove) {
    split_current_window(FALSE, 1);  // 10 and 11 rows
    next_window(FALSE, 1);
    current_window->top_line = line(20);
    // With no window below, the change is taken from the one above, so the top edge moves. It goes
    // up two rows, from 11 to 9, and the top line must go from 20 to 18 to match.
    ASSERT_EQ(grow_window(TRUE, 2), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 8}, {9, 13}}));
    EXPECT_EQ(top_number(current_window), 18);  // its text stays where it was on the terminal
    ASSERT_EQ(shrink_window(TRUE, 3), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 11}, {12, 10}}));
    EXPECT_EQ(top_number(current_window), 21);
    // The window has 10 rows here, and taking 10 away would leave none.
    EXPECT_EQ(shrink_window(TRUE, 10), FALSE);
    EXPECT_EQ(lastmesg(), "Impossible change");
}

TEST_F(WindowTest, DeletingALowerWindowGivesItsRowsToTheOneAbove) {
    split_current_window(FALSE, 1);
    split_current_window(FALSE, 1);  // 4, 5 and 11 rows
    Window* top = window_list;
    next_window(TRUE, 2);
    // Deletes the middle window. Its 5 rows and the gap go to the window above, 4 + 1 + 5 = 10,
    // although there is also one below, which keeps its place.
    ASSERT_EQ(delete_window(FALSE, 1), TRUE);
    EXPECT_EQ(current_window, top);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 10}, {11, 11}}));
}

TEST_F(WindowTest, DeleteOtherWindowsKeepsTheTextInPlace) {
    current_window->rows = 21;
    put_dot(15, 0);
    split_current_window(FALSE, 1);  // current is the lower window, top line 12 at row 11
    ASSERT_EQ(delete_other_windows(FALSE, 1), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 22}}));
    // The window grows upwards by 11 rows, so its top line goes back from 12 to 1 and the text
    // does not shift on the terminal.
    EXPECT_EQ(top_number(current_window), 1);
    EXPECT_EQ(current_buffer->window_count, 1);
}

TEST_F(WindowTest, MoveWindowKeepsTheDotInView) {
    current_window->rows = 10;
    put_dot(1, 2);
    ASSERT_EQ(move_window_down(FALSE, 30), TRUE);
    EXPECT_EQ(top_number(current_window), 31);
    EXPECT_EQ(dot(), std::make_pair(36, 0));
    ASSERT_EQ(move_window_up(FALSE, 100), TRUE);
    EXPECT_EQ(top_number(current_window), 1);
    EXPECT_EQ(dot(), std::make_pair(6, 0));
}

TEST_F(WindowTest, ChangeScreenSizeRemovesAndShortensWindows) {
    terminal.set_size(25, 80);
    delete_other_windows(FALSE, 1);  // one window of 23 rows
    split_current_window(TRUE, 1);   // 11 and 11
    next_window(FALSE, 1);
    split_current_window(TRUE, 1);   // 11, 5, 5: the last starts at row 18
    shrink_window(TRUE, 3);          // 11, 2, 8: the last starts at row 15
    ASSERT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 11}, {12, 2}, {15, 8}}));
    next_window(TRUE, 3);  // the window that goes is the current one
    // A size of 16 leaves no room for a window starting at row 15, so the last one is removed. The
    // middle one ends at row 13 and keeps its height. The current window was the one removed, so
    // the first becomes current.
    ASSERT_EQ(change_screen_size(TRUE, 16), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 11}, {12, 2}}));
    EXPECT_EQ(terminal.rows, 15);
    EXPECT_EQ(current_window, window_list);
    EXPECT_EQ(change_screen_size(TRUE, 24), TRUE);  // grows again: the last window takes the room
    // The last window fills the space down to two rows short of the screen size: 24 - 2 - 12 = 10.
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 11}, {12, 10}}));
    EXPECT_EQ(change_screen_size(TRUE, 2), FALSE);
    EXPECT_EQ(lastmesg(), "%Screen size out of range");
}

TEST_F(WindowTest, ChangeScreenSize24On25RowTerminal) {
    terminal.set_size(25, 80);
    delete_other_windows(FALSE, 1);
    split_current_window(TRUE, 1);  // 0/11 and 12/11: the lower window reaches row 22
    // With size 24 the last text row is 21, so a lower window reaching row 22 loses one row, from
    // 11 to 10.
    ASSERT_EQ(change_screen_size(TRUE, 24), TRUE);
    EXPECT_EQ(bands(), (std::vector<std::pair<int, int>>{{0, 11}, {12, 10}}));
}

TEST_F(WindowTest, RestoreWindowAfterItsDeletion) {
    split_current_window(FALSE, 1);
    ASSERT_EQ(save_window(FALSE, 1), TRUE);
    next_window(FALSE, 1);
    EXPECT_EQ(restore_window(FALSE, 1), TRUE);
    EXPECT_EQ(current_window, window_list);
    // The saved window is the current one here, so deleting it takes it out of the window list and
    // restoring must fail.
    delete_window(FALSE, 1);
    EXPECT_EQ(restore_window(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[No such window exists]");
}

TEST_F(WindowTest, ScreenWidthAndOrigins) {
    EXPECT_EQ(change_screen_width(TRUE, 9), FALSE);
    EXPECT_EQ(lastmesg(), "%Screen width out of range");
    ASSERT_EQ(change_screen_width(TRUE, 50), TRUE);
    EXPECT_EQ(terminal.columns, 50);
    // Margin and scroll size follow from the width: 50 / 10 = 5, and 50 - 2 * 5 = 40.
    EXPECT_EQ(terminal.margin, 5);
    EXPECT_EQ(terminal.scroll_size, 40);
    // The largest column origin is max_columns less the width, so this is the first value past the
    // limit.
    EXPECT_EQ(change_screen_column(TRUE, terminal.max_columns - 50 + 1), FALSE);
    EXPECT_EQ(lastmesg(), "%Column origin out of range");
    EXPECT_EQ(change_screen_column(TRUE, 3), TRUE);
    EXPECT_EQ(terminal.column_origin, 3);
    EXPECT_EQ(change_screen_row(TRUE, -1), FALSE);
    EXPECT_EQ(lastmesg(), "%Row origin out of range");
}

TEST_F(WindowTest, Queries) {
    split_current_window(FALSE, 1);
    next_window(FALSE, 1);
    EXPECT_EQ(window_count(), 2);
    EXPECT_EQ(current_window_number(), 2);
    current_window->top_line = line(3);
    put_dot(5, 0);
    EXPECT_EQ(dot_row_in_window(), 3);
}

}  // namespace

namespace {

TEST_F(WindowTest, ScrollNextPagesTheOtherWindow) {
    split_current_window(FALSE, 1);
    Window* upper = current_window;
    Window* lower = upper->next;
    ASSERT_EQ(scroll_next_down(TRUE, 5), TRUE);
    EXPECT_EQ(current_window, upper);
    EXPECT_EQ(top_number(lower), 6);
    EXPECT_EQ(top_number(upper), 1);
    ASSERT_EQ(scroll_next_up(TRUE, 2), TRUE);
    EXPECT_EQ(top_number(lower), 4);
}

}  // namespace
