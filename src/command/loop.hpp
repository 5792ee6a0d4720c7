// The spine: start-up, the edit loop, key execution and the loop's own commands.
#pragma once
#include "interaction/key_binding.hpp"

struct Buffer;

// A command key with its numeric argument.
struct CommandKey {
    KeyCode key;
    int flag;
    int count;
};

// Adds the prefix left by meta-prefix or ctlx-prefix to the key read, then gathers
// meta digits or a universal argument, reading further keys as needed.
CommandKey gather_argument(KeyCode key);
// Runs the key's binding, or self-inserts an unbound printable key.
int execute_key(KeyCode key, int flag, int count);
// Runs until an exit is requested; returns the exit status.
int edit_loop();
// Applies a pending window-size change: new screen images, one window, a cleared terminal.
void apply_window_size();

// Runs a command under its contract: refused in restricted mode or in a VIEW
// buffer as the command table says, run otherwise.
int run_command(CommandFunction function, int flag, int count);
int run_binding(const KeyBinding& binding, int flag, int count);

int abort_command(int flag, int count);
int nop(int flag, int count);
int universal_argument(int flag, int count);
int exit_tarnel(int flag, int count);
int quick_exit(int flag, int count);
