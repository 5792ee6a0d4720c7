#include "terminal/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/editor_state.hpp"
#include "terminal/hangup.hpp"

namespace {

TerminalState& state() { return editor.terminal; }

// Kept outside the editor state: a handler may fire while the state is being
// reset, and the pipe lives as long as the process.
int wake_pipe[2] = {-1, -1};

void open_wake_pipe() {
    if (wake_pipe[0] >= 0) return;
    if (pipe(wake_pipe) != 0) return;
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, O_NONBLOCK);  // a full pipe already wakes the reader
        fcntl(fd, F_SETFD, FD_CLOEXEC);  // shell commands do not inherit it
    }
}

void on_stop_signal(int) {
    editor.terminal.stop_requested = 1;
    wake_reader();
}

void on_continue_signal(int) {
    editor.terminal.continued = 1;
    wake_reader();
}

bool ignored(int sig) {
    struct sigaction current {};
    return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

}  // namespace

void wake_reader() {
    int saved = errno;
    if (wake_pipe[1] >= 0) {
        char byte = 0;
        ssize_t written = write(wake_pipe[1], &byte, 1);
        (void)written;
    }
    errno = saved;
}

int wake_up_fd() { return wake_pipe[0]; }

void drain_wake_ups() {
    char bytes[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

void on_window_size_signal(int) {
    // sigaction keeps the handler installed after it fires.
    editor.terminal.window_size_changed = 1;
    wake_reader();
}

void install_signal_handlers() {
    open_wake_pipe();
    // Other system calls are restarted; the wake-up pipe ends a waiting read.
    install(SIGWINCH, on_window_size_signal, SA_RESTART);
    // A stop from outside is acted on like suspend-tarnel: the terminal is given
    // back before the process stops.
    // A stop signal ignored when the editor started stays ignored: whoever
    // started it does not want it stopped.
    if (!ignored(SIGTSTP)) install(SIGTSTP, on_stop_signal, SA_RESTART);
    install(SIGCONT, on_continue_signal, SA_RESTART);
    install_hangup_handlers();
}

void stop_process() {
    TerminalState& s = state();
    if (s.stop_process) {
        s.stop_process();
        return;
    }
    if (ignored(SIGTSTP)) return;
    struct sigaction previous {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &previous);
    kill(getpid(), SIGTSTP);  // stopped here until continued
    sigaction(SIGTSTP, &previous, nullptr);
    s.stop_requested = 0;
}
