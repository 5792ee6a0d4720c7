#include "terminal/tty_commands.hpp"

#include <signal.h>
#include <unistd.h>

#include "base/editor_state.hpp"
#include "base/status.hpp"
#include "display/redisplay.hpp"
#include "terminal/tty.hpp"

// suspend-tarnel: the terminal handed back to the shell until the editor is continued.
int suspend_tarnel(int, int) {
    int rows = term->rows, columns = term->columns;
    close_virtual_screen();
    kill(getpid(), SIGTSTP);  // stopped here until the shell continues the editor
    term->open();             // any failure ends the editor as at start-up
    // Closing gave up the screen images; they are made again for the size the
    // terminal has now. A size changed while the editor was stopped sent it no
    // signal, so the change is applied like any other at the top of the loop.
    resize_virtual_screen(term->rows + 1, term->columns);
    if (term->rows != rows || term->columns != columns) window_size_changed = 1;
    current_window->flags = WINDOW_HARD;
    screen_garbled = 1;
    return FALSE;
}

int redraw_display(int flag, int count) {
    current_window->reframe_row = flag ? count : 0;
    current_window->flags |= WINDOW_FORCE;
    return TRUE;
}

int clear_and_redraw(int flag, int count) {
    if (flag) return redraw_display(FALSE, count);  // recentre the current window
    screen_garbled = 1;
    return TRUE;
}
