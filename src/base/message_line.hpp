// The message line: the formatter and its low-level output. Every layer reports
// through it, so the interface sits at the bottom; message_line.cpp of the
// interaction layer writes it.
#pragma once

// Moves the terminal cursor unless it is known to be there already.
void move_cursor(int row, int column);
// Writes c on the message line (never into its last column) and records it in
// $lastmesg; a backspace takes back the last recorded character.
void message_put_char(int c);
void message_put_string(const char* text);
void message_erase();
// Formats with %d %D %o %x %s %f and %% (no widths); does nothing while $discmd is off.
void message_write(const char* format, ...);
// Writes the text literally, even while $discmd is off.
void message_force(const char* text);
// Writes text with message_put_char while $discmd is on (echoes of commands' keys).
void command_echo(const char* text);
// Replaces $lastmesg (at most 127 characters are kept).
void set_lastmesg(const char* text);
// Beep and report a command refused in VIEW mode or in restricted mode; return FALSE.
int refuse_in_view_mode();
int refuse_restricted();
