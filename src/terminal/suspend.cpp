// suspend-tarnel: the terminal handed back to the shell until the editor is continued.
#include <signal.h>
#include <unistd.h>

#include "base/editor_state.hpp"
#include "base/status.hpp"
#include "display/redisplay.hpp"
#include "terminal/tty.hpp"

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
