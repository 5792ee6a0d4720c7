// The buffer commands and the buffer listing they show.
#pragma once

// Fills "[Buffers]" with the listing (every buffer when all is set): TRUE, or a failure.
int build_buffer_listing(int all);

int select_buffer(int flag, int count);
int next_buffer(int flag, int count);
int delete_buffer(int flag, int count);
int name_buffer(int flag, int count);
int unmark_buffer(int flag, int count);
int list_buffers(int flag, int count);
int pop_buffer(int flag, int count);
