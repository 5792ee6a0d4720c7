// Mutable state of the macro language: user variables, the command line being
// run, procedure storing and the nesting of buffer runs.
#pragma once
#include <vector>

#include "base/macro_link.hpp"

struct Buffer;
struct Line;

// User variable names hold 15 characters (without the '%').
constexpr int VARIABLE_NAME_SIZE = 16;
constexpr int GLOBAL_VARIABLE_SLOTS = 512;

// Values live in the slot: they are at most 127 characters, so an assignment
// never allocates and never fails for want of memory.
struct VariableSlot {
    char name[VARIABLE_NAME_SIZE] = "";  // empty: a free slot
    char value[128] = "";
    bool has_value = false;
};

// Slots are taken first-free and never freed singly: the used ones are a prefix.
struct VariableBlock {
    VariableBlock* next = nullptr;  // the next outer block; null after the outermost local block
    Buffer* owner = nullptr;        // the buffer whose run made the block; null for the globals
    std::vector<VariableSlot> slots;
};

int command_line_argument(char* out, int size);
int run_buffer(Buffer* bp);

struct MacroState {
    MacroLink link{0, command_line_argument, run_buffer};
    const char* current_command_line = "";
    VariableBlock global_variables{nullptr, nullptr, std::vector<VariableSlot>(GLOBAL_VARIABLE_SLOTS)};
    // The innermost local block, or null when no buffer runs; the chain of local
    // blocks always continues with global_variables.
    VariableBlock* local_variables = nullptr;
    int if_skip_level = 0;
    int storing_procedure = 0;
    Buffer* storing_buffer = nullptr;
    int run_depth = 0;  // buffer runs active, nested
    // The debugger's tracked expression as the command line "set %track <expr>",
    // empty until one is given. It holds the prefix and the 127 characters an
    // expression may have.
    char track_command[sizeof "set %track " + 127] = "";
};
