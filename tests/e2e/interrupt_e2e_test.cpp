// Stopping long work on a real terminal: the abort key typed during a command
// repeated a hundred million times stops it, and a hang-up in the middle of it
// saves the text as it stands.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::read_file;

class InterruptE2E : public scenario::Scenario {
protected:
    // Starts a newline repeated a hundred million times and leaves it working a while.
    void start_huge_repeat() {
        pty::Options o;
#if !defined(__SANITIZE_ADDRESS__)
        // Should the command not stop, it cannot take the machine. The address
        // sanitizer reserves more address space than this at start.
        o.address_space_limit = 1L << 30;
#endif
        start({}, o);
        s->send(meta("99999999") + "\r");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
};

TEST_F(InterruptE2E, TheAbortKeyStopsAHugelyRepeatedCommand) {
    start_huge_repeat();
    // The user sees the editor busy and presses the abort key.
    ASSERT_TRUE(type_until(ctrl('g'), [&] { return message_is("[Aborted]"); })) << s->dump();
    EXPECT_EQ(mode_row()[1], '*') << s->dump();  // the lines made before it stay
    EXPECT_TRUE(s->running());
}

TEST_F(InterruptE2E, AHangUpDuringAHugelyRepeatedCommandSavesTheTextAsItStands) {
    start_huge_repeat();
    ASSERT_EQ(::kill(s->pid(), SIGHUP), 0);
    auto e = s->wait_exit(5000);
    ASSERT_TRUE(e) << "the editor kept running after the hang-up";
    EXPECT_TRUE(e->exited && e->code == 2);
    std::string saved = path("tarnel.save");
    ASSERT_TRUE(std::filesystem::exists(saved));
    // Saved between two line breaks: nothing but whole empty lines, and many.
    std::string text = read_file(saved);
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(text.find_first_not_of('\n'), std::string::npos);
}

}  // namespace
