// What the layers below the macro language see of it: whether commands run from
// a command line, how a prompt takes that line's next argument instead of
// reading keys, and how a hook runs a procedure. The macro layer fills them in.
#pragma once

struct Buffer;

struct MacroLink {
    // Set while commands run from macro text.
    int executing_command_line = 0;
    // The next token of the running command line, evaluated, into out (at most
    // size - 1 characters): TRUE, or FALSE when the token has no value.
    int (*next_argument)(char* out, int size) = nullptr;
    // Runs a procedure buffer as macro text; its status.
    int (*run_procedure)(Buffer* bp) = nullptr;
};
