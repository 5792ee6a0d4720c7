// Line numbers, kept cheap on large buffers by a per-buffer cache.
//
// The cache remembers a few (line, number) pairs and the number of lines.
// Every change to the shape of a buffer's ring must go through
// link_line_before / unlink_line (or replace_line), naming the buffer that
// owns the ring; they keep the cache exact. Code that splices whole chains in
// or out of a ring (narrowing, widening) calls invalidate_line_numbers instead,
// and the lines are counted again when next needed.
#pragma once

struct Buffer;
struct Line;

// 1 for the first line; the number of lines plus 1 for the header or for a line
// not found in the buffer.
int line_number_of(Buffer* bp, Line* lp);
// Line n of the buffer (1-based); the header when n is beyond the last line,
// the first line when n is below 1.
Line* line_at_number(Buffer* bp, int n);

void link_line_before(Buffer* bp, Line* at, Line* lp);
// Links a chain of count lines, first to last (already linked to each other),
// before at in one step.
void link_lines_before(Buffer* bp, Line* at, Line* first, Line* last, int count);
void unlink_line(Buffer* bp, Line* lp);
void replace_line(Buffer* bp, Line* old_line, Line* new_line);
void invalidate_line_numbers(Buffer* bp);
