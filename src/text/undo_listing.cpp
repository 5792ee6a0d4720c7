// list-undos: the current buffer's undo records in the "[Undos]" listing.
#include "base/editor_state.hpp"
#include "display/listing.hpp"
#include "text/buffer.hpp"
#include "text/undo.hpp"

int list_undos(int flag, int count) {
    (void)flag, (void)count;
    // Made at start-up; made again here should it be missing.
    Buffer* listing;
    int status = empty_listing_buffer("[Undos]", &listing);
    if (status != TRUE) return status;
    if (append_undo_listing(listing, current_window->buffer) != TRUE) return FALSE;
    return show_list_buffer(listing);
}
