// Key bindings and command-table entries.
#pragma once
#include "base/key_code.hpp"
#include "base/status.hpp"

struct Buffer;

constexpr int BINDING_END = 0;
constexpr int BINDING_COMMAND = 1;
constexpr int BINDING_PROCEDURE = 2;

// kind says which of the two pointers applies; a slot left at its defaults is BINDING_END, so a
// fresh table holds no bindings.
struct KeyBinding {
    KeyCode key = 0;
    int kind = BINDING_END;
    CommandFunction function = nullptr;  // kind command
    Buffer* procedure = nullptr;         // kind procedure
};

struct CommandEntry {
    const char* name;
    CommandFunction function;
};

constexpr int BINDING_SLOTS = 300;
