// Named screens, each a full-terminal layout of windows.
#pragma once

struct Buffer;
struct Screen;

// A new screen with one full-size window on the buffer, appended to the screen list.
Screen* create_screen(const char* name, Buffer* bp);
// Frees a screen's windows (handing their positions to their buffers), name and record.
void free_screen(Screen* sp);
Screen* find_screen(const char* name);
// The last screen of the list, and taking a screen out of the list.
Screen* last_screen();
void unlink_screen(Screen* sp);

