/*
 * Finds, creates, walks and frees buffers, kept in a singly linked list from buffer_list. Each
 * buffer owns a circular ring of lines closed by a header, its undo records and the lines a
 * narrowing hides. Creation links a buffer in only once its memory is had. Freeing leaves the list
 * links alone, so a caller walking the list must read next first.
 */
#include "text/buffer.hpp"

#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"
#include "base/text_copy.hpp"
#include "text/allocator.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

Buffer* find_buffer(const char* name, int create, int flags) {
    // Names hold 127 characters: a longer one stands for the name it is cut to,
    // or every lookup of it would make another buffer of the same name.
    char bounded[NAME_SIZE];
    copy_bounded(bounded, name, NAME_SIZE - 1);
    name = bounded;
    // Renaming can leave the list out of order, so the search runs to its end rather than stopping
    // at a greater name.
    for (Buffer* bp = buffer_list; bp; bp = bp->next)
        if (std::strcmp(bp->name, name) == 0) return bp;
    if (!create) return nullptr;

    Buffer* bp = allocate_record<Buffer>();
    if (!bp) return nullptr;
    Line* header = allocate_line(0);
    if (!header) {
        std::free(bp);
        return nullptr;
    }
    // An empty buffer is a header linked to itself, so walks that stop at the header visit
    // nothing.
    header->next = header->prev = header;

    if (!buffer_list || std::strcmp(buffer_list->name, name) > 0) {
        bp->next = buffer_list;
        buffer_list = bp;
    } else {
        Buffer* after = buffer_list;
        while (after->next && std::strcmp(after->next->name, name) <= 0) after = after->next;
        bp->next = after->next;
        after->next = bp;
    }

    bp->header = header;
    bp->dot_line = header;
    bp->flags = static_cast<uint8_t>(flags);
    bp->modes = settings.gmode;
    copy_bounded(bp->name, name, NAME_SIZE - 1);
    bp->last_use = editor.text.buffer_use_counter;
    return bp;
}

void free_buffer_storage(Buffer* bp) {
    discard_undo(bp);
    Line* header = bp->header;
    for (Line* lp = header->next; lp != header;) {
        Line* next = lp->next;
        release_line(lp);
        lp = next;
    }
    release_narrowed_lines(bp);
    release_line(header);
    std::free(bp);
}

void release_text_state() {
    for (Buffer* bp = buffer_list; bp;) {
        Buffer* next = bp->next;
        free_buffer_storage(bp);
        bp = next;
    }
    free_kill_ring();
    // Slabs go last: release_line looks a line's block up in the slab set, and without it would
    // pass an address inside a slab to std::free.
    release_line_slabs();
}

void release_narrowed_lines(Buffer* bp) {
    for (Line** chain : {&bp->narrow_top, &bp->narrow_bottom})
        while (*chain) {
            Line* next = (*chain)->next;
            release_line(*chain);
            *chain = next;
        }
}

Buffer* next_visible_buffer() {
    Buffer* bp = current_buffer;
    if (!bp) return nullptr;
    // Coming back to current_buffer ends the search, so that buffer must be in the list.
    for (;;) {
        bp = bp->next ? bp->next : buffer_list;
        if (bp == current_buffer) return nullptr;
        if (!(bp->flags & BUFFER_INVISIBLE)) return bp;
    }
}

int any_buffer_changed() {
    for (Buffer* bp = buffer_list; bp; bp = bp->next)
        if ((bp->flags & BUFFER_CHANGED) && !(bp->flags & BUFFER_INVISIBLE)) return TRUE;
    return FALSE;
}
