/*
 * Starts a program on a pseudo-terminal and keeps a libvterm screen in step with what it writes.
 * The waiting calls drive everything: they pump, which reads the master side and feeds the bytes
 * to the emulator, so the screen only advances while a caller waits or a blocked send drains
 * output. Answers and key encodings from the emulator collect in replies_ and go back to the child
 * through send. Once the child is reaped, its status stays in exit_ and its pid is not signalled
 * again.
 */
#include "pty_harness.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace pty {

namespace {

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

std::string make_temporary_directory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnel-e2e-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, terminated copy. On failure the
    // empty result makes start() refuse to run.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

// Appends one code point in one to four bytes: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
// 0xA9.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Adds log_path to a sanitizer's option string, keeping what the caller set.
std::string with_log_path(const char* inherited, const std::string& path) {
    std::string value = inherited ? inherited : "";
    // Options are separated by ':', so an inherited "a=1" becomes "a=1:log_path=..." and an empty
    // value gets no leading colon.
    if (!value.empty()) value += ':';
    return value + "log_path=" + path;
}

}  // namespace

// Keeping the low five bits makes upper and lower case give the same control byte.
std::string ctrl(char c) { return std::string(1, char(c & 0x1F)); }

std::string meta(std::string_view keys) { return std::string(ESC) + std::string(keys); }

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

const char* tarnel_binary() {
#ifdef TARNEL_BINARY
    return TARNEL_BINARY;
#else
    return "";
#endif
}

Session::Session(std::string program, Options options)
    : program_(std::move(program)), options_(std::move(options)),
      rows_(options_.rows), columns_(options_.columns) {
    dir_ = make_temporary_directory();
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, options_.utf8);
    // The emulator hands its outgoing bytes to this callback, with the session as user pointer.
    // That is one reason a session cannot be copied.
    vterm_output_set_callback(vt_, &Session::on_output, this);
    vts_ = vterm_obtain_screen(vt_);
    // Without this, a program's switch to the alternate screen would not get a separate buffer.
    vterm_screen_enable_altscreen(vts_, 1);
    vterm_screen_reset(vts_, 1);
}

