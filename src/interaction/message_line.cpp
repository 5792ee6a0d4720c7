#include "base/message_line.hpp"

#include <cstdarg>

#include "base/editor_state.hpp"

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

}  // namespace

void move_cursor(int row, int column) {
    if (row == ms().cursor_row && column == ms().cursor_column) return;
    ms().cursor_row = row;
    ms().cursor_column = column;
    term->move(row, column);
}

void message_put_char(int c) {
    if (c == '\b') {
        // A backspace moves the cursor back, so the column must follow it; it is sent
        // only where the terminal's cursor really stands on the visible part.
        if (ms().cursor_column > 0) {
            if (ms().cursor_column < term->columns) term->put_char(c);
            --ms().cursor_column;
        }
        if (ms().lastmesg_length > 0) --ms().lastmesg_length;
        ms().lastmesg[ms().lastmesg_length] = '\0';
        return;
    }
    if (ms().cursor_column + 1 < term->columns) term->put_char(c);
    ++ms().cursor_column;
    if (ms().lastmesg_length < static_cast<int>(sizeof ms().lastmesg) - 1) {
        ms().lastmesg[ms().lastmesg_length++] = static_cast<char>(c);
    }
    ms().lastmesg[ms().lastmesg_length] = '\0';
}

void message_put_string(const char* text) {
    while (*text) message_put_char(static_cast<unsigned char>(*text++));
}

void message_erase() {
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
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p; ++p) {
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
