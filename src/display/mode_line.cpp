/*
 * Composes one window's mode line from left to right in the virtual image: four state cells, a
 * bounded middle text, the buffer name, the file name if there is one, then fill up to the right
 * edge. Nothing is sent to the terminal here; the row is only marked changed, and update_physical
 * sends it later.
 */
#include "display/mode_line.hpp"

#include <cstdio>
#include <cstring>

#include "base/editor_state.hpp"
#include "base/text_copy.hpp"
#include "display/redisplay.hpp"
#include "display/virtual_screen.hpp"
#include "terminal/tty.hpp"
#include "text/column.hpp"
#include "text/line_number.hpp"

namespace {

constexpr int MODE_TEXT_SIZE = 256;  // the assembled middle part holds at most 255 characters

// Appends to a bounded text.
struct ModeText {
    char text[MODE_TEXT_SIZE] = "";
    int length = 0;

    // Text that no longer fits is dropped without notice, but the result stays terminated.
    void add(const char* s) {
        while (*s && length < MODE_TEXT_SIZE - 1) text[length++] = *s++;
        text[length] = '\0';
    }
    void add_number(long n) {
        // A 64-bit long needs at most 20 characters with its sign, plus the terminator.
        char digits[24];
        std::snprintf(digits, sizeof digits, "%ld", n);
        add(digits);
    }
};

}  // namespace

void draw_mode_line(Window* wp) {
    if (!settings.modeflag) return;
    // The text rows end at top_row + rows - 1, so a window at row 0 with 10 rows has its mode line
    // in row 10.
    int row = wp->top_row + wp->rows;
    VideoRow* vp = virtual_row(row);
    if (!vp) return;
    Buffer* bp = wp->buffer;
    int width = screen_width();
    bool current = wp == current_window;
    int fill = current ? '=' : (term->has_reverse_video ? ' ' : '-');

    vp->flags |= ROW_CHANGED;
    vp->highlight_start = 0;
    vp->highlight_end = width;
    vp->wanted_fg = 7;
    vp->wanted_bg = 0;
    virtual_move(row, 0);

    virtual_put_char((bp->flags & BUFFER_TRUNCATED) ? '#' : fill);
    virtual_put_char((bp->flags & BUFFER_CHANGED) ? '*' : fill);
    bool narrowed = bp->flags & BUFFER_NARROWED;
    virtual_put_char(narrowed ? '<' : fill);
    virtual_put_char(narrowed ? '>' : fill);
    // The four cells above bypass put, so they are counted here; the closing fill loop relies on
    // count.
    int count = 4;

    ModeText middle;
    middle.add(" Tarnel 4.00 ");
    // Only the last window in the list shows the clock. Without a clock text, mode_line_time keeps
    // its former value.
    if (settings.timeflag && !wp->next) {
        char clock[6];
        const char* now = clock_hours_minutes();
        copy_bounded(clock, now ? now : "", 5);
        if (clock[0]) {
            middle.add("[");
            middle.add(clock);
            middle.add("] ");
            std::memcpy(editor.display.mode_line_time, clock, sizeof clock);
        }
    }
    if (settings.dispundo && current) {
        middle.add("{");
        middle.add_number(bp->undo_count);
        middle.add("} ");
    }
    if (wp->first_column > 0) {
        middle.add("[<");
        middle.add_number(wp->first_column);
        middle.add("]");
    }
    // column_at_dot takes no window, so the position is shown for the current one only.
    if (settings.posflag && current) {
        middle.add("L:");
        middle.add_number(line_number_of(bp, wp->dot_line));
        middle.add(" C:");
        middle.add_number(column_at_dot());
        middle.add(" ");
    }
    middle.add("(");
    bool first_mode = true;
    for (int i = 0; i < MODE_COUNT; ++i) {
        // Bit i selects mode_names[i]: bits 0 and 2 give two names with one space between, no bits
        // give "()".
        if (!(bp->modes & (1 << i))) continue;
        if (!first_mode) middle.add(" ");
        middle.add(mode_names[i]);
        first_mode = false;
    }
    middle.add(") ");

    auto put = [&](int c) {
        virtual_put_char(c);
        ++count;
    };
    auto put_text = [&](const char* s) {
        int length = static_cast<int>(std::strlen(s));
        int start = editor.display.write_column;
        virtual_put_text(s, length);
        // Under UTF-8 the fill counts the columns a name took; 8-bit text
        // keeps counting a column a byte.
        count += editor.text.utf8 ? editor.display.write_column - start : length;
    };
    put_text(middle.text);
    put(fill);
    put(fill);
    put(' ');
    put_text(bp->name);
    put(' ');
    put(fill);
    put(fill);
    if (bp->file_name[0]) {
        put(' ');
        put_text("File: ");
        put_text(bp->file_name);
        put(' ');
    }
    while (count < width) put(fill);
}