Session::~Session() {
    // The child goes first, so that it is no longer writing into the directory when that is
    // removed. The error code keeps a failed removal from throwing out of the destructor.
    kill_child();
    if (master_ >= 0) ::close(master_);
    if (vt_) vterm_free(vt_);
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

void Session::on_output(const char* s, size_t len, void* user) {
    // This runs inside libvterm calls, so it only stores the bytes. Sending from here could pump
    // and feed output, entering the emulator again before it has returned.
    static_cast<Session*>(user)->replies_.append(s, len);
}

bool Session::start() {
    // A session starts one child at most: pid_ stays set even after that child has ended.
    if (dir_.empty() || pid_ > 0) return false;

    std::map<std::string, std::string> env;
    const char* path = std::getenv("PATH");
    env["PATH"] = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    env["TERM"] = "xterm";
    env["HOME"] = dir_;
    env["SHELL"] = "/bin/sh";
    // Sanitizer reports go to files in the session directory, not onto the screen.
    env["ASAN_OPTIONS"] = with_log_path(std::getenv("ASAN_OPTIONS"), dir_ + "/asan");
    env["UBSAN_OPTIONS"] = with_log_path(std::getenv("UBSAN_OPTIONS"), dir_ + "/ubsan");
    // Removal comes before the additions, so a variable named in both unset and env ends up set.
    // The sanitizer options can be replaced in the same way.
    for (const auto& name : options_.unset) env.erase(name);
    for (const auto& [name, value] : options_.env) env[name] = value;

    // Everything the child needs is built before the fork.
    std::vector<std::string> env_text;
    for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only when env_text is complete, since a growing vector may move its
    // strings. The same holds for arg_text below.
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_text{program_};
    arg_text.insert(arg_text.end(), options_.args.begin(), options_.args.end());
    std::vector<char*> argv;
    for (auto& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string cwd = options_.cwd.empty() ? dir_ : options_.cwd;

    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(columns_);
    // The user's own group, looked up before the fork.
    gid_t group = 0;
    if (options_.user >= 0) {
        const passwd* entry = getpwuid(static_cast<uid_t>(options_.user));
        // A user id without a password entry uses the same number as its group.
        group = entry ? entry->pw_gid : static_cast<gid_t>(options_.user);
    }
    int master = -1;
    // forkpty gives the child the slave side as controlling terminal and standard streams, already
    // at the right size, so the program can read its dimensions at once.
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return false;
    if (pid == 0) {
        // The child: default signal handling, then the program.
        sigset_t none;
        // The signal mask and ignored signals survive execve, so whatever the test runner blocked
        // or ignored would otherwise reach the program.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCHLD})
            signal(sig, SIG_DFL);
        if (options_.address_space_limit > 0) {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options_.address_space_limit);
            setrlimit(RLIMIT_AS, &limit);
        }
        if (options_.file_size_limit > 0) {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options_.file_size_limit);
            setrlimit(RLIMIT_FSIZE, &limit);
            // An ignored signal stays ignored across execve, so an oversized write returns EFBIG
            // instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
        }
        // The user id must change last: once root is given up, the process may no longer change
        // its groups.
        if (options_.user >= 0 && (setgroups(0, nullptr) != 0 || setgid(group) != 0 ||
                                   setuid(static_cast<uid_t>(options_.user)) != 0)) {
            std::fprintf(stderr, "cannot become user %d: %s\r\n", options_.user, std::strerror(errno));
            // _exit skips the exit handlers and stream buffers copied from the parent. The message
            // went to the pty, so it shows up on the emulated screen.
            _exit(126);
        }
        if (chdir(cwd.c_str()) != 0) {
            std::fprintf(stderr, "cannot enter %s: %s\r\n", cwd.c_str(), std::strerror(errno));
            _exit(126);
        }
        execve(program_.c_str(), argv.data(), envp.data());
        std::fprintf(stderr, "cannot run %s: %s\r\n", program_.c_str(), std::strerror(errno));
        _exit(127);
    }
    pid_ = pid;
    master_ = master;
    // Other sessions' children must not hold this master open.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Non-blocking access lets pump read until nothing is left, and lets send drain output when
    // the input side is full.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    int limit = options_.start_limit_ms;
    // Waiting for a first byte keeps the silence before the program draws from counting as quiet.
    // Each of the two waits has the full limit to itself.
    if (!wait_for([this] { return bytes_received_ > 0 || output_ended_; }, limit)) return false;
    return wait_quiet(150, limit);
}

void Session::feed(const char* bytes, size_t n) {
    bytes_received_ += static_cast<long>(n);
    received_.append(bytes, n);
    vterm_input_write(vt_, bytes, n);
    vterm_screen_flush_damage(vts_);
    // Answers go out with each block, because a program that queries the terminal may be waiting
    // for one before it draws more.
    flush_replies();
}

void Session::flush_replies() {
    if (replies_.empty() || master_ < 0) return;
    std::string pending;
    // replies_ is emptied before sending, since send may pump, feed and arrive here again; the
    // same bytes would then go out twice.
    pending.swap(replies_);
    send(pending);
}

bool Session::pump(int timeout_ms) {
    if (master_ < 0 || output_ended_) {
        // Sleeping for the timeout keeps loops that call pump, such as wait_exit, from spinning
        // when there is nothing left to read.
        if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return false;
    }
    struct pollfd p { master_, POLLIN, 0 };
    int r = poll(&p, 1, timeout_ms);
    // A timeout and an interrupted poll look the same to the caller: no bytes arrived, and its own
    // clock decides whether to go on.
    if (r <= 0) return false;
    bool got = false;
    char buf[4096];
    // Reading stops after a few blocks or a few milliseconds (the emulator is slow
    // at scrolling), so that endless output cannot hold the caller past its limit.
    auto begin = Clock::now();
    for (int reads = 0; reads < 16 && elapsed_ms(begin) < 20; ++reads) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            feed(buf, static_cast<size_t>(n));
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // 0 or EIO: every slave descriptor is closed, the child has gone.
        output_ended_ = true;
        break;
    }
    return got;
}

void Session::send(std::string_view bytes) {
    if (master_ < 0) return;
    auto begin = Clock::now();
    // A child that never reads holds the caller for about five seconds; the bytes still unsent are
    // then given up.
    while (!bytes.empty() && elapsed_ms(begin) < 5000) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            // A write may take only part of the bytes, so the rest stays in the view for the next
            // round.
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The child is not reading; keep draining its output so it can go on.
            pump(10);
        } else {
            return;
        }
    }
}

