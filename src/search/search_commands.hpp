// Reading patterns and the search commands.
#pragma once

// Prompts for a pattern (the search pattern when is_search, else the
// replacement) into pattern, which holds 128 bytes. An empty reply keeps the
// pattern already there. TRUE, FALSE or ABORT.
int read_pattern(const char* prompt, char* pattern, int is_search);

int search_forward(int flag, int count);
int search_reverse(int flag, int count);
int hunt_forward(int flag, int count);
int hunt_backward(int flag, int count);
