// Window-size changes and suspending: the terminal side of the editor's redraws.
#include <pty.h>
#include <unistd.h>

#include <csignal>

#include "base/status.hpp"
#include "command/command_table.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "terminal/tty.hpp"
#include "terminal/tty_commands.hpp"

namespace {

using WindowSizeTest = EditorTest;

TEST_F(WindowSizeTest, PendingChangeResizesToOneWindowAndClears) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    editor.terminal.input_fd = slave;
    ASSERT_EQ(command_by_name("split-current-window")(FALSE, 1), TRUE);
    ASSERT_NE(current_screen->first_window->next, nullptr);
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

TEST_F(WindowSizeTest, SizesTooSmallOrUnknownLeaveTheScreenAlone) {
    int rows = terminal.rows, columns = terminal.columns;
    for (unsigned short lines : {0, 3}) {
        winsize size{};
        size.ws_row = lines;
        size.ws_col = 80;
        int master, slave;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        editor.terminal.input_fd = slave;
        window_size_changed = 1;
        apply_window_size();
        EXPECT_EQ(window_size_changed, 0);
        EXPECT_EQ(terminal.rows, rows) << lines;
        EXPECT_EQ(terminal.columns, columns) << lines;
        ::close(master);
        ::close(slave);
    }
}

volatile std::sig_atomic_t stop_signals = 0;
void count_stop(int) { stop_signals = stop_signals + 1; }

TEST_F(WindowSizeTest, SuspendClosesStopsReopensAndRedrawsEverything) {
    struct sigaction action {}, previous {};
    action.sa_handler = count_stop;
    sigaction(SIGTSTP, &action, &previous);
    init_virtual_screen();
    set_text("hello");
    update(TRUE);
    int opened = terminal.opened;
    current_window->flags = WINDOW_MODE | WINDOW_EDIT;
    screen_garbled = 0;
    EXPECT_EQ(suspend_tarnel(FALSE, 1), FALSE);
    sigaction(SIGTSTP, &previous, nullptr);
    EXPECT_EQ(stop_signals, 1);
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
        set_size(30, 100);
        return FakeTerminal::open();
    }
};

TEST_F(WindowSizeTest, SizeChangedWhileSuspendedIsAppliedAsASizeChange) {
    struct sigaction action {}, previous {};
    action.sa_handler = count_stop;
    sigaction(SIGTSTP, &action, &previous);
    init_virtual_screen();
    ResizedWhileStopped resized;
    term = &resized;
    suspend_tarnel(FALSE, 1);
    sigaction(SIGTSTP, &previous, nullptr);
    EXPECT_EQ(window_size_changed, 1);
    set_text("hello");
    update(TRUE);
    EXPECT_EQ(resized.row(0).substr(0, 5), "hello");
    term = &terminal;
}

}  // namespace
