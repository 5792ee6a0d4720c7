/*
 * Drives the low-level tty functions on real descriptors: pseudo-terminals where the modes matter,
 * pipes where only the bytes do. A test first points editor.terminal.input_fd at its descriptor;
 * tty_open then saves the modes and switches to raw, and tty_close puts them back. Signal handlers
 * belong to the whole process, so the tests that install them restore the defaults at the end.
 */
#include "terminal/tty.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <thread>
#include <cstring>

#include "base/status.hpp"
#include "editor_fixture.hpp"
#include "signal_helpers.hpp"
#include "terminal/hangup.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty_commands.hpp"

namespace {

using TtyTest = EditorTest;

TEST_F(TtyTest, TimedReadWaitsTheEscapeDelayFromTheEnvironment) {
    struct Case {
        const char* escdelay;  // null: unset
        // Text that is no number and negative values fall back to 100 ms, while 0 is a valid delay
        // and is kept.
        int delay_ms;
    } cases[] = {{nullptr, 100}, {"300", 300}, {"0", 0}, {"abc", 100}, {"-5", 100}};
    for (const Case& c : cases) {
        if (c.escdelay)
            setenv("ESCDELAY", c.escdelay, 1);
        else
            unsetenv("ESCDELAY");
        int master, slave;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        editor.terminal.input_fd = slave;
        // The variable is read here, so it has to be set before the tty is opened.
        ASSERT_EQ(tty_open(), 0);
        EXPECT_EQ(editor.terminal.escape_delay_ms, c.delay_ms) << (c.escdelay ? c.escdelay : "unset");
        // Without a newline the byte can be read only because the tty is raw; in line mode it
        // would be held back.
        ASSERT_EQ(write(master, "z", 1), 1);
        EXPECT_EQ(read_byte_timed(), 'z');
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read_byte_timed(), TIMED_OUT);
        // Only the lower bound is checked, as a busy machine may wake the reader late.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.delay_ms));
        tty_close();
        ::close(master);
        ::close(slave);
    }
    unsetenv("ESCDELAY");
    queue_key('k');
    EXPECT_EQ(typeahead(), 1);  // queued keys count as type-ahead
}

TEST_F(TtyTest, NonBlockingInputIsWaitedForWithoutSpinning) {
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    // A read from the empty pipe now fails at once instead of blocking, so read_byte has to do the
    // waiting itself.
    fcntl(keyboard[0], F_SETFL, O_NONBLOCK);
    editor.terminal.input_fd = keyboard[0];
    std::thread writer([&] {
        usleep(300000);
        ASSERT_EQ(write(keyboard[1], "k", 1), 1);
    });
    // This clock counts the processor time of the process, not elapsed time. The limit below is
    // 100 ms, against a wait of about 300 ms.
    std::clock_t cpu = std::clock();
    EXPECT_EQ(read_byte(), 'k');
    // A busy loop would burn the whole 300 ms of processor time.
    EXPECT_LT(std::clock() - cpu, CLOCKS_PER_SEC / 10);
    writer.join();
    ::close(keyboard[0]);
    ::close(keyboard[1]);
}

TEST_F(TtyTest, SizeChangeWhileWaitingIsFlaggedAndTheKeyStillArrives) {
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    editor.terminal.input_fd = keyboard[0];
    install_signal_handlers();
    // The signal comes after 100 ms and the key 200 ms later, so the reader is already waiting
    // when it is interrupted and has to go on waiting.
    std::thread resizer = signal_then_write(SIGWINCH, keyboard[1], "k", 200000);
    EXPECT_EQ(read_byte(), 'k');
    EXPECT_EQ(window_size_changed, 1);
    EXPECT_EQ(editor.terminal.hangup_signal, 0);
    struct sigaction still {};
    // With no new action given, this call only reports the handler in place.
    sigaction(SIGWINCH, nullptr, &still);
    EXPECT_EQ(still.sa_handler, on_window_size_signal);  // installed after firing
    resizer.join();
    restore_default_signals();
    ::close(keyboard[0]);
    ::close(keyboard[1]);
}

int interruptions = 0;
// Stands in for the editor's own handler. Clearing the flag marks the size change as dealt with,
// so one signal should count once.
void count_interruption() {
    ++interruptions;
    window_size_changed = 0;
}

TEST_F(TtyTest, ASizeChangeInsideAnEscapeSequenceIsHandledAndTheSequenceStaysOneKey) {
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    editor.terminal.input_fd = keyboard[0];
    install_signal_handlers();
    editor.terminal.interruption_handler = count_interruption;
    // The final A arrives about 200 ms after the start, 100 before the signal and 100 after it.
    // The delay has to be longer than that, or the sequence would time out halfway.
    editor.terminal.escape_delay_ms = 300;
    interruptions = 0;
    ASSERT_EQ(add_sequence("\x1b[A", 0x850), TRUE);
    ASSERT_EQ(write(keyboard[1], "\x1b[", 2), 2);
    std::thread resizer = signal_then_write(SIGWINCH, keyboard[1], "A", 100000);
    read_key_sequence();
    // Joined before the assertion below can leave the test early, because destroying a thread that
    // was not joined ends the process.
    resizer.join();
    EXPECT_EQ(interruptions, 1);  // handled while the sequence was being read
    ASSERT_FALSE(key_queue_empty());
    EXPECT_EQ(take_queued_key(), 0x850);
    EXPECT_TRUE(key_queue_empty());  // and nothing of the signal became a key
    restore_default_signals();
    ::close(keyboard[0]);
    ::close(keyboard[1]);
}

