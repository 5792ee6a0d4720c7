// The operating-system side of the terminal: raw mode, byte input with and
// without a time limit, type-ahead, window-size changes, handing the terminal to
// a shell command, the clock and the redraw commands.
#pragma once
#include <csignal>

#include "base/editor_state.hpp"

// Set by the window-size signal; the edit loop applies the change when it is set.
inline volatile std::sig_atomic_t& window_size_changed = editor.terminal.window_size_changed;

// Saves the tty's modes and enters raw mode; 0, or -1 after printing the system error.
int tty_open();
// Writes the initialisation string and restores the saved modes; 0 or -1.
int tty_close();
// Whether, in raw mode, a line feed written reaches the terminal as CR LF.
bool tty_newline_returns();

// One input byte, waiting as long as needed. While waiting, a size change, a stop
// or a continue is handed to the interruption handler (terminal_state.hpp) and
// the wait goes on, so no signal ever arrives as a byte; a hang-up signal or a
// terminal that has gone away ends the editor through the hang-up path (hangup.hpp).
int read_byte();
// One input byte, or TIMED_OUT when none arrives within the escape delay
// ($ESCDELAY milliseconds, read when the tty is opened).
int read_byte_timed();
// One input byte, or TIMED_OUT when none arrives within the milliseconds given.
int read_byte_within(int milliseconds);
// How long a bracketed paste may pause before it counts as ended.
constexpr int PASTE_SILENCE_MS = 1000;
// Non-zero when input is waiting: queued keys or bytes the tty holds.
int typeahead();
// typeahead without the keys interrupted() has already read and kept.
int unread_typeahead();

// The smallest terminal the editor draws in, as the start-up check has it.
constexpr int MIN_LINES = 4;
constexpr int MIN_COLUMNS = 3;

// The terminal window's lines and columns; false when the size cannot be read
// or is below MIN_LINES or MIN_COLUMNS.
bool read_window_size(int& rows, int& columns);
// Returns once the tty is big enough to draw in or reports no size; until then
// the screen is left blank and keys stay unread. A hang-up meanwhile ends the
// editor with the emergency save.
void wait_for_usable_size();

// Runs a command with the system's command interpreter, the terminal handed back
// to cooked mode meanwhile; TRUE when it reports status 0.
int run_system_command(const char* command);

// The local time as the 24 characters of the calendar form ("Tue Dec 22 05:00:28 2026").
const char* clock_string();
// The clock's hours and minutes, "hh:mm".
const char* clock_hours_minutes();

