// The environment variables ($name): a fixed, sorted table of windows onto
// the editor's settings and state.
#pragma once
#include <array>
#include <string>
#include <string_view>

inline constexpr std::array environment_variable_names = {
#define V(name, kind, binding) #name,
#include "macro/environment_variables.def"
#undef V
};

inline constexpr int environment_variable_count = static_cast<int>(environment_variable_names.size());

namespace environment_table_check {
constexpr bool sorted_and_unique() {
    for (std::size_t i = 1; i < environment_variable_names.size(); ++i)
        if (!(std::string_view(environment_variable_names[i - 1]) <
              std::string_view(environment_variable_names[i])))
            return false;
    return true;
}
static_assert(sorted_and_unique(), "environment_variables.def must be in byte order, without repeats");
}  // namespace environment_table_check

// The row of a name given without its '$' (binary search over at most 16
// characters, case-sensitive), or -1.
int find_environment_variable(std::string_view name);
// What reading the variable gives.
std::string read_environment_variable(int index);
// Assigns the text as the variable's row says; TRUE unless the row gives a
// command's status.
int write_environment_variable(int index, const std::string& text);
