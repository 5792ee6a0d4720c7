#include "display/virtual_screen.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "text/column.hpp"
#include "text/utf8.hpp"

namespace {
DisplayState& ds() { return editor.display; }

// Stores a character's bytes (CELL_BYTES at most) as a cell. A row is drawn
// from its first column to its last, so what a store overwrites is of no
// account, except where set_cell puts a mark over what was drawn.
void store_cell(VideoRow* vp, int column, const char* bytes, int length) {
    vp->text()[column] = bytes[0];
    if (!is_high(bytes[0])) return;
    char* tail = vp->tail(column);
    std::memset(tail, 0, CELL_BYTES);
    if (length > 1) std::memcpy(tail, bytes, static_cast<size_t>(length < CELL_BYTES ? length : CELL_BYTES));
}

// Stores a character that needs no translation.
void put_plain(int c) {
    int width = screen_width();
    VideoRow* vp = virtual_row(ds().write_row);
    if (ds().write_column >= width) {
        if (vp && width > 0) set_cell(vp, width - 1, '$');
    } else if (ds().write_column >= 0 && vp) {
        char byte = static_cast<char>(c);
        store_cell(vp, ds().write_column, &byte, 1);
    }
    ++ds().write_column;
}

void put_caret(int c) {
    put_plain('^');
    put_plain(c ^ 0x40);
}

// A combining mark joins the cell before it. With no cell before it on the
// row (at the start of the line or of the screen) or beyond the screen it is
// not drawn, nor where the cell has no room left: a base character with
// several marks keeps those that fit.
void join_previous_cell(VideoRow* vp, const char* bytes, int length) {
    int column = ds().write_column;
    if (column <= 0 || column > screen_width()) return;
    char* t = vp->text();
    int target = column - 1;
    if (t[target] == CELL_CONTINUATION && target > 0) --target;
    char* tail = vp->tail(target);
    int used = 0;
    if (!is_high(t[target])) {
        // An ASCII cell moves its byte into the tail, where the mark can follow it.
        tail[0] = t[target];
        std::memset(tail + 1, 0, CELL_BYTES - 1);
        used = 1;
        t[target] = CELL_COMPOSED;
    } else {
        while (used < CELL_BYTES && tail[used]) ++used;
    }
    if (used + length <= CELL_BYTES) std::memcpy(tail + used, bytes, static_cast<size_t>(length));
}

// A printable UTF-8 character taking columns (0 to 2) columns.
void put_multibyte(const char* bytes, int length, int columns) {
    VideoRow* vp = virtual_row(ds().write_row);
    if (!vp) {
        ds().write_column += columns;
        return;
    }
    if (columns == 0) {
        join_previous_cell(vp, bytes, length);
        return;
    }
    int width = screen_width();
    int column = ds().write_column;
    ds().write_column += columns;
    if (width <= 0) return;
    if (column + columns > width) {
        // A wide character that does not fit at the right edge is not split:
        // the last column shows the "$" of a line going on past the screen,
        // which this line does. Only from the edge on is it put over a cell
        // drawn before.
        if (column == width - 1)
            vp->text()[column] = '$';
        else
            set_cell(vp, width - 1, '$');
        return;
    }
    if (column < 0) {
        // The half of a wide character that scrolled sideways onto the screen
        // shows as a blank.
        if (column + columns > 0) vp->text()[0] = ' ';
        return;
    }
    store_cell(vp, column, bytes, length);
    if (columns == 2) {
        const char continuation = CELL_CONTINUATION;
        store_cell(vp, column + 1, &continuation, 1);
    }
}
}  // namespace

int screen_width() { return term->columns < ds().image_columns ? term->columns : ds().image_columns; }
int screen_rows() { return term->rows < ds().image_rows ? term->rows : ds().image_rows; }

VideoRow* virtual_row(int row) {
    if (!ds().virtual_rows || row < 0 || row >= screen_rows()) return nullptr;
    return ds().virtual_rows[row];
}

void virtual_move(int row, int column) {
    ds().write_row = row;
    ds().write_column = column;
}

void virtual_put_char(int c) {
    c &= 0xFF;
    if (c == '\t' && settings.hardtab > 0) {
        // With hardtab 8 and tab_offset 0, a tab at column 3 puts five blanks, at column 8 eight.
        do put_plain(' ');
        while ((ds().tab_offset + ds().write_column) % settings.hardtab != 0);
        return;
    }
    if (ds().write_column >= screen_width()) {
        put_plain(c);  // only counted; the last column shows "$"
        return;
    }
    if (shown_with_high_prefix(c)) {
        put_plain('^');
        put_plain('!');
        c -= 0x80;
        // Recursing with a tab would expand it to blanks; this shows ^!^I.
        if (c == '\t')
            put_caret(c);
        else
            virtual_put_char(c);
        return;
    }
    if (c < 0x20 || c == 0x7F)
        put_caret(c);
    else
        put_plain(c);
}

void virtual_put_text(const char* text, int length) {
    int width = screen_width();
    for (int i = 0, n = 1; i < length && ds().write_column <= width; i += n) {
        int columns = -1;
        n = 1;
        if (is_high(text[i])) columns = multibyte_width(text + i, length - i, n);
        if (columns >= 0)
            put_multibyte(text + i, n, columns);
        else
            virtual_put_char(static_cast<unsigned char>(text[i]));
    }
}

void virtual_put_line(const Line* lp) { virtual_put_text(lp->text(), lp->used); }

void virtual_erase_eol() {
    VideoRow* vp = virtual_row(ds().write_row);
    if (!vp) return;
    int width = screen_width();
    for (int col = ds().write_column < 0 ? 0 : ds().write_column; col < width; ++col) vp->text()[col] = ' ';
}

void set_cell(VideoRow* vp, int column, char c) {
    char* t = vp->text();
    if (t[column] == CELL_CONTINUATION && column > 0)
        t[column - 1] = ' ';
    else if (column + 1 < vp->columns && t[column + 1] == CELL_CONTINUATION)
        t[column + 1] = ' ';
    store_cell(vp, column, &c, 1);
}

int cell_bytes(const VideoRow* vp, int column, const char*& bytes) {
    const char* t = vp->text() + column;
    bytes = t;
    if (!is_high(*t)) return 1;
    if (*t == CELL_CONTINUATION) return 0;
    const char* tail = vp->tail(column);
    if (!tail[0]) return 1;
    int n = 1;
    while (n < CELL_BYTES && tail[n]) ++n;
    bytes = tail;
    return n;
}

int cell_columns(const VideoRow* vp, int column, int width) {
    return column + 1 < width && vp->text()[column + 1] == CELL_CONTINUATION ? 2 : 1;
}
