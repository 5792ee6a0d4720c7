// Mutable state of key input, keyboard macros and bindings.
#pragma once

struct KeyState {
};
