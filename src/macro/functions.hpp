// The 50 functions (&name) of the macro language.
#pragma once
#include <array>
#include <string>
#include <string_view>

struct FunctionEntry {
    const char* name;
    int arguments;
};

inline constexpr std::array<FunctionEntry, 50> function_table = {{
    {"abbrev", 1}, {"abs", 1},     {"add", 2},      {"and", 2},     {"ascii", 1},    {"band", 2},    {"bind", 1},
    {"bnot", 1},   {"bor", 2},     {"bxor", 2},     {"call", 1},    {"cat", 2},      {"chr", 1},     {"divide", 2},
    {"env", 1},    {"equal", 2},   {"exist", 1},    {"find", 1},    {"greater", 2},  {"group", 1},   {"gtc", 0},
    {"gtk", 0},    {"indirect", 1}, {"isnum", 1},   {"left", 2},    {"length", 1},   {"less", 2},    {"lower", 1},
    {"mid", 3},    {"mkcol", 1},   {"mkline", 1},   {"modulo", 2},  {"negate", 1},   {"not", 1},     {"or", 2},
    {"reverse", 1}, {"right", 2},  {"rnd", 1},      {"sequal", 2},  {"sgreater", 2}, {"sindex", 2},  {"sless", 2},
    {"slower", 2}, {"subtract", 2}, {"supper", 2},  {"times", 2},   {"trim", 1},     {"true", 1},    {"upper", 1},
    {"xlate", 3},
}};

namespace function_table_check {
// Lookup compares three letters, so those must be sorted and distinct.
constexpr bool sorted_by_three_letters() {
    for (std::size_t i = 1; i < function_table.size(); ++i)
        if (!(std::string_view(function_table[i - 1].name).substr(0, 3) <
              std::string_view(function_table[i].name).substr(0, 3)))
            return false;
    return true;
}
static_assert(sorted_by_three_letters(), "function_table must be sorted, no two names sharing three letters");
}  // namespace function_table_check

// The row whose name shares the first three letters with name, or -1.
int find_function(std::string_view name);
// Fetches the function's arguments from the command line and computes it into
// value; every failure gives "ERROR".
void evaluate_function(std::string_view name, std::string& value);
