// Mutable state of the virtual screen and redisplay.
#pragma once

struct DisplayState {
};
