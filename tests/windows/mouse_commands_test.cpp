#include "windows/mouse_commands.hpp"

#include <string>
#include <vector>

#include "command/loop.hpp"
#include "editor_fixture.hpp"
#include "text/kill_ring.hpp"
#include "display/screen_display.hpp"
#include "windows/screen.hpp"
#include "windows/window.hpp"
#include "windows/window_commands.hpp"

namespace {

// The default bindings: left button a/b, region button e/f, motion m.
constexpr KeyCode MOVE_PRESS = KEY_MOUSE | 'a';
constexpr KeyCode MOVE_RELEASE = KEY_MOUSE | 'b';
constexpr KeyCode REGION_PRESS = KEY_MOUSE | 'e';
constexpr KeyCode REGION_RELEASE = KEY_MOUSE | 'f';
constexpr KeyCode MOTION = KEY_MOUSE | 'm';

class MouseTest : public EditorTest {
protected:
    // A mouse event at a terminal position, run through its key binding.
    int event(KeyCode key, int row, int column) {
        settings.ypos = row;
        settings.xpos = column;
        return execute_key(key, FALSE, 1);
    }
    static std::string killed() {
        std::string s;
        for_each_killed_char([&](int c) { s += static_cast<char>(c); });
        return s;
    }
    static std::string numbered_lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += (i > 1 ? "\n" : "") + std::to_string(i);
        return text;
    }
};

TEST_F(MouseTest, AMovePressPutsTheDotUnderTheMouse) {
    set_text("one\n\tx\nthree");
    struct Case {
        const char* what;
        int row, column;
        std::pair<int, int> dot;
    } cases[] = {
        {"inside a line", 0, 2, {1, 2}},
        {"past the end of a line", 0, 40, {1, 3}},
        {"on a tab", 1, 3, {2, 0}},
        {"right of the tab", 1, 8, {2, 1}},
        {"the row below the last line is the end of the buffer", 3, 5, {4, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(event(MOVE_PRESS, c.row, c.column), TRUE) << c.what;
        EXPECT_EQ(dot(), c.dot) << c.what;
    }
    // Further down there is no line: the window is selected, the dot stays.
    put_dot(2, 1);
    EXPECT_EQ(event(MOVE_PRESS, 6, 0), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 1));
    // The message line belongs to no window.
    EXPECT_EQ(event(MOVE_PRESS, terminal.rows, 0), FALSE);
}

TEST_F(MouseTest, APressInAnotherWindowOrOnItsModeLineSelectsIt) {
    set_text(numbered_lines(30));
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);  // rows 0-9 and mode line 10; 11-21 and 22
    Window* upper = window_list;
    Window* lower = upper->next;
    lower->flags = 0;
    EXPECT_EQ(event(MOVE_PRESS, 12, 0), TRUE);
    EXPECT_EQ(current_window, lower);
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    EXPECT_TRUE(upper->flags & WINDOW_MODE);

    put_dot(1, 0);
    EXPECT_EQ(event(MOVE_PRESS, 10, 4), TRUE);
    EXPECT_EQ(current_window, upper);
    EXPECT_EQ(upper->dot_line, line(1));
}

