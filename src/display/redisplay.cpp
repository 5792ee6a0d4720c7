#include "display/redisplay.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "display/input_check.hpp"
#include "display/mode_line.hpp"
#include "display/virtual_screen.hpp"
#include "editing/column.hpp"
#include "text/allocator.hpp"

namespace {

constexpr int GLOBAL_FLAG_NO_REDRAW = 0x02;  // $gflags: a garbled screen is not cleared
constexpr int CURSOR_UNKNOWN = 1000;         // as the message line marks an unknown position

DisplayState& ds() { return editor.display; }

// ---- the images ----

VideoRow* new_row(int columns, bool physical) {
    auto* vp = static_cast<VideoRow*>(allocate(sizeof(VideoRow) + static_cast<size_t>(columns)));
    if (!vp) return nullptr;
    vp->flags = physical ? ROW_GARBAGE : 0;
    vp->fg_color = vp->wanted_fg = 7;
    vp->bg_color = vp->wanted_bg = 0;
    vp->highlight_start = NO_HIGHLIGHT_START;
    vp->highlight_end = NO_HIGHLIGHT_END;
    std::memset(vp->text(), ' ', static_cast<size_t>(columns));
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
    bool ok = ds().virtual_rows && ds().physical_rows;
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
int dot_row_in_window(const Window* wp) {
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
    int i = dot_row_in_window(wp);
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
    vp->text()[0] = '$';
}

void update_cursor_position() {
    Window* wp = current_window;
    int width = screen_width();
    // A jump below 1 would never move the window.
    int jump = settings.hjump > 0 ? settings.hjump : 1;
    int offset = dot_row_in_window(wp);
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

void update_physical_row(int row, VideoRow* v, VideoRow* p) {
    int width = screen_width();
    const char* vt = v->text();
    char* pt = p->text();
    int s = 0, e = width;
    bool right_nonblank = true;
    if (!(p->flags & ROW_GARBAGE)) {
        while (s < width && vt[s] == pt[s]) ++s;
        right_nonblank = false;
        while (e > s && vt[e - 1] == pt[e - 1]) {
            --e;
            if (vt[e] != ' ') right_nonblank = true;
        }
    }
    if (v->wanted_fg != v->fg_color || v->wanted_bg != v->bg_color) {
        v->fg_color = v->wanted_fg;
        v->bg_color = v->wanted_bg;
        s = 0;
        e = width;
        if (!(p->flags & ROW_GARBAGE)) right_nonblank = false;  // nothing is left right of e
    }
    term->set_foreground(v->fg_color);
    term->set_background(v->bg_color);
    if (v->highlight_start != p->highlight_start || v->highlight_end != p->highlight_end) {
        int start = v->highlight_start < p->highlight_start ? v->highlight_start : p->highlight_start;
        int end = v->highlight_end > p->highlight_end ? v->highlight_end : p->highlight_end;
        if (start < 0) start = 0;
        if (end > width) end = width;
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

    move_cursor(row, s);
    bool reversed = false;
    auto set_reverse = [&](bool on) {
        if (on != reversed) {
            term->reverse(on);
            reversed = on;
        }
    };
    for (int col = s; col < write_end; ++col) {
        set_reverse(in_range(col, p->highlight_start, p->highlight_end));
        term->put_char(static_cast<unsigned char>(vt[col]));
        pt[col] = vt[col];
    }
    if (write_end < e) {
        // Trailing blanks, none of them highlighted: erased in one go.
        set_reverse(false);
        term->erase_eol();
        std::memset(pt + write_end, ' ', static_cast<size_t>(width - write_end));
    }
    int cursor = write_end;
    if (cursor >= width)
        set_cursor_unknown();  // terminals differ on where the cursor is after the last column
    else
        editor.message.cursor_column = cursor;
    v->flags &= ~ROW_CHANGED;
    set_reverse(false);
}

}  // namespace

// ---- public entry points ----

int window_text_rows(const Window* wp) { return wp->rows + (settings.modeflag ? 0 : 1); }

void init_virtual_screen() {
    term->open();
    term->keypad_open();
    term->reverse(0);
    release_screen_images();
    build_images(term->max_rows, term->max_columns);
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
    ds().image_rows = ds().image_columns = 0;
}

void resize_virtual_screen(int rows, int columns) {
    release_screen_images();
    term->rows = term->max_rows = rows - 1;
    term->columns = term->max_columns = columns;
    if (!build_images(term->max_rows, term->max_columns)) return;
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
            clear_and_redraw();
    }
    update_physical(force);
    move_cursor(ds().dot_row, ds().dot_column - ds().left_bound);
    term->flush();
    return TRUE;
}

int update_screen(int flag, int count) {
    (void)flag, (void)count;
    update(TRUE);
    return TRUE;
}

void update_physical(int force) {
    if (!ds().virtual_rows) return;
    int rows = screen_rows();
    for (int r = 0; r < rows; ++r) {
        VideoRow* v = ds().virtual_rows[r];
        if (!(v->flags & ROW_CHANGED)) continue;
        if (!force && input_waiting()) return;
        update_physical_row(r, v, ds().physical_rows[r]);
    }
}

void clear_and_redraw() {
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
    move_cursor(0, 0);
    term->erase_eop();
    editor.message.cursor_row = 0;
    editor.message.cursor_column = 0;
    screen_garbled = 0;
    editor.message.message_present = 0;
    message_erase();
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
