// Character and line commands.
#pragma once

int buffer_position(int flag, int count);
int transpose_characters(int flag, int count);
int handle_tab(int flag, int count);
int open_line(int flag, int count);
int newline(int flag, int count);
int newline_and_indent(int flag, int count);
int delete_blank_lines(int flag, int count);
int delete_next_character(int flag, int count);
int delete_previous_character(int flag, int count);
int kill_to_end_of_line(int flag, int count);
int clear_message_line(int flag, int count);
int goto_matching_fence(int flag, int count);
// Replaces the whole dot line by text (the old line goes to the kill ring).
int replace_dot_line(const char* text);