std::string Session::key_bytes(Key key) {
    // Older answers are sent first so that replies_ holds just this key's encoding when it is
    // taken below. The bytes are returned, not sent, which lets a caller join them with others.
    flush_replies();
    VTermKey k = VTERM_KEY_NONE;
    switch (key) {
        case Key::Up: k = VTERM_KEY_UP; break;
        case Key::Down: k = VTERM_KEY_DOWN; break;
        case Key::Left: k = VTERM_KEY_LEFT; break;
        case Key::Right: k = VTERM_KEY_RIGHT; break;
        case Key::Home: k = VTERM_KEY_HOME; break;
        case Key::End: k = VTERM_KEY_END; break;
        case Key::PageUp: k = VTERM_KEY_PAGEUP; break;
        case Key::PageDown: k = VTERM_KEY_PAGEDOWN; break;
        case Key::Insert: k = VTERM_KEY_INS; break;
        case Key::Delete: k = VTERM_KEY_DEL; break;
    }
    // The emulator picks the encoding from the modes the program's output has set, so that output
    // must have been pumped before the key is made.
    vterm_keyboard_key(vt_, k, VTERM_MOD_NONE);
    std::string bytes;
    bytes.swap(replies_);
    return bytes;
}

void Session::press(Key key) { send(key_bytes(key)); }

void Session::press_function(int n) {
    flush_replies();
    // F13 to F24 are the shifted F1 to F12, as xterm sends them.
    if (n > 12)
        vterm_keyboard_key(vt_, VTermKey(VTERM_KEY_FUNCTION(n - 12)), VTERM_MOD_SHIFT);
    else
        vterm_keyboard_key(vt_, VTermKey(VTERM_KEY_FUNCTION(n)), VTERM_MOD_NONE);
    flush_replies();
}

bool Session::wait_quiet(int quiet_ms, int limit_ms) {
    auto begin = Clock::now();
    // Two clocks run: last restarts whenever bytes arrive, begin never does. With 150 ms of quiet
    // wanted, output at 100 ms moves the earliest success to 250 ms, while steady output ends at
    // the limit with false.
    auto last = Clock::now();
    for (;;) {
        if (output_ended_ || master_ < 0) return true;
        long quiet_left = quiet_ms - elapsed_ms(last);
        if (quiet_left <= 0) return true;
        long limit_left = limit_ms - elapsed_ms(begin);
        if (limit_left <= 0) return false;
        // Polling for the shorter of the two remaining times wakes the loop exactly when either
        // one can run out.
        if (pump(static_cast<int>(std::min(quiet_left, limit_left)))) last = Clock::now();
    }
}

bool Session::wait_for(const std::function<bool()>& cond, int limit_ms) {
    auto begin = Clock::now();
    for (;;) {
        // The condition is tested before the clock, so it is checked at least once even with a
        // limit of 0, and once more after the last pump.
        if (cond()) return true;
        long left = limit_ms - elapsed_ms(begin);
        if (left <= 0) return false;
        if (output_ended_ || master_ < 0) {
            // Nothing more can arrive; only the child's state can still change.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10L)));
            // Called for its side effect: it reaps a child that has ended and records its status.
            running();
            continue;
        }
        // The short poll makes the condition run again at least about every 20 ms, so it may also
        // depend on things that bring no output, such as a file appearing.
        pump(static_cast<int>(std::min(left, 20L)));
    }
}

bool Session::wait_for_text(std::string_view text, int limit_ms) {
    return wait_for([&] { return screen_contains(text); }, limit_ms);
}

std::string Session::row(int r) const {
    std::string out;
    for (int c = 0; c < columns_; ++c) out += cell(r, c);
    return out;
}

std::string Session::cell(int r, int c) const {
    VTermScreenCell cell;
    // A cell never written holds no character and reads as a blank, as does a position outside the
    // screen.
    if (!vterm_screen_get_cell(vts_, VTermPos{r, c}, &cell) || cell.chars[0] == 0) return " ";
    if (cell.chars[0] == uint32_t(-1)) return "";  // right of a wide character
    std::string out;
    // A cell can hold a base character followed by combining ones; they are joined into one
    // string.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) append_utf8(out, cell.chars[i]);
    return out;
}

