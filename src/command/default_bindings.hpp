// The bindings the table starts with, in table order.
#pragma once

struct DefaultBinding {
    const char* key;      // key text
    const char* command;  // command name
};

extern const DefaultBinding default_bindings[];
extern const int default_binding_count;
