/*
 * Stores killed text in a ring of slots, each a chain of fixed-size chunks that grows at both
 * ends. kill_head_start is the first used byte of the head chunk and kill_tail_used the end of the
 * text in the tail chunk; chunks between them are full. begin_kill settles the slot, then
 * kill_append and kill_prepend add single bytes to it.
 */
#include "text/kill_ring.hpp"

#include <cstdlib>

#include "base/message_line.hpp"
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
    // A missing tail counts as full, and a start of 0 leaves no room in front, so the first append
    // or prepend allocates a chunk.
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
            // This chunk fills from its end downwards, so as the tail it is already full and a
            // later append starts another.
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

void begin_kill() {
    if (!(last_command_flags & COMMAND_KILL)) kill_start_new();
    this_command_flags |= COMMAND_KILL;
}

void free_kill_ring() {
    for (int slot = 0; slot < KILL_SLOTS; ++slot) empty_slot(slot);
}
