// The 16-slot kill ring.
#pragma once

struct KillChunk {
    KillChunk* next;
    char text[250];
};

void kill_start_new();
// Starts a kill: one that follows a kill adds to the same slot.
void begin_kill();
int kill_append(int c);
int kill_prepend(int c);
// Calls f(c) for each character of the current slot, first to last.
template <typename F>
void for_each_killed_char(F f);
// Frees every chunk of every slot (used when the editor state is reset).
void free_kill_ring();

#include "base/editor_state.hpp"

template <typename F>
void for_each_killed_char(F f) {
    const TextState& t = editor.text;
    int slot = t.kill_slot;
    for (KillChunk* kp = t.kill_head[slot]; kp; kp = kp->next) {
        int start = kp == t.kill_head[slot] ? t.kill_head_start[slot] : 0;
        int end = kp == t.kill_tail[slot] ? t.kill_tail_used[slot] : KILL_CHUNK_SIZE;
        for (int i = start; i < end; ++i) f(static_cast<unsigned char>(kp->text[i]));
    }
}
