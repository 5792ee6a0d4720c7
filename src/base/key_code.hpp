// Key codes: the character in the low byte, flags above it; their printable text form.
#pragma once
#include <cstdint>

using KeyCode = int32_t;

constexpr KeyCode KEY_CTRL = 0x0100;
constexpr KeyCode KEY_META = 0x0200;
constexpr KeyCode KEY_CTLX = 0x0400;
constexpr KeyCode KEY_SPECIAL = 0x0800;
constexpr KeyCode KEY_MOUSE = 0x1000;
constexpr KeyCode KEY_SHIFT = 0x2000;
constexpr KeyCode KEY_ALT = 0x4000;
// A bracketed paste, its text held by the terminal state. No key carries this
// bit, so no binding can name it; the low byte is printable so that the
// control-key folding leaves it alone.
constexpr KeyCode KEY_PASTE = 0x8000 | 'P';

// The C0 controls and DEL.
inline bool is_control_byte(int c) { return (c >= 0x00 && c <= 0x1F) || c == 0x7F; }
// A control byte as the terminal delivers it becomes KEY_CTRL and its letter.
inline KeyCode fold_control_key(KeyCode c) { return is_control_byte(c & 0xFF) ? (c ^ 0x40) | KEY_CTRL : c; }

// The plain character of a key, and the canonical key of a character.
int key_to_char(KeyCode key);
KeyCode char_to_key(int c);

// The printable name of a key; out holds at least 16 bytes.
void key_to_text(KeyCode key, char* out);
// The key a printable name stands for; never fails.
KeyCode text_to_key(const char* text);

// Adds a prefix to a key, upper-casing a lower-case letter.
KeyCode add_key_prefix(KeyCode key, KeyCode prefix);
