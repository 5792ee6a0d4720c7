// The binding commands that prompt for a name.
#include <cstring>

#include "base/editor_state.hpp"
#include "base/key_code.hpp"
#include "base/message_line.hpp"
#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "editing/prompted_commands.hpp"
#include "interaction/prefix_commands.hpp"
#include "interaction/prompts.hpp"
#include "text/buffer.hpp"

namespace {

void echo_key(KeyCode key) {
    char text[16];
    key_to_text(key, text);
    command_echo(text);
    term->flush();
}

// Removes every command binding to the function; slots are examined again after a
// removal, since the last binding moves into them.
void remove_command_bindings(CommandFunction function) {
    KeyBinding* b = editor.command.binding_table;
    while (b->kind != BINDING_END) {
        if (b->kind == BINDING_COMMAND && b->function == function)
            remove_binding(b->key);
        else
            ++b;
    }
}

}  // namespace

int bind_to_key(int flag, int count) {
    (void)flag, (void)count;
    CommandFunction function = prompt_command_name(": bind-to-key ");
    if (!function) {
        message_write("[No such function]");
        return FALSE;
    }
    command_echo(" ");
    term->flush();

    // These can only be bound to a single key: no prefix is resolved for them.
    bool single_key = function == meta_prefix || function == ctlx_prefix || function == universal_argument ||
                      function == abort_command;
    KeyCode key = read_binding_key(single_key);
    echo_key(key);

    // The keys the loop and the prompts compare against are kept with their one binding.
    CommandState& cs = editor.command;
    KeyCode* recorded = nullptr;
    if (function == universal_argument)
        recorded = &cs.universal_argument_key;
    else if (function == abort_command)
        recorded = &cs.abort_key;
    else if (function == quote_character)
        recorded = &cs.quote_key;
    if (recorded) {
        remove_command_bindings(function);
        *recorded = key;
    }

    if (!bind_key(key, BINDING_COMMAND, function, nullptr)) return FALSE;
    if (function == meta_prefix) settings.sterm = settings.isterm = key;
    return TRUE;
}

int macro_to_key(int flag, int count) {
    (void)flag, (void)count;
    char name[126];
    int status = prompt_string(": macro-to-key ", name, sizeof name);
    if (status != TRUE) return status;
    char buffer_name[NAME_SIZE] = "[";
    std::strcat(buffer_name, name);
    std::strcat(buffer_name, "]");
    Buffer* bp = find_buffer(buffer_name, FALSE, 0);
    if (!bp) {
        message_write("Macro not defined");
        return FALSE;
    }
    message_write(": macro-to-key ");
    command_echo(name);
    command_echo(" ");
    term->flush();
    KeyCode key = read_binding_key(FALSE);
    echo_key(key);
    return bind_key(key, BINDING_PROCEDURE, nullptr, bp);
}

int execute_named_command(int flag, int count) {
    CommandFunction function = prompt_command_name(": ");
    if (!function) {
        message_write("[No such function]");
        return FALSE;
    }
    return run_command(function, flag, count);
}
