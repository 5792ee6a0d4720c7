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
#include "terminal/signals.hpp"

static_assert(sizeof(termios) <= sizeof(TtyModes::bytes), "TtyModes too small for termios");

namespace {

TerminalState& state() { return editor.terminal; }

termios load(const TtyModes& modes) {
    termios t;
    std::memcpy(&t, modes.bytes, sizeof t);
    return t;
}

void store(TtyModes& modes, const termios& t) { std::memcpy(modes.bytes, &t, sizeof t); }

bool interruption_pending() {
    const TerminalState& s = state();
    return s.window_size_changed || s.stop_requested || s.continued;
}

// Waits until the tty has input, for at most timeout_ms (-1: no limit); false on
// a time-out. Signals are acted on as they arrive: a hang-up ends the editor, and
// a size change, a stop or a continue goes to the interruption handler, after
// which the wait starts again with its whole limit, so that an escape sequence
// broken by a resize is still read as one key.
bool wait_for_input(int timeout_ms) {
    TerminalState& s = state();
    for (;;) {
        if (s.hangup_signal) hang_up();
        if (interruption_pending() && s.interruption_handler) s.interruption_handler();
        pollfd waits[2] = {{s.input_fd, POLLIN, 0}, {wake_up_fd(), POLLIN, 0}};
        int ready = poll(waits, wake_up_fd() >= 0 ? 2 : 1, timeout_ms);
        if (ready == 0) return false;
        if (ready < 0) {
            if (errno == EINTR) continue;
            hang_up();
        }
        if (waits[1].revents) {
            drain_wake_ups();
            continue;
        }
        if (waits[0].revents) return true;  // input, or an end or error that the read reports
    }
}

// One byte once the tty reports input; -1 when there was none after all (input
// left non-blocking by another program, or a signal): the caller waits again.
int read_ready_byte() {
    unsigned char c;
    ssize_t n = read(state().input_fd, &c, 1);
    if (n == 1) return c;
    if (n == 0) hang_up();  // end of file: the terminal has gone away
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return -1;
    hang_up();
}

// ESCDELAY in milliseconds, the variable terminal programs share; anything that
// is not a plain number up to a minute keeps the default.
int escape_delay_from_environment() {
    const char* text = std::getenv("ESCDELAY");
    if (!text || !*text) return DEFAULT_ESCAPE_DELAY_MS;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 60000) return DEFAULT_ESCAPE_DELAY_MS;
    return static_cast<int>(value);
}

}  // namespace

int tty_open() {
    TerminalState& s = state();
    std::strcpy(s.os_name, "UNIX");
    s.escape_delay_ms = escape_delay_from_environment();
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

// Raw mode keeps VMIN 1 and VTIME 0 throughout: the limit of the timed read is
// kept by poll() instead of by switching the tty to VMIN 0 and a VTIME, because a
// zero-byte read must mean end of file (the terminal has gone) and never a
// time-out, and because poll() also wakes for the signals.
int read_byte() {
    for (;;) {
        wait_for_input(-1);
        int c = read_ready_byte();
        if (c >= 0) return c;
    }
}

int read_byte_within(int milliseconds) {
    for (;;) {
        if (!wait_for_input(milliseconds)) return TIMED_OUT;
        int c = read_ready_byte();
        if (c >= 0) return c;
    }
}

int read_byte_timed() { return read_byte_within(state().escape_delay_ms); }

void wait_for_usable_size() {
    TerminalState& s = state();
    bool cleared = false;
    for (;;) {
        winsize size{};
        if (ioctl(s.input_fd, TIOCGWINSZ, &size) != 0) return;
        if (size.ws_row == 0 || size.ws_col == 0) return;  // the tty does not know its size
        if (size.ws_row >= MIN_LINES && size.ws_col >= MIN_COLUMNS) return;
        if (s.hangup_signal) hang_up();
        if (wake_up_fd() < 0) return;  // no signal could end the wait
        if (!cleared && term) {
            term->erase_eop();
            term->flush();
            cleared = true;
        }
        pollfd wake{wake_up_fd(), POLLIN, 0};
        poll(&wake, 1, -1);
        drain_wake_ups();
        if (s.stop_requested) stop_process();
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

int run_system_command(const char* command) {
    term->move(term->rows, 0);
    term->flush();
    term->keypad_close();
    set_mouse_reporting(false);
    term->bracketed_paste(false);
    term->settle_modes();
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
        hang_up();  // the changed buffers are saved before the editor ends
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
