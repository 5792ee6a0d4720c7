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

// One input byte, waiting as long as needed; 0 when the wait is broken while a
// window-size change is pending. A terminal that has gone away ends the editor
// through the hang-up path (hangup.hpp).
int read_byte();
// One input byte, or TIMED_OUT when none arrives within half a second.
int read_byte_timed();
// Non-zero when input is waiting: queued keys or bytes the tty holds.
int typeahead();
// typeahead without the keys interrupted() has already read and kept.
int unread_typeahead();

void on_window_size_signal(int);
// Installs the window-size handler and the hang-up handlers (SIGHUP, SIGTERM).
void install_signal_handlers();
// The terminal window's lines and columns; false when the size cannot be read
// or is below 4 lines or 3 columns.
bool read_window_size(int& rows, int& columns);

// Runs a command with the system's command interpreter, the terminal handed back
// to cooked mode meanwhile; TRUE when it reports status 0.
int run_system_command(const char* command);

// The local time as the 24 characters of the calendar form ("Tue Dec 22 05:00:28 2026").
const char* clock_string();
// The clock's hours and minutes, "hh:mm".
const char* clock_hours_minutes();

