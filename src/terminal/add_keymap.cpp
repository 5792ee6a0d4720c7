// add-keymap: a key sequence typed at the keyboard, mapped to a named key.
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/status.hpp"
#include "command/keys.hpp"
#include "command/prompts.hpp"
#include "terminal/key_sequences.hpp"

namespace {

constexpr int SEQUENCE_SIZE = 128;  // 127 characters

// Reads the sequence itself from the keyboard: raw keys up to a Return, the quote
// key taking the next key literally; false after the abort key.
bool read_sequence(char* sequence) {
    message_write(": add-keymap ");
    int length = 0;
    bool quoted = false;
    for (;;) {
        KeyCode key = read_raw_key();
        // The terminal delivers bytes, a replayed or pushed-back key may come as its
        // key code: both give the same character and the same comparisons.
        int c = key_to_char(key) & 0xFF;
        if (!quoted) {
            KeyCode code = char_to_key(key);
            if (code == editor.command.abort_key) return false;
            if (code == editor.command.quote_key) {
                quoted = true;
                continue;
            }
            if (c == 0x0D) break;
        }
        quoted = false;
        if (length < SEQUENCE_SIZE - 1) {
            sequence[length++] = static_cast<char>(c);
            echochar(c);
        }
    }
    sequence[length] = '\0';
    echochar(' ');
    return true;
}

}  // namespace

// From macro text the sequence and the key name are the command line's next two
// arguments.
int add_keymap(int, int) {
    char sequence[SEQUENCE_SIZE];
    bool have_sequence = executing_command_line ? prompt_string("", sequence, SEQUENCE_SIZE) == TRUE
                                                : read_sequence(sequence);
    if (!have_sequence) {
        term->beep();
        return FALSE;
    }
    // The name is typed straight after the echoed sequence, which a prompt would
    // erase. The line editor clears the line when the name ends, so the key it
    // became is echoed afterwards.
    char name[NAME_SIZE];
    if (read_reply(name, NAME_SIZE, KEY_CTRL | 'M') != TRUE) {
        term->beep();
        return FALSE;
    }
    KeyCode key = text_to_key(name);
    char text[16];
    key_to_text(key, text);
    command_echo(text);
    term->flush();
    return add_sequence(sequence, key);
}

