#include "terminal/tty.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/status.hpp"
#include "terminal/hangup.hpp"
#include "terminal/interrupt.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/mouse_reports.hpp"
#include "terminal/shell_folder.hpp"

static_assert(sizeof(termios) <= sizeof(TtyModes::bytes), "TtyModes too small for termios");

namespace {

TerminalState& state() { return editor.terminal; }

termios load(const TtyModes& modes) {
    termios t;
    std::memcpy(&t, modes.bytes, sizeof t);
    return t;
}

void store(TtyModes& modes, const termios& t) { std::memcpy(modes.bytes, &t, sizeof t); }

// What a failed read means: 0 to return (a size change is pending), -1 to try
// again, and anything else ends the editor as a hang-up.
int after_failed_read() {
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Input left non-blocking by another program: wait for it rather than spin.
        pollfd p{state().input_fd, POLLIN, 0};
        poll(&p, 1, -1);
        return -1;
    }
    if (errno == EINTR) {
        if (state().hangup_signal) hang_up();
        if (state().window_size_changed) return 0;
        return -1;
    }
    hang_up();
}

}  // namespace

int tty_open() {
    TerminalState& s = state();
    std::strcpy(s.os_name, "UNIX");
    // Opened twice without a close, the modes found now are the raw ones: the
    // modes saved the first time stay the ones to restore.
    if (!s.tty_is_open) {
        termios found;
        if (tcgetattr(s.input_fd, &found) != 0) {
            std::perror("Cannot tcgetattr");
            return -1;
        }
        store(s.saved_modes, found);
    }
    termios raw = load(s.saved_modes);
    raw.c_iflag &= ~(INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    raw.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VLNEXT] = _POSIX_VDISABLE;
    store(s.raw_modes, raw);
    if (tcsetattr(s.input_fd, TCSANOW, &raw) != 0) {
        std::perror("Cannot tcsetattr");
        return -1;
    }
    s.tty_is_open = true;
    return 0;
}

bool tty_newline_returns() {
    termios raw = load(state().raw_modes);
    return (raw.c_oflag & OPOST) && (raw.c_oflag & ONLCR);
}

int tty_close() {
    TerminalState& s = state();
    if (s.init_string[0]) {
        ssize_t ignored = write(s.output_fd, s.init_string, std::strlen(s.init_string));
        (void)ignored;
    }
    if (!s.tty_is_open) return 0;
    s.tty_is_open = false;
    termios saved = load(s.saved_modes);
    if (tcsetattr(s.input_fd, TCSANOW, &saved) != 0) {
        std::perror("Cannot tcsetattr");
        return -1;
    }
    return 0;
}

// Raw mode keeps VMIN 1 and VTIME 0 throughout: the half-second limit of the
// timed read is kept by poll() instead of by switching the tty to VMIN 0 and
// VTIME 5, because a zero-byte read must mean end of file (the terminal has gone)
// and never a time-out.
int read_byte() {
    for (;;) {
        if (state().hangup_signal) hang_up();
        unsigned char c;
        ssize_t n = read(state().input_fd, &c, 1);
        if (n == 1) return c;
        if (n == 0) hang_up();  // end of file: the terminal has gone away
        int result = after_failed_read();
        if (result >= 0) return result;
    }
}

int read_byte_timed() {
    for (;;) {
        if (state().hangup_signal) hang_up();
        pollfd p{state().input_fd, POLLIN, 0};
        int ready = poll(&p, 1, 500);
        if (ready == 0) return TIMED_OUT;
        if (ready < 0) {
            int result = after_failed_read();
            if (result >= 0) return result;
            continue;
        }
        unsigned char c;
        ssize_t n = read(state().input_fd, &c, 1);
        if (n == 1) return c;
        if (n == 0) hang_up();
        if (errno == EAGAIN || errno == EWOULDBLOCK) continue;  // poll again, time limit kept
        int result = after_failed_read();
        if (result >= 0) return result;
    }
}

int typeahead() { return keys_kept() ? 1 : unread_typeahead(); }

int unread_typeahead() {
    if (!key_queue_empty()) return 1;
    if (state().typeahead_probe) return state().typeahead_probe();
    int waiting = 0;
    if (ioctl(state().input_fd, FIONREAD, &waiting) != 0) return 0;
    return waiting;
}

void on_window_size_signal(int) {
    // sigaction keeps the handler installed after it fires.
    editor.terminal.window_size_changed = 1;
}

void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_window_size_signal;
    sigemptyset(&action.sa_mask);
    // Restarted reads: a size change waits for the next key, like every other
    // change, and is applied at the top of the edit loop.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    install_hangup_handlers();
}

int run_system_command(const char* command) {
    term->move(term->rows, 0);
    term->flush();
    term->keypad_close();
    set_mouse_reporting(false);
    term->bracketed_paste(false);
    tty_close();
    int result = std::system(command);
    int status = result == 0 ? TRUE : FALSE;
    screen_garbled = 1;
    // The command's output has left the cursor where the editor cannot know.
    editor.message.cursor_row = editor.message.cursor_column = CURSOR_UNKNOWN;
    term->keypad_open();
    term->bracketed_paste(true);
    if (tty_open() != 0) {
        std::fputs("** Error reopening terminal device **\n", stdout);
        std::fflush(stdout);
        remove_shell_folder();
        std::exit(1);
    }
    set_mouse_reporting(true);
    return status;
}

const char* clock_string() {
    char* text = state().clock_text;
    std::time_t now = std::time(nullptr);
    if (!ctime_r(&now, text)) {
        text[0] = '\0';
        return text;
    }
    if (char* end = std::strchr(text, '\n')) *end = '\0';
    return text;
}

const char* clock_hours_minutes() {
    // The calendar form is "Www Mmm dd hh:mm:ss yyyy": hours and minutes start at 11.
    const char* now = clock_string();
    char* clock = state().clock_hours;
    clock[0] = '\0';
    if (now && std::strlen(now) >= 16) {
        std::memcpy(clock, now + 11, 5);
        clock[5] = '\0';
    }
    return clock;
}
