/*
 * Turns offsets in a line into display columns and back by adding up byte widths from the line's
 * start. column_after holds the width rules and the other functions step through it, so measuring
 * and moving agree.
 */
#include "text/column.hpp"

#include "base/editor_state.hpp"

bool shown_with_high_prefix(int c) {
    c &= 0xFF;
    return c >= 0x80 && (settings.disphigh || c < 0xA0);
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

int column_of_offset(const Line* lp, int offset) {
    if (offset > lp->used) offset = lp->used;
    int column = 0;
    for (int i = 0; i < offset; ++i) column = column_after(column, static_cast<unsigned char>(lp->text()[i]));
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
    int c = 0;
    int i = 0;
    for (; i < lp->used && c < column; ++i) c = column_after(c, static_cast<unsigned char>(lp->text()[i]));
    wp->dot_offset = i;
    return c >= column ? 1 : 0;
}

// The same widths as the goal column was measured with (including the $disphigh
// prefix), so that with high bytes on both lines the dot keeps its column.
int goal_offset(const Line* lp) {
    int c = 0;
    for (int i = 0; i < lp->used; ++i) {
        c = column_after(c, static_cast<unsigned char>(lp->text()[i]));
        // Strictly greater finds the character covering the goal: with $hardtab 8 and goal 3, a
        // leading tab gives offset 0, where move_to_column(3) stops after it at 1.
        if (c > goal_column) return i;
    }
    return lp->used;
}
