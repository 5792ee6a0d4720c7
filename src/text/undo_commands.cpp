#include "text/undo_commands.hpp"

#include "base/editor_state.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "text/undo.hpp"

int undo(int flag, int count) {
    if (!flag) count = 1;
    if (count <= 0) return FALSE;
    Buffer* bp = current_window->buffer;
    TextState& t = editor.text;
    int saved_use = bp->last_use;
    int status = TRUE;
    while (status == TRUE && count > 0 && bp->undo_list) {
        // The records of one command, up to the next boundary, are replayed
        // together: memory running out on the way must not take the later ones.
        int group = 1;
        for (UndoRecord* up = bp->undo_list->next; up && up->kind != UNDO_CMND; up = up->next) ++group;
        t.undo_replay_buffer = bp;
        for (t.undo_replay_left = group - 1; status == TRUE && group-- > 0; t.undo_replay_left = group - 1)
            status = undo_one();
        --count;
    }
    t.undo_replay_buffer = nullptr;
    t.undo_replay_left = 0;
    if (bp->last_use == 0) bp->last_use = saved_use;
    return status;
}

int delete_undos(int flag, int count) {
    (void)flag, (void)count;
    discard_undo(current_buffer);
    return TRUE;
}

// list-undos: the current buffer's undo records in the "[Undos]" listing.
int list_undos(int flag, int count) {
    (void)flag, (void)count;
    // Made at start-up; made again here should it be missing.
    Buffer* listing;
    int status = empty_listing_buffer("[Undos]", &listing);
    if (status != TRUE) return status;
    if (append_undo_listing(listing, current_window->buffer) != TRUE) return FALSE;
    return show_list_buffer(listing);
}
