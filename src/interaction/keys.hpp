// Reading keys at three levels, and echoing them.
#pragma once
#include "base/key_code.hpp"

// The next key from the push-back slot, the playing keyboard macro or the
// terminal, as the terminal delivered it; recorded while a macro is recorded.
KeyCode read_raw_key();
// Ends keyboard macro recording or playback (the abort key); the recording stays playable.
void stop_keyboard_macro();
// One complete key: the extended form unpacked and control characters folded.
KeyCode read_key();
// read_key with one meta or ^X prefix resolved through the bindings.
KeyCode read_prefixed_key();
// Hands a key back so that the next read_raw_key returns it.
void push_back_key(KeyCode key);

// Echoes a character in visible form on the message line; returns the columns used.
int echochar(int c);
