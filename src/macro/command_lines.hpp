// Running macro text: command lines, buffers of them with their directives,
// command files, and the report of a macro error.
#pragma once

struct Buffer;

// Deeper runs of buffers (procedures calling procedures, through &call or hooks
// too) are refused with a macro error, so that endless recursion cannot exhaust
// the stack.
constexpr int RUN_DEPTH_LIMIT = 100;

// One command line: an optional repeat count, a command or procedure name and
// its arguments. Sets $status from the command's result.
int run_command_line(const char* text);
// The buffer's lines as macro text, with their directives, locals and parameters.
int run_buffer(Buffer* bp);
// Reads the command file into a buffer of its own and runs it.
int run_file(const char* path);
// Runs a procedure or buffer count times, stopping at the first failure; a count
// below 1 runs nothing.
int run_buffer_repeatedly(Buffer* bp, int count);
// Shows "message in <buffer> at line n" (with one '%' for a leading "%%"),
// forced past $discmd, and asks the edit loop to pause.
void report_macro_error(const char* message, Buffer* bp, int line_number);
// The procedure buffer of a name: the name in square brackets; null if none.
Buffer* find_procedure(const char* name);
