// A small terminal program that the pty harness is tested against. It reports
// what it finds (size, environment, working directory, controlling tty), then
// reads its input in raw mode and prints every byte in hex, reports each window
// size change, and ends on 'q' with the status given by --status.
//
//   --keypad          switch the terminal to application cursor and keypad modes
//   --status N        exit status for 'q'
//   --hold            ignore termination, and never end by itself
//   --flood           write without pause forever
//
// On end of input (the terminal went away) it writes "probe.hangup" into its
// working directory and ends with status 7.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t size_changed = 0;

void on_winch(int) { size_changed = 1; }

void say(const std::string& s) {
    std::string line = s + "\r\n";
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(1, line.data() + done, line.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

std::string size_text() {
    struct winsize ws {};
    ioctl(0, TIOCGWINSZ, &ws);
    return std::to_string(ws.ws_row) + " " + std::to_string(ws.ws_col);
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    bool keypad = false, hold = false, flood = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keypad") keypad = true;
        else if (a == "--hold") hold = true;
        else if (a == "--flood") flood = true;
        else if (a == "--status" && i + 1 < argc) status = std::atoi(argv[++i]);
    }

    struct sigaction sa {};
    sa.sa_handler = on_winch;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, nullptr);  // no SA_RESTART: poll returns at once
    // Without its terminal the probe must see the end of its input, not die of
    // the hang-up signal.
    signal(SIGHUP, SIG_IGN);
    if (hold) signal(SIGTERM, SIG_IGN);

    struct termios raw {};
    tcgetattr(0, &raw);
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);

    char cwd[4096] = "?";
    if (!getcwd(cwd, sizeof cwd)) std::strcpy(cwd, "?");
    const char* term = std::getenv("TERM");
    const char* home = std::getenv("HOME");
    const char* lines = std::getenv("LINES");
    int tty = open("/dev/tty", O_RDWR);
    say("probe " + size_text());
    say(std::string("TERM=") + (term ? term : "-") + " HOME=" + (home ? home : "-") +
        " LINES=" + (lines ? lines : "-"));
    say(std::string("cwd=") + cwd);
    say(std::string("controlling tty: ") + (tty >= 0 ? "yes" : "no"));
    say("plain \x1b[7mREVERSED\x1b[m plain");
    if (keypad) say("\x1b[?1h\x1b=keypad on");
    say("ready");

    if (flood)
        for (unsigned long n = 0;; ++n) say("flood " + std::to_string(n));

    for (;;) {
        if (size_changed) {
            size_changed = 0;
            say("size " + size_text());
        }
        struct pollfd p { 0, POLLIN, 0 };
        if (poll(&p, 1, -1) < 0) continue;  // EINTR: a size change
        unsigned char c;
        ssize_t n = read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (hold) {
                for (;;) pause();
            }
            FILE* f = std::fopen("probe.hangup", "w");
            if (f) {
                std::fputs("input ended\n", f);
                std::fclose(f);
            }
            return 7;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", c);
        say(std::string("key ") + hex);
        if (c == 'q') return status;
    }
}
