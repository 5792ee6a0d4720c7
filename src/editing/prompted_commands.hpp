// Editing commands that read a reply or a key: goto-line, the mode commands,
// messages, string insertion and quoting.
#pragma once

int goto_line(int flag, int count);
int add_mode(int flag, int count);
int delete_mode(int flag, int count);
int add_global_mode(int flag, int count);
int delete_global_mode(int flag, int count);
int write_message(int flag, int count);
int insert_string(int flag, int count);
int overwrite_string(int flag, int count);
int quote_character(int flag, int count);
