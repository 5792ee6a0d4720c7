#include "files/read_ahead.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "text/allocator.hpp"

namespace {

// Blocks in the ring: enough that the lines of one are made while the next are read.
constexpr int RING_BLOCKS = 8;

}  // namespace

struct ReadAhead {
    int descriptor = -1;
    ReadBlock ring[RING_BLOCKS];
    std::mutex lock;
    std::condition_variable changed;
    long filled = 0;    // blocks the thread has filled
    long released = 0;  // blocks the reader of the lines is done with
    long taken = 0;     // blocks handed out
    bool stopping = false;
    std::thread thread;
};

namespace {

void run_reader(ReadAhead* reader) {
    for (long k = 0;; ++k) {
        {
            std::unique_lock<std::mutex> held(reader->lock);
            reader->changed.wait(held, [&] { return reader->stopping || k - reader->released < RING_BLOCKS; });
            if (reader->stopping) return;
        }
        ReadBlock& block = reader->ring[k % RING_BLOCKS];
        fill_read_block(reader->descriptor, block);
        {
            std::lock_guard<std::mutex> held(reader->lock);
            reader->filled = k + 1;
        }
        reader->changed.notify_all();
        if (block.length == 0) return;
    }
}

// Records the offsets of the line feeds in bytes[0, length), in order; the count.
int find_feeds(const char* bytes, size_t length, uint16_t* feeds) {
    int count = 0;
    size_t at = 0;
#ifdef __SSE2__
    // Sixty-four bytes a step into one mask: a line of a few dozen bytes costs
    // a bit scan, where a search per line would cost a call.
    const __m128i feed = _mm_set1_epi8('\n');
    for (; at + 64 <= length; at += 64) {
        auto mask_of = [&](size_t k) {
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + k));
            return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feed))));
        };
        uint64_t mask = mask_of(0) | mask_of(16) << 16 | mask_of(32) << 32 | mask_of(48) << 48;
        for (; mask; mask &= mask - 1) feeds[count++] = static_cast<uint16_t>(at + __builtin_ctzll(mask));
    }
#endif
    for (; at < length; ++at)
        if (bytes[at] == '\n') feeds[count++] = static_cast<uint16_t>(at);
    return count;
}

}  // namespace

void fill_read_block(int descriptor, ReadBlock& block) {
    ssize_t n;
    do n = ::read(descriptor, block.bytes, IO_BLOCK_SIZE);
    while (n < 0 && errno == EINTR);
    block.length = n > 0 ? static_cast<size_t>(n) : 0;
    block.error_number = n < 0 ? errno : 0;
    block.feed_count = find_feeds(block.bytes, block.length, block.feeds);
}

bool make_read_block(ReadBlock& block) {
    block.bytes = static_cast<char*>(allocate(IO_BLOCK_SIZE));
    block.feeds = static_cast<uint16_t*>(allocate(IO_BLOCK_SIZE * sizeof(uint16_t)));
    block.length = 0;
    block.feed_count = 0;
    if (block.bytes && block.feeds) return true;
    free_read_block(block);
    return false;
}

void free_read_block(ReadBlock& block) {
    std::free(block.bytes);
    std::free(block.feeds);
    block = ReadBlock{};
}

ReadAhead* read_ahead_start(int descriptor) {
    auto* reader = new (std::nothrow) ReadAhead;
    if (!reader) return nullptr;
    reader->descriptor = descriptor;
    bool made = true;
    for (ReadBlock& block : reader->ring) made = made && make_read_block(block);
    // The thread starts with every signal blocked: they stay the editor's.
    sigset_t all, before;
    sigfillset(&all);
    if (made) {
        pthread_sigmask(SIG_BLOCK, &all, &before);
        try {
            reader->thread = std::thread(run_reader, reader);
        } catch (const std::system_error&) {
            made = false;  // no thread to be had: the caller reads in turn
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (made) return reader;
    for (ReadBlock& block : reader->ring) free_read_block(block);
    delete reader;
    return nullptr;
}

ReadBlock& read_ahead_next(ReadAhead* reader) {
    {
        std::unique_lock<std::mutex> held(reader->lock);
        reader->released = reader->taken;
        reader->changed.notify_all();
        reader->changed.wait(held, [&] { return reader->filled > reader->taken; });
    }
    return reader->ring[reader->taken++ % RING_BLOCKS];
}

void read_ahead_stop(ReadAhead* reader) {
    {
        std::lock_guard<std::mutex> held(reader->lock);
        reader->stopping = true;
    }
    reader->changed.notify_all();
    reader->thread.join();
    for (ReadBlock& block : reader->ring) free_read_block(block);
    delete reader;
}
