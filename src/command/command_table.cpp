/*
 * Looks commands up in the constant command table, by binary search from a name and by linear scan
 * from a function.
 */
#include "command/command_table.hpp"

#include <cstring>

CommandFunction command_by_name(const char* name) {
    int low = 0;
    int high = command_count - 1;
    while (low <= high) {
        int probe = (low + high) / 2;
        // The halving relies on the table being in byte order, which a static_assert in the header
        // enforces and strncmp follows.
        int order = std::strncmp(name, command_table[probe].name, NAME_LIMIT);
        if (order == 0) return command_table[probe].function;
        if (order < 0)
            high = probe - 1;
        else
            low = probe + 1;
    }
    return nullptr;
}

const char* name_of_command(CommandFunction function) {
    for (const CommandEntry& e : command_table)
        if (e.function == function) return e.name;
    return nullptr;
}

int contract_of(CommandFunction function) {
    for (const CommandEntry& e : command_table)
        if (e.function == function) return e.contract;
    return 0;
}
