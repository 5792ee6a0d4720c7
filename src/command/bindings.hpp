// The key binding table: key code to command or stored procedure.
#pragma once
#include "interaction/key_binding.hpp"

struct Buffer;

// Fills the table with the default bindings, then the terminator.
void init_bindings();

// The command's reported name or the procedure buffer's name, or null.
const char* binding_name(const KeyBinding* binding);
// The name bound to a key text, or "ERROR" when the key is not bound.
const char* binding_name_of_text(const char* key_text);
// Fills a hook record from a command or procedure name; an empty name empties it.
int bind_by_name(KeyBinding& record, const char* name);
// The key a binding command works on; prefix_only reads one key without prefix resolution.
KeyCode read_binding_key(int prefix_only);

int describe_key(int flag, int count);
int unbind_key(int flag, int count);
int bind_to_key(int flag, int count);
int macro_to_key(int flag, int count);
int describe_bindings(int flag, int count);
int apropos(int flag, int count);
int execute_named_command(int flag, int count);
