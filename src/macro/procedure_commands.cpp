// Commands that run macro text: procedures, buffers, command lines and files.
#include <cstring>
#include <new>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/command_files.hpp"
#include "interaction/prompts.hpp"
#include "macro/command_lines.hpp"
#include "macro/tokens.hpp"
#include "interaction/buffer_operations.hpp"
#include "text/buffer.hpp"

namespace {

constexpr int PROCEDURE_NAME_SIZE = 126;

// The rest of the line up to a token beginning with ';' names the parameters.
bool read_parameters(Buffer* bp) {
    // tail points at the link to fill next, first the head in the buffer and then the next field
    // of the last entry, so names keep their order without a special case for the first. The old
    // list must have been freed before, as the head is overwritten.
    ParameterName** tail = &bp->parameter_names;
    for (;;) {
        char name[VARIABLE_NAME_SIZE];
        if (next_token(name, sizeof name) == 0 || name[0] == ';') return true;
        ParameterName* p;
        try {
            p = new ParameterName{};
        } catch (const std::bad_alloc&) {
            // The names linked so far stay with the buffer and parameter_count matches them, so
            // they can still be released through it.
            return false;
        }
        std::strcpy(p->name, name);
        *tail = p;
        tail = &p->next;
        ++bp->parameter_count;
    }
}

}  // namespace

// Prepares the buffer that will hold a procedure: the name foo becomes the buffer "[foo]". The
// name is cut to 125 characters, which with brackets and NUL makes 128. Storing is switched on
// last, so a failure on the way leaves the storing state as it was.
int store_procedure(int, int) {
    if (!executing_command_line) return FALSE;
    char name[PROCEDURE_NAME_SIZE];
    next_token(name, sizeof name);
    char buffer_name[NAME_SIZE] = "[";
    std::strcat(buffer_name, name);
    std::strcat(buffer_name, "]");
    Buffer* bp = find_buffer(buffer_name, TRUE, BUFFER_INVISIBLE);
    // A procedure that is running cannot be emptied under its own feet.
    if (!bp || bp->exec_count > 0 || clear_buffer(bp) != TRUE) {
        message_write("Can not create macro");
        return FALSE;
    }
    // A redefinition must drop the old parameters first, because read_parameters starts at the
    // list's head and counts up from the present number.
    free_parameter_names(bp);
    bp->parameter_count = 0;
    if (!read_parameters(bp)) {
        message_write("Can not create macro");
        return FALSE;
    }
    editor.macro.storing_procedure = 1;
    editor.macro.storing_buffer = bp;
    return TRUE;
}

int execute_procedure(int, int count) {
    char name[VALUE_SIZE];
    int status = prompt_string("Execute procedure: ", name, sizeof name);
    if (status != TRUE) return status;
    Buffer* bp = find_procedure(name);
    if (!bp) {
        message_write("No such procedure");
        return FALSE;
    }
    return run_buffer_repeatedly(bp, count);
}

int execute_buffer(int, int count) {
    Buffer* bp = prompt_buffer_name("Execute buffer: ", current_buffer->name, FALSE);
    if (!bp) return ABORT;
    return run_buffer_repeatedly(bp, count);
}

int execute_command_line(int, int) {
    char line[VALUE_SIZE];
    int status = prompt_string(": ", line, sizeof line);
    if (status != TRUE) return status;
    // A skip level left over from earlier macro text would otherwise carry over into this line.
    editor.macro.if_skip_level = 0;
    return run_command_line(line);
}

int execute_file(int, int count) {
    constexpr int NAME_SIZE_TYPED = 127;  // room is left for ".cmd"
    char name[NAME_SIZE_TYPED + 4];
    int status = prompt_string("File to execute: ", name, NAME_SIZE_TYPED);
    if (status != TRUE) return status;
    char path[FILE_NAME_SIZE];
    bool found = find_command_file(name, TRUE, path);
    // "setup" is looked for as typed and then as "setup.cmd". A point anywhere in the name, even
    // in a directory part, rules out the second attempt.
    if (!found && !std::strchr(name, '.')) {
        std::strcat(name, ".cmd");
        found = find_command_file(name, TRUE, path);
    }
    if (!found) {
        // Inside a running command line the failure shows in the status alone, without a message.
        if (!executing_command_line) message_write("%%No such file as %s", name);
        return FALSE;
    }
    // A count of 0 or less runs nothing and still succeeds; the first run that doesn't return TRUE
    // ends the repetition and gives the result.
    status = TRUE;
    while (count-- > 0 && status == TRUE) status = run_file(path);
    return status;
}
