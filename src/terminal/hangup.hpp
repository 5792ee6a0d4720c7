// Losing the terminal: when the keyboard side reaches end of file or fails, or
// SIGHUP, SIGTERM, SIGINT or SIGQUIT arrives, every changed buffer is written to
// an emergency file and the editor ends with HANGUP_EXIT_STATUS.
#pragma once
#include <string>

// Distinct from the ordinary exit statuses (0, and 1 for start-up failures) so a
// caller can tell that the session was cut off, and whether text was lost.
constexpr int HANGUP_EXIT_STATUS = 2;       // every changed buffer was saved
constexpr int HANGUP_LOSS_EXIT_STATUS = 3;  // a changed buffer could not be saved anywhere

// Saves the changed buffers, adding one line per buffer to report; returns the
// number that could not be saved. The layer that knows buffers and files
// installs it in editor.terminal.emergency_saver.
using EmergencySaver = int (*)(std::string& report);

// The handlers only record the signal; the byte readers act on it.
void install_hangup_handlers();
void on_hangup_signal(int signal_number);

// Saves every changed buffer, restores the tty if it can, reports each
// emergency file on standard error and ends the process.
[[noreturn]] void hang_up();
