// The clock text the mode line shows with $timeflag.
#pragma once

// Hours and minutes ("09:41") copied into out (6 bytes), or an empty text when
// no clock is available.
void mode_line_clock(char* out);
