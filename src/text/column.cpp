#include "text/column.hpp"

#include "base/editor_state.hpp"
#include "text/utf8.hpp"

bool shown_with_high_prefix(int c) {
    c &= 0xFF;
    return c >= 0x80 && (settings.disphigh || c < 0xA0 || editor.text.utf8);
}

int column_after(int column, int c) {
    c &= 0xFF;
    // With $hardtab 8, column 10 goes to 10 + 8 - 2 = 16.
    if (c == '\t' && settings.hardtab > 0) return column + settings.hardtab - column % settings.hardtab;
    if (shown_with_high_prefix(c)) {
        column += 2;
        // Byte 0x85 leaves 0x05, itself shown in caret form, so it takes 4 columns in all.
        c -= 0x80;
    }
    if (c < 0x20 || c == 0x7F) return column + 2;
    return column + 1;
}

int column_after_character(int column, const char* text, int available, int& length) {
    auto c = static_cast<unsigned char>(*text);
    if (c < 0x80) {
        length = 1;
        return column_after(column, c);
    }
    int width = multibyte_width(text, available, length);
    return width >= 0 ? column + width : column_after(column, c);
}

int column_of_offset(const Line* lp, int offset) {
    if (offset > lp->used) offset = lp->used;
    const char* text = lp->text();
    int column = 0;
    for (int i = 0, length = 1; i < offset; i += length) {
        int next = column_after_character(column, text + i, lp->used - i, length);
        // An offset inside a character (a byte-based search can leave the dot
        // there) stands at the character.
        if (i + length > offset) break;
        column = next;
    }
    return column;
}

int column_at_dot(int stop_at_text) {
    const Line* lp = current_window->dot_line;
    int offset = current_window->dot_offset;
    if (!stop_at_text) return column_of_offset(lp, offset);
    int column = 0;
    for (int i = 0; i < offset && i < lp->used; ++i) {
        char c = lp->text()[i];
        if (c != ' ' && c != '\t') break;
        column = column_after(column, c);
    }
    return column;
}

int move_to_column(int column) {
    Window* wp = current_window;
    const Line* lp = wp->dot_line;
    const char* text = lp->text();
    int c = 0;
    int i = 0;
    // Whole characters: the combining marks after a letter go with it.
    for (int length = 1; i < lp->used && c < column; i += character_length(text + i, lp->used - i))
        c = column_after_character(c, text + i, lp->used - i, length);
    wp->dot_offset = i;
    return c >= column ? 1 : 0;
}

// The same widths as the goal column was measured with (including the $disphigh
// prefix), so that with high bytes on both lines the dot keeps its column.
int offset_at_column(const Line* lp, int column) {
    const char* text = lp->text();
    int c = 0;
    for (int i = 0, length = 1; i < lp->used; i += length) {
        c = column_after_character(c, text + i, lp->used - i, length);
        if (c > column) return i;
    }
    return lp->used;
}

int text_columns(const char* text, int length) {
    if (!editor.text.utf8) return length;
    int column = 0;
    for (int i = 0, n = 1; i < length; i += n) column = column_after_character(column, text + i, length - i, n);
    return column;
}
