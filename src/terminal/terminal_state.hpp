// The terminal the editor talks to.
#pragma once
#include "terminal/directory.hpp"
#include "terminal/terminal.hpp"

struct TerminalState {
    Terminal* term = nullptr;
    DirectoryState directory;
};
