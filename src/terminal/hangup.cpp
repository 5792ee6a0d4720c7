#include "terminal/hangup.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/editor_state.hpp"
#include "terminal/tty.hpp"

namespace {

// Beside the buffer's file, or in the current directory for a buffer without one.
std::string base_name(const Buffer* bp) {
    if (bp->file_name[0]) return std::string(bp->file_name) + ".save";
    return "tarnel.save";
}

// An earlier emergency file is never overwritten: ".save", then ".save1",
// ".save2", ... up to this many tries.
constexpr int MAX_SAVE_NUMBER = 999;

class Writer {
public:
    explicit Writer(int fd) : fd_(fd) { block_.reserve(BLOCK); }
    void add(const char* text, size_t length) {
        while (length > 0) {
            size_t room = BLOCK - block_.size();
            size_t part = length < room ? length : room;
            block_.insert(block_.end(), text, text + part);
            text += part;
            length -= part;
            if (block_.size() == BLOCK) drain();
        }
    }
    bool finish() {
        drain();
        return ok_;
    }

private:
    static constexpr size_t BLOCK = 65536;
    void drain() {
        size_t done = 0;
        while (ok_ && done < block_.size()) {
            ssize_t n = write(fd_, block_.data() + done, block_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok_ = false;
            else done += static_cast<size_t>(n);
        }
        block_.clear();
    }
    int fd_;
    bool ok_ = true;
    std::vector<char> block_;
};

void add_chain(Writer& out, const Line* lp, const Line* end) {
    for (; lp && lp != end; lp = lp->next) {
        out.add(lp->text(), static_cast<size_t>(lp->used));
        out.add("\n", 1);
    }
}

}  // namespace

void on_hangup_signal(int signal_number) { editor.terminal.hangup_signal = signal_number; }

void install_hangup_handlers() {
    struct sigaction action {};
    action.sa_handler = on_hangup_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a waiting read returns EINTR and the reader acts on the flag.
    action.sa_flags = 0;
    for (int sig : {SIGHUP, SIGTERM}) {
        // A signal ignored when the editor started (nohup) stays ignored.
        struct sigaction previous {};
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

std::string emergency_save(const Buffer* bp) {
    std::string base = base_name(bp);
    for (int number = 0; number <= MAX_SAVE_NUMBER; ++number) {
        std::string name = number == 0 ? base : base + std::to_string(number);
        // Created exclusively and private to the user: the text may be confidential
        // (an enciphered buffer is held deciphered).
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return "";
        }
        Writer out(fd);
        add_chain(out, bp->narrow_top, nullptr);
        add_chain(out, bp->header->next, bp->header);
        add_chain(out, bp->narrow_bottom, nullptr);
        bool written = out.finish();
        if (close(fd) != 0) written = false;
        if (!written) return "";
        return name;
    }
    return "";
}

int emergency_save_all() {
    int failures = 0;
    for (const Buffer* bp = buffer_list; bp; bp = bp->next) {
        // The invisible buffers are the editor's own listings and procedures.
        if (!(bp->flags & BUFFER_CHANGED) || (bp->flags & BUFFER_INVISIBLE) || !bp->header) continue;
        if (emergency_save(bp).empty()) ++failures;
    }
    return failures;
}

void hang_up() {
    emergency_save_all();
    // The terminal may still be there (SIGTERM): give it back its modes. Nothing
    // is written to it, since after a hang-up a write could block or fail.
    if (editor.terminal.tty_is_open) {
        termios saved;
        std::memcpy(&saved, editor.terminal.saved_modes.bytes, sizeof saved);
        tcsetattr(editor.terminal.input_fd, TCSANOW, &saved);
    }
    _exit(HANGUP_EXIT_STATUS);
}
