// The completion list: kept apart from the prompts because it needs the display.
#include "interaction/prompts.hpp"

#include "base/editor_state.hpp"
#include "display/redisplay.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

// Rebuilds the list on each call; the buffer travels as the visitor's context, and each candidate
// becomes one line.
void show_completion_list(int kind, const char* field) {
    Buffer* bp = find_buffer("[Completion list]", TRUE, BUFFER_INVISIBLE);
    if (bp) bp->flags &= ~BUFFER_CHANGED;
    if (!bp || clear_buffer(bp) != TRUE) {
        report_abort();
        term->flush();
        return;
    }
    for_each_completion(
        kind, field, [](const char* name, void* context) { append_line(static_cast<Buffer*>(context), name); }, bp);
    show_list_buffer(bp);
    // The prompt goes straight back to reading keys, so the screen is brought up to date here.
    update(TRUE);
}
