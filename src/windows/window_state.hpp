// Mutable state of windows, screens and the mouse.
#pragma once

struct Screen;
struct Window;

struct WindowState {
    Window* current_window = nullptr;
    Screen* current_screen = nullptr;  // head of the screen list
    Window* window_list = nullptr;     // the windows of the current screen
    Window* saved_window = nullptr;    // remembered by save-window

    // The mouse: the screen-relative place of the last press or release the
    // mouse commands handled (1000: none yet), what it was (MOUSE_EVENT_...),
    // how many events in a row were at one place, and the number the next
    // screen made by the mouse tries in its name.
    int mouse_last_row = 1000;
    int mouse_last_column = 1000;
    int mouse_last_event = 0;
    int click_count = 0;
    int new_screen_number = 0;
};

// Frees every screen with its windows.
void release_window_state();
