/*
 * Turns characters into screen cells in the virtual image. The write position lives in the shared
 * display state, so virtual_move must set it before characters are put or the row's end is erased.
 * Every cell goes through put_plain, which does the clipping.
 */
#include "display/virtual_screen.hpp"

#include "base/editor_state.hpp"
#include "text/column.hpp"

namespace {
DisplayState& ds() { return editor.display; }

// Stores a character that needs no translation.
void put_plain(int c) {
    int width = screen_width();
    VideoRow* vp = virtual_row(ds().write_row);
    if (ds().write_column >= width) {
        if (vp && width > 0) vp->text()[width - 1] = '$';
    } else if (ds().write_column >= 0 && vp) {
        vp->text()[ds().write_column] = static_cast<char>(c);
    }
    // Advances even when nothing is stored, so columns left of 0 or past the edge still count.
    ++ds().write_column;
}

void put_caret(int c) {
    put_plain('^');
    // Flipping bit 0x40 maps 0x01 to 'A' and 0x7F to '?'.
    put_plain(c ^ 0x40);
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

void virtual_put_line(const Line* lp) {
    int width = screen_width();
    const char* text = lp->text();
    // The test is <= so that one character past the edge is still put, which makes the "$"; an
    // exactly full line gets none.
    for (int i = 0; i < lp->used && ds().write_column <= width; ++i) virtual_put_char(static_cast<unsigned char>(text[i]));
}

void virtual_erase_eol() {
    VideoRow* vp = virtual_row(ds().write_row);
    if (!vp) return;
    int width = screen_width();
    for (int col = ds().write_column < 0 ? 0 : ds().write_column; col < width; ++col) vp->text()[col] = ' ';
}
