#include "command/loop.hpp"

#include <cstring>

#include "command/editor_state.hpp"
#include "command/message_line.hpp"
#include "text/allocator.hpp"
#include "text/undo.hpp"

int run_binding(const KeyBinding& binding, int flag, int count) {
    switch (binding.kind) {
    case BINDING_COMMAND:
        record_undo(UNDO_CMND, 0, 0);
        return binding.function(flag, count);
    default:
        return TRUE;
    }
}

void run_hook(const KeyBinding& hook) {
    if (hook.kind == BINDING_COMMAND) hook.function(FALSE, 1);
}

int request_exit(int status) {
    editor.command.exit_pending = 1;
    settings.gflags |= GLOBAL_FLAG_EXIT;
    editor.command.exit_status = status;
    return TRUE;
}

int refuse_in_view_mode() {
    term->beep();
    message_write("[Key illegal in VIEW mode]");
    return FALSE;
}

int refuse_restricted() {
    term->beep();
    message_write("[That command is RESTRICTED]");
    return FALSE;
}

void redraw_mode_lines() {
    for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_MODE;
}

void redraw_all_windows() {
    for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_HARD | WINDOW_MODE;
}

void copy_bounded(char* destination, const char* source, int n) {
    int i = 0;
    for (; i < n && source[i]; ++i) destination[i] = source[i];
    destination[i] = '\0';
}

char* duplicate_text(const char* text) {
    size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(allocate(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

void bind_hook(KeyBinding& hook, CommandFunction function) {
    hook = KeyBinding{};
    hook.kind = BINDING_COMMAND;
    hook.function = function;
}

int abort_command(int flag, int count) {
    (void)flag, (void)count;
    term->beep();
    message_write("[Aborted]");
    return ABORT;
}

int nop(int flag, int count) {
    (void)flag, (void)count;
    return TRUE;
}

int meta_prefix(int flag, int count) {
    editor.command.pending_prefix |= KEY_META;
    editor.command.pending_flag = flag;
    editor.command.pending_count = count;
    return TRUE;
}

int ctlx_prefix(int flag, int count) {
    editor.command.pending_prefix |= KEY_CTLX;
    editor.command.pending_flag = flag;
    editor.command.pending_count = count;
    return TRUE;
}

int universal_argument(int flag, int count) {
    (void)flag, (void)count;
    return TRUE;
}
