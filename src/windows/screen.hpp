// Named screens, each a full-terminal layout of windows.
#pragma once

struct Buffer;
struct Screen;

// A new screen with one full-size window on the buffer, appended to the screen list.
Screen* create_screen(const char* name, Buffer* bp);
// Takes a screen out of the screen list without freeing it.
void unlink_screen(Screen* sp);
// Frees a screen's windows (handing their positions to their buffers), name and record.
void free_screen(Screen* sp);
Screen* find_screen(const char* name);
// Makes the screen current (moving it to the front of the list); FALSE for null.
int switch_to_screen(Screen* sp, int announce);
// Clears the terminal and draws every screen, the current one last.
void redraw_all_screens();

int cycle_screens(int flag, int count);
int find_screen_command(int flag, int count);
int delete_screen(int flag, int count);
int rename_screen(int flag, int count);
int list_screens(int flag, int count);
