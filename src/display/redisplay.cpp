#include "display/redisplay.hpp"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/input_check.hpp"
#include "display/mode_line.hpp"
#include "display/virtual_screen.hpp"
#include "terminal/hangup.hpp"
#include "text/allocator.hpp"
#include "text/column.hpp"

namespace {

constexpr int GLOBAL_FLAG_NO_REDRAW = 0x02;  // $gflags: a garbled screen is not cleared

DisplayState& ds() { return editor.display; }

// ---- the images ----

VideoRow* new_row(int columns, bool physical) {
    size_t cells = static_cast<size_t>(columns);
    auto* vp = static_cast<VideoRow*>(allocate(sizeof(VideoRow) + cells * (1 + CELL_BYTES)));
    if (!vp) return nullptr;
    vp->flags = physical ? ROW_GARBAGE : 0;
    vp->fg_color = vp->wanted_fg = 7;
    vp->bg_color = vp->wanted_bg = 0;
    vp->highlight_start = NO_HIGHLIGHT_START;
    vp->highlight_end = NO_HIGHLIGHT_END;
    vp->columns = columns;
    std::memset(vp->text(), ' ', cells);
    std::memset(vp->tail(0), 0, cells * CELL_BYTES);
    return vp;
}

void free_rows(VideoRow**& rows, int count) {
    if (!rows) return;
    for (int i = 0; i < count; ++i) std::free(rows[i]);
    std::free(rows);
    rows = nullptr;
}

// Nothing is drawn with an incomplete image: a failure leaves no images at all
// and asks the editor to leave with status 1.
bool build_images(int rows, int columns) {
    if (rows < 1) rows = 1;
    if (columns < 1) columns = 1;
    size_t array_size = sizeof(VideoRow*) * static_cast<size_t>(rows);
    ds().virtual_rows = static_cast<VideoRow**>(allocate(array_size));
    ds().physical_rows = static_cast<VideoRow**>(allocate(array_size));
    if (ds().virtual_rows) std::memset(ds().virtual_rows, 0, array_size);
    if (ds().physical_rows) std::memset(ds().physical_rows, 0, array_size);
    ds().scratch_row = new_row(columns, false);
    bool ok = ds().virtual_rows && ds().physical_rows && ds().scratch_row;
    if (ok) {
        for (int i = 0; ok && i < rows; ++i) {
            ds().virtual_rows[i] = new_row(columns, false);
            ds().physical_rows[i] = new_row(columns, true);
            ok = ds().virtual_rows[i] && ds().physical_rows[i];
        }
    }
    ds().image_rows = rows;
    ds().image_columns = columns;
    if (!ok) {
        release_screen_images();
        request_exit(1);
    }
    return ok;
}

void set_cursor_unknown() {
    editor.message.cursor_row = CURSOR_UNKNOWN;
    editor.message.cursor_column = CURSOR_UNKNOWN;
}

// ---- drawing windows into the virtual image ----

// Draws one line (the header draws a blank row) at the window's scroll column.
void draw_line_row(Window* wp, int row, Line* lp) {
    VideoRow* vp = virtual_row(row);
    if (!vp) return;
    vp->flags |= ROW_CHANGED;
    ds().tab_offset = wp->first_column;
    virtual_move(row, -wp->first_column);
    if (lp != wp->buffer->header)
        virtual_put_line(lp);
    vp->wanted_fg = wp->fg_color;
    vp->wanted_bg = wp->bg_color;
    if (ds().write_column < 0) ds().write_column = 0;
    virtual_erase_eol();
    ds().tab_offset = 0;
}

void redraw_all_rows(Window* wp) {
    Line* header = wp->buffer->header;
    Line* lp = wp->top_line;
    int n = window_text_rows(wp);
    for (int i = 0; i < n; ++i) {
        int row = wp->top_row + i;
        if (VideoRow* vp = virtual_row(row)) {
            vp->highlight_start = NO_HIGHLIGHT_START;
            vp->highlight_end = NO_HIGHLIGHT_END;
        }
        draw_line_row(wp, row, lp);
        if (lp != header) lp = lp->next;
    }
}

// Rows from the window's top line down to its dot line, or -1 when the dot is
// not on the window's rows.
int visible_dot_row(const Window* wp) {
    const Line* header = wp->buffer->header;
    const Line* lp = wp->top_line;
    int n = window_text_rows(wp);
    for (int i = 0; i < n; ++i) {
        if (lp == wp->dot_line) return i;
        if (lp == header) break;
        lp = lp->next;
    }
    return -1;
}

void redraw_dot_row(Window* wp) {
    int i = visible_dot_row(wp);
    if (i < 0)
        redraw_all_rows(wp);
    else
        draw_line_row(wp, wp->top_row + i, wp->dot_line);
}

// Only a corrupted line ring gets here.
void display_trap() {
    message_force("[Display trap: the line ring is inconsistent - please tell the maintainer]");
    term->get_key();
}

// The row the dot comes in on when smooth scrolling: the bottom row when it lies
// below the window, the top row when above.
int smooth_scroll_row(Window* wp, int n) {
    Line* header = wp->buffer->header;
    Line* top = wp->top_line;
    Line* forward = top;
    Line* backward = top;
    for (;;) {
        bool moved = false;
        if (forward != header) {
            forward = forward->next;
            moved = true;
            if (forward == wp->dot_line) return n - 1;
            if (forward == top) break;
        }
        if (backward != header && backward->prev != header) {
            backward = backward->prev;
            moved = true;
            if (backward == wp->dot_line) return 0;
            if (backward == top) break;
        }
        if (!moved) return 0;
    }
    display_trap();
    return 0;
}

// ---- the cursor and sideways scrolling ----

void update_extended_line() {
    Window* wp = current_window;
    int width = screen_width();
    int step = term->scroll_size > 0 ? term->scroll_size : 1;
    ds().left_bound = ds().dot_column - ((ds().dot_column - width) % step) - term->margin + 1;
    VideoRow* vp = virtual_row(ds().dot_row);
    if (!vp) return;
    vp->flags |= ROW_CHANGED | ROW_EXTENDED;
    vp->wanted_fg = wp->fg_color;
    vp->wanted_bg = wp->bg_color;
    ds().tab_offset = ds().left_bound + wp->first_column;
    virtual_move(ds().dot_row, -ds().tab_offset);
    Line* lp = wp->dot_line;
    if (lp != wp->buffer->header)
        virtual_put_line(lp);
    virtual_erase_eol();
    ds().tab_offset = 0;
    set_cell(vp, 0, '$');
}

void update_cursor_position() {
    Window* wp = current_window;
    int width = screen_width();
    // A jump below 1 would never move the window.
    int jump = settings.hjump > 0 ? settings.hjump : 1;
    int offset = visible_dot_row(wp);
    ds().dot_row = wp->top_row + (offset < 0 ? 0 : offset);
    ds().dot_column = column_at_dot() - wp->first_column;

    while (ds().dot_column < 0) {
        if (wp->first_column >= jump) {
            wp->first_column -= jump;
            ds().dot_column += jump;
        } else {
            ds().dot_column += wp->first_column;
            wp->first_column = 0;
        }
        wp->flags |= WINDOW_HARD | WINDOW_MODE;
    }
    if (settings.hscroll) {
        while (ds().dot_column >= width - 1) {
            ds().dot_column -= jump;
            wp->first_column += jump;
            wp->flags |= WINDOW_HARD | WINDOW_MODE;
        }
        ds().left_bound = 0;
    } else if (ds().dot_column >= width - 1) {
        update_extended_line();
    } else {
        ds().left_bound = 0;
    }
}

// Rows that showed a shifted dot line go back to normal once the dot has left them.
void restore_extended_rows() {
    int width = screen_width();
    for (Window* wp = window_list; wp; wp = wp->next) {
        Line* header = wp->buffer->header;
        Line* lp = wp->top_line;
        int n = window_text_rows(wp);
        for (int i = 0; i < n; ++i) {
            int row = wp->top_row + i;
            VideoRow* vp = virtual_row(row);
            if (vp && (vp->flags & ROW_EXTENDED) &&
                !(wp == current_window && row == ds().dot_row && ds().dot_column >= width - 1)) {
                draw_line_row(wp, row, lp);
                vp->flags &= ~ROW_EXTENDED;
            }
            if (lp != header) lp = lp->next;
        }
    }
}

// ---- region highlighting ----

void set_row_highlight(VideoRow* vp, int start, int end) {
    if (end <= start) {
        start = NO_HIGHLIGHT_START;
        end = NO_HIGHLIGHT_END;
    }
    if (vp->highlight_start != start || vp->highlight_end != end) {
        vp->highlight_start = start;
        vp->highlight_end = end;
        vp->flags |= ROW_CHANGED;
    }
}

void update_highlight() {
    int h = settings.hilight;
    if (h < 0 || h > 14) return;
    Window* wp = current_window;
    Line* mark_a = wp->mark_line[h];
    Line* mark_b = wp->mark_line[h + 1];
    if (!mark_a || !mark_b) return;

    Line* header = wp->buffer->header;
    int row_a = 0, row_b = 0, col_a = 0, col_b = 0;
    bool found_a = false, found_b = false;
    auto look = [&](Line* lp, int row) {
        if (!found_a && lp == mark_a) {
            row_a = row;
            col_a = column_of_offset(lp, wp->mark_offset[h]);
            found_a = true;
        }
        if (!found_b && lp == mark_b) {
            row_b = row;
            col_b = column_of_offset(lp, wp->mark_offset[h + 1]);
            found_b = true;
        }
    };
    Line* forward = wp->top_line;
    int forward_row = 0;
    bool forward_done = false;
    Line* backward = wp->top_line->prev;
    int backward_row = -1;
    bool backward_done = backward == header;
    while (!(found_a && found_b) && !(forward_done && backward_done)) {
        if (!forward_done) {
            look(forward, forward_row);
            if (forward == header) {
                forward_done = true;
            } else {
                forward = forward->next;
                ++forward_row;
            }
        }
        if (!backward_done) {
            look(backward, backward_row);
            if (backward->prev == header) {
                backward_done = true;
            } else {
                backward = backward->prev;
                --backward_row;
            }
        }
    }
    if (!found_a || !found_b) return;

    int n = window_text_rows(wp);
    bool visible = !((row_a < 0 && row_b < 0) || (row_a >= n && row_b >= n));
    if (row_b < row_a || (row_b == row_a && col_b < col_a)) {
        std::swap(row_a, row_b);
        std::swap(col_a, col_b);
    }
    int width = screen_width();
    Line* lp = wp->top_line;
    for (int i = 0; i < n; ++i) {
        VideoRow* vp = virtual_row(wp->top_row + i);
        if (!vp) continue;
        bool on_line = lp != nullptr;
        if (visible && on_line && i >= row_a && i <= row_b) {
            int start = i == row_a ? col_a : 0;
            int end = i == row_b ? col_b : column_of_offset(lp, lp->used);
            int shift = wp->first_column + ((vp->flags & ROW_EXTENDED) ? ds().left_bound : 0);
            start -= shift;
            end -= shift;
            set_row_highlight(vp, start < 0 ? 0 : start, end > width ? width : end);
        } else {
            set_row_highlight(vp, NO_HIGHLIGHT_START, NO_HIGHLIGHT_END);
        }
        if (lp) lp = lp == header ? nullptr : lp->next;
    }
    wp->flags |= WINDOW_HARD;
}

// ---- sending rows to the terminal ----

bool in_range(int column, int start, int end) { return column >= start && column < end; }

bool has_highlight(const VideoRow* r) { return r->highlight_start < r->highlight_end; }

// Bytes a row's text costs to send: its text up to the trailing blanks, and a
// cursor move.
int row_cost(VideoRow* v, int width) {
    const char* t = v->text();
    int end = width;
    while (end > 0 && t[end - 1] == ' ') --end;
    return end + 6;
}

bool has_high_cells(const VideoRow* r, int width) {
    const char* t = r->text();
    for (int c = 0; c < width; ++c)
        if (is_high(t[c])) return true;
    return false;
}

bool rows_equal(const VideoRow* a, const VideoRow* b, int width) {
    if (a->highlight_start != b->highlight_start || a->highlight_end != b->highlight_end ||
        std::memcmp(a->text(), b->text(), static_cast<size_t>(width)) != 0)
        return false;
    const char* t = a->text();
    for (int c = 0; c < width; ++c)
        if (is_high(t[c]) && !a->same_cell(*b, c)) return false;
    return true;
}

void copy_cell(const VideoRow* from, VideoRow* to, int column) {
    char c = from->text()[column];
    to->text()[column] = c;
    if (is_high(c)) std::memcpy(to->tail(column), from->tail(column), CELL_BYTES);
}

// Moves count cells' bytes from column a of one array (text, or tails of
// size bytes each) to column b of another.
void move_bytes(const char* from, int a, char* to, int b, int count, int size) {
    std::memmove(to + static_cast<long>(b) * size, from + static_cast<long>(a) * size,
                 static_cast<size_t>(count) * static_cast<size_t>(size));
}

// Characters inserted (k > 0) or deleted (k < 0) at column s of a physical
// row, as the terminal's own editing does it: the rest of the row shifts, the
// characters shifted past the edge go and blanks come in. The tails move
// along when the row has cells that use them.
void shift_characters(const VideoRow* from, VideoRow* to, int width, int s, int k, bool tails) {
    auto shift = [&](const char* f, char* t, int size) {
        move_bytes(f, 0, t, 0, s, size);
        if (k > 0)
            move_bytes(f, s, t, s + k, width - s - k, size);
        else
            move_bytes(f, s - k, t, s, width - s + k, size);
    };
    shift(from->text(), to->text(), 1);
    if (tails) shift(from->tail(0), to->tail(0), CELL_BYTES);
    int blank_from = k > 0 ? s : width + k;
    std::memset(to->text() + blank_from, ' ', static_cast<size_t>(k > 0 ? k : -k));
}

// Columns equal on both sides that are cheaper to move over than to write again.
constexpr int SKIP_GAP = 6;

// The next run of columns in [from, e) to send: where the cells differ or the
// reverse video changes ([mark_start, mark_end)), joined across gaps too short
// to skip. False when nothing in [from, e) differs.
bool next_changed_run(const VideoRow* v, const VideoRow* p, int from, int e, int mark_start, int mark_end,
                      int& run_start, int& run_end) {
    auto differs = [&](int c) { return !v->same_cell(*p, c) || (c >= mark_start && c < mark_end); };
    int c = from;
    while (c < e && !differs(c)) ++c;
    if (c >= e) return false;  // a run widened to a whole character may have passed e
    run_start = c;
    run_end = c + 1;
    for (int gap = 0, k = run_end; k < e && gap < SKIP_GAP; ++k) {
        if (differs(k)) {
            run_end = k + 1;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return true;
}

// Widens a run to end after a whole character of both rows: writing over
// half a wide character, the terminal blanks its other half. (A run starts at
// a character on both: a cell differs no later than the first column of its
// character.)
void widen_to_characters(const VideoRow* v, const VideoRow* p, int width, int& end) {
    auto inside = [&](int c) { return v->text()[c] == CELL_CONTINUATION || p->text()[c] == CELL_CONTINUATION; };
    while (end < width && inside(end)) ++end;
}

// Bytes the rewrite of the virtual row over the physical row from column s
// on would still cost.
int rewrite_cost(const VideoRow* v, const VideoRow* p, int width, int s) {
    int cost = 0;
    for (int from = s, a, b; next_changed_run(v, p, from, width, 0, 0, a, b); from = b) cost += b - a + SKIP_GAP - 1;
    return cost;
}

// When text was inserted or deleted inside a row, shifting what the terminal
// shows is cheaper than writing it all again: the row's physical image is
// shifted along with the screen, and the rewrite that follows sends only what
// still differs. A shift counts columns. It may cut a wide character in two:
// half a wide character in the physical image never equals a virtual cell, so
// the rewrite writes its columns again, whatever the terminal made of them.
void shift_row_in_place(int row, VideoRow* v, VideoRow* p, int width, int s, int e) {
    if (!term->can_edit_characters || has_highlight(v) || has_highlight(p) || e - s < 4) return;
    // The row's shifted cells are tried out in the scratch row kept with the images.
    VideoRow* shifted = ds().scratch_row;
    bool tails = editor.text.utf8 && has_high_cells(p, width);
    int best_k = 0;
    int best_cost = rewrite_cost(v, p, width, s);
    int limit = e - s < 16 ? e - s : 16;
    for (int k = -limit; k <= limit; ++k) {
        if (k == 0 || s + (k < 0 ? -k : k) > width) continue;
        shift_characters(p, shifted, width, s, k, tails);
        int cost = term->edit_cost(k < 0 ? -k : k) + rewrite_cost(v, shifted, width, s);
        if (cost < best_cost) best_cost = cost, best_k = k;
    }
    if (best_k == 0) return;
    move_cursor(row, s);
    bool sent = best_k > 0 ? term->insert_characters(best_k) : term->delete_characters(-best_k);
    if (!sent) return;
    shift_characters(p, shifted, width, s, best_k, tails);
    std::memcpy(p->text(), shifted->text(), static_cast<size_t>(width));
    if (tails) std::memcpy(p->tail(0), shifted->tail(0), static_cast<size_t>(width) * CELL_BYTES);
}

// Writes columns [from, to) of the virtual row, whole characters, runs of one
// ASCII character through the terminal's repeat where it has one.
template <typename Before>
void write_span(VideoRow* v, VideoRow* p, int from, int to, const Before& before) {
    const char* vt = v->text();
    char* pt = p->text();
    int width = screen_width();
    for (int col = from; col < to;) {
        before(col);
        unsigned char c = static_cast<unsigned char>(vt[col]);
        if (c >= 0x80) {
            const char* bytes;
            int length = cell_bytes(v, col, bytes);
            int columns = cell_columns(v, col, width);
            if (length > 1)
                term->put_character(bytes, length, columns);
            else
                term->put_char(c);  // a byte of 8-bit text
            for (int i = 0; i < columns; ++i) copy_cell(v, p, col + i);
            col += columns;
            continue;
        }
        int run = 1;
        if (term->can_repeat && c >= 0x20 && c < 0x7F) {
            int last = to;
            // A run stops where the reverse video starts or ends.
            if (in_range(col, p->highlight_start, p->highlight_end)) {
                if (p->highlight_end < last) last = p->highlight_end;
            } else if (p->highlight_start > col && p->highlight_start < last) {
                last = p->highlight_start;
            }
            while (col + run < last && static_cast<unsigned char>(vt[col + run]) == c) ++run;
            // Some emulators misplace the cursor when a repeat ends one column
            // short of the edge: that last character goes on its own.
            if (col + run == width - 1) --run;
        }
        if (run >= 8) {
            term->repeat_character(c, run);
        } else {
            run = 1;
            term->put_char(c);
        }
        std::memset(pt + col, c, static_cast<size_t>(run));
        col += run;
    }
}

void update_physical_row(int row, VideoRow* v, VideoRow* p) {
    int width = screen_width();
    const char* vt = v->text();
    char* pt = p->text();
    int s = 0, e = width;
    bool right_nonblank = true;
    auto find_span = [&] {
        s = 0;
        e = width;
        while (s < width && v->same_cell(*p, s)) ++s;
        right_nonblank = false;
        while (e > s && v->same_cell(*p, e - 1)) {
            --e;
            if (vt[e] != ' ') right_nonblank = true;
        }
    };
    bool recoloured = v->wanted_fg != v->fg_color || v->wanted_bg != v->bg_color;
    if (!(p->flags & ROW_GARBAGE)) {
        find_span();
        if (!recoloured && s < e) {
            term->set_foreground(v->fg_color);
            term->set_background(v->bg_color);
            shift_row_in_place(row, v, p, width, s, e);
            find_span();
        }
    }
    if (recoloured) {
        v->fg_color = v->wanted_fg;
        v->bg_color = v->wanted_bg;
        s = 0;
        e = width;
        if (!(p->flags & ROW_GARBAGE)) right_nonblank = false;  // nothing is left right of e
    }
    term->set_foreground(v->fg_color);
    term->set_background(v->bg_color);
    int mark_start = 0, mark_end = 0;  // columns whose reverse video changes
    if (v->highlight_start != p->highlight_start || v->highlight_end != p->highlight_end) {
        int start = v->highlight_start < p->highlight_start ? v->highlight_start : p->highlight_start;
        int end = v->highlight_end > p->highlight_end ? v->highlight_end : p->highlight_end;
        if (start < 0) start = 0;
        if (end > width) end = width;
        mark_start = start;
        mark_end = end;
        if (start < s) s = start;
        if (end > e) e = end;
        p->highlight_start = v->highlight_start;
        p->highlight_end = v->highlight_end;
    }
    if (!(p->flags & ROW_GARBAGE) && s >= e) {
        v->flags &= ~ROW_CHANGED;
        return;
    }

    int write_end = e;
    if (!right_nonblank && term->has_erase_eol) {
        // Highlighted blanks must be sent in reverse video: an erase would lose them.
        int floor = p->highlight_end < e ? p->highlight_end : e;
        if (floor < s) floor = s;
        int t = e;
        while (t > floor && vt[t - 1] == ' ') --t;
        if (e - t > 3) write_end = t;
    }

    bool reversed = false;
    auto set_reverse = [&](bool on) {
        if (on != reversed) {
            term->reverse(on);
            reversed = on;
        }
    };
    // A garbage or recoloured row is sent whole; otherwise only its changed runs.
    bool whole = (p->flags & ROW_GARBAGE) || recoloured;
    int run_start = s, run_end = write_end;
    for (int from = s; whole ? from < write_end
                             : next_changed_run(v, p, from, write_end, mark_start, mark_end, run_start, run_end);
         from = run_end) {
        widen_to_characters(v, p, width, run_end);
        set_reverse(false);
        move_cursor(row, run_start);
        write_span(v, p, run_start, run_end,
                   [&](int col) { set_reverse(in_range(col, p->highlight_start, p->highlight_end)); });
        editor.message.cursor_column = run_end;
    }
    if (write_end < e) {
        // Trailing blanks, none of them highlighted: erased in one go.
        set_reverse(false);
        move_cursor(row, write_end);
        term->erase_eol();
        std::memset(pt + write_end, ' ', static_cast<size_t>(width - write_end));
    }
    // A run widened to a whole character may end past write_end.
    int cursor = write_end < e || run_end < write_end ? write_end : run_end;
    if (cursor >= width)
        set_cursor_unknown();  // terminals differ on where the cursor is after the last column
    else
        editor.message.cursor_column = cursor;
    v->flags &= ~ROW_CHANGED;
    set_reverse(false);
}

// Moves the physical image of rows [top, bottom] by n rows (up when n > 0),
// as deleting and inserting lines on the terminal moves them; blank rows come in.
void shift_physical_rows(int top, int bottom, int n, int width) {
    VideoRow** rows = ds().physical_rows;
    int count = bottom - top + 1;
    int d = n > 0 ? n : -n;
    // Rows move as pointers: no allocation while the screen is brought up to date.
    if (n > 0)
        std::rotate(rows + top, rows + top + n, rows + top + count);
    else
        std::rotate(rows + top, rows + top + count + n, rows + top + count);
    int first_blank = n > 0 ? bottom - d + 1 : top;
    for (int r = first_blank; r < first_blank + d; ++r) {
        VideoRow* p = rows[r];
        std::memset(p->text(), ' ', static_cast<size_t>(width));
        p->highlight_start = NO_HIGHLIGHT_START;
        p->highlight_end = NO_HIGHLIGHT_END;
        p->flags = 0;
    }
}

// When the text of a window moved up or down (scrolling, paging with an
// overlap, a line opened or deleted), the terminal moves the rows that stay
// and only the new ones are written.
void scroll_window_rows(Window* wp, int width) {
    int top = wp->top_row;
    int bottom = top + window_text_rows(wp) - 1;
    if (bottom >= screen_rows()) bottom = screen_rows() - 1;
    int count = bottom - top + 1;
    if (count < 3) return;
    VideoRow** virt = ds().virtual_rows;
    VideoRow** phys = ds().physical_rows;
    int changed = 0;
    for (int r = top; r <= bottom; ++r) {
        VideoRow* v = virt[r];
        // Rows of other colours would need their colours moved with them.
        if ((phys[r]->flags & ROW_GARBAGE) || v->fg_color != v->wanted_fg || v->bg_color != v->wanted_bg ||
            v->fg_color != virt[top]->fg_color || v->bg_color != virt[top]->bg_color)
            return;
        if (v->flags & ROW_CHANGED) ++changed;
    }
    if (changed < 2) return;

    auto is_blank = [width](VideoRow* v) {
        const char* t = v->text();
        for (int i = 0; i < width; ++i)
            if (t[i] != ' ') return false;
        return !has_highlight(v);
    };
    // The cost of reaching the virtual rows when the physical ones are shifted by n.
    auto cost_with_shift = [&](int n) {
        int cost = 0;
        for (int r = top; r <= bottom; ++r) {
            int source = r + n;
            bool same = source >= top && source <= bottom ? rows_equal(virt[r], phys[source], width) : is_blank(virt[r]);
            if (!same) cost += row_cost(virt[r], width);
        }
        return cost;
    };
    int best_n = 0;
    int best_cost = cost_with_shift(0);
    for (int n = -(count - 1); n <= count - 1; ++n) {
        if (n == 0) continue;
        int d = n > 0 ? n : -n;
        int cost = cost_with_shift(n) + 2 * term->edit_cost(d) + 14;
        if (cost < best_cost) best_cost = cost, best_n = n;
    }
    if (best_n == 0) return;
    int d = best_n > 0 ? best_n : -best_n;
    term->set_background(virt[top]->bg_color);
    int delete_at = best_n > 0 ? top : bottom - d + 1;
    int insert_at = best_n > 0 ? bottom - d + 1 : top;
    move_cursor(delete_at, 0);
    bool deleted = term->delete_lines(d);
    set_cursor_unknown();
    bool inserted = false;
    if (deleted) {
        move_cursor(insert_at, 0);
        inserted = term->insert_lines(d);
        set_cursor_unknown();
    }
    if (deleted && inserted) {
        shift_physical_rows(top, bottom, best_n, width);
    } else if (deleted) {
        // Half done: nothing below the window is where it was.
        for (int r = top; r < screen_rows(); ++r) {
            ds().physical_rows[r]->flags |= ROW_GARBAGE;
            virt[r]->flags |= ROW_CHANGED;
        }
    }
    for (int r = top; r <= bottom; ++r) virt[r]->flags |= ROW_CHANGED;
}

}  // namespace

// ---- public entry points ----

int window_text_rows(const Window* wp) { return wp->rows + (settings.modeflag ? 0 : 1); }

void init_virtual_screen() {
    term->open();
    term->keypad_open();
    term->reverse(0);
    release_screen_images();
    // Cleared now, the screen matches the blank images: what start-up shows
    // on the message line before the first redraw (reading the files) stays
    // there instead of being cleared away and written again.
    if (build_images(term->max_rows, term->max_columns)) clear_terminal_and_resend();
}

void close_virtual_screen() {
    message_erase();
    move_cursor(term->rows, 0);
    term->flush();
    term->close();
    term->keypad_close();
    release_screen_images();
}

void release_screen_images() {
    free_rows(ds().virtual_rows, ds().image_rows);
    free_rows(ds().physical_rows, ds().image_rows);
    std::free(ds().scratch_row);
    ds().scratch_row = nullptr;
    ds().image_rows = ds().image_columns = 0;
}

void resize_virtual_screen(int rows, int columns) {
    release_screen_images();
    term->rows = term->max_rows = rows - 1;
    term->columns = term->max_columns = columns;
    // Without the images nothing can be drawn any more: the editor ends as after
    // a hang-up, the changed buffers saved, rather than by a plain exit.
    if (!build_images(term->max_rows, term->max_columns)) hang_up();
    // What the terminal shows after a size change is unknown: clear it at the next update.
    set_cursor_unknown();
    screen_garbled = 1;
}

void frame_window(Window* wp) {
    Line* header = wp->buffer->header;
    int n = window_text_rows(wp);
    if (!(wp->flags & WINDOW_FORCE)) {
        Line* lp = wp->top_line;
        for (int i = 0; i < n; ++i) {
            if (lp == wp->dot_line) return;
            if (lp == header) break;
            lp = lp->next;
        }
    }
    int r;
    if (settings.sscroll && !(wp->flags & WINDOW_FORCE)) {
        r = smooth_scroll_row(wp, n);
    } else if (wp->reframe_row > 0) {
        r = wp->reframe_row - 1;
        if (r > n - 1) r = n - 1;
    } else if (wp->reframe_row < 0) {
        r = n + wp->reframe_row;
        if (r < 0) r = 0;
    } else {
        r = n / 2;
    }
    if (r < 0) {
        display_trap();
        r = 0;
    }
    Line* lp = wp->dot_line;
    for (int i = 0; i < r && lp->prev != header; ++i) lp = lp->prev;
    wp->top_line = lp;
    wp->flags = static_cast<uint8_t>((wp->flags | WINDOW_HARD) & ~WINDOW_FORCE);
}

int update(int force) {
    if (!ds().virtual_rows || !current_window) return TRUE;
    if (!force && input_waiting()) return TRUE;

    // A garbled screen is redrawn from the windows, mode lines included: the
    // virtual image may be as stale as the terminal (rebuilt after a suspension
    // or a size change, or overwritten by a listing).
    if (screen_garbled && !(settings.gflags & GLOBAL_FLAG_NO_REDRAW))
        for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_HARD | WINDOW_MODE;

    for (Window* wp = window_list; wp; wp = wp->next) {
        if (!wp->flags) continue;
        frame_window(wp);
        if ((wp->flags & ~WINDOW_MODE) == WINDOW_EDIT)
            redraw_dot_row(wp);
        else if (wp->flags & ~WINDOW_MOVE)
            redraw_all_rows(wp);
        if (wp->flags & WINDOW_MODE) draw_mode_line(wp);
        wp->flags = 0;
        wp->reframe_row = 0;
    }

    update_cursor_position();
    Window* cw = current_window;
    if (cw->flags & WINDOW_HARD) {
        redraw_all_rows(cw);
        VideoRow* vp = virtual_row(ds().dot_row);
        if (vp && (vp->flags & ROW_EXTENDED)) update_extended_line();
    }
    if (cw->flags & WINDOW_MODE) draw_mode_line(cw);
    cw->flags = 0;

    update_highlight();
    restore_extended_rows();

    if (screen_garbled) {
        if (settings.gflags & GLOBAL_FLAG_NO_REDRAW)
            screen_garbled = 0;
        else
            clear_terminal_and_resend();
    }
    update_physical(force);
    move_cursor(ds().dot_row, ds().dot_column - ds().left_bound);
    term->flush();
    return TRUE;
}

void update_physical(int force) {
    if (!ds().virtual_rows) return;
    if (term->can_edit_lines)
        for (Window* wp = window_list; wp; wp = wp->next) scroll_window_rows(wp, screen_width());
    int rows = screen_rows();
    for (int r = 0; r < rows; ++r) {
        VideoRow* v = ds().virtual_rows[r];
        if (!(v->flags & ROW_CHANGED)) continue;
        if (!force && input_waiting()) return;
        update_physical_row(r, v, ds().physical_rows[r]);
    }
}

void clear_terminal_and_resend() {
    // The message line is a row of the screen too: a message shown before the
    // clear (a prompt waiting for its reply, an error) is shown again after it.
    bool message_shown = editor.message.message_present;
    if (ds().virtual_rows) {
        int rows = screen_rows();
        for (int r = 0; r < rows; ++r) {
            VideoRow* v = ds().virtual_rows[r];
            VideoRow* p = ds().physical_rows[r];
            v->flags |= ROW_CHANGED;
            v->fg_color = editor.text.global_fg_color;
            v->bg_color = editor.text.global_bg_color;
            p->highlight_start = NO_HIGHLIGHT_START;
            p->highlight_end = NO_HIGHLIGHT_END;
            std::memset(p->text(), ' ', static_cast<size_t>(ds().image_columns));
            p->flags &= ~ROW_GARBAGE;
        }
    }
    // Clearing homes the cursor and blanks the message line with the rest.
    term->erase_eop();
    editor.message.cursor_row = 0;
    editor.message.cursor_column = 0;
    screen_garbled = 0;
    editor.message.message_present = 0;
    if (message_shown) message_redraw();
}

void adopt_screen_size() {
    Screen* sp = current_screen;
    if (!sp) return;
    if (sp->row_origin != term->row_origin || sp->column_origin != term->column_origin || sp->rows != term->rows ||
        sp->columns != term->columns) {
        term->row_origin = sp->row_origin;
        term->column_origin = sp->column_origin;
        term->rows = sp->rows;
        term->columns = sp->columns;
        screen_garbled = 1;
    }
}
