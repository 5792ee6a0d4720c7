// Mutable state of file input and output and the cipher.
#pragma once
#include <cstddef>
#include <cstdint>

// A block of a file as read, and the offsets of the line feeds in it, in order.
struct ReadBlock {
    char* bytes = nullptr;
    uint16_t* feeds = nullptr;  // a block holds no more than 64 KiB
    size_t length = 0;  // 0: the end of the file, or a failure
    int feed_count = 0;
    int error_number = 0;  // the failed read's reason, or 0
};

struct ReadAhead;

struct FileState {
    // The one file open at a time, written through io_block and read through
    // own_block or a read-ahead thread's blocks, in large blocks.
    int descriptor = -1;
    int writing = 0;
    int stream_error = 0;  // set by a failed read(2) or write(2); reported per line
    int error_number = 0;  // the system's reason for the last failure, 0 when it gave none
    char* io_block = nullptr;
    size_t block_start = 0;  // reading: next unread byte; writing: unused
    size_t block_end = 0;    // reading: bytes in the block; writing: bytes waiting
    int block_at_end = 0;    // reading: read(2) has reported the end of the file
    // Reading: the block being taken apart (null until the first is read),
    // own_block or one a read-ahead thread filled; next_feed indexes its first
    // feed not yet taken.
    ReadBlock* block = nullptr;
    ReadBlock own_block;
    int next_feed = 0;
    ReadAhead* read_ahead = nullptr;
    long bytes_written = 0;
    // What a failed write must take back: a file it created is removed, an
    // append is cut back to the length the file had when it was opened.
    int created_file = 0;
    int appending = 0;
    long length_before = 0;
    unsigned long identity_device = 0;  // the file being written, to tell it from
    unsigned long identity_inode = 0;   //   whatever may later stand under its name
    char refusal[96] = "";     // why the last file_open_read found the file unreadable
    unsigned read_mode = 0;    // permission bits of the file last opened for reading
    long writeback_start = 0;  // bytes before this have been handed to the disk
    int early_writeback = 0;

    char* line_text = nullptr;    // the line last read, NUL after it; valid until the next read
    char* line_buffer = nullptr;  // holds a line that does not end inside one read block
    int line_capacity = 0;
    int file_at_eof = 0;

    int crypt_active = 0;
    int32_t crypt_accumulator = 0;
    int32_t crypt_counter = 0;

    // Test hooks: a read or write fails once this many more bytes have passed
    // (-1: never), lines longer than line_length_limit are refused, and the next
    // N temporary-file creations fail.
    long failing_read_after = -1;
    long line_length_limit = 0x7ffffffe;  // longest line held, so its NUL fits a 32-bit size
    long failing_write_after = -1;
    int failing_temporary_creates = 0;
};

// Closes the open file and frees the block and line buffers.
void file_release_buffers();
