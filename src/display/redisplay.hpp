// The virtual screen and the redisplay: the windows' text and mode lines are drawn
// into a virtual image, which is compared with an image of the physical screen so
// that only what changed is sent to the terminal.
#pragma once

struct Window;

// Opens the terminal and keyboard and allocates both images (failure requests exit 1).
void init_virtual_screen();
// Erases the message line, leaves the cursor at its start and closes the terminal.
void close_virtual_screen();
// Rebuilds both images for a terminal of that many lines and columns.
void resize_virtual_screen(int rows, int columns);

// Brings the terminal up to date; without force it gives way to waiting input.
int update(int force);

// Text rows of a window: its rows, plus the mode line's row when $modeflag is 0.
int window_text_rows(const Window* wp);
// Picks a new top line when the dot is outside the window (or WINDOW_FORCE is set).
void frame_window(Window* wp);
// Sends every changed virtual row; without force it stops when input is waiting.
void update_physical(int force);
// Clears the terminal and makes every row be sent again.
void clear_terminal_and_resend();
// Applies the current screen's saved size and origin to the terminal.
void adopt_screen_size();
