// Commands that hand the terminal to the system's command interpreter: an
// interactive shell, one command, a command captured into the buffer "command",
// and a filter of the current buffer.
#pragma once

// The buffer that shows a pipe's output.
inline constexpr const char* CAPTURE_BUFFER = "command";

int i_shell(int flag, int count);
int shell_command(int flag, int count);
int execute_program(int flag, int count);
int pipe_command(int flag, int count);
int filter_buffer(int flag, int count);
