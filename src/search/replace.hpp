// The compiled replacement ($replace), and replacing text at dot with it.
#pragma once

// The replacement ($replace) compiled for MAGIC mode: literal runs, & (the whole
// match) and \1 to \9 (groups). TRUE, or FALSE after "%%Out of memory".
int compile_replacement();
void free_compiled_replacement();
// The text an element of the compiled replacement inserts.
struct PatternElement;
const char* element_text(const PatternElement& e);
// Replaces the count characters at dot (not put into the kill ring) by the
// replacement: the compiled one when use_magic is set in a MAGIC buffer, else text
// (length bytes of it when length is given: a text taken from the buffer may hold
// NULs). A replacement that cannot be inserted in full leaves the text as it was.
int delete_and_insert(long count, const char* text, int use_magic, long length = -1);
