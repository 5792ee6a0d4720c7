/*
 * Implements the window commands on top of the primitives for lists, lines and splitting. Commands
 * that change window act through make_window_current, which keeps current_window and
 * current_buffer in step. Commands that change sizes keep the rows adding up, counting one
 * mode-line row under each window, and leave the drawing to the flags and screen_garbled. Requests
 * out of range are refused with a message and FALSE before any state is changed.
 */
#include "windows/window_commands.hpp"

#include <cstdlib>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/motion_commands.hpp"
#include "text/allocator.hpp"
#include "windows/window.hpp"

namespace {

// Needs at least one window in the list, since the head is read without a check.
Window* last_window() {
    Window* wp = window_list;
    while (wp->next) wp = wp->next;
    return wp;
}

int report_out_of_range(const char* message) {
    message_write(message);
    return FALSE;
}

}  // namespace

int next_window(int flag, int count) {
    Window* target;
    if (!flag) {
        target = current_window->next ? current_window->next : window_list;
    } else {
        int w = window_count();
        // Negative numbers count from the bottom: with 3 windows, -1 becomes 3 and -3 becomes 1.
        // Zero stays out of range.
        if (count < 0) count += w + 1;
        if (count < 1 || count > w) return report_out_of_range("Window number out of range");
        target = window_list;
        while (--count > 0) target = target->next;
    }
    make_window_current(target);
    return TRUE;
}

int previous_window(int flag, int count) {
    // Negating the number makes next_window count from the other end, so 1 means the last window.
    if (flag) return next_window(TRUE, -count);
    Window* above = window_above(current_window);
    make_window_current(above ? above : last_window());
    return TRUE;
}

// A positive count shows earlier lines and a negative one later lines, which is how
// move_window_down reuses it. The dot stays where it is while its line is still visible and is
// otherwise moved to the middle row.
int move_window_up(int flag, int count) {
    (void)flag;
    Window* wp = current_window;
    Buffer* bp = wp->buffer;
    if (count > 0) wp->top_line = lines_backward(bp, wp->top_line, count);
    else if (count < 0) wp->top_line = lines_forward(bp, wp->top_line, -count);
    wp->flags |= WINDOW_HARD;

    Line* lp = wp->top_line;
    for (int i = 0; i < wp->rows; ++i) {
        // The dot is tested before the header, so a dot at the end of the buffer counts as visible
        // when the header falls within the window.
        if (lp == wp->dot_line) return TRUE;
        if (lp == bp->header) break;
        lp = lp->next;
    }
    wp->dot_line = lines_forward(bp, wp->top_line, wp->rows / 2);
    wp->dot_offset = 0;
    return TRUE;
}

int move_window_down(int flag, int count) { return move_window_up(flag, -count); }

int split_current_window(int flag, int count) { return split_window(flag, count); }

int delete_window(int flag, int count) {
    (void)flag, (void)count;
    Window* wp = current_window;
    if (window_list == wp && !wp->next) {
        message_write("Can not delete this window");
        return FALSE;
    }
    Window* taker = nullptr;
    for (Window* p = window_list; p && !taker; p = p->next) {
        if (p == wp) continue;
        // The rows go to the window directly below when the top window is deleted, and otherwise
        // to the one directly above. A top window of 10 rows has its mode line on row 10, so the
        // window below it starts on row 11.
        if (wp->top_row == 0 ? p->top_row == wp->rows + 1 : p->top_row + p->rows == wp->top_row - 1) taker = p;
    }
    if (!taker) return FALSE;
    if (wp->top_row == 0) taker->top_row = 0;
    // The extra row is the deleted window's mode line.
    taker->rows += wp->rows + 1;
    // The window leaves the list first, so the mode-line pass in make_window_current no longer
    // meets it.
    discard_window(wp);
    make_window_current(taker);
    taker->flags |= WINDOW_HARD;
    return TRUE;
}

int delete_other_windows(int flag, int count) {
    (void)flag, (void)count;
    keep_only_current_window();
    return TRUE;
}

namespace {

// Moves the edge between the current window and its neighbour (the window
// below, or above for the last window) so that the current window gains delta
// rows, or gives them up when delta is negative.
int move_window_edge(int delta) {
    Window* wp = current_window;
    if (window_list == wp && !wp->next) {
        message_write("Only one window");
        return FALSE;
    }
    Window* neighbour = wp->next ? wp->next : window_above(wp);
    Window* giver = delta > 0 ? neighbour : wp;
    int moved = delta > 0 ? delta : -delta;
    // With mode lines shown the giving window keeps at least one text row: one of 5 rows can give
    // up 4 but not 5.
    if (moved >= giver->rows + 1 - text_rows_needed()) {
        message_write("Impossible change");
        return FALSE;
    }
    // The lower window's top row moves with the edge, and its top line with it.
    Window* lower = neighbour == wp->next ? neighbour : wp;
    // The edge moves down when the window above it grows. If the current window is the lower one,
    // its gaining 3 rows moves the edge up, so the shift is -3 and its top line goes back 3 lines,
    // leaving the text already shown in place.
    int shift = lower == neighbour ? delta : -delta;
    lower->top_line = shift > 0 ? lines_forward(lower->buffer, lower->top_line, shift)
                                : lines_backward(lower->buffer, lower->top_line, -shift);
    lower->top_row += shift;
    wp->rows += delta;
    neighbour->rows -= delta;
    wp->flags |= WINDOW_HARD | WINDOW_MODE;
    neighbour->flags |= WINDOW_HARD | WINDOW_MODE;
    return TRUE;
}

}  // namespace

