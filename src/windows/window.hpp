// Windows: the bands of the current screen.
#pragma once

struct Buffer;
struct Line;
struct Window;

// A window stops showing its buffer: the buffer's window count drops and, when
// no window is left, the window's point, marks and scroll column go to the buffer.
void release_window_buffer(Window* wp);
// Makes a window current, with its buffer, and redraws the mode lines.
void make_window_current(Window* wp);
// The line n lines after lp, stopping at the header; and n lines before, stopping at the first line.
Line* lines_forward(Buffer* bp, Line* lp, int n);
Line* lines_backward(Buffer* bp, Line* lp, int n);

// The dot's row in a window: lines from top_line to dot_line; 0 when the dot is not below top_line.
int window_dot_row(const Window* wp);

// Removes a window from the current screen and frees it.
void discard_window(Window* wp);
// Frees every window of the current screen but the current one, which takes the
// whole screen.
void keep_only_current_window();
// The rows a window needs beside its text: its mode line, when mode lines are shown.
int text_rows_needed();
// The window above wp on the current screen, or null for the first.
Window* window_above(Window* wp);
// Splits the current window in two; it stays current and keeps its dot. With flag
// set, count 1 keeps it in the upper half and any other count in the lower;
// without it, it keeps the half the dot is in. FALSE when the window is too small.
int split_window(int flag, int count);

// Queries behind $curwind, $numwind and $cwline.
int current_window_number();
int window_count();
int dot_row_in_window();

// Mark the current screen's windows for a new mode line, or for a full redraw.
void redraw_mode_lines();
void redraw_all_windows();
