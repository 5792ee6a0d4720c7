// Applying a change of the terminal window's size.
#include <sys/ioctl.h>

#include "base/editor_state.hpp"
#include "base/status.hpp"
#include "command/command_table.hpp"
#include "display/redisplay.hpp"
#include "terminal/tty.hpp"

void apply_window_size() {
    window_size_changed = 0;
    // A size below the smallest the editor starts with is waited out rather than
    // building windows of no rows.
    wait_for_usable_size();
    winsize size{};
    if (ioctl(editor.terminal.input_fd, TIOCGWINSZ, &size) != 0) return;
    // No size known (or none usable): the screen stays as it was.
    if (size.ws_row < MIN_LINES || size.ws_col < MIN_COLUMNS) return;
    resize_virtual_screen(size.ws_row, size.ws_col);
    if (CommandFunction one_window = command_by_name("delete-other-windows")) one_window(FALSE, 1);
    term->move(0, 0);
    term->erase_eop();
}
