// What the layers below the macro language see of it: whether commands run from
// a command line, and how a prompt takes that line's next argument instead of
// reading keys. The macro layer fills in the argument source.
#pragma once

struct MacroLink {
    // Set while commands run from macro text.
    int executing_command_line = 0;
    // The next token of the running command line, evaluated, into out (at most
    // size - 1 characters): TRUE, or FALSE when the token has no value.
    int (*next_argument)(char* out, int size) = nullptr;
};