int grow_window(int, int count) { return move_window_edge(count); }

int shrink_window(int, int count) { return move_window_edge(-count); }

int resize_window(int flag, int count) {
    if (!flag || count == current_window->rows) return TRUE;
    // Only the difference is passed on: asking for 8 rows in a window of 5 grows it by 3, and
    // asking for 3 shrinks it by 2.
    return grow_window(TRUE, count - current_window->rows);
}

int save_window(int flag, int count) {
    (void)flag, (void)count;
    editor.windows.saved_window = current_window;
    return TRUE;
}

int restore_window(int flag, int count) {
    (void)flag, (void)count;
    // The saved pointer is only compared with the windows of the current screen, so a window saved
    // on another screen is reported as not existing.
    for (Window* wp = window_list; wp; wp = wp->next)
        if (wp == editor.windows.saved_window) {
            make_window_current(wp);
            return TRUE;
        }
    message_write("[No such window exists]");
    return FALSE;
}

int change_screen_size(int flag, int count) {
    // Here count includes the message line, while term->rows leaves it out; hence the + 1 in these
    // comparisons and the - 1 when the size is stored.
    if (!flag) count = term->max_rows + 1;
    if (count < 3 || count > term->max_rows + 1) return report_out_of_range("%%Screen size out of range");
    if (count == term->rows + 1) return TRUE;
    int last_text_row = count - 2;  // the message line will be row count - 1
    if (count > term->rows + 1) {
        Window* wp = last_window();
        // Two rows are taken off for the mode line and the message line: with count 24 and a
        // window starting at row 12, the text gets 10 rows, 12 to 21.
        wp->rows = count - wp->top_row - 2;
        wp->flags |= WINDOW_HARD | WINDOW_MODE;
    } else {
        Window* kept_last = nullptr;
        for (Window* wp = window_list; wp;) {
            Window* next = wp->next;
            // A window starting on the new mode-line row would keep no text row: it goes too.
            if (wp != window_list && wp->top_row >= last_text_row) {
                if (wp == current_window) make_window_current(window_list);
                if (editor.windows.saved_window == wp) editor.windows.saved_window = nullptr;
                release_window_buffer(wp);
                std::free(wp);
            } else {
                if (wp->top_row + wp->rows - 1 >= last_text_row) {
                    wp->rows = count - wp->top_row - 2;
                    wp->flags |= WINDOW_HARD | WINDOW_MODE;
                }
                kept_last = wp;
            }
            wp = next;
        }
        kept_last->next = nullptr;
    }
    term->rows = count - 1;
    screen_garbled = 1;
    return TRUE;
}

int change_screen_width(int flag, int count) {
    if (!flag) count = term->max_columns;
    if (count < 10 || count > term->max_columns) return report_out_of_range("%%Screen width out of range");
    term->columns = count;
    // A tenth of the width is the margin on each side, and scroll_size is what lies between: a
    // width of 80 gives 8 and 64. The lower limit of 10 keeps the margin at 1 or more.
    term->margin = count / 10;
    term->scroll_size = count - 2 * (count / 10);
    for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_MOVE | WINDOW_HARD | WINDOW_MODE;
    screen_garbled = 1;
    return TRUE;
}

int change_screen_column(int flag, int count) {
    if (!flag) count = 0;
    // The origin may go only as far as the whole width still fits: 80 columns on a terminal of 100
    // allow origins from 0 to 20.
    if (count < 0 || count > term->max_columns - term->columns)
        return report_out_of_range("%%Column origin out of range");
    term->column_origin = count;
    screen_garbled = 1;
    return TRUE;
}

int change_screen_row(int flag, int count) {
    if (!flag) count = 0;
    if (count < 0 || count > term->max_rows - term->rows) return report_out_of_range("%%Row origin out of range");
    term->row_origin = count;
    screen_garbled = 1;
    return TRUE;
}

namespace {

// Runs a paging command in the next window (the current one when it is alone)
// and comes back.
int scroll_next(int (*page)(int, int), int flag, int count) {
    // Both moves wrap round at the ends of the list, so the step back undoes the step forward from
    // the last window as well. The paging command's own status is dropped.
    next_window(FALSE, 1);
    page(flag, count);
    return previous_window(FALSE, 1);
}

}  // namespace

int scroll_next_up(int flag, int count) { return scroll_next(previous_page, flag, count); }
int scroll_next_down(int flag, int count) { return scroll_next(next_page, flag, count); }

