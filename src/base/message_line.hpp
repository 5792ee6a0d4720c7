// The message line: the formatter and its low-level output. Every layer reports
// through it, so the interface sits at the bottom; message_line.cpp of the
// interaction layer writes it.
#pragma once

// Moves the terminal cursor unless it is known to be there already.
void move_cursor(int row, int column);
// Writes c on the message line in visible form (control characters as ^X, bytes
// 128 to 159 as ^! and the ^X form of the byte less 128), never into its last
// column, and records what it showed in $lastmesg. Under UTF-8 the bytes of a
// character are shown as the character once it is whole, in its columns, and
// every byte that makes none takes the ^! form.
void message_put_char(int c);
void message_put_string(const char* text);
// The columns message_put_char takes for c alone: 1, 2 or 4.
int visible_width(int c);
// Erases the last columns written (an echo taken back) and their record.
void message_rub_out(int columns);
// Erases the echo of the last character of text (length bytes, each written
// with message_put_char) and returns the length without it: under UTF-8 a
// character of several bytes goes whole.
int message_rub_out_last(const char* text, int length);
// Sends a line feed from the message line: the screen scrolls up a line and is
// redrawn in full at the next update.
void message_line_feed();
// Writes $lastmesg again (the part after its last line feed), as after a full redraw.
void message_redraw();
void message_erase();
// Formats with %d %D %o %x %s %f and %% (no widths); does nothing while $discmd is
// off. A line feed in the format scrolls (message_line_feed).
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
