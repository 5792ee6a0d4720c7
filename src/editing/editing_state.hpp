// Mutable state of the editing commands and character classes.
#pragma once
#include "base/char_class.hpp"

struct EditingState {
    CharClassState char_class;
};