TEST_F(TtyTest, AStopSignalIgnoredAtStartStaysIgnoredAndStopsNothing) {
    // Has to be set before the handlers are installed, since what is tested is that the installer
    // respects the setting it finds.
    signal(SIGTSTP, SIG_IGN);
    install_signal_handlers();
    struct sigaction now {};
    sigaction(SIGTSTP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    stop_process();  // returns at once: a stopped test would never get here
    sigaction(SIGTSTP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    restore_default_signals();
}

TEST_F(TtyTest, ClockStringHasTheCalendarForm) {
    std::string clock = clock_string();
    // "Www Mmm dd hh:mm:ss yyyy": D a digit, A a letter, blanks and colons as such.
    const std::string form = "AAA AAA ?D DD:DD:DD DDDD";
    // The form is 24 characters long, so a trailing newline like the one ctime adds would fail
    // here. Equal lengths also keep the index in the loop within the string.
    ASSERT_EQ(clock.size(), form.size()) << clock;
    for (size_t i = 0; i < form.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(clock[i]);
        // The first place of the day may be blank, as in " 5", or a digit, as in "15".
        bool fits = form[i] == 'A' ? std::isalpha(c) != 0
                  : form[i] == 'D' ? std::isdigit(c) != 0
                  : form[i] == '?' ? (c == ' ' || std::isdigit(c))
                                   : c == static_cast<unsigned char>(form[i]);
        EXPECT_TRUE(fits) << clock << " at " << i;
    }
}

TEST_F(TtyTest, SystemCommandStatusAndTheTtyHandedBack) {
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    editor.terminal.input_fd = slave;
    ASSERT_EQ(tty_open(), 0);
    struct Case {
        const char* command;
        int status;
    } cases[] = {{"exit 0", TRUE}, {"exit 3", FALSE}, {"true", TRUE}};
    for (const Case& c : cases) {
        // Cleared for each command, so that the 1 expected below comes from this run.
        screen_garbled = 0;
        EXPECT_EQ(run_system_command(c.command), c.status) << c.command;
        EXPECT_EQ(screen_garbled, 1) << c.command;
        termios now{};
        tcgetattr(slave, &now);
        EXPECT_EQ(now.c_lflag & ICANON, 0u) << "raw mode again after " << c.command;
    }
    // The command itself runs in the saved (cooked) modes.
    std::string cooked = "stty -a <&" + std::to_string(slave) + " | grep -q -- ' icanon'";
    // The shell inherits the slave's descriptor, and stty reports the modes in force while the
    // command runs. The blank before icanon in the pattern matters: it keeps -icanon, the mode
    // switched off, from matching.
    EXPECT_EQ(run_system_command(cooked.c_str()), TRUE);
    EXPECT_EQ(terminal.cursor_row(), terminal.rows);
    tty_close();
    ::close(master);
    ::close(slave);
}

TEST_F(TtyTest, OpeningTwiceStillRestoresTheModesFoundFirst) {
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(slave, &before);
    editor.terminal.input_fd = slave;
    ASSERT_EQ(tty_open(), 0);
    // The second call finds the tty already raw. If it saved those modes over the first ones,
    // tty_close would leave the terminal raw.
    ASSERT_EQ(tty_open(), 0);
    ASSERT_EQ(tty_close(), 0);
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    ::close(master);
    ::close(slave);
}

TEST_F(TtyTest, LosingTheTtyAcrossACommandEndsThroughTheEmergencySave) {
    int not_a_tty = open("/dev/null", O_RDONLY);
    editor.terminal.input_fd = not_a_tty;
    // The statement runs in a child process, so the exit does not end the test run. /dev/null can
    // be opened but has no terminal modes, which makes tcgetattr fail.
    EXPECT_EXIT(run_system_command("true"), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "Cannot tcgetattr");
    ::close(not_a_tty);
}

TEST_F(TtyTest, RedrawCommands) {
    struct Case {
        int (*command)(int, int);
        // The flag says whether an argument was given. Without one the count is ignored, so 7 in
        // the first case still gives row 0.
        int flag, count;
        int reframe_row;
        bool forced, garbled;
    } cases[] = {
        {redraw_display, FALSE, 7, 0, true, false},
        {redraw_display, TRUE, 1, 1, true, false},
        {redraw_display, TRUE, -1, -1, true, false},
        {clear_and_redraw, FALSE, 1, 5, false, true},  // reframe row left alone
        {clear_and_redraw, TRUE, 4, 0, true, false},   // an argument recentres instead
    };
    for (const Case& c : cases) {
        // Starts from 5, a value that differs from the rows the commands set, so a row left alone
        // can be told from one set to 0.
        current_window->reframe_row = 5;
        current_window->flags = 0;
        screen_garbled = 0;
        EXPECT_EQ(c.command(c.flag, c.count), TRUE);
        EXPECT_EQ(current_window->reframe_row, c.reframe_row);
        EXPECT_EQ((current_window->flags & WINDOW_FORCE) != 0, c.forced);
        EXPECT_EQ(screen_garbled != 0, c.garbled);
    }
}

}  // namespace
