// The bindings the table starts with, in table order.
#pragma once

#include "base/status.hpp"

struct DefaultBinding {
    const char* key;  // key text
    CommandFunction command;
};

extern const DefaultBinding default_bindings[];
extern const int default_binding_count;
