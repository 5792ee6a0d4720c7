// Reading the size of the terminal window.
#include <sys/ioctl.h>

#include "base/editor_state.hpp"
#include "terminal/tty.hpp"

bool read_window_size(int& rows, int& columns) {
    winsize size{};
    if (ioctl(editor.terminal.input_fd, TIOCGWINSZ, &size) != 0) return false;
    // A size below the smallest the editor starts with, or none at all, leaves
    // the screen as it was rather than building windows of no rows.
    if (size.ws_row < MIN_LINES || size.ws_col < MIN_COLUMNS) return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}
