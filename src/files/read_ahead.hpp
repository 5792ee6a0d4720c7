// Reading a file in blocks with the places of their line feeds; a large file
// is read on a thread of its own, a few blocks ahead of the lines being made.
#pragma once
#include <cstddef>
#include <cstdint>

#include "files/file_io.hpp"
#include "files/file_state.hpp"

static_assert(IO_BLOCK_SIZE <= 1 << 16, "a block's feed offsets are 16 bits");

// Room a feeds array needs beyond one entry a byte: the scan writes a little
// past the feeds it finds.
constexpr size_t FEED_SLACK = 2;
// Records the offsets of the line feeds in bytes[0, length), in order, into
// feeds (room for length + FEED_SLACK); the count. Uses the widest compares
// the processor has.
int find_feeds(const char* bytes, size_t length, uint16_t* feeds);
// The same with the compares every processor of the kind has.
int find_feeds_plain(const char* bytes, size_t length, uint16_t* feeds);

// Reads the next block from descriptor's offset into block, up to IO_BLOCK_SIZE,
// and finds its line feeds. length 0 marks the end of the file or a failure
// (error_number then holds the system's reason).
void fill_read_block(int descriptor, ReadBlock& block);

// Allocates a block of IO_BLOCK_SIZE bytes and room for its feeds; false when memory is short.
bool make_read_block(ReadBlock& block);
void free_read_block(ReadBlock& block);

// Starts reading descriptor from its offset on another thread: null when no
// thread or memory can be had, and the caller then reads the blocks itself.
// The thread touches nothing but the descriptor and its own blocks; it takes
// no signals.
ReadAhead* read_ahead_start(int descriptor);
// The next block in the file's order, waited for; it stays the caller's, and
// unchanged, until the next call. Not called again after a block of length 0.
ReadBlock& read_ahead_next(ReadAhead* reader);
// Stops the thread, waits for it and frees its blocks.
void read_ahead_stop(ReadAhead* reader);
