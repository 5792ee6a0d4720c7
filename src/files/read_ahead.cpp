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

#ifdef __x86_64__
#include <immintrin.h>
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

// Appends at plus the place of every set bit of mask to feeds[count...]; the new count.
[[gnu::always_inline]] inline int append_feeds(uint64_t mask, size_t at, uint16_t* feeds, int count) {
    static_assert(FEED_SLACK >= 2);
    uint16_t* out = feeds + count;
    count += __builtin_popcountll(mask);
    // The first two are written whatever the mask holds: most 64-byte steps of
    // text have no more feeds than that, and a loop as long as the step's feeds
    // would be mispredicted nearly every step. With no bit left, the top bit
    // stands in so that the count of trailing zeros is defined; such an entry
    // lies past the count and is never read.
    constexpr uint64_t TOP = uint64_t{1} << 63;
    for (int k = 0; k < 2; ++k, mask &= mask - 1) out[k] = static_cast<uint16_t>(at + __builtin_ctzll(mask | TOP));
    for (out += 2; mask; mask &= mask - 1) *out++ = static_cast<uint16_t>(at + __builtin_ctzll(mask));
    return count;
}

// Records the offsets of the line feeds in bytes[0, length), in order; the
// count. mask_at gives the feeds of 64 bytes as bits, lowest first.
template <uint64_t (*mask_at)(const char*)>
[[gnu::always_inline]] inline int find_feeds_with(const char* bytes, size_t length, uint16_t* feeds) {
    int count = 0;
    size_t at = 0;
    for (; at + 64 <= length; at += 64) count = append_feeds(mask_at(bytes + at), at, feeds, count);
    for (; at < length; ++at)
        if (bytes[at] == '\n') feeds[count++] = static_cast<uint16_t>(at);
    return count;
}

#ifdef __x86_64__
[[gnu::always_inline]] inline uint64_t feed_mask_sse2(const char* bytes) {
    const __m128i feed = _mm_set1_epi8('\n');
    auto mask_of = [&](int k) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feed))));
    };
    return mask_of(0) | mask_of(16) << 16 | mask_of(32) << 32 | mask_of(48) << 48;
}

[[gnu::target("avx2,bmi,popcnt")]] inline uint64_t feed_mask_avx2(const char* bytes) {
    const __m256i feed = _mm256_set1_epi8('\n');
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, feed))) |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, feed)))} << 32;
}

// find_feeds_with 32-byte compares and a bit count, for processors that have
// them: half the time of the plain scan.
[[gnu::target("avx2,bmi,popcnt")]] int find_feeds_avx2(const char* bytes, size_t length, uint16_t* feeds) {
    return find_feeds_with<feed_mask_avx2>(bytes, length, feeds);
}
#else
uint64_t feed_mask_bytes(const char* bytes) {
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) mask |= uint64_t{bytes[k] == '\n'} << k;
    return mask;
}
#endif

}  // namespace

#ifdef __x86_64__
int find_feeds_plain(const char* bytes, size_t length, uint16_t* feeds) {
    return find_feeds_with<feed_mask_sse2>(bytes, length, feeds);
}

int find_feeds(const char* bytes, size_t length, uint16_t* feeds) {
    static const bool avx2 =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    return avx2 ? find_feeds_avx2(bytes, length, feeds) : find_feeds_plain(bytes, length, feeds);
}
#else
int find_feeds_plain(const char* bytes, size_t length, uint16_t* feeds) {
    return find_feeds_with<feed_mask_bytes>(bytes, length, feeds);
}

int find_feeds(const char* bytes, size_t length, uint16_t* feeds) { return find_feeds_plain(bytes, length, feeds); }
#endif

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
    block.feeds = static_cast<uint16_t*>(allocate((IO_BLOCK_SIZE + FEED_SLACK) * sizeof(uint16_t)));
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
