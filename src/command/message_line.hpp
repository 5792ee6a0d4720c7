// The message line: the formatter and its low-level output.
#pragma once

void move_cursor(int row, int column);
void message_put_char(int c);
void message_put_string(const char* text);
void message_erase();
// Formats with %d %D %o %x %s %f and %% (no widths); does nothing while $discmd is off.
void message_write(const char* format, ...);
// Writes the text literally, even while $discmd is off.
void message_force(const char* text);
