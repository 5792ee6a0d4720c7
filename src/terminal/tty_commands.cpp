#include "terminal/tty_commands.hpp"

#include "base/editor_state.hpp"
#include "base/status.hpp"
#include "command/interruptions.hpp"

// suspend-tarnel: the terminal handed back to the shell until the editor is continued.
int suspend_tarnel(int, int) {
    suspend_editor();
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
