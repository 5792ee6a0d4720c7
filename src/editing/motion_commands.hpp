// Motion and mark commands: they move the current window's dot and marks, never text.
#pragma once

int forward_character(int flag, int count);
int backward_character(int flag, int count);
int beginning_of_line(int flag, int count);
int end_of_line(int flag, int count);
int next_line(int flag, int count);
int previous_line(int flag, int count);
int beginning_of_file(int flag, int count);
int end_of_file(int flag, int count);
int next_page(int flag, int count);
int previous_page(int flag, int count);
int set_mark(int flag, int count);
int remove_mark(int flag, int count);
int exchange_point_and_mark(int flag, int count);
int goto_mark(int flag, int count);
// Puts the dot on line number (1-based) through the goal-column rule of next-line;
// FALSE for a number below 1. goto-line without its prompt.
int goto_line_number(int flag, int number);
