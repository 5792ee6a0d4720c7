// Mutable state of the command loop: exit requests, prefixes, chaining flags, hooks.
#pragma once
#include "interaction/key_binding.hpp"

struct Buffer;

struct CommandState {
    int exit_pending = 0;
    int exit_status = 0;
    KeyCode pending_prefix = 0;
    int pending_flag = 0;
    int pending_count = 0;
    int this_command_flags = 0;
    int last_command_flags = 0;
    int restricted_mode = 0;
    KeyCode universal_argument_key = KEY_CTRL | 'U';
    KeyCode abort_key = KEY_CTRL | 'G';
    KeyCode quote_key = KEY_CTRL | 'Q';
    int macro_error_pending = 0;

    KeyBinding cmdhook, wraphook, exithook, bufhook, exbhook, readhook, writehook;

    KeyBinding binding_table[BINDING_SLOTS] = {};

    // The buffer the loop last showed in the current window; only compared,
    // never followed (it may have been deleted since).
    const Buffer* last_shown_buffer = nullptr;
};
