// The pattern compiler: $search turned into forward and reverse element arrays
// and the skip tables of the literal scan.
#pragma once

struct SkipTable;

int compile_pattern();
void free_compiled_pattern();
void fill_skip_table(const char* text, SkipTable* table);
void build_skip_tables();
// Start-up: the plain-search arrays, each a literal scan over its skip table.
void init_plain_patterns();

void class_add(unsigned char* set, int c);
bool class_has(const unsigned char* set, int c);
