// The list of buffers: finding, switching, clearing, deleting, the buffer commands.
#pragma once

struct Buffer;

// The buffer of that name; with create set, a new empty one with the given flags
// when none exists; null otherwise or when memory is exhausted.
Buffer* find_buffer(const char* name, int create, int flags);
// Frees a buffer's lines, undo records and record, without any checks
// (used when the editor state is reset).
void free_buffer_storage(Buffer* bp);
// Frees the buffer's list of procedure parameter names.
void free_parameter_names(Buffer* bp);
// Frees the lines a narrowing hides (narrow_top and narrow_bottom become null);
// BUFFER_NARROWED is left to the caller.
void release_narrowed_lines(Buffer* bp);

// Makes the buffer current in the current window, running $exbhook and
// $bufhook and reading its file first when it has not been read; TRUE.
int switch_to_buffer(Buffer* bp);
// Empties the buffer, asking "Discard changes" for unsaved changes: TRUE or the answer.
int clear_buffer(Buffer* bp);
// The invisible listing buffer of that name (made when missing), emptied without
// a question and left without a file name, in *listing: TRUE, or the failure.
int empty_listing_buffer(const char* name, Buffer** listing);
// Deletes a buffer that no window shows and that is not running: TRUE, FALSE or a status.
int delete_buffer_record(Buffer* bp);
// The next buffer after the current one, cycling, that is not invisible; null if none.
Buffer* next_visible_buffer();
// TRUE when a buffer that is not invisible has unsaved changes.
int any_buffer_changed();
// Fills "[Buffers]" with the listing (every buffer when all is set): TRUE, or a failure.
int build_buffer_listing(int all);

int select_buffer(int flag, int count);
int next_buffer(int flag, int count);
int delete_buffer(int flag, int count);
int name_buffer(int flag, int count);
int unmark_buffer(int flag, int count);
int list_buffers(int flag, int count);
int pop_buffer(int flag, int count);
