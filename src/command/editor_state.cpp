/*
 * Tears the editor's state down to its initial values, carrying only the terminal pointer across,
 * so that a reset can start over with another terminal.
 */
#include "command/editor_state.hpp"

#include "display/redisplay.hpp"
#include "files/file_io.hpp"
#include "search/match.hpp"
#include "terminal/directory.hpp"
#include "terminal/shell_folder.hpp"
#include "text/buffer.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "windows/screen.hpp"

void free_editor_state() {
    for (Screen* sp = current_screen; sp;) {
        // The link is read first, since the node is gone after the call.
        Screen* next = sp->next;
        free_screen(sp);
        sp = next;
    }
    for (Buffer* bp = buffer_list; bp;) {
        Buffer* next = bp->next;
        free_buffer_storage(bp);
        bp = next;
    }
    free_kill_ring();
    release_line_slabs();
    file_release_buffers();
    close_directory();
    release_screen_images();
    free_search_state();
    remove_shell_folder();
    Terminal* terminal = term;
    // Replaces every member at once, so no pointer to the storage freed above survives.
    editor = EditorState{};
    term = terminal;
}

void reset_editor(Terminal& terminal) {
    free_editor_state();
    term = &terminal;
}
