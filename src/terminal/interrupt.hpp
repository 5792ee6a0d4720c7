// Stopping long work: loops that can run for long (search, replace, repeated
// commands, fill, reading a file) ask between their steps whether to stop.
#pragma once
#include "base/editor_state.hpp"

// Calls between clock readings, and the least time between two looks at the
// keyboard: a step costs a decrement, and the keyboard is asked at most fifty
// times a second, which a user does not notice.
constexpr int INTERRUPT_STEPS = 1024;
constexpr long INTERRUPT_POLL_MS = 20;

bool poll_interrupt();

// True when the abort key has been typed ahead: "[Aborted]" is then shown and
// the caller stops, its text consistent, and returns ABORT. Keys typed before
// it are kept, in order, for the key reader. A pending hang-up runs the
// emergency save and ends the editor from here, a point where the caller's
// text is consistent.
//
// work is what the caller's step is worth in cheap steps: a step that copies a
// long line counts its bytes, so that the keyboard is asked as often in time.
inline bool interrupted(long work = 1) {
    TerminalState& t = editor.terminal;
    t.interrupt_countdown -= work < INTERRUPT_STEPS ? static_cast<int>(work) : INTERRUPT_STEPS;
    if (t.interrupt_countdown > 0 && !t.hangup_signal) return false;
    return poll_interrupt();
}

// The next key from the terminal: first those interrupted() kept.
KeyCode next_terminal_key();
// Whether interrupted() has kept keys not yet read.
bool keys_kept();