TEST_F(MouseTest, RegionButtonDragCopiesClickPastesAndAClickAtTheDragsEndCuts) {
    set_text("one\ntwo\nthree");
    EXPECT_EQ(event(REGION_PRESS, 0, 1), TRUE);
    EXPECT_EQ(event(REGION_RELEASE, 1, 2), TRUE);
    EXPECT_EQ(killed(), "ne\rtw");
    EXPECT_EQ(buffer_text(), "one\ntwo\nthree");
    EXPECT_EQ(dot(), std::make_pair(2, 2));

    // A click elsewhere pastes the copy there.
    EXPECT_EQ(event(REGION_PRESS, 2, 5), TRUE);
    EXPECT_EQ(event(REGION_RELEASE, 2, 5), TRUE);
    EXPECT_EQ(buffer_text(), "one\ntwo\nthreene\ntw");

    // Dragging again, then pressing where the drag ended, cuts into a new entry.
    EXPECT_EQ(event(REGION_PRESS, 0, 1), TRUE);
    EXPECT_EQ(event(REGION_RELEASE, 0, 3), TRUE);
    EXPECT_EQ(killed(), "ne");
    EXPECT_EQ(event(REGION_PRESS, 0, 3), TRUE);
    EXPECT_EQ(buffer_text(), "o\ntwo\nthreene\ntw");
    EXPECT_EQ(killed(), "ne");
    EXPECT_EQ(event(REGION_RELEASE, 0, 3), TRUE);  // the third event in a row does nothing
    EXPECT_EQ(buffer_text(), "o\ntwo\nthreene\ntw");
    EXPECT_EQ(editor.windows.click_count, 0);

    // The cut and the paste keep to the contracts of the commands they run.
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(event(REGION_PRESS, 1, 1), TRUE);
    EXPECT_EQ(event(REGION_RELEASE, 1, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(event(REGION_PRESS, 1, 1), FALSE);
    EXPECT_EQ(buffer_text(), "o\ntwo\nthreene\ntw");
}

TEST_F(MouseTest, MotionAfterARegionPressMovesTheHighlightEnd) {
    set_text("one\ntwo");
    EXPECT_EQ(event(REGION_PRESS, 0, 1), TRUE);
    EXPECT_EQ(current_window->mark_line[10], line(1));
    EXPECT_EQ(current_window->mark_line[11], nullptr);
    EXPECT_EQ(event(MOTION, 1, 2), TRUE);
    EXPECT_EQ(current_window->mark_line[11], line(2));
    EXPECT_EQ(current_window->mark_offset[11], 2);
    EXPECT_EQ(event(MOTION, terminal.rows, 2), FALSE);  // off the window

    // With $hilight beyond the pairs only mark 0 is set and motion does nothing.
    settings.hilight = 15;
    current_window->mark_line[10] = current_window->mark_line[11] = nullptr;
    EXPECT_EQ(event(REGION_PRESS, 1, 0), TRUE);
    EXPECT_EQ(current_window->mark_line[0], line(2));
    EXPECT_EQ(current_window->mark_line[10], nullptr);
    EXPECT_EQ(event(MOTION, 0, 0), TRUE);
    EXPECT_EQ(current_window->mark_line[11], nullptr);
}

TEST_F(MouseTest, DraggingAModeLineMovesTheEdgeBetweenTwoWindows) {
    set_text(numbered_lines(30));
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);
    Window* upper = window_list;
    EXPECT_EQ(event(MOVE_PRESS, 10, 5), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 12, 5), TRUE);
    EXPECT_EQ(upper->rows, 12);
    EXPECT_EQ(event(MOVE_PRESS, 12, 5), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 10, 5), TRUE);
    EXPECT_EQ(upper->rows, 10);

    // A diagonal drag only resizes unless $diagflag is set.
    EXPECT_EQ(event(MOVE_PRESS, 10, 5), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 11, 2), TRUE);
    EXPECT_EQ(upper->rows, 11);
    EXPECT_EQ(upper->first_column, 0);
    settings.diagflag = 1;
    EXPECT_EQ(event(MOVE_PRESS, 11, 5), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 10, 2), TRUE);
    EXPECT_EQ(upper->rows, 10);
    EXPECT_EQ(upper->first_column, 3);

    // The last window's mode line has no edge below it.
    EXPECT_EQ(event(MOVE_PRESS, 22, 5), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 20, 5), FALSE);
    EXPECT_EQ(upper->next->rows, 11);
}

TEST_F(MouseTest, DraggingTextScrollsTheWindowAlongWithTheMouse) {
    set_text(numbered_lines(40));
    EXPECT_EQ(event(MOVE_PRESS, 5, 0), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 2, 0), TRUE);
    EXPECT_EQ(current_window->top_line, line(4));
    EXPECT_EQ(event(MOVE_PRESS, 2, 0), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 3, 0), TRUE);
    EXPECT_EQ(current_window->top_line, line(3));
    // A release at the press does nothing more: the press did the work.
    EXPECT_EQ(event(MOVE_PRESS, 2, 0), TRUE);
    EXPECT_EQ(event(MOVE_RELEASE, 2, 0), FALSE);
}

