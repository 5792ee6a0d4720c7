// The one-file-at-a-time layer: whole lines in, whole lines out, in large blocks.
#pragma once
#include <cstddef>

constexpr int FILE_OK = 0;
constexpr int FILE_NOT_FOUND = 1;  // cannot be opened for reading (no message)
constexpr int FILE_EOF = 2;
constexpr int FILE_ERROR = 3;      // its message has been shown
constexpr int FILE_NO_MEMORY = 4;

// Files move in blocks of this size: small enough to stay in the processor's cache.
constexpr size_t IO_BLOCK_SIZE = 1 << 16;

int file_open_read(const char* path);
// mode "w" replaces, "a" appends. "Cannot open file for writing" on failure.
int file_open_write(const char* path, const char* mode);
// Creates path exclusively (never an existing name, never through a link) for
// writing with permission bits 0600. FILE_OK, FILE_NOT_FOUND when the name is
// taken, FILE_ERROR (no message) when it cannot be created.
int file_create_exclusive(const char* path);
// Releases the line buffer, writes what is waiting and closes; "Error closing file".
int file_close();
// Writes what is waiting and flushes the file to the disk; "Write I/O error".
int file_sync();
// Writes the bytes (enciphered while crypt_active) and the $lterm terminator.
int file_write_line(const char* text, int length);
// Writes bytes as they are, without a terminator: FILE_OK, or FILE_ERROR (no message).
int file_write_bytes(const char* bytes, size_t length);
// Reads the next line: editor.files.line_text points at it (NUL after it) until
// the next read; trailing CRs are dropped, a final line without a line feed is
// still returned.
int file_read_line(int* length);
// 1 when the file can be opened for reading.
int file_exists(const char* path);
