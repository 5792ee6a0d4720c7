#include "files/file_io.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "files/crypt.hpp"
#include "files/read_ahead.hpp"
#include "text/allocator.hpp"

namespace {

constexpr int FIRST_LINE_CAPACITY = 128;
constexpr long WRITEBACK_STEP = 8L << 20;

FileState& fs() { return editor.files; }

// A test hook standing in for a failing disk: true once the byte budget is spent.
bool injected_failure(long& budget, size_t bytes) {
    if (budget < 0) return false;
    if (static_cast<long>(bytes) <= budget) {
        budget -= static_cast<long>(bytes);
        return false;
    }
    budget = 0;
    return true;
}

// Remembers the reason errno gives for the failure in hand.
void note_failure() { fs().error_number = errno; }

// A message of this layer with the system's reason after it.
void report(const char* text) {
    if (fs().error_number) message_write("%s: %s", text, std::strerror(fs().error_number));
    else message_write("%s", text);
}

void stop_read_ahead() {
    if (fs().read_ahead) read_ahead_stop(fs().read_ahead);
    fs().read_ahead = nullptr;
    fs().block = nullptr;
}

int open_descriptor(int descriptor, int writing) {
    stop_read_ahead();
    bool made = writing ? fs().io_block || (fs().io_block = static_cast<char*>(allocate(IO_BLOCK_SIZE)))
                        : fs().own_block.bytes || make_read_block(fs().own_block);
    if (!made) {
        ::close(descriptor);
        return FILE_NO_MEMORY;
    }
    fs().descriptor = descriptor;
    fs().writing = writing;
    fs().stream_error = 0;
    fs().block_start = fs().block_end = 0;
    fs().block_at_end = 0;
    fs().bytes_written = fs().writeback_start = 0;
    fs().early_writeback = 0;
    fs().created_file = fs().appending = 0;
    struct stat info {};
    ::fstat(descriptor, &info);
    fs().identity_device = info.st_dev;
    fs().identity_inode = info.st_ino;
    fs().length_before = info.st_size;
    return FILE_OK;
}

// Clears O_NONBLOCK once the open has not waited: the transfer itself blocks as usual.
void make_blocking(int descriptor) {
    int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

// Closes the descriptor and frees the blocks without writing what is waiting.
bool release_stream() {
    stop_read_ahead();
    std::free(fs().line_buffer);
    fs().line_buffer = nullptr;
    fs().line_capacity = 0;
    if (fs().descriptor < 0) return true;
    bool closed = ::close(fs().descriptor) == 0;
    if (!closed) note_failure();
    fs().descriptor = -1;
    fs().writing = 0;
    std::free(fs().io_block);
    fs().io_block = nullptr;
    free_read_block(fs().own_block);
    return closed;
}

void refuse(const char* reason) { std::snprintf(fs().refusal, sizeof fs().refusal, "%s", reason); }

// Sends the waiting bytes; on failure the stream's error indicator is set.
bool write_out() {
    size_t done = 0;
    while (done < fs().block_end) {
        size_t n = fs().block_end - done;
        ssize_t written = injected_failure(fs().failing_write_after, n)
                              ? (errno = ENOSPC, -1)
                              : ::write(fs().descriptor, fs().io_block + done, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fs().error_number = written < 0 ? errno : 0;
            fs().stream_error = 1;
            fs().block_end = 0;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    fs().block_end = 0;
    fs().bytes_written += static_cast<long>(done);
    // A file that will be flushed to disk anyway starts its write-back while
    // the rest is still being written, so the final flush has less to wait for.
    long pending = fs().bytes_written - fs().writeback_start;
    if (fs().early_writeback && pending >= WRITEBACK_STEP) {
        ::sync_file_range(fs().descriptor, fs().writeback_start, pending, SYNC_FILE_RANGE_WRITE);
        fs().writeback_start = fs().bytes_written;
    }
    return true;
}

void put_bytes(const char* bytes, size_t n, bool encipher) {
    while (n > 0) {
        if (fs().block_end == IO_BLOCK_SIZE && !write_out()) return;
        size_t room = IO_BLOCK_SIZE - fs().block_end;
        size_t part = n < room ? n : room;
        char* to = fs().io_block + fs().block_end;
        std::memcpy(to, bytes, part);
        if (encipher) crypt_text(to, static_cast<int>(part));
        fs().block_end += part;
        bytes += part;
        n -= part;
    }
}

// Takes the next block; false at the end of the file or after an error.
// Read, not mapped: a mapped file that another program cuts short while it is
// read would end the editor with SIGBUS.
bool read_block() {
    if (fs().block_at_end) return false;
    // At the stream's first block, a large file gets its thread.
    if (!fs().block && fs().length_before >= READ_AHEAD_FROM) fs().read_ahead = read_ahead_start(fs().descriptor);
    ReadBlock* block = &fs().own_block;
    bool failed = injected_failure(fs().failing_read_after, IO_BLOCK_SIZE);
    if (failed) errno = EIO;
    else if (fs().read_ahead) block = &read_ahead_next(fs().read_ahead);
    else fill_read_block(fs().descriptor, *block);
    if (!failed && block->error_number) errno = block->error_number, failed = true;
    fs().block = block;
    fs().next_feed = 0;
    fs().block_start = 0;
    fs().block_end = failed ? 0 : block->length;
    if (fs().block_end > 0) return true;
    if (failed) fs().stream_error = 1, note_failure();
    fs().block_at_end = 1;
    return false;
}

// Makes room for at least needed bytes plus the NUL, doubling from 128.
bool grow_line_buffer(size_t needed) {
    size_t capacity = static_cast<size_t>(fs().line_capacity);
    if (needed < capacity) return true;
    while (capacity <= needed) capacity *= 2;
    // Never past the longest line held plus its NUL, which still fits the int capacity.
    size_t most = static_cast<size_t>(fs().line_length_limit) + 1;
    if (capacity > most) capacity = most;
    char* grown = static_cast<char*>(reallocate(fs().line_buffer, capacity));
    if (!grown) return false;
    fs().line_buffer = grown;
    fs().line_capacity = static_cast<int>(capacity);
    return true;
}

}  // namespace

int file_failure_number() { return fs().error_number; }

const char* file_failure_reason() { return fs().error_number ? std::strerror(fs().error_number) : ""; }

int file_open_read(const char* path) {
    fs().refusal[0] = '\0';
    fs().error_number = 0;
    // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait.
    int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FILE_NOT_FOUND;
        std::string reason = std::string("Cannot read file: ") + std::strerror(errno);
        refuse(reason.c_str());
        return FILE_ERROR;
    }
    struct stat info {};
    ::fstat(descriptor, &info);
    if (!S_ISREG(info.st_mode)) {
        // Reading a FIFO or a device could wait for ever or never end.
        refuse(S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file");
        ::close(descriptor);
        return FILE_ERROR;
    }
    make_blocking(descriptor);
    if (open_descriptor(descriptor, 0) != FILE_OK) {
        refuse("Cannot read file: out of memory");
        return FILE_ERROR;
    }
    fs().read_mode = info.st_mode & 07777;
    fs().file_at_eof = 0;
    return FILE_OK;
}

const char* file_refusal() { return fs().refusal; }

unsigned file_read_mode() { return fs().read_mode; }

int file_open_write(const char* path, const char* mode, unsigned create_mode) {
    // The "b" that a non-empty $lterm adds to the mode selects binary streams
    // elsewhere; descriptors here never translate bytes, so it needs no flag.
    // O_NONBLOCK: a FIFO without a reader is refused instead of waited for.
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
    int descriptor = -1;
    bool created = false;
    fs().error_number = 0;
    // An existing file is opened as it is (through a link the user made); a
    // missing one is created exclusively, so a link planted under the name,
    // even a dangling one, is never followed into a file elsewhere.
    for (int attempt = 0; attempt < 3 && descriptor < 0; ++attempt) {
        descriptor = ::open(path, flags);
        if (descriptor >= 0 || errno != ENOENT) break;
        descriptor = ::open(path, flags | O_CREAT | O_EXCL, create_mode);
        created = descriptor >= 0;
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) note_failure();
    if (descriptor >= 0) make_blocking(descriptor);
    if (descriptor < 0 || open_descriptor(descriptor, 1) != FILE_OK) {
        report("Cannot open file for writing");
        return FILE_ERROR;
    }
    fs().created_file = created;
    fs().appending = mode[0] == 'a';
    return FILE_OK;
}

int file_create_exclusive(const char* path) {
    fs().error_number = 0;
    if (fs().failing_temporary_creates > 0) {
        --fs().failing_temporary_creates;
        fs().error_number = EACCES;  // as a folder that refuses new names
        return FILE_ERROR;
    }
    int descriptor = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        note_failure();
        return errno == EEXIST ? FILE_NOT_FOUND : FILE_ERROR;
    }
    if (open_descriptor(descriptor, 1) != FILE_OK) return FILE_ERROR;
    fs().created_file = 1;
    fs().early_writeback = 1;  // a temporary file is always flushed before it is used
    return FILE_OK;
}

int file_close() {
    bool ok = true;
    if (fs().descriptor >= 0 && fs().writing && fs().block_end > 0) ok = write_out();
    if (!release_stream()) ok = false;
    if (!ok) {
        report("Error closing file");
        return FILE_ERROR;
    }
    return FILE_OK;
}

int file_flush(int to_disk) {
    if (fs().block_end > 0) write_out();
    if (to_disk && !fs().stream_error && ::fsync(fs().descriptor) != 0) fs().stream_error = 1, note_failure();
    if (fs().stream_error) {
        report("Write I/O error");
        return FILE_ERROR;
    }
    return FILE_OK;
}

void file_give_attributes(unsigned owner, unsigned group, unsigned permissions) {
    // Owner and group first: changing them may clear the set-id permission bits.
    if (::fchown(fs().descriptor, owner, group) != 0 &&
        ::fchown(fs().descriptor, static_cast<uid_t>(-1), group) != 0) {
        // Neither the owner nor the group may be given: the file stays the writer's own.
    }
    ::fchmod(fs().descriptor, permissions & 07777);
}

bool file_is_the_one_written(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_dev == fs().identity_device && info.st_ino == fs().identity_inode;
}

TakenBack file_take_back(const char* path) {
    if (fs().descriptor < 0) return TakenBack::NOTHING;
    TakenBack done = TakenBack::NOTHING;
    if (fs().appending && ::ftruncate(fs().descriptor, fs().length_before) == 0) done = TakenBack::CUT_BACK;
    fs().block_end = 0;
    bool created = fs().created_file;
    release_stream();
    struct stat info {};
    if (created && ::lstat(path, &info) == 0 && file_is_the_one_written(info) && ::unlink(path) == 0)
        done = TakenBack::REMOVED;
    return done;
}

int file_write_line(const char* text, int length) {
    const char* terminator = settings.lterm[0] ? settings.lterm : "\n";
    size_t terminator_length = settings.lterm[0] ? std::strlen(terminator) : 1;
    size_t n = static_cast<size_t>(length);
    if (!fs().crypt_active && fs().block_end + n + terminator_length <= IO_BLOCK_SIZE) {
        // The usual case: line and terminator fit in the block as they are.
        char* to = fs().io_block + fs().block_end;
        std::memcpy(to, text, n);
        std::memcpy(to + n, terminator, terminator_length);
        fs().block_end += n + terminator_length;
    } else {
        put_bytes(text, n, fs().crypt_active);
        put_bytes(terminator, terminator_length, false);
    }
    if (fs().stream_error) {
        report("Write I/O error");
        return FILE_ERROR;
    }
    return FILE_OK;
}

int file_write_bytes(const char* bytes, size_t length) {
    put_bytes(bytes, length, false);
    return fs().stream_error ? FILE_ERROR : FILE_OK;
}

bool file_take_whole_lines(WholeLines* lines) {
    if (fs().crypt_active || fs().block_start == fs().block_end) return false;
    size_t available = fs().block_end - fs().block_start;
    // Where a line of the block could be too long to hold (a limit lowered
    // by a test), file_read_line takes them one by one and refuses it.
    if (available > static_cast<size_t>(fs().line_length_limit)) return false;
    const ReadBlock& block = *fs().block;
    int first = fs().next_feed;
    while (first < block.feed_count && block.feeds[first] < fs().block_start) ++first;
    if (first == block.feed_count) return false;
    *lines = WholeLines{block.bytes, fs().block_start, block.feeds + first, block.feed_count - first};
    fs().next_feed = block.feed_count;
    fs().block_start = block.feeds[block.feed_count - 1] + size_t{1};
    return true;
}

// The line is handed out where it lies: inside the read block when it ends
// there (its line feed becomes the NUL), otherwise gathered in line_buffer.
int file_read_line(int* length) {
    *length = 0;
    if (fs().file_at_eof) return FILE_EOF;
    if (fs().line_buffer && fs().line_capacity > FIRST_LINE_CAPACITY) {
        std::free(fs().line_buffer);
        fs().line_buffer = nullptr;
        fs().line_capacity = 0;
    }

    char* text = nullptr;
    size_t stored = 0;
    bool at_end = false;
    bool gathering = false;
    for (;;) {
        if (fs().block_start == fs().block_end && !read_block()) {
            at_end = true;
            break;
        }
        char* from = fs().block->bytes + fs().block_start;
        size_t available = fs().block_end - fs().block_start;
        char* feed = static_cast<char*>(std::memchr(from, '\n', available));
        size_t run = feed ? static_cast<size_t>(feed - from) : available;
        fs().block_start += run + (feed ? 1 : 0);
        if (stored + run > static_cast<size_t>(fs().line_length_limit)) return FILE_LINE_TOO_LONG;
        if (feed && !gathering) {
            text = from;
            stored = run;
            break;
        }
        if (!gathering) {
            if (!fs().line_buffer) {
                fs().line_buffer = static_cast<char*>(allocate(FIRST_LINE_CAPACITY));
                if (!fs().line_buffer) return FILE_NO_MEMORY;
                fs().line_capacity = FIRST_LINE_CAPACITY;
            }
            gathering = true;
        }
        if (!grow_line_buffer(stored + run)) return FILE_NO_MEMORY;
        std::memcpy(fs().line_buffer + stored, from, run);
        stored += run;
        if (feed) break;
    }
    if (gathering || !text) text = fs().line_buffer;

    stored = line_length_without_returns(text, stored);
    if (at_end) {
        if (fs().stream_error) {
            report("File read error");
            return FILE_ERROR;
        }
        if (stored == 0) return FILE_EOF;
        fs().file_at_eof = 1;
    }
    text[stored] = '\0';
    fs().line_text = text;
    *length = static_cast<int>(stored);
    if (fs().crypt_active) crypt_text(text, *length);
    return FILE_OK;
}

int file_exists(const char* path) {
    int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return 0;
    ::close(descriptor);
    return 1;
}

void file_release_buffers() {
    stop_read_ahead();
    if (fs().descriptor >= 0) ::close(fs().descriptor);
    std::free(fs().line_buffer);
    std::free(fs().io_block);
    free_read_block(fs().own_block);
}
