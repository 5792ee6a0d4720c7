// Suspending: the terminal handed back to the shell until the editor is continued.
#include "base/editor_state.hpp"
#include "base/status.hpp"
#include "display/redisplay.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty.hpp"

void suspend_editor() {
    int rows = term->rows, columns = term->columns;
    close_virtual_screen();
    stop_process();
    editor.terminal.continued = 0;  // the return from the stop is handled here
    // A terminal left too small to draw in is waited for rather than refused.
    wait_for_usable_size();
    term->open();
    // Closing gave up the screen images; they are made again for the size the
    // terminal has now. A size changed while the editor was stopped sent it no
    // signal, so the change is applied like any other.
    resize_virtual_screen(term->rows + 1, term->columns);
    if (term->rows != rows || term->columns != columns) window_size_changed = 1;
    current_window->flags = WINDOW_HARD;
    screen_garbled = 1;
}

int suspend_tarnel(int, int) {
    suspend_editor();
    return FALSE;
}
