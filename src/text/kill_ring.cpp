#include "text/kill_ring.hpp"

#include <cstdlib>

#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "text/allocator.hpp"
#include "text/line.hpp"

namespace {

TextState& ring() { return editor.text; }

void empty_slot(int slot) {
    for (KillChunk* kp = ring().kill_head[slot]; kp;) {
        KillChunk* next = kp->next;
        std::free(kp);
        kp = next;
    }
    ring().kill_head[slot] = ring().kill_tail[slot] = nullptr;
    ring().kill_head_start[slot] = 0;
    ring().kill_tail_used[slot] = KILL_CHUNK_SIZE;
}

KillChunk* new_chunk() {
    auto* kp = static_cast<KillChunk*>(allocate(sizeof(KillChunk)));
    if (!kp) message_write("%%Out of memory");
    else kp->next = nullptr;
    return kp;
}

}  // namespace

void kill_start_new() {
    ring().kill_slot = (ring().kill_slot + 1) % KILL_SLOTS;
    empty_slot(ring().kill_slot);
}

int kill_append(int c) {
    int slot = ring().kill_slot;
    if (ring().kill_tail_used[slot] >= KILL_CHUNK_SIZE) {
        KillChunk* kp = new_chunk();
        if (!kp) return FALSE;
        if (!ring().kill_head[slot]) ring().kill_head[slot] = kp;
        if (ring().kill_tail[slot]) ring().kill_tail[slot]->next = kp;
        ring().kill_tail[slot] = kp;
        ring().kill_tail_used[slot] = 0;
    }
    ring().kill_tail[slot]->text[ring().kill_tail_used[slot]++] = static_cast<char>(c);
    return TRUE;
}

int kill_prepend(int c) {
    int slot = ring().kill_slot;
    if (ring().kill_head_start[slot] == 0) {
        KillChunk* kp = new_chunk();
        if (!kp) return FALSE;
        if (!ring().kill_head[slot]) {
            ring().kill_tail[slot] = kp;
            ring().kill_tail_used[slot] = KILL_CHUNK_SIZE;
        } else {
            kp->next = ring().kill_head[slot];
        }
        ring().kill_head[slot] = kp;
        ring().kill_head_start[slot] = KILL_CHUNK_SIZE;
    }
    ring().kill_head[slot]->text[--ring().kill_head_start[slot]] = static_cast<char>(c);
    return TRUE;
}

void free_kill_ring() {
    for (int slot = 0; slot < KILL_SLOTS; ++slot) empty_slot(slot);
}

int yank(int flag, int count) {
    (void)flag;
    if (current_buffer->modes & MODE_VIEW) return refuse_in_view_mode();
    if (count < 0) return FALSE;
    if (!ring().kill_head[ring().kill_slot]) {
        ring().last_yank_length = 0;
        return TRUE;
    }
    Line* line_before = current_window->dot_line->prev;
    int offset = current_window->dot_offset;
    int status = TRUE;
    // Reset before the loop as well: a count of 0 inserts nothing, and a
    // following yank-pop must not delete text an older yank left.
    ring().last_yank_length = 0;
    for (int i = 0; i < count && status == TRUE; ++i) {
        ring().last_yank_length = 0;
        for_each_killed_char([&](int c) {
            if (status != TRUE) return;
            status = c == LINE_BREAK ? insert_newline() : linsert(1, c);
            if (status == TRUE) ++ring().last_yank_length;
        });
    }
    if (status != TRUE) return status;
    if (settings.yankflag) {
        current_window->dot_line = line_before->next;
        current_window->dot_offset = offset;
        current_window->flags |= WINDOW_MOVE;
    }
    this_command_flags |= COMMAND_YANK;
    return TRUE;
}

// A negative count is taken as its absolute value.
int cycle_ring(int flag, int count) {
    if (!flag) return TRUE;
    long steps = count < 0 ? -static_cast<long>(count) : count;
    int filled = 0;
    for (KillChunk* head : ring().kill_head) filled += head != nullptr;
    if (filled == 0) return TRUE;  // every step comes back to where it began
    // After the first step the slots visited repeat every `filled` steps, so a
    // huge count costs no more than a small one.
    if (steps > 0) steps = 1 + (steps - 1) % filled;
    for (long i = 0; i < steps; ++i) {
        int start = ring().kill_slot;
        int slot = start;
        do {
            slot = (slot + KILL_SLOTS - 1) % KILL_SLOTS;
        } while (slot != start && !ring().kill_head[slot]);
        ring().kill_slot = slot;
    }
    return TRUE;
}

int yank_pop(int flag, int count) {
    bool after_yank = last_command_flags & COMMAND_YANK;
    if (after_yank && !flag) cycle_ring(TRUE, 1);
    else cycle_ring(flag, count);
    if (after_yank) {
        int n = ring().last_yank_length;
        int status = delete_chars(settings.yankflag ? n : -n, FALSE);
        if (status != TRUE) return status;
    }
    return yank(FALSE, 1);
}

int delete_kill_ring(int flag, int count) {
    (void)flag, (void)count;
    for (int i = 0; i < KILL_SLOTS; ++i) kill_start_new();
    message_write("[Kill ring cleared]");
    return TRUE;
}
