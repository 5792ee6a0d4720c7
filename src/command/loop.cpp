#include "command/loop.hpp"

#include <climits>
#include <new>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "command/keys.hpp"
#include "editing/char_line.hpp"
#include "editing/column.hpp"
#include "macro/command_lines.hpp"
#include "text/allocator.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

CommandState& cs() { return editor.command; }

// A command that still finds the heap exhausted after the new handler gave up the
// undo history ends here instead of ending the editor. Commands change text only
// through primitives that complete or refuse, so the buffers stay whole.
template <typename Command>
int run_guarded(Command command) {
    try {
        return command();
    } catch (const std::bad_alloc&) {
        message_force("%%Out of memory");
        return FALSE;
    }
}

bool is_digit(KeyCode c) { return c >= '0' && c <= '9'; }

// n * 10 + digit, held at INT_MAX instead of overflowing.
int append_digit(int n, KeyCode digit) {
    int d = digit - '0';
    return n > (INT_MAX - d) / 10 ? INT_MAX : n * 10 + d;
}

void write_argument(int value) { message_write("Arg: %d", value); }

// Meta digits: M-5, M-- and the plain digits that follow them.
void gather_meta_digits(CommandKey& k) {
    k.flag = 1;
    int n = 0;
    int sign = 1;
    bool first = true;
    KeyCode c = k.key & ~KEY_META;
    for (;;) {
        if (c == '-') {
            if (!first) break;
            sign = -1;
        } else if (is_digit(c)) {
            n = append_digit(n, c);
        } else {
            break;
        }
        first = false;
        if (n == 0 && sign < 0)
            message_write("Arg:");
        else
            write_argument(n * sign);
        c = read_key();
    }
    k.key = c;
    k.count = n * sign;
}

// The universal argument: 4, times 4 for each repetition, or typed digits.
void gather_universal_argument(CommandKey& k) {
    enum { NONE, PLUS, MINUS } state = NONE;
    k.flag = 1;
    int n = 4;
    write_argument(n);
    KeyCode c;
    for (;;) {
        c = read_key();
        if (is_digit(c)) {
            if (state == NONE) {
                n = 0;
                state = PLUS;
            }
            n = append_digit(n, c);
        } else if (c == '-') {
            if (state != NONE) break;
            n = 0;
            state = MINUS;
        } else if (c == cs().universal_argument_key) {
            // A product that no longer fits starts again at 1.
            n = n > INT_MAX / 4 ? 1 : n * 4;
        } else {
            break;
        }
        write_argument(state == MINUS ? (n ? -n : -1) : n);
    }
    k.key = c;
    k.count = state == MINUS ? (n ? -n : -1) : n;
}

// One self-inserted character, by the insertion rules of the buffer's modes.
int insert_typed_char(KeyCode c, int count) {
    if (current_buffer->modes & MODE_CMODE) {
        if (c == '}') return cmode_close_brace(count, c);
        if (c == '#') return cmode_hash();
    }
    return linsert(count, c);
}

// A blank typed past the fill column in WRAP mode runs $wraphook first.
bool wrap_wanted(int count) {
    if (!(current_buffer->modes & MODE_WRAP) || (current_buffer->modes & MODE_VIEW)) return false;
    return settings.fillcol > 0 && count >= 0 && column_at_dot() > settings.fillcol;
}

// Whether the character at dot is replaced: a tab wider than one column stays.
bool replaces_char_at_dot() {
    if (current_buffer->modes & MODE_REP) return true;
    if (current_window->dot_line->text()[current_window->dot_offset] != '\t' || settings.hardtab == 0) return true;
    return column_at_dot() % settings.hardtab == settings.hardtab - 1;
}

// Overwrite: each typed character replaces the one at dot, except a tab that is
// wider than one column, which is only narrowed by the insertion in front of it.
int overwrite_typed_chars(KeyCode c, int& count) {
    int status = TRUE;
    while (count > 0 && current_window->dot_offset < current_window->dot_line->used) {
        if (replaces_char_at_dot()) {
            record_undo(UNDO_CPOS, 0, 0);
            delete_chars(1, FALSE);
        }
        status = insert_typed_char(c, 1);
        --count;
        if (status != TRUE) break;
    }
    return status;
}

