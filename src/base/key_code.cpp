/*
 * Converts keys between the KeyCode integer, the plain character and the printable name. Both
 * add_key_prefix and text_to_key upper-case a letter under a meta or ^X prefix, so M-f from either
 * is KEY_META | 'F'. No state is kept between calls.
 */
#include "base/key_code.hpp"

#include "base/char_class.hpp"

namespace {

// Prefixed keys carry upper-case letters: ESC f, M-f and M-F are one key.
int fold_prefixed_letter(int c) { return is_lower(c) ? to_upper(c) : c; }

}  // namespace

KeyCode add_key_prefix(KeyCode key, KeyCode prefix) {
    return (key & ~0xFF) | fold_prefixed_letter(key & 0xFF) | prefix;
}

int key_to_char(KeyCode key) {
    // Control-space is NUL and must be tested first: the xor below would turn 0x120 into 0x60, a
    // backquote.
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

void key_to_text(KeyCode key, char* out) {
    char* p = out;
    auto put = [&p](const char* text) {
        while (*text) *p++ = *text++;
    };
    // At worst six two-character prefixes, ^, the character and the NUL take 15 bytes.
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
    // A bare ^X is the control key itself; only with something after it is it a prefix.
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
    // One pass in the order key_to_text writes them, so prefixes in another order are not all
    // recognised.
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
        if (c < 0x20) {
            flags |= KEY_CTRL;
            c += 0x40;
        }
    }
    // FNa and FNA stay different keys even under a prefix, so folding is skipped for them.
    if ((flags & (KEY_META | KEY_CTLX)) && !(flags & (KEY_SPECIAL | KEY_MOUSE | KEY_SHIFT | KEY_ALT)))
        c = fold_prefixed_letter(c);
    return flags | c;
}
