// Key codes: reading keys at three levels, and their printable text form.
#pragma once
#include "terminal/key_code.hpp"

// The next key from the push-back slot or the terminal, as the terminal delivered it.
KeyCode read_raw_key();
// One complete key: the extended form unpacked and control characters folded.
KeyCode read_key();
// read_key with one meta or ^X prefix resolved through the bindings.
KeyCode read_prefixed_key();
// Hands a key back so that the next read_raw_key returns it.
void push_back_key(KeyCode key);

// The plain character of a key, and the canonical key of a character.
int key_to_char(KeyCode key);
KeyCode char_to_key(int c);

// The printable name of a key; out holds at least 16 bytes.
void key_to_text(KeyCode key, char* out);
// The key a printable name stands for; never fails.
KeyCode text_to_key(const char* text);

// Adds a prefix to a key, upper-casing a lower-case letter.
KeyCode add_key_prefix(KeyCode key, KeyCode prefix);

// Echoes a character in visible form on the message line; returns the columns used.
int echochar(int c);
