// The line editing primitives: every change to a buffer's text goes through these.
#pragma once

struct Buffer;
struct Line;

Line* allocate_line(int size);
void free_line(Line* lp);
void mark_changed(int window_flags);
int linsert(int count, int c);
// Inserts count bytes at the dot as they are (a carriage return among them is
// kept as a byte, not made a line break); one ISTR undo record.
int insert_bytes(const char* bytes, int count);
int insert_newline();
int delete_chars(long count, int kill);
int join_line();
int insert_text(const char* text);
int overwrite_char(int c);
int overwrite_text(const char* text);
int append_line(Buffer* bp, const char* text);
void dot_line_text(char* destination);
int insert_space(int flag, int count);
