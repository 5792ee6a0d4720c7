#include "files/emergency_save.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/editor_state.hpp"
#include "files/crypt.hpp"

namespace {

// An earlier emergency file is never overwritten: ".save", then ".save1",
// ".save2", ... up to this many tries in each folder.
constexpr int MAX_SAVE_NUMBER = 999;

// Collects the text in blocks and writes them to the file, enciphering the
// line's bytes (never the line feeds) while a key is in use.
class Writer {
public:
    Writer(int fd, bool encipher) : fd_(fd), encipher_(encipher) { block_.reserve(BLOCK); }
    void add(const char* text, size_t length, bool is_text) {
        while (length > 0) {
            size_t room = BLOCK - block_.size();
            size_t part = length < room ? length : room;
            size_t start = block_.size();
            block_.insert(block_.end(), text, text + part);
            if (encipher_ && is_text) crypt_text(block_.data() + start, static_cast<int>(part));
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
    bool encipher_;
    bool ok_ = true;
    std::vector<char> block_;
};

void add_chain(Writer& out, const Line* lp, const Line* end) {
    for (; lp && lp != end; lp = lp->next) {
        out.add(lp->text(), static_cast<size_t>(lp->used), true);
        out.add("\n", 1, false);
    }
}

// Where the buffer's emergency file may go, in order: each a path prefix to
// which ".save" and the number are added.
std::vector<std::string> candidate_bases(const Buffer* bp) {
    std::string base = bp->file_name[0] ? bp->file_name : "tarnel";
    size_t slash = base.rfind('/');
    std::string leaf = slash == std::string::npos ? base : base.substr(slash + 1);
    std::vector<std::string> bases{base};
    const char* home = std::getenv("HOME");
    if (home && home[0]) bases.push_back(std::string(home) + "/" + leaf);
    // The system temporary folder is the one TMPDIR names, /tmp without it.
    const char* temporary = std::getenv("TMPDIR");
    bases.push_back(std::string(temporary && temporary[0] ? temporary : "/tmp") + "/" + leaf);
    return bases;
}

bool write_text(int fd, const Buffer* bp) {
    // A CRYPT buffer's file holds only enciphered text, and so does its
    // emergency file. Without a key there is nothing to encipher with: the
    // text is written as it is, private to the user, rather than lost.
    bool encipher = (bp->modes & MODE_CRYPT) && bp->crypt_key[0];
    if (encipher) {
        char key[NAME_SIZE];
        std::memcpy(key, bp->crypt_key, sizeof key);
        seed_crypt_with_key(key);
    }
    Writer out(fd, encipher);
    add_chain(out, bp->narrow_top, nullptr);
    add_chain(out, bp->header->next, bp->header);
    add_chain(out, bp->narrow_bottom, nullptr);
    bool written = out.finish();
    if (close(fd) != 0) written = false;
    return written;
}

// One folder's try: the name used, or empty when the folder did not take it.
std::string save_with_base(const Buffer* bp, const std::string& base) {
    for (int number = 0; number <= MAX_SAVE_NUMBER; ++number) {
        std::string name = base + ".save" + (number == 0 ? "" : std::to_string(number));
        // Created exclusively and private to the user: the text may be confidential.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return "";
        }
        if (write_text(fd, bp)) return name;
        // A partial copy (a full disk) is no copy: the next folder is tried.
        unlink(name.c_str());
        return "";
    }
    return "";
}

std::string absolute(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    char here[4096];
    if (!getcwd(here, sizeof here)) return name;
    return std::string(here) + "/" + name;
}

}  // namespace

std::string emergency_save(const Buffer* bp) {
    for (const std::string& base : candidate_bases(bp)) {
        std::string name = save_with_base(bp, base);
        if (!name.empty()) return name;
    }
    return "";
}

int emergency_save_all(std::string& report) {
    int failures = 0;
    for (const Buffer* bp = buffer_list; bp; bp = bp->next) {
        // The invisible buffers are the editor's own listings and procedures.
        if (!(bp->flags & BUFFER_CHANGED) || (bp->flags & BUFFER_INVISIBLE) || !bp->header) continue;
        std::string name = emergency_save(bp);
        if (name.empty()) {
            ++failures;
            report += std::string("tarnel: could not save changed buffer '") + bp->name + "' anywhere\n";
        } else {
            report += std::string("tarnel: saved changed buffer '") + bp->name + "' to " + absolute(name) + "\n";
        }
    }
    return failures;
}
