// The variable commands: set, global, local, display and the two listings.
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "interaction/keys.hpp"
#include "interaction/prompts.hpp"
#include "interaction/listing.hpp"
#include "display/redisplay.hpp"
#include "macro/environment.hpp"
#include "macro/functions.hpp"
#include "macro/tokens.hpp"
#include "macro/values.hpp"
#include "macro/variables.hpp"
#include "interaction/buffer_operations.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

// Names hold 16 characters, the sigil included.
constexpr int VARIABLE_TOKEN_SIZE = 17;

// The variable name: the command line's next token as written, or typed.
int read_variable_name(const char* prompt, char* name) {
    // The token is taken unevaluated, so that "%x" names the variable instead of standing for its
    // contents. Callers get TRUE even at the end of the line, with an empty name to resolve.
    if (executing_command_line) {
        next_token(name, VARIABLE_TOKEN_SIZE);
        return TRUE;
    }
    return prompt_string(prompt, name, VARIABLE_TOKEN_SIZE);
}

// Reports a name that can't be resolved, so callers test the kind and return FALSE without a
// message of their own.
VariableRef resolve_named(const char* name, int mode) {
    VariableRef ref = resolve_variable(name, mode);
    if (ref.kind == VARIABLE_NONE) message_write("%%No such variable as '%s'", name);
    return ref;
}

// With $debug on, a change of a variable waits for a key; the abort key fails it.
int debug_pause(const char* name, const std::string& text, int status) {
    // Changes of %track are let through without a pause. Otherwise the given status is passed on,
    // unless the abort key turns it into FALSE.
    if (!settings.debug || std::strcmp(name, "%track") == 0) return status;
    message_force(text.c_str());
    update(TRUE);
    // The callers have assigned the value by now, so aborting fails the command but doesn't take
    // the change back.
    if (read_key() != editor.command.abort_key) return status;
    message_force("[Macro aborted]");
    return FALSE;
}

// Shared by global and local, which differ in the mode for resolving and the debug wording. The
// variable is given the empty text at once, so one that existed before loses its value. For %x,
// global shows "(((Globally declare %x)))".
int declare(const char* prompt, int mode, const char* debug_text) {
    char name[VARIABLE_TOKEN_SIZE];
    int status = read_variable_name(prompt, name);
    if (status != TRUE) return status;
    VariableRef ref = resolve_named(name, mode);
    if (ref.kind == VARIABLE_NONE) return FALSE;
    status = assign_variable(ref, "");
    return debug_pause(name, std::string("(((") + debug_text + name + ")))", status);
}

// Lines the values up in column 15; a longer name is kept whole and its value follows directly.
std::string padded(std::string text) {
    if (text.size() < 14) text.resize(14, ' ');
    return text;
}

// The global block is known by its missing owner. For a procedure buffer [foo] with two parameters
// a and b the heading is "----- Defined in [foo](a, b) -----".
std::string block_heading(const VariableBlock& block) {
    if (!block.owner) return "----- Global User Variables -----";
    std::string heading = std::string("----- Defined in ") + block.owner->name;
    if (block.owner->parameter_count > 0) {
        heading += "(";
        for (ParameterName* p = block.owner->parameter_names; p; p = p->next) {
            heading += p->name;
            if (p->next) heading += ", ";
        }
        heading += ")";
    }
    return heading + " -----";
}

// Lists the environment variables first, in table order, then the blocks of user variables from
// the innermost outward. The first line that can't be appended ends the listing with false.
bool list_variables(Buffer* list) {
    for (int i = 0; i < environment_variable_count; ++i) {
        std::string line = padded(std::string("$") + environment_variable_names[i]) + read_environment_variable(i);
        if (append_line(list, line.c_str()) != TRUE) return false;
    }
    for (VariableBlock* b = innermost_block(); b; b = outer_block(b)) {
        if (append_line(list, "") != TRUE || append_line(list, block_heading(*b).c_str()) != TRUE) return false;
        for (const VariableSlot& slot : b->slots) {
            // Used slots form a prefix, so the first empty name ends the block; going on would
            // just walk through free slots.
            if (!slot.name[0]) break;
            // A slot that was created but never assigned shows ERROR instead of an empty text,
            // which keeps the two apart.
            std::string line = padded(std::string("%") + slot.name) + (slot.has_value ? slot.value : ERROR_TEXT);
            if (append_line(list, line.c_str()) != TRUE) return false;
        }
    }
    return true;
}

bool list_functions(Buffer* list) {
    for (const FunctionEntry& f : function_table)
        if (append_line(list, (std::string("&") + f.name).c_str()) != TRUE) return false;
    return append_line(list, "") == TRUE;
}

// The common frame of both listings: it empties the buffer, has fill write the lines and shows the
// result. If fill fails, the function returns before showing, and the "[Building" message stays on
// the message line.
int show_listing(const char* buffer_name, const char* what, bool (*fill)(Buffer*)) {
    Buffer* list = nullptr;
    if (empty_listing_buffer(buffer_name, &list) != TRUE) {
        message_write("Can not display %s list", what);
        return FALSE;
    }
    message_write("[Building %s list]", what);
    if (!fill(list)) return FALSE;
    int status = show_list_buffer(list);
    message_erase();
    return status;
}

}  // namespace

// The name is resolved before a value is asked for, so a bad name fails without a second prompt.
// With a numeric argument the count itself is the value and nothing is read: an argument of 5
// assigns "5".
int set(int flag, int count) {
    char name[VARIABLE_TOKEN_SIZE];
    int status = read_variable_name("Variable to set: ", name);
    if (status != TRUE) return status;
    VariableRef ref = resolve_named(name, RESOLVE_CREATE_GLOBAL);
    if (ref.kind == VARIABLE_NONE) return FALSE;
    char value[VALUE_SIZE] = "";
    if (flag) {
        copy_bounded(value, integer_to_text(count).c_str(), VALUE_SIZE - 1);
    } else {
        // An empty typed reply sets the empty text; a token without a value fails.
        status = get_argument("Value: ", value, sizeof value, KEY_CTRL | 'M');
        if (status == ABORT || (status == FALSE && executing_command_line)) return status;
    }
    // Assigned before the pause, so the screen update in debug_pause already works with the new
    // value.
    status = assign_variable(ref, value);
    return debug_pause(name, std::string("(((") + name + " <- " + value + ")))", status);
}

int global(int, int) { return declare("Global variable to declare: ", RESOLVE_CREATE_GLOBAL, "Globally declare "); }

int local(int, int) { return declare("Local variable to declare: ", RESOLVE_CREATE_LOCAL, "Locally declare "); }

int display(int, int) {
    char name[VARIABLE_TOKEN_SIZE];
    int status = read_variable_name("Variable to display: ", name);
    if (status != TRUE) return status;
    // Resolved just to report an unknown name, without the creating mode that set uses; otherwise
    // displaying a misspelt name could add a variable.
    if (resolve_named(name, RESOLVE_LOOKUP).kind == VARIABLE_NONE) return FALSE;
    std::string value;
    // The name is evaluated as a token, so user and environment variables show the same value that
    // a command line would get from them.
    evaluate_token(name, value);
    message_force((std::string(name) + " = " + value).c_str());
    update(TRUE);
    return TRUE;
}

int describe_variables(int, int) { return show_listing("Variable list", "variable", list_variables); }

int describe_functions(int, int) { return show_listing("Function list", "function", list_functions); }
