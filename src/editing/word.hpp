// Word commands, word wrap, filling, paragraph killing and word counts.
#pragma once
#include <cstddef>

// Whether the character at dot is a word character (0 at the end of a line).
int word_char_at_dot();

int wrap_word(int flag, int count);
int next_word(int flag, int count);
int previous_word(int flag, int count);
int end_of_word(int flag, int count);
int case_word_upper(int flag, int count);
int case_word_lower(int flag, int count);
int case_word_capitalize(int flag, int count);
int delete_next_word(int flag, int count);
int delete_previous_word(int flag, int count);
int fill_paragraph(int flag, int count);
int kill_paragraph(int flag, int count);
int count_words(int flag, int count);

// Breaks the length bytes of text at $fillcol by turning blanks into line
// breaks (13), in place. A NUL is a character like any other.
void fill_text(char* text, size_t length);
