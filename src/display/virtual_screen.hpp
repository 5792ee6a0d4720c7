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
// Writes one byte as a character at the write position: tabs expanded with
// $hardtab, control characters in caret form, bytes shown_with_high_prefix
// (text/column.hpp) as ^! and the rest, and "$" in the last column for text
// beyond the screen width.
void virtual_put_char(int c);
// Writes the characters of a text, a printable UTF-8 character (under UTF-8)
// as itself in the columns it takes and any other byte as virtual_put_char
// does; the part beyond the screen width is not walked, so a very long line
// costs no more than a screenful.
void virtual_put_text(const char* text, int length);
void virtual_put_line(const Line* lp);
// Blanks from the write position (or column 0) to the last column.
void virtual_erase_eol();
// Puts a cell of one byte over a column of a drawn row; a wide character it
// cuts into loses its other half, which becomes a blank, as on a terminal.
void set_cell(VideoRow* vp, int column, char c);
// The bytes a cell sends (none for the right half of a wide character) and
// the columns they take.
int cell_bytes(const VideoRow* vp, int column, const char*& bytes);
int cell_columns(const VideoRow* vp, int column, int width);
