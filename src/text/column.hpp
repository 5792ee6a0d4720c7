// Display columns of positions in a line, counted the way the display draws it.
#pragma once

struct Line;

// Whether byte c is drawn as "^!" and the byte less 128: with $disphigh every byte
// from 128, and always those from 128 to 159, the terminal's 8-bit control codes,
// which must never reach it from a file. Under UTF-8 a byte from 128 that is a
// character by itself is not valid text, and is always drawn this way.
bool shown_with_high_prefix(int c);

// Width rules for a character of one byte: a tab reaches the next multiple of
// $hardtab (when it is > 0); a byte shown with the "^!" prefix
// (shown_with_high_prefix) takes 2 columns more than its low 7 bits; a control
// byte or DEL takes 2 columns (caret form); anything else 1.
int column_after(int column, int c);
// The column after the character at text (of which available bytes are there)
// when it starts at column, and its length: a printable UTF-8 character takes
// the columns multibyte_width (text/utf8.hpp) gives, any other byte as
// column_after says.
int column_after_character(int column, const char* text, int available, int& length);
// Display column of the dot; with stop_at_text the count covers only the leading
// spaces and tabs (the indentation column).
int column_at_dot(int stop_at_text = 0);
// The column where the character holding offset starts.
int column_of_offset(const Line* lp, int offset);
// Moves the dot along its line to the first character boundary whose column
// reaches the target (or the line end), past any combining marks there; 1 if
// the target was reached.
int move_to_column(int column);
// The offset of the character covering the column, or the line length.
int offset_at_column(const Line* lp, int column);
// The columns a text of length bytes takes where it is lined up in columns (a
// listing): under UTF-8 those of its characters, else one a byte.
int text_columns(const char* text, int length);
