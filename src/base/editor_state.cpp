/*
 * Tears down and resets the one global editor state, and records a request to leave the edit loop.
 */
#include "base/editor_state.hpp"

void free_editor_state() {
    // Screens first: freeing a window gives up its hold on its buffer.
    release_window_state();
    release_text_state();
    file_release_buffers();
    close_directory();
    remove_shell_folder();
    release_screen_images();
    free_search_state();
    release_extras_state();
    // The terminal pointer lives inside the state, so it is carried across the reset.
    Terminal* terminal = term;
    editor = EditorState{};
    term = terminal;
}

int request_exit(int status) {
    editor.command.exit_pending = 1;
    settings.gflags |= GLOBAL_FLAG_EXIT;
    editor.command.exit_status = status;
    return TRUE;
}

void reset_editor(Terminal& terminal) {
    free_editor_state();
    term = &terminal;
}
