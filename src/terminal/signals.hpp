// The editor's signals. Every handler only records its signal and writes one
// byte to a wake-up pipe, so that a reader waiting for input returns at once;
// the main flow acts on the records (tty.cpp).
#pragma once

// Installs the handlers: window-size changes, the stop and continue signals, and
// the hang-up signals (hangup.hpp). Safe to call again.
void install_signal_handlers();

void on_window_size_signal(int);

// The read end of the wake-up pipe (-1 before the handlers are installed) and
// the routine that empties it once the records have been looked at.
int wake_up_fd();
void drain_wake_ups();
// Called by a handler: makes a waiting reader return. Async-signal-safe.
void wake_reader();

// Stops the process as the terminal stop signal does by default, and returns
// when it is continued; a process group with no shell to continue it, or a
// process that ignores the stop signal, is not stopped at all.
void stop_process();
