/*
 * Checks two newline scans against a plain byte-by-byte loop that serves as the reference. Each
 * scan fills a caller's array with 16-bit offsets and returns how many it found, and the two must
 * agree with the loop on the same inputs.
 */
#include "files/read_ahead.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Offsets are narrowed to 16 bits, so inputs must not exceed 65536 bytes or later offsets would
// wrap.
std::vector<uint16_t> feeds_one_by_one(const std::string& bytes) {
    std::vector<uint16_t> feeds;
    for (size_t at = 0; at < bytes.size(); ++at)
        if (bytes[at] == '\n') feeds.push_back(static_cast<uint16_t>(at));
    return feeds;
}

// Both scans give every feed in order, whatever the feeds' places relative to
// the 64-byte steps, with room for no more than the slack beyond one a byte.
TEST(FindFeedsTest, BothScansFindEveryFeedInOrder) {
    std::string every_third;
    for (int i = 0; i < 200; ++i) every_third += i % 3 == 2 ? '\n' : 'x';
    std::string step_edges(256, 'x');
    // Pairs such as 63 and 64 straddle a step boundary; 0 and 255 are the string's first and last
    // bytes.
    for (size_t at : {0, 62, 63, 64, 127, 128, 191, 255}) step_edges[at] = '\n';
    // Three full steps and 63 bytes more: the feeds at 192 and 254 open and close the partial
    // step.
    std::string long_tail(64 * 3 + 63, 'x');
    long_tail.back() = '\n';
    long_tail[64 * 3] = '\n';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no feed", std::string(300, 'a')},
        {"shorter than a step", "a\nb\n\nc"},
        {"feeds at the edges of steps", step_edges},
        {"many feeds in one step", every_third},
        {"feeds in the last, partial step", long_tail},
        {"a whole block of feeds", std::string(IO_BLOCK_SIZE, '\n')},
        {"bytes with the high bit set", std::string(70, '\xff') + "\n" + std::string(70, '\x8a') + "\n"},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> expected = feeds_one_by_one(c.bytes);
        for (auto scan : {find_feeds, find_feeds_plain}) {
            std::vector<uint16_t> feeds(c.bytes.size() + FEED_SLACK);
            int count = scan(c.bytes.data(), c.bytes.size(), feeds.data());
            // Entries past the count are not results, so they are cut off before the comparison.
            feeds.resize(static_cast<size_t>(count));
            EXPECT_EQ(feeds, expected) << c.name << (scan == find_feeds ? "" : ", plain scan");
        }
    }
}

}  // namespace
