// Key bindings and command-table entries; the binding table's lookup and update.
#pragma once
#include <new>

#include "base/key_code.hpp"
#include "base/message_line.hpp"
#include "base/status.hpp"

struct Buffer;

constexpr int BINDING_END = 0;
constexpr int BINDING_COMMAND = 1;
constexpr int BINDING_PROCEDURE = 2;

struct KeyBinding {
    KeyCode key = 0;
    int kind = BINDING_END;
    CommandFunction function = nullptr;  // kind command
    Buffer* procedure = nullptr;         // kind procedure
};

// A command's contract in the command table, checked once before it runs from a key.
constexpr int CONTRACT_CHANGES_TEXT = 0x01;  // refused in VIEW mode
constexpr int CONTRACT_RESTRICTED = 0x02;    // refused in restricted mode
constexpr int CONTRACT_PREFIX = 0x04;        // a prefix key: the command chain runs through it

struct CommandEntry {
    const char* name;
    CommandFunction function;
    int contract;
};

constexpr int BINDING_SLOTS = 300;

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

// Runs a hook with flag 0 and count 1; unlike a key's binding it makes no undo boundary.
void run_hook(const KeyBinding& hook);
// Binds a hook to a command function.
void bind_hook(KeyBinding& hook, CommandFunction function);

// A command that still finds the heap exhausted after the new handler gave up the
// undo history ends here instead of ending the editor. Commands change text only
// through primitives that complete or refuse, so the buffers stay whole.
template <typename Command>
int run_guarded(Command command) {
    try {
        return command();
    } catch (const std::bad_alloc&) {
        message_force("%%Out of memory");
        return FALSE;
    }
}
