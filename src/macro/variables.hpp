// User variables (%name) in blocks, innermost first, and the way a variable
// token is resolved, read and assigned.
#pragma once
#include <string>
#include <string_view>

#include "macro/macro_state.hpp"

constexpr int VARIABLE_NONE = 0;
constexpr int VARIABLE_USER = 1;
constexpr int VARIABLE_ENVIRONMENT = 2;

constexpr int RESOLVE_LOOKUP = 0;
constexpr int RESOLVE_CREATE_LOCAL = 1;
constexpr int RESOLVE_CREATE_GLOBAL = 2;

struct VariableRef {
    int kind = VARIABLE_NONE;
    int index = 0;                  // slot in the block, or row of the environment table
    VariableBlock* block = nullptr;
};

// The innermost block and the one outside a block (null after the globals).
VariableBlock* innermost_block();
VariableBlock* outer_block(VariableBlock* block);

// $name, %name (claiming a slot in the create modes) or &ind followed by a
// token whose value names the variable.
VariableRef resolve_variable(std::string_view token, int mode);
// The value of %name without its sigil, or "ERROR".
std::string read_user_variable(std::string_view name);
// TRUE, FALSE for the text "ERROR" (which is stored all the same), or the
// status of an environment variable's assignment.
int assign_variable(const VariableRef& ref, std::string_view text);
