// Buffer operations that reach the user: switching runs the buffer hooks,
// clearing asks before discarding changes, deleting drops the buffer's bindings.
#pragma once

struct Buffer;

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
