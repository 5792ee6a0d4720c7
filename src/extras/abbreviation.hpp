// The abbreviation table and the expansion of the word being typed.
#pragma once

// A self-inserted word character, collected while the buffer has ABBREV mode;
// the word keeps the last 127 characters typed.
void abbreviation_add_char(int c);
// In an ABBREV buffer (not VIEW): replaces the collected word before the dot by
// its expansion when it is an abbreviation, then empties the word. A blank of
// the expansion past the fill column runs $wraphook, in WRAP mode.
void abbreviation_expand();
// Whether the word collected so far is an abbreviation.
bool abbreviation_word_defined();

// The expansion of the abbreviation with exactly that name, or null.
const char* find_abbreviation(const char* name);
// Adds or replaces; the name is cut to 32 characters. FALSE when memory runs out
// (an abbreviation of that name is then gone).
int define_abbreviation(const char* name, const char* expansion);
// TRUE when an abbreviation of that name was removed.
int delete_abbreviation(const char* name);
void free_abbreviations();
