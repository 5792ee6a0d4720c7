// Named screens, each a full-terminal layout of windows.
#pragma once

struct Buffer;
struct Screen;

// A new screen with one full-size window on the buffer, appended to the screen list.
Screen* create_screen(const char* name, Buffer* bp);
// Frees a screen's windows (handing their positions to their buffers), name and record.
void free_screen(Screen* sp);
