// Mutable state of the keyboard macro: one recording of raw key codes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum MacroMode { MACRO_STOP = 0, MACRO_PLAY = 1, MACRO_RECORD = 2 };

constexpr int MACRO_SLOTS = 4096;

struct KeyboardMacroState {
    MacroMode macro_mode = MACRO_STOP;
    // Codes as the terminal delivered them; the last slot is never written.
    int16_t macro_keys[MACRO_SLOTS] = {};
    int macro_cursor = 0;  // next slot to record into, or next code to play
    int macro_end = 0;     // one past the last recorded code
    int macro_repeat = 0;  // playback passes still to run, the current one included
    // The texts of the pastes recorded (KEY_PASTE codes), in order, and the
    // next one a playing pass gives back.
    std::vector<std::string> pasted_texts;
    size_t next_paste = 0;
};
