#include "macro/environment.hpp"

#include "base/status.hpp"

int find_environment_variable(std::string_view name) {
    name = name.substr(0, 16);
    int low = 0;
    int high = environment_variable_count - 1;
    while (low <= high) {
        int probe = (low + high) / 2;
        std::string_view row = std::string_view(environment_variable_names[probe]).substr(0, 16);
        if (name == row) return probe;
        if (name < row)
            high = probe - 1;
        else
            low = probe + 1;
    }
    return -1;
}

// SCAFFOLD: the reading and assigning rules of every row arrive with the
// variables work; until then nothing can be read and assignment is ignored.
std::string read_environment_variable(int) { return "ERROR"; }
int write_environment_variable(int, const std::string&) { return TRUE; }
