#include "base/message_line.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "base/editor_state.hpp"
#include "base/text_copy.hpp"
#include "text/utf8.hpp"

namespace {

MessageState& ms() { return editor.message; }

void set_message_colours() {
    term->set_foreground(editor.text.global_fg_color);
    term->set_background(editor.text.global_bg_color);
}

void put_unsigned(unsigned value, unsigned base) {
    static constexpr char digits[] = "0123456789ABCDEF";
    char text[40];
    int n = 0;
    do {
        text[n++] = digits[value % base];
        value /= base;
    } while (value);
    while (n) message_put_char(text[--n]);
}

void put_decimal(int value) {
    if (value < 0) {
        message_put_char('-');
        put_unsigned(0u - static_cast<unsigned>(value), 10);
    } else {
        put_unsigned(static_cast<unsigned>(value), 10);
    }
}

void record(int c) {
    if (ms().lastmesg_length < static_cast<int>(sizeof ms().lastmesg) - 1) {
        ms().lastmesg[ms().lastmesg_length++] = static_cast<char>(c);
    }
    ms().lastmesg[ms().lastmesg_length] = '\0';
}

// Writes one printable character, never into the line's last column.
void put_shown(int c) {
    if (ms().cursor_column + 1 < term->columns) term->put_char(c);
    ++ms().cursor_column;
    record(c);
}

// Moves the cursor back a column and takes back the last recorded character. The
// backspace is sent only where the terminal's cursor really stands on the
// visible part.
void back_one_column() {
    if (ms().cursor_column > 0) {
        if (ms().cursor_column < term->columns) term->put_char('\b');
        --ms().cursor_column;
    }
    if (ms().lastmesg_length > 0) --ms().lastmesg_length;
    ms().lastmesg[ms().lastmesg_length] = '\0';
}

// Takes back bytes of the record that no column of the screen stands for.
void drop_recorded(int count) {
    ms().lastmesg_length = std::max(0, ms().lastmesg_length - count);
    ms().lastmesg[ms().lastmesg_length] = '\0';
}

// A byte in its visible form: control characters as ^X, and ^! before the
// form of the byte less 128 for bytes 128 to 159 (under UTF-8 for every byte
// from 128 on that is not part of a character, as a window shows it).
void put_visible(int c) {
    if (c >= 0x80 && (c < 0xA0 || editor.text.utf8)) {
        put_shown('^');
        put_shown('!');
        c -= 0x80;
    }
    if (c < 0x20 || c == 0x7F) {
        put_shown('^');
        put_shown(c ^ 0x40);
    } else {
        put_shown(c);
    }
}

// The held bytes that did not become a character, each in its visible form.
void flush_pending() {
    int n = ms().pending_length;
    ms().pending_length = 0;
    for (int i = 0; i < n; ++i) put_visible(static_cast<unsigned char>(ms().pending[i]));
}

// A whole character: sent as it is (never into the last column) and counted
// by its columns.
void put_character(const char* bytes, int length, int width) {
    if (ms().cursor_column + width < term->columns) term->put_character(bytes, length, width);
    ms().cursor_column += width;
    for (int i = 0; i < length; ++i) record(bytes[i]);
}

}  // namespace

void move_cursor(int row, int column) {
    if (row == ms().cursor_row && column == ms().cursor_column) return;
    ms().cursor_row = row;
    ms().cursor_column = column;
    term->move(row, column);
}

int visible_width(int c) {
    c &= 0xFF;
    if (c >= 0x80 && (c < 0xA0 || editor.text.utf8)) return 2 + visible_width(c - 0x80);
    return c < 0x20 || c == 0x7F ? 2 : 1;
}

void message_put_char(int c) {
    c &= 0xFF;
    // Nothing shown here reaches the terminal as a control code: control
    // characters take the caret form and the terminal's 8-bit control codes
    // (128 to 159) "^!" and the caret form of the character less 128, as the
    // text of a window shows them. $lastmesg records what is shown.
    if (!editor.text.utf8) {
        put_visible(c);
        return;
    }
    MessageState& m = ms();
    if (m.pending_length) {
        if ((c & 0xC0) == 0x80) {
            m.pending[m.pending_length++] = static_cast<char>(c);
            if (m.pending_length < sequence_length(static_cast<unsigned char>(m.pending[0]))) return;
            int length;
            int width = multibyte_width(m.pending, m.pending_length, length);
            if (width >= 0 && length == m.pending_length) {
                m.pending_length = 0;
                put_character(m.pending, length, width);
            } else {
                flush_pending();
            }
            return;
        }
        flush_pending();
    }
    if (sequence_length(c)) {
        m.pending[0] = static_cast<char>(c);
        m.pending_length = 1;
        return;
    }
    put_visible(c);
}

