// The pty harness against its probe program: what the child finds, the key
// bytes it receives, size changes, exit statuses, a vanished terminal, and the
// limits that keep a misbehaving child from hanging a test.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "pty_harness.hpp"

namespace {

using pty::Key;
using pty::Session;

// The probe prints "key XX" per byte read; the bytes it saw, in order.
std::string keys_seen(const Session& s) {
    std::string seen;
    // A row such as "key 1b" gives the hex digits at columns 4 and 5, so stoi in base 16 yields
    // the byte 0x1b. Rows without the prefix are skipped. Only what is still on the screen counts,
    // so a key sequence under test must be short enough not to scroll its first rows away.
    for (const auto& row : s.screen())
        if (row.rfind("key ", 0) == 0) seen += static_cast<char>(std::stoi(row.substr(4, 2), nullptr, 16));
    return seen;
}

TEST(PtyHarness, ChildSeesTerminalSizeEnvironmentAndDirectory) {
    pty::Options o;
    o.rows = 20;
    o.columns = 70;
    Session s(PTY_PROBE, o);
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    EXPECT_EQ(pty::trim_right(s.row(0)), "probe 20 70");
    // LINES is not passed on: it would override the size the tty reports.
    EXPECT_EQ(pty::trim_right(s.row(1)), "TERM=xterm HOME=" + s.directory() + " LINES=-");
    EXPECT_EQ(pty::trim_right(s.row(2)), "cwd=" + s.directory());
    EXPECT_EQ(pty::trim_right(s.row(3)), "controlling tty: yes");
    EXPECT_EQ(pty::trim_right(s.row(4)), "plain REVERSED plain");
    // The mask is blank where text is plain: six blanks for "plain " and then eight marks for the
    // letters of REVERSED. Trimming drops the blanks of the second "plain".
    EXPECT_EQ(pty::trim_right(s.reverse_mask(4)), "      ########");
    EXPECT_EQ(pty::trim_right(s.reverse_mask(0)), "");
    // The five report rows and the line with "ready" leave the cursor at the start of row 6.
    EXPECT_EQ(s.cursor_row(), 6);
    EXPECT_EQ(s.cursor_column(), 0);
    // Untrimmed, a row keeps its blanks up to the full terminal width.
    EXPECT_EQ(s.row(0).size(), 70u);
}

TEST(PtyHarness, ChosenDirectoryAndEnvironment) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pty-harness-cwd-test";
    // Made before the session starts, since the child is to run in it. A directory left by an
    // earlier run is no error here.
    std::filesystem::create_directories(dir);
    pty::Options o;
    o.cwd = dir.string();
    // A variable set explicitly does reach the child, unlike an inherited LINES, which the test
    // above sees as "-".
    o.env["LINES"] = "12";
    Session s(PTY_PROBE, o);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    EXPECT_TRUE(s.screen_contains("LINES=12")) << s.dump();
    EXPECT_EQ(pty::trim_right(s.row(2)), "cwd=" + dir.string());
    std::filesystem::remove_all(dir);
}

// Each row: the probe's arguments, what is pressed, the bytes the child must read.
struct KeyCase {
    // Starts the probe with --keypad, which changes the bytes expected for the same key: Up is ESC
    // [ A without it and ESC O A with it.
    bool keypad;
    std::function<void(Session&)> press;
    std::string bytes;
};

TEST(PtyHarness, KeysArriveAsXtermSendsThem) {
    // The literal "\x1b" "5x" is split because a hex escape takes every hex digit that follows, so
    // an unsplit one would swallow the 5.
    const KeyCase cases[] = {
        {false, [](Session& s) { s.send(pty::ctrl('x') + pty::ctrl('c')); }, "\x18\x03"},
        {false, [](Session& s) { s.send(pty::meta("5x")); }, "\x1b" "5x"},
        {false, [](Session& s) { s.press(Key::Up); s.press(Key::Left); }, "\x1b[A\x1b[D"},
        {true, [](Session& s) { s.press(Key::Up); s.press(Key::Right); }, "\x1bOA\x1bOC"},
        {true, [](Session& s) { s.press(Key::Home); s.press(Key::End); }, "\x1bOH\x1bOF"},
        {true, [](Session& s) { s.press(Key::PageDown); s.press(Key::Delete); }, "\x1b[6~\x1b[3~"},
        {true, [](Session& s) { s.press_function(1); s.press_function(5); }, "\x1bOP\x1b[15~"},
        {true, [](Session& s) { s.press_function(13); }, "\x1b[1;2P"},
    };
    for (const auto& c : cases) {
        pty::Options o;
        if (c.keypad) o.args = {"--keypad"};
        // A fresh session for each case keeps the key rows of earlier cases out of keys_seen.
        Session s(PTY_PROBE, o);
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(s.wait_for_text("ready"));
        c.press(s);
        // Waiting for the number of bytes, not their values, lets a wrong byte fail at the
        // comparison below, with both strings shown, instead of running into the time limit.
        ASSERT_TRUE(s.wait_for([&] { return keys_seen(s).size() >= c.bytes.size(); })) << s.dump();
        EXPECT_EQ(keys_seen(s), c.bytes) << s.dump();
    }
}

