#include "terminal/mouse_reports.hpp"

#include <unistd.h>

#include <cstring>

#include "base/editor_state.hpp"
#include "terminal/key_sequences.hpp"

namespace {

// Button-event tracking reports presses, releases and motion while a button is
// held; the SGR form carries any column and tells which button was released.
constexpr const char* REPORTING_ON = "\x1b[?1002h\x1b[?1006h";
constexpr const char* REPORTING_OFF = "\x1b[?1006l\x1b[?1002l";

// Bits of the report's button number.
constexpr int BUTTON_MASK = 0x03;
constexpr int SHIFT_HELD = 0x04;
constexpr int META_HELD = 0x08;
constexpr int CONTROL_HELD = 0x10;
constexpr int MOTION = 0x20;
constexpr int WHEEL = 0x40;
constexpr int EXTRA_BUTTONS = 0x80;

constexpr int LEFT_BUTTON = 0;
constexpr int NO_BUTTON = 3;

// Reads a decimal number ended by a byte, which goes to *end; false for a
// report cut off, without digits or absurdly large.
bool read_number(int* value, int* end) {
    *value = 0;
    int digits = 0;
    for (;;) {
        int byte = read_sequence_byte_timed();
        if (byte == TIMED_OUT) return false;
        if (byte < '0' || byte > '9') {
            *end = byte;
            return digits > 0;
        }
        if (++digits > 5) return false;
        *value = *value * 10 + (byte - '0');
    }
}

// The character of the mouse key a report stands for, or 0 for none. The left
// button is the move button (a press a, a release b); the middle and the right
// buttons are the region button (e, f); motion with a button held is m; the
// wheel gives u (up) and v (down), which nothing is bound to by default.
int key_character(int button, bool press) {
    if (button & EXTRA_BUTTONS) return 0;
    if (button & WHEEL) {
        if (!press || (button & BUTTON_MASK) > 1) return 0;
        return (button & BUTTON_MASK) == 0 ? 'u' : 'v';
    }
    if (button & MOTION) return (button & BUTTON_MASK) == NO_BUTTON ? 0 : 'm';
    if ((button & BUTTON_MASK) == NO_BUTTON) return 0;
    if ((button & BUTTON_MASK) == LEFT_BUTTON) return press ? 'a' : 'b';
    return press ? 'e' : 'f';
}

}  // namespace

void read_mouse_report() {
    int button, column, row, end;
    if (!read_number(&button, &end) || end != ';') return;
    if (!read_number(&column, &end) || end != ';') return;
    if (!read_number(&row, &end) || (end != 'M' && end != 'm')) return;
    int character = key_character(button, end == 'M');
    if (!character || column < 1 || row < 1) return;
    KeyCode flags = KEY_MOUSE;
    if (button & SHIFT_HELD) flags |= KEY_SHIFT;
    if (button & META_HELD) flags |= KEY_ALT;
    if (button & CONTROL_HELD) flags |= KEY_CTRL;
    queue_key(0);
    queue_key(flags >> 8);
    queue_key(column - 1);  // the report counts from 1, $xpos and $ypos from 0
    queue_key(row - 1);
    queue_key(character);
}

void set_mouse_reporting(bool on) {
    if (!editor.terminal.mouse_reporting) return;
    const char* text = on ? REPORTING_ON : REPORTING_OFF;
    ssize_t ignored = write(editor.terminal.output_fd, text, std::strlen(text));
    (void)ignored;
}
