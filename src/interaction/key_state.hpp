// Mutable state of key input.
#pragma once
#include "base/key_code.hpp"

struct KeyState {
    // One key handed back by the pop-up listing, so that the key that ended it is not lost.
    KeyCode pushed_back_key = 0;
    int pushed_back_full = 0;
    // $lastkey: the last key that came from the terminal or the push-back slot.
    KeyCode lastkey = 0;
};