TEST(PtyHarness, ResizeReachesTheChildAndTheGrid) {
    Session s(PTY_PROBE);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.wait_for_text("ready"));
    s.resize(30, 100);
    // The child's own report is awaited first, as it shows that the new size reached the program;
    // the checks after it concern the harness's grid.
    ASSERT_TRUE(s.wait_for_text("size 30 100")) << s.dump();
    EXPECT_EQ(s.rows(), 30);
    EXPECT_EQ(s.row(29).size(), 100u);
    EXPECT_EQ(s.screen().size(), 30u);
}

TEST(PtyHarness, ReportsTheExitStatus) {
    pty::Options o;
    o.args = {"--status", "3"};
    Session s(PTY_PROBE, o);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.wait_for_text("ready"));
    EXPECT_TRUE(s.running());
    s.send("q");
    auto e = s.wait_exit();
    // The result is empty when the child has not ended in time, so it must be tested before it is
    // dereferenced.
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 3);
    EXPECT_FALSE(s.running());
}

TEST(PtyHarness, ClosingTheMasterEndsTheInput) {
    Session s(PTY_PROBE);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.wait_for_text("ready"));
    // With the terminal gone the probe can no longer show anything, so the evidence is its exit
    // status and the file it leaves in the session directory.
    s.close_master();
    auto e = s.wait_exit();
    ASSERT_TRUE(e) << "the probe did not see its input end";
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 7);
    EXPECT_TRUE(std::filesystem::exists(s.directory() + "/probe.hangup"));
}

TEST(PtyHarness, AStubbornChildIsKilledNotWaitedFor) {
    // Declared outside the block so that the pid can still be checked after the session is
    // destroyed.
    pid_t pid;
    {
        pty::Options o;
        o.args = {"--hold"};
        Session s(PTY_PROBE, o);
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(s.wait_for_text("ready"));
        pid = s.pid();
        s.close_master();
        auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(s.wait_exit(300));
        // The wait was limited to 300 ms; the wider bound leaves room for a slow machine and still
        // catches a wait that hangs.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
        EXPECT_TRUE(s.running());
    }
    // The session's end killed and reaped it: the pid is gone.
    EXPECT_EQ(kill(pid, 0), -1);
    // ESRCH matters as well as the -1: a killed but unreaped child would still be found by kill
    // with signal 0.
    EXPECT_EQ(errno, ESRCH);
}

TEST(PtyHarness, EndlessOutputDoesNotHangTheWait) {
    pty::Options o;
    o.args = {"--flood"};
    o.start_limit_ms = 500;
    Session s(PTY_PROBE, o);
    auto begin = std::chrono::steady_clock::now();
    // False here means that the output never settled within the 500 ms, not that the program
    // failed to launch: its text is on the screen below.
    EXPECT_FALSE(s.start());  // never quiet
    EXPECT_FALSE(s.wait_quiet(150, 300));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_TRUE(s.screen_contains("flood "));
    s.kill_child();
    EXPECT_FALSE(s.running());
}

TEST(PtyHarness, AProgramThatCannotRunEndsWithStatus127) {
    Session s("/nonexistent/program");
    // The start succeeds even so, because the failure appears only in the child, as a message on
    // its terminal and the status 127 that shells use for a command not found.
    ASSERT_TRUE(s.start());
    auto e = s.wait_exit();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, 127);
    EXPECT_TRUE(s.screen_contains("cannot run /nonexistent/program")) << s.dump();
}

}  // namespace
