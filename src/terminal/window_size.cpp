// Applying a change of the terminal window's size.
#include <sys/ioctl.h>

#include "base/editor_state.hpp"
#include "base/status.hpp"
#include "command/command_table.hpp"
#include "display/redisplay.hpp"
#include "terminal/tty.hpp"

void apply_window_size() {
    window_size_changed = 0;
    winsize size{};
    if (ioctl(editor.terminal.input_fd, TIOCGWINSZ, &size) != 0) return;
    // A size below the smallest the editor starts with (4 lines, 3 columns),
    // or none at all, leaves the screen as it was rather than building
    // windows of no rows.
    if (size.ws_row < 4 || size.ws_col < 3) return;
    resize_virtual_screen(size.ws_row, size.ws_col);
    if (CommandFunction one_window = command_by_name("delete-other-windows")) one_window(FALSE, 1);
    term->move(0, 0);
    term->erase_eop();
}
