#include "command/loop.hpp"

#include <climits>

#include "base/editor_state.hpp"
#include "base/char_class.hpp"
#include "base/message_line.hpp"
#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "display/redisplay.hpp"
#include "editing/char_line.hpp"
#include "extras/abbreviation.hpp"
#include "files/file_commands.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/keys.hpp"
#include "interaction/prefix_commands.hpp"
#include "interaction/prompts.hpp"
#include "macro/command_lines.hpp"
#include "text/allocator.hpp"
#include "text/column.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

CommandState& cs() { return editor.command; }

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
    update(TRUE);
    run_command(save_file, FALSE, 1);
    settings.acount = settings.asave;
}

// An unbound printable key typed count (positive) times.
int self_insert(KeyCode key, int count) {
    int status = TRUE;
    if (current_buffer->modes & (MODE_OVER | MODE_REP)) status = overwrite_typed_chars(key, count);
    if (count > 0 && status == TRUE) status = insert_typed_char(key, count);
    if ((current_buffer->modes & MODE_ABBREV) && settings.abquick && abbreviation_word_defined())
        abbreviation_expand();

    if ((current_buffer->modes & MODE_CMODE) && (key == ')' || key == ']' || key == '}')) blink_fence(key);
    if (current_buffer->modes & MODE_ASAVE) automatic_save();
    return status;
}

// A pasted text goes in as it came, one undo step, with none of what typing
// does (bindings, indentation, wrapping, abbreviations). Every CR LF pair,
// lone CR and lone LF is a line break. An argument repeats nothing: a paste
// is no key. It is inserted even in OVER mode: a pasted block overwriting the
// text after the cursor would be a surprise.
int insert_paste() {
    const std::string& pasted = editor.terminal.paste_text;
    std::string text;
    text.reserve(pasted.size());
    for (size_t i = 0; i < pasted.size(); ++i) {
        char c = pasted[i];
        if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') ++i;
        text += c == '\n' ? LINE_BREAK : c;
    }
    record_undo(UNDO_CMND, 0, 0);
    return run_guarded([&] { return insert_text_bytes(text.data(), text.size()); });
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
    if (key == KEY_PASTE) {
        last_command_flags = 0;
        return insert_paste();
    }
    if (KeyBinding* binding = find_binding(key)) {
        abbreviation_expand();
        if (binding->kind == BINDING_COMMAND && (contract_of(binding->function) & CONTRACT_PREFIX))
            return run_binding(*binding, flag, count);
        this_command_flags = 0;
        int status = run_binding(*binding, flag, count);
        last_command_flags = this_command_flags;
        return status;
    }

    // A mouse event nothing is bound to (the wheel, a button with a modifier
    // held, motion without a drag) passes unnoticed: a beep for each would be noise.
    if (key & KEY_MOUSE) {
        last_command_flags = 0;
        return TRUE;
    }

    // A key with flag bits is never inserted, so its character is no part of a word.
    if (key <= 0xFF && is_word_char(key))
        abbreviation_add_char(key);
    else
        abbreviation_expand();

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

int run_command(CommandFunction function, int flag, int count) {
    int contract = contract_of(function);
    if ((contract & CONTRACT_RESTRICTED) && editor.command.restricted_mode) return refuse_restricted();
    if ((contract & CONTRACT_CHANGES_TEXT) && (current_buffer->modes & MODE_VIEW)) return refuse_in_view_mode();
    return function(flag, count);
}

int run_binding(const KeyBinding& binding, int flag, int count) {
    switch (binding.kind) {
    case BINDING_COMMAND:
        record_undo(UNDO_CMND, 0, 0);
        return run_guarded([&] { return run_command(binding.function, flag, count); });
    case BINDING_PROCEDURE:
        record_undo(UNDO_CMND, 0, 0);
        return run_buffer_repeatedly(binding.procedure, count);
    default:
        return TRUE;
    }
}

int abort_command(int flag, int count) {
    (void)flag, (void)count;
    return report_abort();
}

int nop(int flag, int count) {
    (void)flag, (void)count;
    return TRUE;
}

int universal_argument(int flag, int count) {
    (void)flag, (void)count;
    return TRUE;
}
