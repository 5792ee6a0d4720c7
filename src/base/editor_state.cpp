#include "base/editor_state.hpp"

void free_editor_state() {
    // Screens first: freeing a window gives up its hold on its buffer.
    release_window_state();
    release_text_state();
    file_release_buffers();
    close_directory();
    release_screen_images();
    free_search_state();
    Terminal* terminal = term;
    editor = EditorState{};
    term = terminal;
}

void reset_editor(Terminal& terminal) {
    free_editor_state();
    term = &terminal;
}