// ASAVE: every self-inserting key counts down $acount; at 0 the buffer is saved.
void automatic_save() {
    if (--settings.acount > 0) return;
    // Run by name, as a key would run them: the display and file commands sit above this loop.
    for (const char* name : {"update-screen", "save-file"})
        if (CommandFunction command = command_by_name(name)) command(FALSE, 1);
    settings.acount = settings.asave;
}

// An unbound printable key typed count (positive) times.
int self_insert(KeyCode key, int count) {
    int status = TRUE;
    if (current_buffer->modes & (MODE_OVER | MODE_REP)) status = overwrite_typed_chars(key, count);
    if (count > 0 && status == TRUE) status = insert_typed_char(key, count);

    if ((current_buffer->modes & MODE_CMODE) && (key == ')' || key == ']' || key == '}')) blink_fence(key);
    if (current_buffer->modes & MODE_ASAVE) automatic_save();
    return status;
}

}  // namespace

CommandKey gather_argument(KeyCode key) {
    CommandKey k{key, 0, 1};
    if (cs().pending_prefix) {
        k.key = add_key_prefix(key, cs().pending_prefix);
        k.flag = cs().pending_flag;
        k.count = cs().pending_count;
        cs().pending_prefix = 0;
    }
    KeyCode plain = k.key & ~KEY_META;
    if ((k.key & KEY_META) && (is_digit(plain) || plain == '-') && !find_binding(k.key)) gather_meta_digits(k);
    // The key that ended the meta digits may start a universal argument afresh.
    if (k.key == cs().universal_argument_key) gather_universal_argument(k);
    return k;
}

int execute_key(KeyCode key, int flag, int count) {
    if (KeyBinding* binding = find_binding(key)) {
        // Abbreviation expansion of the word typed so far comes here.
        if (binding->kind == BINDING_COMMAND && (binding->function == meta_prefix || binding->function == ctlx_prefix))
            return run_binding(*binding, flag, count);
        this_command_flags = 0;
        int status = run_binding(*binding, flag, count);
        last_command_flags = this_command_flags;
        return status;
    }

    // Abbreviation word collection comes here.

    if (key == ' ' && wrap_wanted(count)) run_hook(cs().wraphook);

    if (key < 0x20 || key > 0xFF) {
        term->beep();
        message_write("[Key not bound]");
        last_command_flags = 0;
        return FALSE;
    }
    if (count <= 0) {
        last_command_flags = 0;
        return count == 0 ? TRUE : FALSE;
    }

    this_command_flags = 0;
    int status = run_guarded([&] { return self_insert(key, count); });
    last_command_flags = this_command_flags;
    return status;
}

int call_command(CommandFunction function, int flag, int count) {
    return run_guarded([&] { return function(flag, count); });
}

int run_binding(const KeyBinding& binding, int flag, int count) {
    switch (binding.kind) {
    case BINDING_COMMAND:
        record_undo(UNDO_CMND, 0, 0);
        return run_guarded([&] { return binding.function(flag, count); });
    case BINDING_PROCEDURE:
        record_undo(UNDO_CMND, 0, 0);
        return run_buffer_repeatedly(binding.procedure, count);
    default:
        return TRUE;
    }
}

void run_hook(const KeyBinding& hook) {
    if (hook.kind == BINDING_COMMAND) run_guarded([&] { return hook.function(FALSE, 1); });
    else if (hook.kind == BINDING_PROCEDURE) run_buffer(hook.procedure);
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

void bind_hook(KeyBinding& hook, CommandFunction function) {
    hook = KeyBinding{};
    hook.kind = BINDING_COMMAND;
    hook.function = function;
}

int abort_command(int flag, int count) {
    (void)flag, (void)count;
    term->beep();
    // Keyboard macro recording and playback stop here as well.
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
