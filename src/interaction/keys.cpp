#include "interaction/keys.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/redisplay.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/prefix_commands.hpp"
#include "terminal/interrupt.hpp"

namespace {

KeyState& ks() { return editor.keys; }
KeyboardMacroState& km() { return editor.keyboard_macro; }

// A recorded code; a paste brings its text back, each pass the pastes in the
// order they were recorded. Codes are kept in 16 bits, the paste's top one too.
KeyCode played_code(int slot) {
    KeyboardMacroState& m = km();
    if (slot == 0) m.next_paste = 0;
    KeyCode c = static_cast<uint16_t>(m.macro_keys[slot]);
    if (c == KEY_PASTE && m.next_paste < m.pasted_texts.size())
        editor.terminal.paste_text = m.pasted_texts[m.next_paste++];
    return c;
}

// Playback: the next recorded code, restarting for each further pass; false once
// the passes are used up, when the display catches up with what the macro did.
bool next_played_key(KeyCode& c) {
    KeyboardMacroState& m = km();
    if (m.macro_cursor < m.macro_end) {
        c = played_code(m.macro_cursor++);
        return true;
    }
    if (--m.macro_repeat > 0 && m.macro_end > 0) {
        m.macro_cursor = 1;
        c = played_code(0);
        return true;
    }
    m.macro_mode = MACRO_STOP;
    update(FALSE);
    return false;
}

void record_key(KeyCode c) {
    KeyboardMacroState& m = km();
    m.macro_keys[m.macro_cursor++] = static_cast<int16_t>(c);
    if (c == KEY_PASTE) m.pasted_texts.push_back(editor.terminal.paste_text);
    m.macro_end = m.macro_cursor;
    if (m.macro_cursor == MACRO_SLOTS - 1) {
        m.macro_mode = MACRO_STOP;
        term->beep();
    }
}

}  // namespace

KeyCode read_raw_key() {
    // A handed-back key comes first, also while a macro plays, and is not recorded
    // again: it was played or recorded when it was first read.
    if (ks().pushed_back_full) {
        ks().pushed_back_full = 0;
        return ks().lastkey = ks().pushed_back_key;
    }
    KeyCode c;
    if (km().macro_mode == MACRO_PLAY && next_played_key(c)) return c;
    c = next_terminal_key();
    ks().lastkey = c;
    if (km().macro_mode == MACRO_RECORD) record_key(c);
    return c;
}

void stop_keyboard_macro() { km().macro_mode = MACRO_STOP; }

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
    int columns = 4;
    if (c == '\r') {
        message_put_string("<NL>");
    } else {
        // Under UTF-8 a character's first bytes take no column until it is whole.
        int before = editor.message.cursor_column;
        message_put_char(c);
        columns = editor.message.cursor_column - before;
    }
    term->flush();
    return columns;
}