std::string Session::reverse_mask(int r) const {
    std::string out;
    for (int c = 0; c < columns_; ++c) {
        VTermScreenCell cell;
        bool reverse = vterm_screen_get_cell(vts_, VTermPos{r, c}, &cell) && cell.attrs.reverse;
        out += reverse ? '#' : ' ';
    }
    return out;
}

namespace {

// Gives -1 for the terminal's default colour, the palette index for an indexed one and -2 for a
// direct RGB colour, which has no index.
int colour_index(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

}  // namespace

int Session::foreground(int r, int c) const {
    VTermScreenCell cell;
    return vterm_screen_get_cell(vts_, VTermPos{r, c}, &cell) ? colour_index(cell.fg, true) : -1;
}

int Session::background(int r, int c) const {
    VTermScreenCell cell;
    return vterm_screen_get_cell(vts_, VTermPos{r, c}, &cell) ? colour_index(cell.bg, false) : -1;
}

std::vector<std::string> Session::screen() const {
    std::vector<std::string> rows;
    for (int r = 0; r < rows_; ++r) rows.push_back(row(r));
    return rows;
}

// Each row is searched by itself, so text that runs over the end of a row is not found.
bool Session::screen_contains(std::string_view text) const {
    for (int r = 0; r < rows_; ++r)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

int Session::cursor_row() const {
    VTermPos pos;
    // The cursor belongs to libvterm's state layer, not to the screen layer the cells are read
    // from.
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int Session::cursor_column() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

std::string Session::dump() const {
    std::ostringstream out;
    out << "screen " << rows_ << "x" << columns_ << ", cursor at row " << cursor_row()
        << " column " << cursor_column() << ":\n";
    for (int r = 0; r < rows_; ++r) out << '|' << row(r) << "|\n";
    return out.str();
}

void Session::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // The emulator changes size before the child hears of it, so what the child redraws lands on a
    // grid of the new size.
    vterm_set_size(vt_, rows, columns);
    vterm_screen_flush_damage(vts_);
    if (master_ >= 0) {
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // The kernel signals only on a real change of size; this one is sent even when the size is the
    // same. A reaped child is skipped, as its pid may belong to another process by now.
    if (pid_ > 0 && !exit_) ::kill(pid_, SIGWINCH);
}

void Session::close_master() {
    if (master_ >= 0) ::close(master_);
    // With -1 here, send does nothing, pump only sleeps and wait_quiet returns true at once.
    master_ = -1;
}

bool Session::running() {
    // waitpid can deliver a child's status only once, so after that the answer comes from exit_.
    if (pid_ <= 0 || exit_) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // If waitpid fails, the defaults are stored: neither exited nor signaled, with code -1.
    ExitStatus e;
    if (r == pid_) {
        e.exited = WIFEXITED(status);
        e.code = e.exited ? WEXITSTATUS(status) : -1;
        e.signaled = WIFSIGNALED(status);
        e.signal = e.signaled ? WTERMSIG(status) : 0;
    }
    exit_ = e;
    return false;
}

std::optional<ExitStatus> Session::wait_exit(int limit_ms) {
    auto begin = Clock::now();
    while (running()) {
        if (elapsed_ms(begin) >= limit_ms) return std::nullopt;
        pump(10);  // keeps the child from blocking on a full pty while it ends
    }
    // Empty when no child was ever started, as running() is then false from the beginning.
    return exit_;
}

void Session::kill_child() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL takes effect a little later, so running() is polled until it has reaped the child,
    // for at most five seconds.
    auto begin = Clock::now();
    while (running() && elapsed_ms(begin) < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string Session::sanitizer_reports() const {
    std::string out;
    if (dir_.empty()) return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string name = entry.path().filename().string();
        // The sanitizers add a dot and the process id to log_path, giving names such as
        // "asan.1234". rfind from position 0 matches only at the start of the name.
        if (name.rfind("asan.", 0) != 0 && name.rfind("ubsan.", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out += "== " + name + " ==\n" + text.str();
    }
    return out;
}

}  // namespace pty
