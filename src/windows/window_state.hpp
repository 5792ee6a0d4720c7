// Mutable state of windows, screens and the mouse.
#pragma once

struct Window;

struct WindowState {
    Window* saved_window = nullptr;  // remembered by save-window
};
