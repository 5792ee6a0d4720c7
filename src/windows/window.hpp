// Windows: the bands of the current screen, and the window commands.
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

// Queries behind $curwind, $numwind and $cwline.
int current_window_number();
int window_count();
int dot_row_in_window();

int next_window(int flag, int count);
int previous_window(int flag, int count);
int move_window_up(int flag, int count);
int move_window_down(int flag, int count);
int split_current_window(int flag, int count);
int delete_window(int flag, int count);
int delete_other_windows(int flag, int count);
int grow_window(int flag, int count);
int shrink_window(int flag, int count);
int resize_window(int flag, int count);
int save_window(int flag, int count);
int restore_window(int flag, int count);
int change_screen_size(int flag, int count);
int change_screen_width(int flag, int count);
int change_screen_column(int flag, int count);
int change_screen_row(int flag, int count);
int scroll_next_up(int flag, int count);
int scroll_next_down(int flag, int count);

// Mark the current screen's windows for a new mode line, or for a full redraw.
void redraw_mode_lines();
void redraw_all_windows();
