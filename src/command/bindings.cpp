/*
 * Keeps the key table and resolves bindings to names and names to bindings. Default keys go
 * through text_to_key, the same parser binding_name_of_text uses, so both sides compare equal
 * codes. The describe and unbind commands prompt, read a key, echo its name and then consult the
 * table.
 */
#include "command/bindings.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/command_table.hpp"
#include "command/default_bindings.hpp"
#include "interaction/keys.hpp"
#include "text/buffer.hpp"

namespace {

KeyBinding* table() { return editor.command.binding_table; }

// The name of a procedure's buffer: the procedure name in square brackets.
void procedure_buffer_name(char* out, const char* name) {
    out[0] = '[';
    // The brackets and the NUL take three bytes, so the name is cut to NAME_SIZE - 3 characters.
    copy_bounded(out + 1, name, NAME_SIZE - 3);
    std::strcat(out, "]");
}

}  // namespace

void init_bindings() {
    // Scans stop at an entry of kind BINDING_END, not at a count, so default_binding_count must
    // stay below BINDING_SLOTS to leave an empty slot.
    KeyBinding* slot = table();
    for (int i = 0; i < default_binding_count; ++i)
        *slot++ = KeyBinding{text_to_key(default_bindings[i].key), BINDING_COMMAND, default_bindings[i].command, nullptr};
    while (slot < table() + BINDING_SLOTS) *slot++ = KeyBinding{};
}

const char* binding_name(const KeyBinding* binding) {
    if (!binding) return nullptr;
    if (binding->kind == BINDING_COMMAND) return name_of_command(binding->function);
    // The name is read from the procedure's buffer, so a binding must not outlive that buffer.
    if (binding->kind == BINDING_PROCEDURE) return binding->procedure->name;
    return nullptr;
}

const char* binding_name_of_text(const char* key_text) {
    const char* name = binding_name(find_binding(text_to_key(key_text)));
    return name ? name : "ERROR";
}

int bind_by_name(KeyBinding& record, const char* name) {
    if (!*name) {
        record = KeyBinding{};
        return TRUE;
    }
    // Commands are tried first, so a procedure sharing a command's name cannot be reached here.
    if (CommandFunction function = command_by_name(name)) {
        record = KeyBinding{0, BINDING_COMMAND, function, nullptr};
        return TRUE;
    }
    char buffer_name[NAME_SIZE];
    procedure_buffer_name(buffer_name, name);
    Buffer* bp = find_buffer(buffer_name, FALSE, 0);
    // The record is left as it was, so a misspelt name keeps the earlier hook.
    if (!bp) {
        message_write("[No such function]");
        return FALSE;
    }
    record = KeyBinding{0, BINDING_PROCEDURE, nullptr, bp};
    return TRUE;
}

KeyCode read_binding_key(int prefix_only) {
    // From macro text the key will be the command line's next argument; until the
    // macro language provides its arguments, keys always come from the keyboard.
    return prefix_only ? read_key() : read_prefixed_key();
}

int describe_key(int flag, int count) {
    (void)flag, (void)count;
    message_write(": describe-key ");
    KeyCode key = read_binding_key(FALSE);
    char text[16];
    key_to_text(key, text);
    command_echo(text);
    command_echo(" ");
    const char* name = binding_name(find_binding(key));
    command_echo(name ? name : "Not Bound");
    term->flush();
    return TRUE;
}

int unbind_key(int flag, int count) {
    (void)flag, (void)count;
    message_write(": unbind-key ");
    KeyCode key = read_binding_key(FALSE);
    char text[16];
    key_to_text(key, text);
    command_echo(text);
    term->flush();
    // Success gives no message of its own: the echoed key is the report.
    if (!remove_binding(key)) {
        message_write("[Key not bound]");
        return FALSE;
    }
    return TRUE;
}
