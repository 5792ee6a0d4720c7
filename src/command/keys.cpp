/*
 * Turns terminal input into key codes and converts those to and from characters and key text. Raw
 * keys come from a one-key push-back slot or the terminal; read_key assembles them into one code
 * with flag bits, and read_prefixed_key also folds a meta or ctlx prefix into the key that
 * follows.
 */
#include "command/keys.hpp"

#include "command/bindings.hpp"
#include "command/editor_state.hpp"
#include "command/loop.hpp"
#include "command/message_line.hpp"
#include "editing/char_class.hpp"

namespace {

KeyState& ks() { return editor.keys; }

bool is_control_byte(int c) { return (c >= 0x00 && c <= 0x1F) || c == 0x7F; }

// Prefixed keys carry upper-case letters: ESC f, M-f and M-F are one key.
int fold_prefixed_letter(int c) { return is_lower(c) ? to_upper(c) : c; }

}  // namespace

KeyCode read_raw_key() {
    // Keyboard macro playback takes its keys here, ahead of the push-back slot.
    KeyCode c;
    if (ks().pushed_back_full) {
        c = ks().pushed_back_key;
        ks().pushed_back_full = 0;
    } else {
        c = term->get_key();
    }
    ks().lastkey = c;
    // Keyboard macro recording appends the key here, after $lastkey is stored.
    return c;
}

// There is one slot: a second push before the next read replaces the first.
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
    // XOR with 0x40 gives the printable partner: 0x01 becomes KEY_CTRL with 'A', 0x7F becomes
    // KEY_CTRL with '?'.
    if (is_control_byte(c & 0xFF)) c = (c ^ 0x40) | KEY_CTRL;
    return c;
}

KeyCode add_key_prefix(KeyCode key, KeyCode prefix) {
    return (key & ~0xFF) | fold_prefixed_letter(key & 0xFF) | prefix;
}

KeyCode read_prefixed_key() {
    KeyCode c = read_key();
    const KeyBinding* binding = find_binding(c);
    // The second key is read with read_key, so a prefix typed after a prefix is taken as an
    // ordinary key.
    if (binding && binding->function == meta_prefix) return add_key_prefix(read_key(), KEY_META);
    if (binding && binding->function == ctlx_prefix) return add_key_prefix(read_key(), KEY_CTLX);
    return c;
}

int key_to_char(KeyCode key) {
    // Handled apart because the XOR below would turn the space into 0x60, not 0.
    if (key == (KEY_CTRL | ' ')) return 0;
    if (key & KEY_CTRL) key ^= KEY_CTRL | 0x40;
    if (key & KEY_SPECIAL) key &= 0xFF;
    return key;
}

KeyCode char_to_key(int c) {
    if (c == 0) return KEY_CTRL | ' ';
    if (is_control_byte(c)) return KEY_CTRL | (c ^ 0x40);
    return c;
}

// out needs room for 15 bytes: six two-character prefixes, '^' with its character, and the
// terminating 0.
void key_to_text(KeyCode key, char* out) {
    char* p = out;
    auto put = [&p](const char* text) {
        while (*text) *p++ = *text++;
    };
    if (key & KEY_CTLX) put("^X");
    if (key & KEY_ALT) put("A-");
    if (key & KEY_SHIFT) put("S-");
    if (key & KEY_MOUSE) put("MS");
    if (key & KEY_META) put("M-");
    if (key & KEY_SPECIAL) put("FN");
    if ((key & 0xFFFF) == (KEY_CTRL | ' ')) {
        put("^@");
    } else {
        if (key & KEY_CTRL) put("^");
        *p++ = static_cast<char>(key & 0xFF);
    }
    *p = '\0';
}

KeyCode text_to_key(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    KeyCode flags = 0;
    // A bare "^X" is the control key itself; it counts as a prefix only when more text follows.
    if (p[0] == '^' && p[1] == 'X' && p[2]) {
        flags |= KEY_CTLX;
        p += 2;
    }
    struct Prefix {
        char first, second;
        KeyCode flag;
    };
    static constexpr Prefix prefixes[] = {
        {'A', '-', KEY_ALT}, {'S', '-', KEY_SHIFT}, {'M', 'S', KEY_MOUSE}, {'M', '-', KEY_META}, {'F', 'N', KEY_SPECIAL}};
    // Prefixes are recognised once each and in this order, the one key_to_text writes, so "A-M-x"
    // parses but in "M-A-x" the 'A' is taken as the key.
    for (const Prefix& prefix : prefixes)
        if (p[0] == prefix.first && p[1] == prefix.second) {
            flags |= prefix.flag;
            p += 2;
        }
    int c;
    if (p[0] == '^' && p[1]) {
        flags |= KEY_CTRL;
        c = p[1] == '@' ? ' ' : p[1];
    } else {
        c = p[0];
        // A raw control byte is accepted too: 0x09 gives KEY_CTRL with 'I'.
        if (c < 0x20) {
            flags |= KEY_CTRL;
            c += 0x40;
        }
    }
    if ((flags & (KEY_META | KEY_CTLX)) && !(flags & (KEY_SPECIAL | KEY_MOUSE | KEY_SHIFT | KEY_ALT)))
        c = fold_prefixed_letter(c);
    return flags | c;
}

int echochar(int c) {
    // The width of "<NL>"; other characters report their own, which callers add to their echo
    // column.
    int columns = 4;
    if (c == '\r')
        message_put_string("<NL>");
    else {
        message_put_char(c);
        columns = visible_width(c);
    }
    term->flush();
    return columns;
}
