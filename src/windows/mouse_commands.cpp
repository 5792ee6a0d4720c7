#include "windows/mouse_commands.hpp"

#include <string>

#include "base/editor_state.hpp"
#include "command/loop.hpp"
#include "display/screen_display.hpp"
#include "editing/motion_commands.hpp"
#include "editing/region_commands.hpp"
#include "text/column.hpp"
#include "text/kill_ring_commands.hpp"
#include "windows/screen.hpp"
#include "windows/window.hpp"
#include "windows/window_commands.hpp"

namespace {

WindowState& ws() { return editor.windows; }

bool highlight_pair_set() { return settings.hilight >= 0 && settings.hilight <= 14; }

// The screen under the terminal position becomes current when it is not already;
// a click sequence never continues across screens.
void select_screen_at_mouse() {
    int row = settings.ypos, column = settings.xpos;
    if (row >= term->row_origin && row <= term->row_origin + term->rows && column >= term->column_origin &&
        column < term->column_origin + term->columns)
        return;
    for (Screen* sp = current_screen->next; sp; sp = sp->next) {
        if (row < sp->row_origin || row > sp->row_origin + sp->rows || column < sp->column_origin ||
            column > sp->column_origin + sp->columns)
            continue;
        switch_to_screen(sp, FALSE);
        ws().mouse_last_row = ws().mouse_last_column = -1;
        return;
    }
}

// $ypos and $xpos from terminal to screen-relative values.
void convert_position() {
    settings.ypos -= term->row_origin;
    settings.xpos -= term->column_origin;
}

// The window owning a row (its text rows and its mode line), or null.
Window* window_at_row(int row) {
    if (row < 0) return nullptr;
    for (Window* wp = window_list; wp; wp = wp->next)
        if (row >= wp->top_row && row <= wp->top_row + wp->rows) return wp;
    return nullptr;
}

// The line shown on a row of a window, the header for the row just below the
// last line, or null.
Line* line_at_row(Window* wp, int row) {
    int n = row - wp->top_row;
    if (n < 0 || (settings.modeflag ? n >= wp->rows : n > wp->rows)) return nullptr;
    Line* header = wp->buffer->header;
    Line* lp = wp->top_line;
    for (; n > 0; --n) {
        if (lp == header) return nullptr;
        lp = lp->next;
    }
    return lp;
}

bool is_mode_line_row(Window* wp, int row) {
    return wp && settings.modeflag && row == wp->top_row + wp->rows;
}

// The current window's dot line is drawn shifted by left_bound.
void adjust_for_shift(Window* wp, Line* lp) {
    if (wp == current_window && lp == wp->dot_line) settings.xpos += editor.display.left_bound;
}

// Counts an event: it continues the count only after an event of its family
// at the same place.
void count_click(bool same_family) {
    if (!same_family || settings.ypos != ws().mouse_last_row || settings.xpos != ws().mouse_last_column)
        ws().click_count = 0;
    ++ws().click_count;
}

// Notes a press: returns the window under the previous event and stores this one.
Window* store_press(int event) {
    Window* previous = window_at_row(ws().mouse_last_row);
    ws().mouse_last_row = settings.ypos;
    ws().mouse_last_column = settings.xpos;
    ws().mouse_last_event = event;
    return previous;
}

void put_dot(Window* wp, Line* lp) {
    wp->dot_line = lp;
    wp->dot_offset = offset_at_column(lp, wp->first_column + settings.xpos);
    wp->flags |= WINDOW_MOVE;
}

// The window under the mouse becomes current and, with move_dot set, its dot
// goes to the mouse unless the mouse is on its mode line; null when no window is there.
Window* take_window_at_mouse(bool move_dot) {
    Window* wp = window_at_row(settings.ypos);
    if (!wp) return nullptr;
    Line* lp = line_at_row(wp, settings.ypos);
    adjust_for_shift(wp, lp);
    current_window = wp;
    current_buffer = wp->buffer;
    if (lp && move_dot) put_dot(wp, lp);
    return wp;
}

// A press: the window under it becomes current, the mode lines are redrawn
// when it was not the one under the previous event. FALSE when no window is there.
int select_window_at_mouse(Window* previous) {
    Window* wp = take_window_at_mouse(true);
    if (!wp) return FALSE;
    if (wp != previous) redraw_mode_lines();
    return TRUE;
}

// Moves the current screen's corner to the mouse.
void move_screen_origin() {
    change_screen_row(TRUE, term->row_origin + settings.ypos);
    change_screen_column(TRUE, term->column_origin + settings.xpos);
    redraw_all_screens();
}

// Makes the mouse position the terminal's bottom-right corner.
void resize_screen_to_mouse() {
    int rows = term->rows, columns = term->columns;
    change_screen_width(TRUE, settings.xpos + 1);
    change_screen_size(TRUE, settings.ypos + 1);
    if (settings.xpos < columns || settings.ypos < rows) redraw_all_screens();
}

// The window's horizontal scroll grows by e columns, never below 0.
void scroll_sideways(Window* wp, int e, int window_flags) {
    wp->first_column = wp->first_column + e < 0 ? 0 : wp->first_column + e;
    wp->flags |= window_flags;
}

int create_screen_at_mouse() {
    std::string name;
    do name = "SCREEN" + std::to_string(ws().new_screen_number++);
    while (find_screen(name.c_str()));
    current_buffer->dot_line = current_window->dot_line;
    current_buffer->dot_offset = current_window->dot_offset;
    Screen* sp = create_screen(name.c_str(), current_buffer);
    return switch_to_screen(sp, TRUE);
}

// The message line gesture: the current screen goes, or the editor when it is the only one.
int delete_current_screen() {
    Screen* old = current_screen;
    if (!old->next) return exit_tarnel(FALSE, 1);
    switch_to_screen(old->next, FALSE);
    unlink_screen(old);
    free_screen(old);
    redraw_all_screens();
    return TRUE;
}

// A drag that started on a window's mode line: sideways it scrolls the window,
// up or down it moves the window's lower edge.
int drag_mode_line(Window* press_window, Window* release_window, int d, int e) {
    if (e != 0 && (settings.diagflag || d == 0)) {
        scroll_sideways(press_window, e, WINDOW_HARD | WINDOW_MODE);
        if (d == 0) return TRUE;
    }
    if (!press_window->next) return FALSE;
    if (d > 0) {
        if (release_window != press_window) return FALSE;
        make_window_current(press_window);
        return shrink_window(TRUE, d);
    }
    if (release_window != press_window->next) return FALSE;
    make_window_current(press_window);
    return grow_window(TRUE, -d);
}

}  // namespace

