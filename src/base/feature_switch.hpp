// The environment settings that turn off what the terminal and locale would
// otherwise call for (TARNEL_NOALTSCREEN, TARNEL_NOPASTE, ...).
#pragma once
#include <cstdlib>

// A setting counts when it is present with any value but an empty one, so
// "TARNEL_NOPASTE=" in a shell's profile leaves the feature on.
inline bool feature_turned_off(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
