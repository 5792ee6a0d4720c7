// The spine: start-up, the edit loop, key execution and the loop's own commands.
#pragma once
#include "command/key_binding.hpp"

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

int run_binding(const KeyBinding& binding, int flag, int count);
// Calls a command as a key or a macro line does: a std::bad_alloc that escapes
// it becomes "%%Out of memory" and FALSE.
int call_command(CommandFunction function, int flag, int count);
// Runs a hook with flag 0 and count 1; unlike a key's binding it makes no undo boundary.
void run_hook(const KeyBinding& hook);
int request_exit(int status);
int refuse_in_view_mode();
int refuse_restricted();
void redraw_mode_lines();
void redraw_all_windows();
// Binds a hook to a command function.
void bind_hook(KeyBinding& hook, CommandFunction function);

int abort_command(int flag, int count);
int nop(int flag, int count);
int meta_prefix(int flag, int count);
int ctlx_prefix(int flag, int count);
int universal_argument(int flag, int count);
int exit_tarnel(int flag, int count);
int quick_exit(int flag, int count);
