// suspend-tarnel: the terminal handed back to the shell until the editor is continued.
#include <signal.h>
#include <unistd.h>

#include "command/editor_state.hpp"
#include "command/status.hpp"
#include "display/redisplay.hpp"
#include "terminal/tty.hpp"

int suspend_tarnel(int, int) {
    close_virtual_screen();
    kill(getpid(), SIGTSTP);  // stopped here until the shell continues the editor
    term->open();             // any failure ends the editor as at start-up
    current_window->flags = WINDOW_HARD;
    screen_garbled = 1;
    return FALSE;
}
