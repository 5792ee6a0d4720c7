#include "interaction/keys.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/prefix_commands.hpp"
#include "terminal/interrupt.hpp"

namespace {

KeyState& ks() { return editor.keys; }

}  // namespace

KeyCode read_raw_key() {
    // Keyboard macro playback takes its keys here, ahead of the push-back slot.
    KeyCode c;
    if (ks().pushed_back_full) {
        c = ks().pushed_back_key;
        ks().pushed_back_full = 0;
    } else {
        c = next_terminal_key();
    }
    ks().lastkey = c;
    // Keyboard macro recording appends the key here, after $lastkey is stored.
    return c;
}

void push_back_key(KeyCode key) {
    ks().pushed_back_key = key;
    ks().pushed_back_full = 1;
}

KeyCode read_key() {
    KeyCode c = read_raw_key();
    if (c == 0) {
        // The extended form: flag bits shifted right by 8, the mouse position, the character.
        KeyCode flags = read_raw_key();
        if (flags & (KEY_MOUSE >> 8)) {
            settings.xpos = read_raw_key();
            settings.ypos = read_raw_key();
        }
        KeyCode character = read_raw_key();
        c = (character & 0xFF) | ((flags & 0xFF) << 8);
    }
    return fold_control_key(c);
}

KeyCode read_prefixed_key() {
    KeyCode c = read_key();
    const KeyBinding* binding = find_binding(c);
    if (binding && binding->function == meta_prefix) return add_key_prefix(read_key(), KEY_META);
    if (binding && binding->function == ctlx_prefix) return add_key_prefix(read_key(), KEY_CTLX);
    return c;
}

int echochar(int c) {
    int columns;
    if (c == '\r') {
        message_put_string("<NL>");
        columns = 4;
    } else if (is_control_byte(c)) {
        message_put_char('^');
        message_put_char(c ^ 0x40);
        columns = 2;
    } else {
        message_put_char(c);
        columns = 1;
    }
    term->flush();
    return columns;
}
