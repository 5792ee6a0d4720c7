// Window-size changes and suspending: the terminal side of the editor's redraws.
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "base/status.hpp"
#include "command/command_table.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "signal_helpers.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty.hpp"
#include "terminal/tty_commands.hpp"

namespace {

using WindowSizeTest = EditorTest;

// The pty is opened at 30x100 and its slave end becomes the editor's input. The window is split
// first, so the single window found afterwards must come from applying the size.
TEST_F(WindowSizeTest, PendingChangeResizesToOneWindowAndClears) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    editor.terminal.input_fd = slave;
    ASSERT_EQ(command_by_name("split-current-window")(FALSE, 1), TRUE);
    ASSERT_NE(current_screen->first_window->next, nullptr);
    // The character on row 5 and the cursor left there give the later checks for a blank row and
    // cursor row 0 something to detect.
    terminal.move(5, 5);
    terminal.put_char('x');

    window_size_changed = 1;
    apply_window_size();
    EXPECT_EQ(window_size_changed, 0);
    EXPECT_EQ(terminal.rows, 29);  // the message line's row
    EXPECT_EQ(terminal.columns, 100);
    EXPECT_EQ(current_screen->first_window->next, nullptr);
    EXPECT_EQ(terminal.row(5), std::string(80, ' '));  // cleared for the redraw
    EXPECT_EQ(terminal.cursor_row(), 0);
    ::close(master);
    ::close(slave);
}

// A pty whose slave side stands for the editor's tty.
struct Pty {
    int master = -1, slave = -1;
    explicit Pty(unsigned short lines, unsigned short columns = 80) {
        winsize size{};
        size.ws_row = lines;
        size.ws_col = columns;
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    void resize(unsigned short lines, unsigned short columns) {
        winsize size{};
        size.ws_row = lines;
        size.ws_col = columns;
        // Setting the size on the master changes what the slave reports. The pty is not the test's
        // controlling terminal, so grow_later has to send SIGWINCH itself.
        ioctl(master, TIOCSWINSZ, &size);
    }
};

// Grows the pty to 30x100 after a while and signals the waiting thread, as a
// terminal window made bigger again does.
std::thread grow_later(Pty& pty) {
    // Taken before the new thread starts: inside the lambda, pthread_self() would name the grower.
    pthread_t waiter = pthread_self();
    // The thread holds pty by reference, so callers join it before their Pty goes out of scope.
    return std::thread([&pty, waiter] {
        usleep(200000);
        // The size changes before the signal goes out, so a thread woken by it already reads
        // 30x100.
        pty.resize(30, 100);
        pthread_kill(waiter, SIGWINCH);
    });
}

TEST_F(WindowSizeTest, AnUnknownSizeLeavesTheScreenAlone) {
    int rows = terminal.rows, columns = terminal.columns;
    Pty pty(0);
    editor.terminal.input_fd = pty.slave;
    window_size_changed = 1;
    apply_window_size();
    EXPECT_EQ(window_size_changed, 0);
    EXPECT_EQ(terminal.rows, rows);
    EXPECT_EQ(terminal.columns, columns);
}

TEST_F(WindowSizeTest, ATerminalTooSmallToDrawInIsWaitedOut) {
    // SIGWINCH is ignored by default, so without a handler it would not interrupt a waiting
    // thread.
    install_signal_handlers();
    for (unsigned short lines : {3, 24}) {
        // 3x80 has too few lines and 24x2 too few columns, so each dimension is tried by itself.
        unsigned short columns = lines == 3 ? 80 : 2;
        Pty pty(lines, columns);
        editor.terminal.input_fd = pty.slave;
        std::thread grower = grow_later(pty);
        window_size_changed = 1;
        apply_window_size();
        grower.join();
        EXPECT_EQ(terminal.rows, 29) << lines << "x" << columns;
        EXPECT_EQ(terminal.columns, 100);
    }
    restore_default_signals();
}

int stops = 0;
void count_stop() { ++stops; }

TEST_F(WindowSizeTest, SuspendClosesStopsReopensAndRedrawsEverything) {
    // Counting in place of a real stop keeps the test process running.
    editor.terminal.stop_process = count_stop;
    stops = 0;
    init_virtual_screen();
    set_text("hello");
    update(TRUE);
    int opened = terminal.opened;
    // Weaker flags and a cleared screen_garbled make sure that the full redraw expected below is
    // requested by suspend_tarnel.
    current_window->flags = WINDOW_MODE | WINDOW_EDIT;
    screen_garbled = 0;
    EXPECT_EQ(suspend_tarnel(FALSE, 1), FALSE);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(terminal.opened, opened + 1);
    EXPECT_EQ(current_window->flags, WINDOW_HARD);
    EXPECT_EQ(screen_garbled, 1);
    EXPECT_EQ(window_size_changed, 0);  // the same size as before

    // The screen images are there again: the next update draws the text.
    terminal.erase_eop();
    update(TRUE);
    EXPECT_EQ(terminal.row(0).substr(0, 5), "hello");
}

// A terminal found with another size when the editor is continued.
struct ResizedWhileStopped : FakeTerminal {
    int open() override {
        // The size changes before the base class opens, so the editor finds it different on its
        // return.
        set_size(30, 100);
        return FakeTerminal::open();
    }
};

TEST_F(WindowSizeTest, SizeChangedWhileSuspendedIsAppliedAsASizeChange) {
    editor.terminal.stop_process = count_stop;
    init_virtual_screen();
    ResizedWhileStopped resized;
    term = &resized;
    suspend_tarnel(FALSE, 1);
    // The new size is left pending in the flag, whereas an unchanged size leaves the flag at 0.
    EXPECT_EQ(window_size_changed, 1);
    set_text("hello");
    update(TRUE);
    EXPECT_EQ(resized.row(0).substr(0, 5), "hello");
    // resized is a local, so term must point back to the fixture's terminal before it is
    // destroyed.
    term = &terminal;
}

// A terminal that counts its openings by the tty's size at that moment.
struct SizeRecordingTerminal : FakeTerminal {
    unsigned short lines_at_open = 0;
    int open() override {
        winsize size{};
        ioctl(editor.terminal.input_fd, TIOCGWINSZ, &size);
        lines_at_open = size.ws_row;
        return FakeTerminal::open();
    }
};

TEST_F(WindowSizeTest, ResumingInATerminalTooSmallWaitsUntilItGrows) {
    install_signal_handlers();
    editor.terminal.stop_process = count_stop;
    init_virtual_screen();
    SizeRecordingTerminal recording;
    term = &recording;
    // Opening at once would record 3 lines; the recorded 30 shows that the wait came first.
    Pty pty(3);
    editor.terminal.input_fd = pty.slave;
    std::thread grower = grow_later(pty);
    suspend_tarnel(FALSE, 1);
    grower.join();
    EXPECT_EQ(recording.lines_at_open, 30);  // opened only once big enough
    term = &terminal;
    restore_default_signals();
}

}  // namespace