int mouse_move_down(int flag, int count) {
    (void)flag, (void)count;
    select_screen_at_mouse();
    convert_position();
    count_click(ws().mouse_last_event == MOUSE_EVENT_MOVE_PRESS);
    Window* previous = store_press(MOUSE_EVENT_MOVE_PRESS);
    return select_window_at_mouse(previous);
}

int mouse_move(int flag, int count) {
    (void)flag, (void)count;
    if (ws().mouse_last_event != MOUSE_EVENT_REGION_PRESS || !highlight_pair_set()) return TRUE;
    convert_position();
    Window* wp = window_at_row(ws().mouse_last_row);
    if (!wp || is_mode_line_row(wp, ws().mouse_last_row) || ws().mouse_last_row == term->rows ||
        window_at_row(settings.ypos) != wp)
        return FALSE;
    Line* lp = line_at_row(wp, settings.ypos);
    adjust_for_shift(wp, lp);
    if (lp) {
        int h = settings.hilight + 1;
        wp->mark_line[h] = lp;
        wp->mark_offset[h] = offset_at_column(lp, wp->first_column + settings.xpos);
    }
    return TRUE;
}

int mouse_region_down(int flag, int count) {
    (void)flag, (void)count;
    select_screen_at_mouse();
    convert_position();
    int last = ws().mouse_last_event;
    count_click(last == MOUSE_EVENT_REGION_PRESS || last == MOUSE_EVENT_REGION_RELEASE);
    Window* previous = store_press(MOUSE_EVENT_REGION_PRESS);
    if (settings.ypos == 0 && settings.xpos == 0) return create_screen_at_mouse();
    if (!select_window_at_mouse(previous)) return FALSE;
    if (ws().click_count != 1) {
        // A press continuing a click sequence cuts into a kill-ring entry of its own.
        last_command_flags &= ~COMMAND_KILL;
        return run_command(kill_region, FALSE, 1);
    }
    if (highlight_pair_set()) {
        int h = settings.hilight;
        Window* wp = current_window;
        wp->mark_line[h + 1] = nullptr;
        wp->mark_offset[h + 1] = 0;
        wp->mark_line[h] = wp->dot_line;
        wp->mark_offset[h] = wp->dot_offset;
    }
    return set_mark(FALSE, 1);
}

