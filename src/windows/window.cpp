/*
 * Holds the primitives that the window commands are built on: walking a buffer's lines, counting
 * and finding windows, and splitting or removing them. window_list runs from the top window down
 * and shares its head with current_screen->first_window, so both change together. A buffer's lines
 * form a ring closed by its header, which the line walks use as their stop. Changes to the layout
 * only set flags on the windows, which ask for a later redraw.
 */
#include "windows/window.hpp"

#include <cstdlib>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "text/allocator.hpp"

int window_dot_row(const Window* wp) {
    int k = 0;
    Line* header = wp->buffer->header;
    // The dot is compared before the header, so a dot on the header itself, past the last line,
    // still gets its true row.
    for (Line* lp = wp->top_line; lp != wp->dot_line; lp = lp->next, ++k)
        if (lp == header) return 0;
    return k;
}

void release_window_buffer(Window* wp) {
    Buffer* bp = wp->buffer;
    // The positions are handed over only by the last window, so one closed earlier does not
    // overwrite what the others still hold.
    if (--bp->window_count == 0) copy_positions(bp, wp);
}

void make_window_current(Window* wp) {
    current_window = wp;
    current_buffer = wp->buffer;
    redraw_mode_lines();
}

Line* lines_forward(Buffer* bp, Line* lp, int n) {
    while (n-- > 0 && lp != bp->header) lp = lp->next;
    return lp;
}

Line* lines_backward(Buffer* bp, Line* lp, int n) {
    while (n-- > 0 && lp->prev != bp->header) lp = lp->prev;
    return lp;
}

int current_window_number() {
    int n = 1;
    for (Window* wp = window_list; wp && wp != current_window; wp = wp->next) ++n;
    return n;
}

int window_count() {
    int n = 0;
    for (Window* wp = window_list; wp; wp = wp->next) ++n;
    return n;
}

int dot_row_in_window() { return window_dot_row(current_window) + 1; }

void redraw_mode_lines() {
    for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_MODE;
}

void redraw_all_windows() {
    for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_HARD | WINDOW_MODE;
}

namespace {

void unlink_window(Window* wp) {
    if (window_list == wp) {
        window_list = current_screen->first_window = wp->next;
    } else if (Window* above = window_above(wp)) {
        above->next = wp->next;
    }
}

}  // namespace

// current_window is not changed here: a caller that discards the current window must make another
// one current afterwards.
void discard_window(Window* wp) {
    release_window_buffer(wp);
    unlink_window(wp);
    if (editor.windows.saved_window == wp) editor.windows.saved_window = nullptr;
    std::free(wp);
}

void keep_only_current_window() {
    Window* wp = current_window;
    for (Window* p = window_list; p;) {
        Window* next = p->next;
        if (p != wp) discard_window(p);
        p = next;
    }
    // Going back one line for each row above the window keeps its text in place: a window that
    // began at row 12 now starts 12 lines earlier, or at the first line if there are fewer.
    wp->top_line = lines_backward(wp->buffer, wp->top_line, wp->top_row);
    wp->top_row = 0;
    wp->rows = term->rows - 1;
    wp->flags |= WINDOW_HARD | WINDOW_MODE;
}

int text_rows_needed() { return settings.modeflag ? 1 : 0; }

Window* window_above(Window* wp) {
    for (Window* p = window_list; p; p = p->next)
        if (p->next == wp) return p;
    return nullptr;
}

int split_window(int flag, int count) {
    Window* wp = current_window;
    int r = wp->rows;
    if (r <= 1 + text_rows_needed()) {
        message_write("Cannot split a %d line window", r);
        return FALSE;
    }
    Window* nw = allocate_record<Window>();
    if (!nw) {
        message_force("%%Out of memory");
        return FALSE;
    }
    nw->buffer = wp->buffer;
    ++wp->buffer->window_count;
    copy_positions(nw, wp);
    nw->fg_color = static_cast<uint8_t>(editor.text.global_fg_color);
    nw->bg_color = static_cast<uint8_t>(editor.text.global_bg_color);

    // One row goes to the upper half's mode line: 10 rows become 4 above and 5 below.
    int upper = (r - 1) / 2;
    int lower = r - upper - 1;
    int k = window_dot_row(wp);
    Buffer* bp = wp->buffer;
    if ((!flag && k <= upper) || (flag && count == 1)) {
        wp->rows = upper;
        nw->next = wp->next;
        wp->next = nw;
        nw->top_row = wp->top_row + upper + 1;
        nw->rows = lower;
        // Row upper becomes the mode line. A dot on it would be hidden, so the text moves up one
        // line and the dot lands on the last row of the upper half.
        Line* top = k == upper ? lines_forward(bp, wp->top_line, 1) : wp->top_line;
        wp->top_line = nw->top_line = top;
    } else {
        if (Window* above = window_above(wp)) above->next = nw;
        else window_list = current_screen->first_window = nw;
        nw->next = wp;
        nw->top_row = wp->top_row;
        nw->rows = upper;
        wp->top_row += upper + 1;
        wp->rows = lower;
        // The lower half starts upper + 1 rows further down, so its top line moves on by as many
        // lines and the dot keeps its place on the terminal.
        Line* top = lines_forward(bp, wp->top_line, upper + 1);
        wp->top_line = nw->top_line = top;
    }
    wp->flags |= WINDOW_HARD | WINDOW_MODE;
    nw->flags |= WINDOW_HARD | WINDOW_MODE;
    return TRUE;
}
