#include "terminal/keymap_commands.hpp"

#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/status.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/keys.hpp"
#include "interaction/listing.hpp"
#include "interaction/prompts.hpp"
#include "terminal/key_sequences.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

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

void list_node(Buffer* bp, int node, std::string& path) {
    const TerminalState& s = editor.terminal;
    for (; node != NO_NODE; node = s.sequence_pool[node].next) {
        const SequenceNode& n = s.sequence_pool[node];
        path.push_back(static_cast<char>(n.character));
        if (n.child == NO_NODE) {
            std::string line = "\"" + path + "\"";
            line.resize(20, ' ');  // the key's name starts at offset 20 whatever came before
            char key[16];
            key_to_text(n.key, key);
            line += key;
            append_line(bp, line.c_str());
        } else {
            list_node(bp, n.child, path);
        }
        path.pop_back();
    }
}

}  // namespace

// add-keymap: a key sequence typed at the keyboard, mapped to a named key.
// From macro text the sequence would be the command line's next argument; that
// path waits for the macro language, so the sequence is always typed.
int add_keymap(int, int) {
    char sequence[SEQUENCE_SIZE];
    if (!read_sequence(sequence)) {
        term->beep();
        return FALSE;
    }
    // The name is typed straight after the echoed sequence, which a prompt would
    // erase. The line editor clears the line when the name ends, so the key it
    // became is echoed afterwards.
    char name[NAME_SIZE];
    if (read_string(name, NAME_SIZE, KEY_CTRL | 'M') != TRUE) {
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

// list-keymappings: the stored key sequences as a listing.
int list_keymappings(int, int) {
    Buffer* bp = find_buffer("Key sequence list", TRUE, BUFFER_INVISIBLE);
    if (bp) bp->flags &= ~BUFFER_CHANGED;  // a listing is never worth a question
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("Cannot display key sequences list");
        return FALSE;
    }
    std::string path;
    if (editor.terminal.sequence_nodes_used > 0) list_node(bp, 0, path);
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}
