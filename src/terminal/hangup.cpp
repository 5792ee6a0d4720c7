#include "terminal/hangup.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"
#include "terminal/mouse_reports.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty.hpp"

void on_hangup_signal(int signal_number) {
    editor.terminal.hangup_signal = signal_number;
    wake_reader();
}

void install_hangup_handlers() {
    struct sigaction action {};
    action.sa_handler = on_hangup_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a write blocked on a terminal that has gone returns, and the
    // writer gives up on the flag; a waiting read is woken through the wake-up pipe.
    action.sa_flags = 0;
    // An interrupt or quit from outside (the keys send none in raw mode) ends the
    // editor as a termination does, never without the emergency save.
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        // A signal ignored when the editor started (nohup) stays ignored.
        struct sigaction previous {};
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void hang_up() {
    std::string report;
    int lost = editor.terminal.emergency_saver ? editor.terminal.emergency_saver(report) : 0;
    remove_shell_folder();
    // The terminal may still be there (SIGTERM): the cursor goes to the message
    // line, as at an ordinary exit, and the tty gets back its modes. After a
    // hang-up (or the end of input) nothing is sent to it but the report.
    int signal_number = editor.terminal.hangup_signal;
    if (editor.terminal.tty_is_open && signal_number && signal_number != SIGHUP && term) {
        term->move(term->rows, 0);
        term->erase_eol();
        term->flush();
        set_mouse_reporting(false);
    }
    if (editor.terminal.tty_is_open) {
        termios saved;
        std::memcpy(&saved, editor.terminal.saved_modes.bytes, sizeof saved);
        tcsetattr(editor.terminal.input_fd, TCSANOW, &saved);
    }
    for (size_t done = 0; done < report.size();) {
        ssize_t n = write(STDERR_FILENO, report.data() + done, report.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    _exit(lost ? HANGUP_LOSS_EXIT_STATUS : HANGUP_EXIT_STATUS);
}
