#include "text/buffer.hpp"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "command/editor_state.hpp"
#include "command/loop.hpp"
#include "text/allocator.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

Buffer* find_buffer(const char* name, int create, int flags) {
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
        std::free(lp);
        lp = next;
    }
    for (Line* chain : {bp->narrow_top, bp->narrow_bottom})
        while (chain) {
            Line* next = chain->next;
            std::free(chain);
            chain = next;
        }
    std::free(header);
    std::free(bp);
}
