// The editor under an address-space limit smaller than the file it opens: the
// read stops cleanly with its message, the editor stays usable, and the file on
// disk is never touched.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;

class ResourceLimitsE2E : public scenario::Scenario {};

TEST_F(ResourceLimitsE2E, AFileLargerThanTheAddressSpaceReadsInPartAndStaysIntact) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    constexpr long limit = 96L << 20;
    constexpr long file_size = 128L << 20;
    pty::Options o;
    o.args = {"big.txt"};
    o.address_space_limit = limit;
    s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
    {
        std::ofstream out(path("big.txt"), std::ios::binary);
        std::string line(99, 'x');
        line += '\n';
        for (long written = 0; written < file_size; written += static_cast<long>(line.size())) out << line;
    }
    struct stat before {};
    ASSERT_EQ(stat(path("big.txt").c_str(), &before), 0);

    ASSERT_TRUE(s->start()) << s->dump();
    ASSERT_TRUE(s->wait_for_text("OUT OF MEMORY", 20000)) << s->dump();
    EXPECT_EQ(message().rfind("[OUT OF MEMORY, Read ", 0), 0u) << s->dump();
    // The mode line marks the buffer as holding only part of its file.
    EXPECT_EQ(mode_row().rfind("#=== Tarnel 4.00 () == big.txt == File: big.txt", 0), 0u) << s->dump();
    EXPECT_TRUE(row_is(0, std::string(99, 'x').substr(0, 79) + "$")) << s->dump();

    // Still editing: typed text appears; saving the part over the whole asks
    // first, and no leaves the file alone.
    ASSERT_TRUE(type_until("hello", [&] { return s->row(0).rfind("hello", 0) == 0; })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return s->screen_contains("Truncated file..write it out"); }))
        << s->dump();
    type("n");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('c'), [&] { return s->screen_contains("Modified buffers exist"); }))
        << s->dump();
    s->send("y");
    auto status = s->wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << s->dump();
    EXPECT_TRUE(status->exited);

    struct stat after {};
    ASSERT_EQ(stat(path("big.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

}  // namespace