TEST_F(MouseTest, TheCornersCreateMoveAndResizeScreens) {
    // The bottom-right corner (message line, last column) drags the terminal's size.
    EXPECT_EQ(event(MOVE_PRESS, 23, 79), FALSE);
    EXPECT_EQ(event(MOVE_RELEASE, 15, 59), TRUE);
    EXPECT_EQ(term->rows, 15);
    EXPECT_EQ(term->columns, 60);

    // A region press at the top-left corner makes a screen; its release moves it.
    ASSERT_TRUE(create_screen("SCREEN0", current_buffer));
    EXPECT_EQ(event(REGION_PRESS, 0, 0), TRUE);
    EXPECT_STREQ(current_screen->name, "SCREEN1");
    EXPECT_EQ(lastmesg(), "[Switched to screen SCREEN1]");
    EXPECT_EQ(event(REGION_RELEASE, 2, 3), TRUE);
    EXPECT_EQ(term->row_origin, 2);
    EXPECT_EQ(term->column_origin, 3);

    // mouse-resize-screen takes the mouse position, screen-relative, as the corner.
    EXPECT_EQ(event(KEY_MOUSE | '1', 2 + 10, 3 + 39), TRUE);
    EXPECT_EQ(term->rows, 10);
    EXPECT_EQ(term->columns, 40);
}

TEST_F(MouseTest, APressSelectsTheScreenUnderIt) {
    // MAIN keeps the top 12 lines; LOWER, 11 lines, is shown from terminal row 13.
    set_text(numbered_lines(30));
    ASSERT_EQ(change_screen_size(TRUE, 12), TRUE);
    Screen* main_screen = current_screen;
    Screen* lower = create_screen("LOWER", current_buffer);
    ASSERT_EQ(switch_to_screen(lower, FALSE), TRUE);
    ASSERT_EQ(change_screen_size(TRUE, 11), TRUE);
    ASSERT_EQ(change_screen_row(TRUE, 13), TRUE);
    current_window->top_line = line(1);  // as the redisplay frames it
    ASSERT_EQ(switch_to_screen(main_screen, FALSE), TRUE);

    EXPECT_EQ(event(MOVE_PRESS, 5, 0), TRUE);
    EXPECT_EQ(current_screen, main_screen);
    EXPECT_EQ(event(MOVE_PRESS, 15, 1), TRUE);
    EXPECT_EQ(current_screen, lower);
    EXPECT_EQ(settings.ypos, 2);  // screen-relative
    EXPECT_EQ(dot(), std::make_pair(3, 1));
    EXPECT_EQ(editor.windows.click_count, 1);
    EXPECT_EQ(event(MOVE_PRESS, 3, 0), TRUE);
    EXPECT_EQ(current_screen, main_screen);
}

TEST_F(MouseTest, ARegionClickOnTheMessageLineDeletesTheScreenOrLeaves) {
    ASSERT_TRUE(create_screen("OTHER", current_buffer));
    EXPECT_EQ(event(REGION_PRESS, 23, 4), FALSE);
    EXPECT_EQ(event(REGION_RELEASE, 23, 4), TRUE);
    EXPECT_STREQ(current_screen->name, "OTHER");
    EXPECT_EQ(current_screen->next, nullptr);
    EXPECT_EQ(editor.command.exit_pending, 0);

    EXPECT_EQ(event(REGION_PRESS, 23, 4), FALSE);
    EXPECT_EQ(event(REGION_RELEASE, 5, 4), TRUE);  // released elsewhere: nothing
    EXPECT_EQ(editor.command.exit_pending, 0);
    EXPECT_EQ(event(REGION_PRESS, 23, 4), FALSE);
    EXPECT_EQ(event(REGION_RELEASE, 23, 4), TRUE);
    EXPECT_EQ(editor.command.exit_pending, 1);
}

TEST_F(MouseTest, MouseEventsNothingIsBoundToPassQuietly) {
    for (KeyCode key : {KEY_MOUSE | 'u', KEY_MOUSE | 'v', KEY_SHIFT | KEY_MOUSE | 'a', KEY_ALT | KEY_MOUSE | 'm'}) {
        EXPECT_EQ(event(key, 0, 0), TRUE);
        EXPECT_EQ(terminal.beeps, 0);
        EXPECT_EQ(lastmesg(), "");
    }
}

}  // namespace
