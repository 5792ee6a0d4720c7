// add-keymap and list-keymappings.
#include <cstring>
#include <string>

#include "command/editor_state.hpp"
#include "command/message_line.hpp"
#include "command/status.hpp"
#include "terminal/key_sequences.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

// Empties a buffer (buffer management); TRUE, or the status of its question.
int clear_buffer(Buffer* bp);

#if __has_include("command/keys.hpp")
#include "command/keys.hpp"
#else
KeyCode read_raw_key();
KeyCode char_to_key(int c);
KeyCode text_to_key(const char* text);
void key_to_text(KeyCode key, char* out);
int echochar(int c);
#endif
#if __has_include("command/prompts.hpp")
#include "command/prompts.hpp"
#else
int prompt_string(const char* prompt, char* buffer, int size);
#endif
#if __has_include("display/listing.hpp")
#include "display/listing.hpp"
#else
int show_list_buffer(Buffer* bp);
#endif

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
        if (!quoted) {
            // Raw keys are bytes; the abort and quote keys are held as key codes.
            KeyCode code = char_to_key(key);
            if (code == editor.command.abort_key) return false;
            if (code == editor.command.quote_key) {
                quoted = true;
                continue;
            }
            if ((key & 0xFF) == 0x0D) break;
        }
        quoted = false;
        if (length < SEQUENCE_SIZE - 1) {
            sequence[length++] = static_cast<char>(key & 0xFF);
            echochar(key & 0xFF);
        }
    }
    sequence[length] = '\0';
    echochar(' ');
    return true;
}

}  // namespace

// From macro text the sequence would be the command line's next argument; that
// path waits for the macro language, so the sequence is always typed.
int add_keymap(int, int) {
    char sequence[SEQUENCE_SIZE];
    if (!read_sequence(sequence)) {
        term->beep();
        return FALSE;
    }
    char name[NAME_SIZE];
    if (prompt_string("", name, NAME_SIZE) != TRUE) {
        term->beep();
        return FALSE;
    }
    KeyCode key = text_to_key(name);
    char text[16];
    key_to_text(key, text);
    message_put_string(text);
    term->flush();
    return add_sequence(sequence, key);
}

namespace {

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
