// The help command: the help file in a window of its own.
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/command_files.hpp"
#include "windows/window_commands.hpp"
#include "files/file_commands.hpp"
#include "interaction/buffer_operations.hpp"
#include "text/buffer.hpp"
#include "windows/window.hpp"

namespace {

// The help file's name, and so the name of the buffer it is read into.
constexpr const char* HELP_FILE = "tarnel.hlp";

}  // namespace

int help(int, int) {
    // The file is read once per run; later calls show its buffer again.
    Buffer* bp = find_buffer(HELP_FILE, FALSE, 0);
    char path[FILE_NAME_SIZE];
    if (!bp && !find_command_file(HELP_FILE, FALSE, path)) {
        message_write("[Help file is not online]");
        return FALSE;
    }
    if (split_current_window(FALSE, 1) != TRUE) return FALSE;
    if (bp) {
        switch_to_buffer(bp);
    } else {
        if (find_file_buffer(path, FALSE) != TRUE) return FALSE;
        bp = current_buffer;
    }
    bp->modes |= MODE_VIEW;
    bp->flags |= BUFFER_INVISIBLE;
    redraw_mode_lines();
    return TRUE;
}
