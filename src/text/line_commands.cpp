#include "text/line_commands.hpp"

#include "base/editor_state.hpp"
#include "text/line.hpp"

int insert_space(int flag, int count) {
    (void)flag;
    int status = linsert(count, ' ');
    if (status != TRUE) return status;
    // The spaces went into the dot's line, so stepping back over them stays in it.
    current_window->dot_offset -= count;
    return TRUE;
}
