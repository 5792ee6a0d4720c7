#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "files/file_commands.hpp"

int quick_exit(int flag, int count) {
    Buffer* original = current_buffer;
    for (Buffer* bp = buffer_list; bp; bp = bp->next) {
        if (!(bp->flags & BUFFER_CHANGED) || (bp->flags & BUFFER_INVISIBLE)) continue;
        current_buffer = bp;
        message_write("[Saving %s]", bp->file_name);
        message_write("\n");
        int status = run_command(save_file, flag, count);
        if (status != TRUE) {
            current_buffer = original;
            return status;
        }
    }
    // Restored on success too: $exithook may cancel the exit, and editing must
    // then go on in the buffer the current window shows.
    current_buffer = original;
    exit_tarnel(flag, count);
    return TRUE;
}
