/*
 * Frees the abbreviations and tags records, then clears both pointers, which would otherwise refer
 * to freed records.
 */
#include "extras/extras_state.hpp"

#include "base/editor_state.hpp"
#include "extras/abbreviation.hpp"
#include "extras/tags.hpp"

void release_extras_state() {
    free_abbreviations();
    close_tags_files(editor.extras.tags_files);
    editor.extras.tags_files = editor.extras.current_tags_file = nullptr;
}
