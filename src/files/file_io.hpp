// The one-file-at-a-time layer: whole lines in, whole lines out, in large blocks.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int FILE_OK = 0;
constexpr int FILE_NOT_FOUND = 1;  // cannot be opened for reading (no message)
constexpr int FILE_EOF = 2;
constexpr int FILE_ERROR = 3;      // its message has been shown
constexpr int FILE_NO_MEMORY = 4;
constexpr int FILE_LINE_TOO_LONG = 5;  // a line longer than a 32-bit size holds
constexpr int FILE_ABORTED = 6;        // the reading was stopped by the user

// Files move in blocks of this size: small enough to stay in the processor's cache.
constexpr size_t IO_BLOCK_SIZE = 1 << 16;
// Files from this size are read ahead on a thread of their own: below it the
// thread would cost more than it saves.
constexpr long READ_AHEAD_FROM = 1L << 20;

struct stat;

// The system's reason for the last failure of this layer ("Permission denied"),
// empty when it gave none. The layer's own messages end with it after ": ".
const char* file_failure_reason();
// The same reason as the system's error number, 0 when it gave none.
int file_failure_number();

// Never waits for a writer or a device: FILE_OK; FILE_NOT_FOUND when nothing has
// the name; FILE_ERROR (no message) when something there cannot be read as a
// text file, file_refusal() telling why ("Is a directory", "Not a regular file",
// "Cannot read file: Permission denied").
int file_open_read(const char* path);
const char* file_refusal();
// Permission bits of the file last opened for reading.
unsigned file_read_mode();
// mode "w" replaces, "a" appends. A missing file is created with create_mode
// (less the umask), never through a symbolic link. "Cannot open file for
// writing" on failure.
int file_open_write(const char* path, const char* mode, unsigned create_mode);
// Creates path exclusively (never an existing name, never through a link) for
// writing with permission bits 0600. FILE_OK, FILE_NOT_FOUND when the name is
// taken, FILE_ERROR (no message) when it cannot be created.
int file_create_exclusive(const char* path);
// Releases the line buffer, writes what is waiting and closes; "Error closing file".
int file_close();
// Writes what is waiting, and with to_disk flushes the file to the disk; "Write I/O error".
int file_flush(int to_disk);
// Gives the file being written its owner, group (where permitted) and permission
// bits through its descriptor, so no other file can receive them.
void file_give_attributes(unsigned owner, unsigned group, unsigned permissions);
// True when info (from lstat) describes the very file being written or last written.
bool file_is_the_one_written(const struct stat& info);
// What file_take_back did with a write that failed.
enum class TakenBack { NOTHING, REMOVED, CUT_BACK };
// Closes a write that failed and undoes what it can: a file it created is
// removed (path, if it still names that file), an append is cut back to the
// length the file had. A file replaced in place stays as it is.
TakenBack file_take_back(const char* path);
// Writes the bytes (enciphered while crypt_active) and the $lterm terminator.
int file_write_line(const char* text, int length);
// Writes bytes as they are, without a terminator: FILE_OK, or FILE_ERROR (no message).
int file_write_bytes(const char* bytes, size_t length);
// Reads the next line: editor.files.line_text points at it (NUL after it) until
// the next read; trailing CRs are dropped, a final line without a line feed is
// still returned.
int file_read_line(int* length);
// Whole lines of the block in hand: the first starts at bytes + start, and
// each ends at the line feed at bytes + feeds[i], the next starting after it.
struct WholeLines {
    const char* bytes;
    size_t start;
    const uint16_t* feeds;
    int count;
};
// The cheap path of bulk loading: the rest of the block already read up to
// and including its last line feed, when it holds one, the text needs no
// deciphering and no line in it can be too long to hold; the stream moves past
// it (file_read_line gives the next line otherwise). Valid until the next read.
// line_length_without_returns gives the length file_read_line would give a
// line, from the bytes before its feed.
bool file_take_whole_lines(WholeLines* lines);
// The length of a line as read, less the carriage returns that end it.
inline size_t line_length_without_returns(const char* text, size_t length) {
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
    return length;
}
// 1 when the file can be opened for reading.
int file_exists(const char* path);
