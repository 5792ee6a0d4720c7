// The terminal the editor talks to.
#pragma once
#include "terminal/terminal.hpp"

struct TerminalState {
    Terminal* term = nullptr;
};
