// Showing listing buffers: over the windows page by page, or in a window.
#pragma once

struct Buffer;

// Shows the buffer over the windows, a page at a time, after appending its
// closing line of hyphens; the windows are redrawn at the next update.
int popup_buffer(Buffer* bp);
// Shows a listing buffer as a pop-up ($popflag) or in a window, in VIEW mode.
int show_list_buffer(Buffer* bp);
