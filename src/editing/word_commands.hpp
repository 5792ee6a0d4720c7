// Word commands, word wrap, filling, paragraph killing and word counts.
#pragma once

// Word motions turn round on a negative count, while case changes and word deletions refuse it;
// wrapping, filling and counting words ignore both arguments.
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
