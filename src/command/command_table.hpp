// The command name table: name to function, sorted by name.
#pragma once
#include <array>
#include <string_view>

#include "interaction/key_binding.hpp"

#define X(function, name, contract) int function(int flag, int count);
#include "command/commands.def"
#undef X

inline constexpr std::array command_table = {
#define X(function, name, contract) CommandEntry{name, function, contract},
#include "command/commands.def"
#undef X
};

inline constexpr int command_count = static_cast<int>(command_table.size());

namespace command_table_check {
constexpr bool sorted_and_unique() {
    for (size_t i = 1; i < command_table.size(); ++i)
        if (!(std::string_view(command_table[i - 1].name) < std::string_view(command_table[i].name)))
            return false;
    return true;
}
static_assert(sorted_and_unique(), "commands.def must be in byte order of the names, without repeats");
}  // namespace command_table_check

// Names are compared over at most this many characters.
constexpr int NAME_LIMIT = 128;

// The function of a command name, or null (binary search).
CommandFunction command_by_name(const char* name);
// The reported name of a function (its first name in table order), or null.
const char* name_of_command(CommandFunction function);
// The contract of a function (CONTRACT_ bits); 0 for a function the table lacks.
int contract_of(CommandFunction function);
