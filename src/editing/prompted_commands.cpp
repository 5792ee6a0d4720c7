/*
 * Commands that first obtain a reply or a key and then act on it. The mode commands share
 * change_mode, and the two string commands share insert_reply, differing only in the arguments
 * they pass. A prompt that does not return TRUE ends its command with that status before anything
 * is changed. Line numbers are handed on to goto_line_number, so goto_line itself only settles
 * where the number comes from.
 */
#include "editing/prompted_commands.hpp"

#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/colour_names.hpp"
#include "editing/motion_commands.hpp"
#include "interaction/keys.hpp"
#include "interaction/prompts.hpp"
#include "terminal/interrupt.hpp"
#include "text/line.hpp"
#include "windows/window.hpp"

namespace {

// Leading blanks, a sign, then digits up to the first other character; no errors.
int reply_number(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    int sign = 1;
    if (*text == '-') sign = -1, ++text;
    if (*text == '+') ++text;
    // The sum is unsigned so that too many digits wrap around instead of overflowing a signed int.
    // A reply without digits gives 0, which goto_line_number refuses.
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
    return static_cast<int>(value) * sign;
}

// The reply is tried as a colour name first and as a mode name after that. For a colour, adding
// and deleting do the same thing: both set it.
int change_mode(bool global, bool add) {
    char prompt[40];
    std::strcpy(prompt, global ? "Global mode to " : "Mode to ");
    std::strcat(prompt, add ? "add: " : "delete: ");
    char reply[127];
    int status = prompt_string(prompt, reply, sizeof reply);
    if (status != TRUE) return status;
    // The case of the first letter chooses foreground or background, so it has to be read before
    // the reply is put in upper case for the comparisons.
    bool foreground = reply[0] >= 'A' && reply[0] <= 'Z';
    for (char* p = reply; *p; ++p) upcase_in_place(p);

    for (int i = 0; i < 16; ++i) {
        if (std::strcmp(reply, colour_names[i]) != 0) continue;
        if (global) (foreground ? editor.text.global_fg_color : editor.text.global_bg_color) = i;
        else (foreground ? current_window->fg_color : current_window->bg_color) = static_cast<uint8_t>(i);
        current_window->flags |= WINDOW_COLOR;
        message_erase();
        return TRUE;
    }
    int bit = 0;
    for (int i = 0; i < MODE_COUNT; ++i)
        if (std::strcmp(reply, mode_names[i]) == 0) bit = 1 << i;
    if (!bit) {
        message_write("No such mode!");
        return FALSE;
    }
    int& modes = global ? settings.gmode : current_buffer->modes;
    if (add) {
        modes |= bit;
        // Overwrite and replace exclude each other, so adding one clears the other.
        if (bit == MODE_OVER) modes &= ~MODE_REP;
        if (bit == MODE_REP) modes &= ~MODE_OVER;
    } else {
        modes &= ~bit;
    }
    // Global modes leave the current buffer's modes alone, so the mode lines need no redrawing for
    // them.
    if (!global) redraw_mode_lines();
    message_erase();
    return TRUE;
}

// The reply ends with the $sterm key, so that it may hold line breaks.
int prompt_insertion(const char* prompt, char* reply, int size) {
    // A running command line gets no prompt; its reply is simply read.
    if (!executing_command_line) {
        if (settings.discmd) message_write("%s", prompt);
        else move_cursor(term->rows, 0);
    }
    return read_reply(reply, size, static_cast<KeyCode>(settings.sterm));
}

int insert_reply(int flag, int count, bool overwrite) {
    char reply[128];
    int status = prompt_insertion(overwrite ? "String to overwrite: " : "String to insert: ", reply, sizeof reply);
    if (status != TRUE) return status;
    if (!flag) count = 1;
    // The sign of the count is ignored, so -3 inserts three times, while a given 0 inserts nothing
    // and returns TRUE.
    if (count < 0) count = -count;
    status = TRUE;
    // A count of millions is stopped by the abort key like any long command.
    while (count-- > 0) {
        if (interrupted()) return ABORT;
        status = overwrite ? overwrite_text(reply) : insert_text(reply);
        if (status == FALSE) break;
    }
    return status;
}

}  // namespace

int goto_line(int flag, int count) {
    // With an argument there is no prompt and the count itself is the line number.
    if (!flag) {
        char reply[128];
        int status = prompt_string("Line to GOTO: ", reply, sizeof reply);
        if (status != TRUE) {
            message_write("[Aborted]");
            return status;
        }
        count = reply_number(reply);
    }
    return goto_line_number(flag, count);
}

int add_mode(int, int) { return change_mode(false, true); }
int delete_mode(int, int) { return change_mode(false, false); }
int add_global_mode(int, int) { return change_mode(true, true); }
int delete_global_mode(int, int) { return change_mode(true, false); }

int write_message(int, int) {
    char reply[127];
    int status = prompt_string("Message to write: ", reply, sizeof reply);
    if (status != TRUE) return status;
    message_force(reply);
    return TRUE;
}

int insert_string(int flag, int count) { return insert_reply(flag, count, false); }
int overwrite_string(int flag, int count) { return insert_reply(flag, count, true); }

int quote_character(int, int count) {
    // A whole key without binding lookup: the NUL key comes from the terminal as three
    // codes, and the two after the first must not reach the command loop.
    KeyCode key = read_key();
    // The key has been read by now, so it is used up even when the count is negative or zero.
    if (count < 0) return FALSE;
    if (count == 0) return TRUE;
    // A special or mouse key has no character of its own, so its name is inserted as text.
    if (key & (KEY_SPECIAL | KEY_MOUSE)) {
        char name[16];
        key_to_text(key, name);
        int status = TRUE;
        while (count-- > 0 && status == TRUE) status = interrupted() ? ABORT : insert_text(name);
        return status;
    }
    return linsert(count, key_to_char(key));
}
