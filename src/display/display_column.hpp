// Display columns of positions in a line, counted the way the display draws it.
#pragma once

struct Line;

// The display column at which the character at the offset starts.
int display_column_of(const Line* lp, int offset);
