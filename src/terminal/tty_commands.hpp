// The terminal commands: suspending the editor, and the two redraw commands.
#pragma once

int suspend_tarnel(int flag, int count);
int redraw_display(int flag, int count);
int clear_and_redraw(int flag, int count);
