// Character primitives of the commands and of the self-insert path, with its C-mode routines.
#pragma once

// One tab at dot: a tab character, or spaces to the next soft tab stop while $softtab is set.
int insert_tab();
// Deletes the character before dot, which must not be at the start of its line.
int delete_char_before_dot();

int cmode_newline();
int cmode_close_brace(int n, int c);
int cmode_hash();
// Holds the cursor on the partner of the fence c just typed, if it is visible.
int blink_fence(int c);
