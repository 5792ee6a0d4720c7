// The list of buffers: finding and creating, freeing, walking.
#pragma once

struct Buffer;

// The buffer of that name; with create set, a new empty one with the given flags
// when none exists; null otherwise or when memory is exhausted.
Buffer* find_buffer(const char* name, int create, int flags);
// Frees a buffer's lines, undo records and record, without any checks
// (used when the editor state is reset).
void free_buffer_storage(Buffer* bp);
// Frees the lines a narrowing hides (narrow_top and narrow_bottom become null);
// BUFFER_NARROWED is left to the caller.
void release_narrowed_lines(Buffer* bp);

// The next buffer after the current one, cycling, that is not invisible; null if none.
Buffer* next_visible_buffer();
// TRUE when a buffer that is not invisible has unsaved changes.
int any_buffer_changed();

