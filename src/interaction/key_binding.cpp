/*
 * Keeps the bindings as an unordered array that ends at the first BINDING_END entry, with no
 * stored count. Lookup scans from the front, so adding and removing must leave no gap and keep a
 * terminator behind the last binding.
 */
#include "interaction/key_binding.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"

namespace {
KeyBinding* table() { return editor.command.binding_table; }
}  // namespace

int binding_count() {
    int n = 0;
    while (table()[n].kind != BINDING_END) ++n;
    return n;
}

KeyBinding* find_binding(KeyCode key) {
    for (KeyBinding* b = table(); b->kind != BINDING_END; ++b)
        if (b->key == key) return b;
    return nullptr;
}

int remove_binding(KeyCode key) {
    KeyBinding* found = find_binding(key);
    if (!found) return FALSE;
    // With five bindings, removing slot 1 copies slot 4 into it and slot 4 becomes the terminator;
    // removing the last one just clears it.
    KeyBinding* last = table() + binding_count() - 1;
    *found = *last;
    *last = KeyBinding{};
    return TRUE;
}

void remove_procedure_bindings(Buffer* bp) {
    KeyBinding* b = table();
    while (b->kind != BINDING_END) {
        // The slot is examined again: the last binding has moved into it.
        if (b->kind == BINDING_PROCEDURE && b->procedure == bp)
            remove_binding(b->key);
        else
            ++b;
    }
}

int bind_key(KeyCode key, int kind, CommandFunction function, Buffer* procedure) {
    KeyBinding* b = find_binding(key);
    if (!b) {
        int n = binding_count();
        // One slot is kept for the terminator, so 300 slots hold at most 299 bindings.
        if (n == BINDING_SLOTS - 1) {
            message_write("Binding table FULL!");
            return FALSE;
        }
        b = table() + n;
        table()[n + 1] = KeyBinding{};
    }
    *b = KeyBinding{key, kind, kind == BINDING_COMMAND ? function : nullptr,
                    kind == BINDING_PROCEDURE ? procedure : nullptr};
    return TRUE;
}

void run_hook(const KeyBinding& hook) {
    // An unbound hook does nothing, and the command's result is dropped.
    if (hook.kind == BINDING_COMMAND) run_guarded([&] { return hook.function(FALSE, 1); });
}

void bind_hook(KeyBinding& hook, CommandFunction function) {
    hook = KeyBinding{};
    hook.kind = BINDING_COMMAND;
    hook.function = function;
}
