// The window commands: moving between, splitting, deleting and sizing windows,
// and the size and origin of the current screen.
#pragma once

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