void message_put_string(const char* text) {
    while (*text) message_put_char(static_cast<unsigned char>(*text++));
    // A string's last character is whole or never will be.
    flush_pending();
}

int message_rub_out_last(const char* text, int length) {
    if (length <= 0) return 0;
    int start = previous_character_start(text, length);
    int removed = length - start;
    MessageState& m = ms();
    if (m.pending_length) {  // not shown yet
        m.pending_length = std::max(0, m.pending_length - removed);
        return start;
    }
    int bytes;
    int width = multibyte_width(text + start, removed, bytes);
    if (width < 0) {
        message_rub_out(visible_width(static_cast<unsigned char>(text[start])));
        return start;
    }
    // A combining mark takes no column: its bytes leave the record, while the
    // terminal shows it on its character until the line is written again.
    message_rub_out(width);
    drop_recorded(removed - width);
    return start;
}

void message_rub_out(int columns) {
    for (int i = 0; i < columns; ++i) {
        back_one_column();
        put_shown(' ');
        back_one_column();
    }
}

void message_line_feed() {
    // The line feed scrolls the whole screen up a line: every row is then wrong,
    // and the next update redraws them all.
    term->put_char('\n');
    ms().cursor_column = 0;
    screen_garbled = 1;
    record('\n');
}

void message_redraw() {
    // Everything up to the last line feed has scrolled away.
    char text[sizeof ms().lastmesg];
    const char* start = std::strrchr(ms().lastmesg, '\n');
    copy_bounded(text, start ? start + 1 : ms().lastmesg, sizeof text - 1);
    message_write("%s", text);
}

void message_erase() {
    ms().pending_length = 0;
    move_cursor(term->rows, 0);
    if (!settings.discmd) return;
    set_message_colours();
    if (term->has_erase_eol) {
        term->erase_eol();
    } else {
        for (int i = 0; i < term->columns - 1; ++i) term->put_char(' ');
        term->move(term->rows, 0);
        ms().cursor_column = 0;
    }
    term->flush();
    ms().message_present = 0;
}

void message_write(const char* format, ...) {
    if (!settings.discmd) return;
    set_message_colours();
    if (!term->has_erase_eol) {
        message_erase();
        term->flush();
    }
    move_cursor(term->rows, 0);
    ms().lastmesg_length = 0;
    ms().lastmesg[0] = '\0';
    ms().pending_length = 0;
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p; ++p) {
        // A line feed of the format itself is the one control the editor sends
        // on purpose; in every argument it is shown like any control character.
        if (*p == '\n') {
            message_line_feed();
            continue;
        }
        if (*p != '%') {
            message_put_char(static_cast<unsigned char>(*p));
            continue;
        }
        char conversion = *++p;
        if (!conversion) break;
        switch (conversion) {
        case 'd':
        case 'D':
            put_decimal(va_arg(args, int));
            break;
        case 'o':
            put_unsigned(static_cast<unsigned>(va_arg(args, int)), 8);
            break;
        case 'x':
            put_unsigned(static_cast<unsigned>(va_arg(args, int)), 16);
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text) message_put_string(text);
            break;
        }
        case 'f': {
            int hundredths = va_arg(args, int);
            put_decimal(hundredths / 100);
            message_put_char('.');
            message_put_char('0' + hundredths % 100 / 10);
            message_put_char('0' + hundredths % 10);
            break;
        }
        default:
            message_put_char(static_cast<unsigned char>(conversion));
        }
    }
    va_end(args);
    flush_pending();
    if (term->has_erase_eol) term->erase_eol();
    term->flush();
    ms().message_present = 1;
}

void message_force(const char* text) {
    int saved = settings.discmd;
    settings.discmd = 1;
    message_write("%s", text);
    settings.discmd = saved;
}

void command_echo(const char* text) {
    if (settings.discmd) message_put_string(text);
}

void set_lastmesg(const char* text) {
    int n = 0;
    for (; text[n] && n < static_cast<int>(sizeof ms().lastmesg) - 1; ++n) ms().lastmesg[n] = text[n];
    ms().lastmesg[n] = '\0';
    ms().lastmesg_length = n;
}

int refuse_in_view_mode() {
    term->beep();
    message_write("[Key illegal in VIEW mode]");
    return FALSE;
}

int refuse_restricted() {
    term->beep();
    message_write("[That command is RESTRICTED]");
    return FALSE;
}
