// Reading keys at three levels, and echoing them.
#pragma once
#include "base/key_code.hpp"

// The next key from the push-back slot or the terminal, as the terminal delivered it.
KeyCode read_raw_key();
// One complete key: the extended form unpacked and control characters folded.
KeyCode read_key();
// read_key with one meta or ^X prefix resolved through the bindings.
KeyCode read_prefixed_key();
// Hands a key back so that the next read_raw_key returns it.
void push_back_key(KeyCode key);

// Echoes a character in visible form on the message line; returns the columns used.
int echochar(int c);
