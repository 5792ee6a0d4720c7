#include "text/undo_commands.hpp"

#include "base/editor_state.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "text/undo.hpp"

int undo(int flag, int count) {
    if (!flag) count = 1;
    if (count <= 0) return FALSE;
    Buffer* bp = current_window->buffer;
    while (count > 0 && bp->undo_list) {
        int status;
        do {
            status = undo_one();
        } while (status == TRUE && bp->undo_list && bp->undo_list->kind != UNDO_CMND);
        --count;
        if (status != TRUE) return status;
    }
    return TRUE;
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
