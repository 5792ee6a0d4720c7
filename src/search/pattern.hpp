// The pattern compiler: $search turned into forward and reverse element arrays
// and the skip tables of the literal scan.
#pragma once

struct SkipTable;

// The current window's buffer is in MAGIC mode: patterns are compiled, not literal.
bool magic_mode();
int compile_pattern();
void free_compiled_pattern();
void fill_skip_table(const char* text, SkipTable* table);
void build_skip_tables();
// $search becomes text (at most 127 characters): the skip tables follow it and
// any compiled pattern is discarded, to be compiled again when a search needs it.
void set_search_pattern(const char* text);
// Start-up: the plain-search arrays, each a literal scan over its skip table.
void init_plain_patterns();

void class_add(unsigned char* set, int c);
bool class_has(const unsigned char* set, int c);
