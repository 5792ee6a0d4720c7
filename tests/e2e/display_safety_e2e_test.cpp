// What reaches the terminal: no byte of a file or of a file name arrives as a
// control code, and a message that scrolls the screen is followed by a full redraw.
#include <filesystem>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;

class DisplaySafetyE2E : public scenario::Scenario {};

TEST_F(DisplaySafetyE2E, TheTerminalsEightBitControlsFromAFileAreShownAsText) {
    // CSI 2 J would clear the screen and OSC 0 set the title, were they sent.
    start_with({{"bytes.txt", "a\x9b" "2Jb\x9d" "0;T\x07" "c\nnext\n"}}, {"bytes.txt"});
    EXPECT_TRUE(row_is(0, "a^!^[2Jb^!^]0;T^Gc")) << s->dump();
    EXPECT_TRUE(row_is(1, "next")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "bytes.txt", "bytes.txt")) << s->dump();
}

TEST_F(DisplaySafetyE2E, AFileNameWithAnEscapeSequenceIsEchoedInCaretForm) {
    start();
    // ESC [ 7 m turns on reverse video, were it sent.
    std::filesystem::create_directory(path("q\x1b[7mdir"));
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f') + "q\t", [&] { return message_is("Find file: q^[[7mdir/"); }))
        << s->dump();
    EXPECT_EQ(pty::trim_right(s->reverse_mask(23)), "") << s->dump();
    ASSERT_TRUE(type_until(ctrl('g'), [&] { return message_is("[Aborted]"); })) << s->dump();
}

TEST_F(DisplaySafetyE2E, AFailedQuickExitLeavesTheScreenWhole) {
    start_with({{"kept.txt", "old\n"}}, {"kept.txt"});
    // A changed "main" without a file name, then a change to the file.
    ASSERT_TRUE(type_until(ctrl('x') + "b", [&] { return message().rfind("Use buffer", 0) == 0; })) << s->dump();
    ASSERT_TRUE(type_until("main\r", [&] { return mode_row() == mode_line('=', false, "", "main"); })) << s->dump();
    ASSERT_TRUE(type_until("draft", [&] { return row_is(0, "draft"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "b", [&] { return message().rfind("Use buffer", 0) == 0; })) << s->dump();
    ASSERT_TRUE(type_until("kept.txt\r", [&] { return row_is(0, "old"); })) << s->dump();
    ASSERT_TRUE(type_until("new ", [&] { return row_is(0, "new old"); })) << s->dump();

    s->send(meta("z"));
    ASSERT_TRUE(s->wait_for([&] { return message_is("No file name"); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(scenario::read_file(path("kept.txt")), "new old\n");
    // The whole screen is the window, its mode line and the message: nothing
    // scrolled, no piece of an earlier message left.
    EXPECT_TRUE(row_is(0, "new old")) << s->dump();
    for (int r = 1; r < 22; ++r) EXPECT_TRUE(row_is(r, "")) << "row " << r << "\n" << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "kept.txt", "kept.txt")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 4)) << s->dump();
}

}  // namespace
