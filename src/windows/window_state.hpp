// Mutable state of windows, screens and the mouse.
#pragma once

struct WindowState {
};
