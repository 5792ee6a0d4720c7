// The list of buffers.
#pragma once

struct Buffer;

// The buffer of that name; with create set, a new empty one with the given flags
// when none exists; null otherwise or when memory is exhausted.
Buffer* find_buffer(const char* name, int create, int flags);
// Frees a buffer's lines, undo records and record, without any checks
// (used when the editor state is reset).
void free_buffer_storage(Buffer* bp);
