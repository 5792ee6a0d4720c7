// Mutable state of windows, screens and the mouse.
#pragma once

struct Screen;
struct Window;

struct WindowState {
    Window* current_window = nullptr;
    Screen* current_screen = nullptr;  // head of the screen list
    Window* window_list = nullptr;     // the windows of the current screen
    Window* saved_window = nullptr;    // remembered by save-window
};

// Frees every screen with its windows.
void release_window_state();
