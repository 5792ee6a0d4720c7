// The mouse commands: a mouse event is a key (KEY_MOUSE) whose terminal
// position the key reader has put in $xpos and $ypos.
#pragma once

// mouse_last_event values.
constexpr int MOUSE_EVENT_NONE = 0;
constexpr int MOUSE_EVENT_MOVE_PRESS = 1;
constexpr int MOUSE_EVENT_REGION_PRESS = 2;
constexpr int MOUSE_EVENT_REGION_RELEASE = 3;

int mouse_move(int flag, int count);
int mouse_move_down(int flag, int count);
int mouse_move_up(int flag, int count);
int mouse_region_down(int flag, int count);
int mouse_region_up(int flag, int count);
int mouse_resize_screen(int flag, int count);
