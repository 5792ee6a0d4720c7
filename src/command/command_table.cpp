#include "command/command_table.hpp"

#include <algorithm>

CommandFunction command_by_name(const char* name) {
    std::string_view wanted(name);
    auto it = std::lower_bound(command_table.begin(), command_table.end(), wanted,
                               [](const CommandEntry& e, std::string_view n) { return std::string_view(e.name) < n; });
    return it != command_table.end() && wanted == it->name ? it->function : nullptr;
}

const char* name_of_command(CommandFunction function) {
    for (const CommandEntry& e : command_table)
        if (e.function == function) return e.name;
    return nullptr;
}
