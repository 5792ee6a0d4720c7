// Losing the terminal: when the keyboard side reaches end of file or fails, or
// SIGHUP, SIGTERM, SIGINT or SIGQUIT arrives, every changed buffer is written to an emergency file
// and the editor ends with HANGUP_EXIT_STATUS.
#pragma once
#include <string>

struct Buffer;

// Distinct from the ordinary exit statuses (0, and 1 for start-up failures) so a
// caller can tell that the session was cut off.
constexpr int HANGUP_EXIT_STATUS = 2;

// The handlers only record the signal; the byte readers act on it.
void install_hangup_handlers();
void on_hangup_signal(int signal_number);

// Saves every changed buffer, restores the tty if it can and ends the process.
[[noreturn]] void hang_up();

// Writes one buffer's whole text (hidden narrowed parts included) to a new file
// beside its file; returns the name used, or an empty string when no file could
// be made.
std::string emergency_save(const Buffer* bp);
// Saves every changed visible buffer; returns the number that could not be saved.
int emergency_save_all();
