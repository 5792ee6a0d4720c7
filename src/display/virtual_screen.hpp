// Writing into the virtual image, as the redisplay and the mode line draw it.
#pragma once
#include "display/display_state.hpp"

struct Line;

// The number of columns the display draws: the terminal's width, bounded by the images.
int screen_width();
// The number of rows above the message line, bounded by the images.
int screen_rows();
VideoRow* virtual_row(int row);  // null outside the image

void virtual_move(int row, int column);
// Writes one character at the write position: tabs expanded with $hardtab, control
// characters in caret form, bytes shown_with_high_prefix (text/column.hpp) as ^! and the rest,
// and "$" in the last column for text beyond the screen width.
void virtual_put_char(int c);
// Writes the characters of a line; the part beyond the screen width is not
// walked, so a very long line costs no more than a screenful.
void virtual_put_line(const Line* lp);
// Blanks from the write position (or column 0) to the last column.
void virtual_erase_eol();
