// The mode line below each window's text rows.
#pragma once

struct Window;

// Draws the window's mode line into the virtual image (nothing when $modeflag is 0).
void draw_mode_line(Window* wp);
