// The key binding table: key code to command or stored procedure.
#pragma once
#include "command/key_binding.hpp"

struct Buffer;

// Fills the table with the default bindings, then the terminator.
void init_bindings();
// The number of bindings before the terminator.
int binding_count();

KeyBinding* find_binding(KeyCode key);
// Moves the last binding into the key's slot; FALSE when the key is not bound.
int remove_binding(KeyCode key);
// Removes every procedure binding that targets the buffer.
void remove_procedure_bindings(Buffer* bp);
// Binds a key, replacing its target in place when it is bound; FALSE with
// "Binding table FULL!" when the key is new and no slot is left.
int bind_key(KeyCode key, int kind, CommandFunction function, Buffer* procedure);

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
