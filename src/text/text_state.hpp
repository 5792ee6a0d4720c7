// Mutable state of the text store: the current views, the kill ring, undo.
#pragma once
#include <cstddef>

#include "text/records.hpp"

struct KillChunk;

constexpr int KILL_SLOTS = 16;
// Size classes of the lines editing makes: room for 16 to 1024 bytes in steps
// of 16, then 2 KiB to 64 KiB by doubling; a longer line has a block of its own.
constexpr int LINE_CELL_CLASSES = 64 + 6;
constexpr int KILL_CHUNK_SIZE = 250;

struct TextState {
    Buffer* current_buffer = nullptr;
    Buffer* buffer_list = nullptr;
    int buffer_use_counter = 0;
    int goal_column = 0;
    int undo_suspended = 0;
    int screen_garbled = 1;
    int global_fg_color = 7;
    int global_bg_color = 0;
    int undo_char = 0;
    bool utf8 = false;  // the text is UTF-8: characters may be several bytes
    // Reads a buffer's file into it when the buffer is first shown (the file layer's
    // read_into_buffer, installed at start-up); without it the buffer starts empty.
    int (*read_buffer_file)(const char* file_name, int flag) = nullptr;

    int kill_slot = 0;
    KillChunk* kill_head[KILL_SLOTS] = {};
    KillChunk* kill_tail[KILL_SLOTS] = {};
    int kill_head_start[KILL_SLOTS] = {};
    int kill_tail_used[KILL_SLOTS] = {250, 250, 250, 250, 250, 250, 250, 250,
                                      250, 250, 250, 250, 250, 250, 250, 250};
    int last_yank_length = 0;

    // Test hooks: the next N requests to the heap fail, as when memory is exhausted,
    // through the recovering allocator and through operator new respectively.
    int failing_heap_requests = 0;
    int failing_new_requests = 0;
    // Test hook: memory runs out at the (n-1)-th request from now, counting both
    // the heap and operator new, and stays out while this is 1; 0: never. Zero
    // means off because requests may come before the state is constructed.
    long exhaustion_countdown = 0;
    // While an undo replays a command's records, the allocator leaves this many
    // at the head of the buffer's list alone.
    Buffer* undo_replay_buffer = nullptr;
    int undo_replay_left = 0;
    long requests_made = 0;  // every request to either, for sizing such tests

    // Every block lines are carved from, by number (see LineLink), and the
    // lowest number that may be free.
    LineBlockTable line_blocks;
    uint32_t free_block_hint = 1;
    // The block lines read from files are being carved from, and its part used.
    char* current_slab = nullptr;
    size_t current_slab_used = 0;
    // The block lines made by editing are carved from, its part used, and the
    // cells given back, by size class (a free cell's first bytes lead to the next).
    char* edit_block = nullptr;
    size_t edit_block_used = 0;
    char* free_cells[LINE_CELL_CLASSES] = {};
};

// Frees every buffer, the kill ring and the line slabs.
void release_text_state();