int mouse_region_up(int flag, int count) {
    (void)flag, (void)count;
    convert_position();
    int last = ws().mouse_last_event;
    count_click(last == MOUSE_EVENT_REGION_PRESS || last == MOUSE_EVENT_REGION_RELEASE);
    int press_row = ws().mouse_last_row;
    Window* press_window = window_at_row(press_row);
    if (press_row == 0 && ws().mouse_last_column == 0) {
        move_screen_origin();
        return TRUE;
    }
    bool on_mode_line = is_mode_line_row(press_window, press_row);
    bool on_message_line = press_row == term->rows;
    ws().mouse_last_row = settings.ypos;
    ws().mouse_last_column = settings.xpos;
    ws().mouse_last_event = MOUSE_EVENT_REGION_RELEASE;

    if (on_mode_line) return delete_window(FALSE, 1);
    if (on_message_line) return settings.ypos == term->rows ? delete_current_screen() : TRUE;

    Window* wp = take_window_at_mouse(ws().click_count <= 2);
    if (!wp) return FALSE;
    if (wp != press_window) {
        redraw_mode_lines();
        return TRUE;
    }
    // A drag copies the text between the press (mark 0) and the release, a
    // click pastes, and a third event in a row ends the sequence.
    switch (ws().click_count) {
    case 1:
        return copy_region(FALSE, 1);
    case 2:
        return run_command(yank, FALSE, 1);
    default:
        ws().click_count = 0;
        return TRUE;
    }
}

int mouse_move_up(int flag, int count) {
    (void)flag, (void)count;
    convert_position();
    int press_row = ws().mouse_last_row, press_column = ws().mouse_last_column;
    if (settings.ypos == press_row && settings.xpos == press_column) return FALSE;
    if (press_row == term->rows && press_column == term->columns - 1) {
        resize_screen_to_mouse();
        return TRUE;
    }
    if (press_row == 0 && press_column == 0) {
        move_screen_origin();
        return TRUE;
    }
    Window* press_window = window_at_row(press_row);
    Window* release_window = window_at_row(settings.ypos);
    if (!press_window || !release_window) return FALSE;
    int d = press_row - settings.ypos;
    int e = press_column - settings.xpos;
    ws().mouse_last_row = settings.ypos;
    ws().mouse_last_column = settings.xpos;

    if (is_mode_line_row(press_window, press_row)) return drag_mode_line(press_window, release_window, d, e);
    // Dragging text: the window scrolls so that the text follows the mouse.
    if (release_window != press_window || is_mode_line_row(press_window, settings.ypos)) return FALSE;
    if (e != 0 && (settings.diagflag || d == 0)) scroll_sideways(press_window, e, WINDOW_MODE);
    return move_window_down(TRUE, d);
}

int mouse_resize_screen(int flag, int count) {
    (void)flag, (void)count;
    select_screen_at_mouse();
    convert_position();
    resize_screen_to_mouse();
    return TRUE;
}
