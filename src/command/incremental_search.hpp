// Incremental search: dot follows the pattern as it is typed.
#pragma once

// Forward from dot. TRUE erases the message line; otherwise "[search failed]".
int incremental_search(int flag, int count);
// Backward, starting one character before dot.
int reverse_incremental_search(int flag, int count);
