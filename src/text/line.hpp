// The line editing primitives: every change to a buffer's text goes through these.
#pragma once
#include <cstddef>

struct Buffer;
struct Line;

Line* allocate_line(int size);
// Every line lives in a numbered block (see LineLink). Lines made by editing
// have room to grow and are kept, once released, for the next line of their
// size; a line longer than 64 KiB has a block of its own.
// A line for bulk loading (reading a file): carved tightly, one after the
// other, so a million short lines cost little beyond their text. Such a block
// is given back when the last line carved from it is released.
Line* allocate_packed_line(int size);
// The bytes of text the line has room for, at least its used.
int line_capacity(const Line* lp);
// Frees the storage of a line that is linked nowhere any more, however it was made.
void release_line(Line* lp);
// Frees every block of lines (when the state is reset).
void release_line_slabs();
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
// insert_text for length bytes that may hold NULs (a text taken from the buffer);
// inserted, when given, receives how many of them went in.
int insert_text_bytes(const char* text, size_t length, size_t* inserted = nullptr);
int overwrite_char(int c);
int overwrite_text(const char* text);
int append_line(Buffer* bp, const char* text);
void dot_line_text(char* destination);
// Removes the spaces and tabs that end the line, none before offset keep.
void trim_line(Line* lp, int keep);
