// Signals in unit tests: delivering one to the waiting thread, and putting the
// process's handlers back afterwards.
#pragma once
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

// After 100 ms sends sig to the calling thread, and after another gap_us writes
// the bytes to fd.
inline std::thread signal_then_write(int sig, int fd, const char* bytes, useconds_t gap_us) {
    pthread_t waiter = pthread_self();
    return std::thread([=] {
        usleep(100000);
        pthread_kill(waiter, sig);
        usleep(gap_us);
        ssize_t written = write(fd, bytes, std::strlen(bytes));
        (void)written;
    });
}

// The handlers install_signal_handlers sets, back to their defaults.
inline void restore_default_signals() {
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT, SIGHUP, SIGTERM, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
}
