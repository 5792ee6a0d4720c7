// Bringing a screen to the front, and drawing every screen: both draw, so they
// sit with the display rather than with the screen records.
#pragma once

struct Screen;

// Makes the screen current (moving it to the front of the list); FALSE for null.
int switch_to_screen(Screen* sp, int announce);
// Clears the terminal and draws every screen, the current one last.
void redraw_all_screens();
