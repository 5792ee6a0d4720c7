// Words at dot, and filling text at $fillcol.
#pragma once
#include <cstddef>

// Whether the character at dot is a word character (0 at the end of a line).
int word_char_at_dot();

// Breaks the length bytes of text at $fillcol by turning blanks into line
// breaks (13), in place. A NUL is a character like any other. False when the
// user stops it (interrupted()).
bool fill_text(char* text, size_t length);
