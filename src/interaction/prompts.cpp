/*
 * Collects replies on the message line, from the keyboard or, while a command line executes, from
 * that line's next argument. Keyboard input takes two routes: read_string edits free text in the
 * caller's buffer, while prompt_with_completion edits a Field laid over the one reply field in the
 * editor state. The pointer it returns therefore holds only until the next such prompt.
 * Completion, the candidate list and the expansion of ~ and $ at '/' all work by typing into and
 * rubbing out of that Field, which keeps text and echo in step. The abort key ends either route
 * through report_abort.
 */
#include "interaction/prompts.hpp"

#include <pwd.h>

#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/command_table.hpp"
#include "interaction/keys.hpp"
#include "terminal/directory.hpp"
#include "text/buffer.hpp"
#include "text/utf8.hpp"

namespace {

// read_key folds control characters into a flag plus a letter, so Return is compared in this form
// and not as '\r'. Tests on plain characters use the result of key_to_char instead.
constexpr KeyCode RETURN_KEY = KEY_CTRL | 'M';
constexpr KeyCode ESCAPE_KEY = KEY_CTRL | '[';
constexpr int NAME_LIMIT = 127;  // completion never grows a name beyond this
constexpr int MACRO_REPLY_SIZE = 128;  // a macro value and its NUL

// Echo of typed reply text, in visible form; silent while $disinp is off.
void echo_reply_char(int c) {
    if (settings.disinp) echochar(c);
}

// Takes the last character off the reply and its echo; returns the new length.
int erase_reply_char(const char* reply, int length) {
    // With $disinp off nothing was echoed, so only the length changes and no column may be rubbed
    // out.
    if (!settings.disinp) return previous_character_start(reply, length);
    if (reply[length - 1] == '\r') {
        message_rub_out(4);  // its echo is <NL>
        return length - 1;
    }
    return message_rub_out_last(reply, length);
}

// The completion field: what the name prompt has collected so far.
struct Field {
    // Must have room for maximum + 1 bytes, since type() writes a NUL after the last character.
    char* text;
    int length;
    int maximum;

    // Types a character: appends and echoes it (while room is left).
    void type(int c) {
        // A byte that finds no room is neither stored nor echoed, so the screen never shows more
        // than the field holds.
        if (length >= maximum) return;
        text[length++] = static_cast<char>(c);
        text[length] = '\0';
        message_put_char(static_cast<unsigned char>(c));
    }
    void type_text(const char* s) {
        while (*s) type(static_cast<unsigned char>(*s++));
    }
    void rub_out() {
        if (length <= 0 || length > maximum) return;
        // Under UTF-8 one rub-out may take several bytes: the new length is the start of the last
        // whole character.
        length = message_rub_out_last(text, length);
        text[length] = '\0';
    }
    void rub_out_all() {
        while (length) rub_out();
    }
    bool ends_with_slash() const { return length > 0 && text[length - 1] == '/'; }
};

bool begins_with(const char* name, const char* prefix, int length) {
    return std::strncmp(name, prefix, length) == 0;
}

// Extends a command or buffer name while every candidate agrees on the next character;
// true when the field names exactly one complete candidate.
bool complete_name(Field& field, int kind) {
    // An empty field would match every candidate, so it is not extended; the caller then shows the
    // list.
    if (field.length == 0) return false;
    bool added = false;
    // Each pass asks all candidates for the character after the field and types it if they agree.
    // With "next-line" and "next-page", the field "ne" grows to "next-", where 'l' and 'p' differ
    // and the loop ends with false.
    while (field.length <= NAME_LIMIT) {
        // The visitor is a plain function pointer, so its lambda can capture nothing and the state
        // travels through the context pointer.
        struct Agreement {
            const char* field;
            int length;
            int next = -1;  // -1: no candidate yet; -2: candidates disagree
        } agreement{field.text, field.length};
        for_each_completion(
            kind, field.text,
            [](const char* name, void* context) {
                auto* a = static_cast<Agreement*>(context);
                // Within bounds, because a visited name begins with the field and so has at least
                // its NUL at this index.
                int c = static_cast<unsigned char>(name[a->length]);
                if (a->next == -1)
                    a->next = c;
                else if (a->next != c)
                    a->next = -2;
            },
            &agreement);
        // The beep is only for text that matched nothing as it was typed.
        if (agreement.next == -1) {
            if (!added) term->beep();
            return false;
        }
        if (agreement.next == -2) return false;
        // The agreed character is the NUL: every candidate ends here. If "abc" and "abcd" both
        // exist, the field "abc" sees NUL against 'd', counts as disagreement and is left for
        // Return to accept.
        if (agreement.next == 0) return true;
        if (field.length >= field.maximum) return false;
        field.type(agreement.next);
        added = true;
    }
    return false;
}

// Extends a file name to the longest beginning the matching directory entries share;
// true when a single entry that is not a directory matched.
bool complete_file_name(Field& field) {
    if (field.length == 0) return false;
    char proposal[REPLY_FIELD_SIZE] = "";
    int proposal_length = 0;
    int matches = 0;
    for (const char* path = first_file(field.text); path; path = next_file()) {
        if (!begins_with(path, field.text, field.length)) continue;
        // The first match is the whole proposal; each later one can only shorten it. For the field
        // "ma", "main.c" followed by "main.cpp" leaves "main.c", with two matches, so the name is
        // extended but not reported complete.
        if (matches++ == 0) {
            copy_bounded(proposal, path, REPLY_FIELD_SIZE - 1);
            proposal_length = static_cast<int>(std::strlen(proposal));
            continue;
        }
        // The comparison starts after the part already known to match. It cannot run past the end
        // of path, whose NUL differs from every character of the proposal.
        int common = field.length;
        while (common < proposal_length && proposal[common] == path[common]) ++common;
        if (common == field.length) return false;  // the entries part right after the field
        proposal_length = common;
        proposal[common] = '\0';
    }
    if (matches == 0) {
        term->beep();
        return false;
    }
    while (field.length < proposal_length && field.length < NAME_LIMIT && field.length < field.maximum)
        field.type(proposal[field.length]);
    // A field cut short of the single entry names some other file: not complete.
    return matches == 1 && field.length == proposal_length && !field.ends_with_slash();
}

bool complete(Field& field, int kind) {
    return kind == COMPLETE_FILE ? complete_file_name(field) : complete_name(field, kind);
}

// '/' after ~user: the user's home directory (HOME, with the user's name in place of
// its last part, for a user the password database does not know).
void expand_home_directory(Field& field) {
    char name[REPLY_FIELD_SIZE];
    // The name is copied out first, because rubbing out the field destroys it. A bare "~" gives an
    // empty name and goes straight to HOME.
    copy_bounded(name, field.text + 1, REPLY_FIELD_SIZE - 1);
    field.rub_out_all();
    if (name[0]) {
        const passwd* entry = getpwnam(name);
        if (entry && entry->pw_dir && entry->pw_dir[0]) field.type_text(entry->pw_dir);
    }
    // Still empty means that no home directory was found above. For an unknown user bob and HOME
    // "/home/ann", the field is rubbed back to "/home/" and becomes "/home/bob", then gets its
    // '/'.
    if (field.length == 0) {
        const char* home = std::getenv("HOME");
        field.type_text(home ? home : "");
        if (name[0]) {
            while (field.length && !field.ends_with_slash()) field.rub_out();
            field.type_text(name);
        }
    }
    if (!field.ends_with_slash()) field.type('/');
}

// '/' after $NAME: the value of that environment variable.
void expand_environment(Field& field) {
    char name[REPLY_FIELD_SIZE];
    copy_bounded(name, field.text + 1, REPLY_FIELD_SIZE - 1);
    field.rub_out_all();
    const char* value = std::getenv(name);
    // An unset or empty variable adds nothing, so the field is then just "/".
    if (value && value[0]) field.type_text(value);
    if (!field.ends_with_slash()) field.type('/');
}

void write_completion_prompt(const char* prompt, const char* default_text, int kind) {
    if (!prompt) return;
    // A command prompt is written exactly as given, without the ": " the other kinds get.
    if (kind == COMPLETE_COMMAND)
        message_write("%s", prompt);
    else if (default_text)
        message_write("%s[%s]: ", prompt, default_text);
    else
        message_write("%s: ", prompt);
}

}  // namespace

int report_abort() {
    term->beep();
    stop_keyboard_macro();
    message_write("[Aborted]");
    return ABORT;
}

int ask_yes_no(const char* prompt) {
    // A macro answers with its next argument, so that a question never stops it
    // waiting for a key: y or Y says yes.
    if (executing_command_line) {
        char answer[MACRO_REPLY_SIZE];
        // A macro line with no argument left counts as a no.
        if (editor.macro.link.next_argument(answer, sizeof answer) != TRUE) return FALSE;
        return answer[0] == 'y' || answer[0] == 'Y' ? TRUE : FALSE;
    }
    message_write("%s [y/n]? ", prompt);
    KeyCode k = read_prefixed_key();
    if (k == editor.command.abort_key) return report_abort();
    return k == 'y' || k == 'Y' ? TRUE : FALSE;
}

int prompt_string(const char* prompt, char* buffer, int size) {
    if (executing_command_line) return read_reply(buffer, size, RETURN_KEY);
    if (settings.discmd)
        message_write("%s", prompt);
    else
        move_cursor(term->rows, 0);
    // With $discmd off no prompt is written, but the cursor was still moved to the message line so
    // that the echo lands there.
    return read_string(buffer, size, RETURN_KEY);
}

int read_reply(char* buffer, int size, KeyCode terminator) {
    if (executing_command_line) return editor.macro.link.next_argument(buffer, size);
    return read_string(buffer, size, terminator);
}

// Stores at most size - 1 characters and leaves the NUL to the terminator branch, so the buffer is
// not a finished string after an abort.
int read_string(char* buffer, int size, KeyCode terminator) {
    int length = 0;
    bool quoting = false;
    for (;;) {
        KeyCode k = read_key();
        int c = key_to_char(k);
        // The key after the quote key skips this whole block, so even the terminator, the abort
        // key or a rub-out can be entered as text.
        if (!quoting) {
            if (k == terminator) {
                buffer[length] = '\0';
                message_erase();
                return length ? TRUE : FALSE;
            }
            if (k == editor.command.abort_key) {
                report_abort();
                term->flush();
                return ABORT;
            }
            if (k & (KEY_SPECIAL | KEY_MOUSE)) continue;
            if (c == 0x7F || c == '\b') {
                if (length) length = erase_reply_char(buffer, length);
                term->flush();
                continue;
            }
            // Control-K gives an empty reply but returns TRUE, whereas the terminator on an empty
            // reply returns FALSE.
            if (c == 0x0B) {
                buffer[0] = '\0';
                message_write("");
                return TRUE;
            }
            if (c == 0x15) {
                while (length) length = erase_reply_char(buffer, length);
                term->flush();
                continue;
            }
            if (k == editor.command.quote_key) {
                quoting = true;
                continue;
            }
        }
        quoting = false;
        // Only a quoted function or mouse key gets here; its written name goes into the reply, cut
        // off where the buffer is full.
        if (k & (KEY_SPECIAL | KEY_MOUSE)) {
            char text[16];
            key_to_text(k, text);
            for (const char* p = text; *p && length < size - 1; ++p) {
                buffer[length++] = *p;
                echo_reply_char(static_cast<unsigned char>(*p));
            }
        } else if (length < size - 1) {
            c &= 0xFF;
            buffer[length++] = static_cast<char>(c);
            echo_reply_char(c);
        }
        term->flush();
    }
}

const char* prompt_with_completion(const char* prompt, const char* default_text, int kind, int maximum) {
    char* reply = editor.prompt.reply;
    // Keeps one byte of the shared field for the NUL, whatever the caller asks for.
    if (maximum > REPLY_FIELD_SIZE - 1) maximum = REPLY_FIELD_SIZE - 1;
    // From macro text the reply is the command line's next argument (127 characters).
    if (executing_command_line)
        return editor.macro.link.next_argument(reply, MACRO_REPLY_SIZE) == TRUE ? reply : nullptr;

    // The default may live in the reply field itself (a caller offering an earlier reply).
    char default_copy[REPLY_FIELD_SIZE];
    if (default_text) {
        // The copy must be made before the field is cleared below, or a default living there would
        // be lost.
        copy_bounded(default_copy, default_text, REPLY_FIELD_SIZE - 1);
        default_text = default_copy;
    }
    write_completion_prompt(prompt, default_text, kind);
    reply[0] = '\0';
    Field field{reply, 0, maximum};
    for (;;) {
        KeyCode k = read_key();
        int c = key_to_char(k);
        if (k & (KEY_SPECIAL | KEY_MOUSE)) continue;
        if (c == '\n' || c == '\r') {
            // Without a default, Return on an empty field gives an empty string; null is kept for
            // an abort or a missing macro argument.
            if (default_text && field.length == 0) copy_bounded(reply, default_text, REPLY_FIELD_SIZE - 1);
            return reply;
        }
        if (k == editor.command.abort_key) {
            report_abort();
            term->flush();
            return nullptr;
        }
        if (c == 0x7F || c == '\b') {
            field.rub_out();
            term->flush();
            continue;
        }
        if (c == 0x15) {
            field.rub_out_all();
            term->flush();
            continue;
        }
        // '?' asks for the list and so cannot be typed into a name; there is no quoting here as in
        // read_string.
        bool list = c == '?';
        if (c == ' ' || k == settings.sterm || c == '\t') {
            bool done = complete(field, kind);
            term->flush();
            // A complete name is accepted at once, without Return. Otherwise the field may have
            // grown, and the candidates that remain are listed.
            if (done) return reply;
            list = true;
        } else if (kind == COMPLETE_FILE && c == '/' && field.length > 0 && reply[0] == '~' &&
                   std::getenv("HOME")) {
            // The typed '/' is consumed, as the expansion ends the field with one itself. Without
            // HOME in the environment this branch is passed over and '/' is typed as an ordinary
            // character.
            expand_home_directory(field);
            term->flush();
            continue;
        } else if (kind == COMPLETE_FILE && c == '/' && field.length > 1 && reply[0] == '$') {
            expand_environment(field);
            term->flush();
            continue;
        }
        if (list) {
            show_completion_list(kind, reply);
            // The prompt is written again with the reply so far, so that typing goes on where it
            // stopped.
            if (prompt) {
                if (kind == COMPLETE_COMMAND)
                    message_write("%s%s", prompt, reply);
                else if (default_text)
                    message_write("%s[%s]: %s", prompt, default_text, reply);
                else
                    message_write("%s: %s", prompt, reply);
            }
            term->flush();
            continue;
        }
        // Control characters and the space stop here; the space has already served as a completion
        // key.
        if (field.length < maximum && c > 0x20 && c <= 0xFF) {
            field.type(c);
            term->flush();
        }
    }
}

void for_each_completion(int kind, const char* prefix, void (*visit)(const char*, void*), void* context) {
    // An empty prefix has length 0 and matches every name.
    int length = static_cast<int>(std::strlen(prefix));
    if (kind == COMPLETE_COMMAND) {
        for (const CommandEntry& entry : command_table)
            if (begins_with(entry.name, prefix, length)) visit(entry.name, context);
    } else if (kind == COMPLETE_BUFFER) {
        // The link is read after the visit, so a visitor must not delete the buffer it is given.
        for (Buffer* bp = buffer_list; bp; bp = bp->next)
            if (begins_with(bp->name, prefix, length)) visit(bp->name, context);
    } else {
        // next_file takes no handle, so a visitor must not start a directory walk of its own
        // during this one.
        for (const char* path = first_file(prefix); path; path = next_file())
            if (begins_with(path, prefix, length)) visit(path, context);
    }
}

CommandFunction prompt_command_name(const char* prompt) {
    // Null comes back both for an abort and for a name no command has.
    const char* name = prompt_with_completion(prompt, nullptr, COMPLETE_COMMAND, 128);
    return name ? command_by_name(name) : nullptr;
}

Buffer* prompt_buffer_name(const char* prompt, const char* default_text, int create) {
    const char* name = prompt_with_completion(prompt, default_text, COMPLETE_BUFFER, 128);
    // An empty reply names no buffer; creating one without a name would be wrong.
    if (!name || !name[0]) return nullptr;
    return find_buffer(name, create, 0);
}

const char* prompt_file_name(const char* prompt) {
    const char* default_text = current_buffer && current_buffer->file_name[0] ? current_buffer->file_name : nullptr;
    return prompt_with_completion(prompt, default_text, COMPLETE_FILE, 256);
}

int echo_string_at(const char* text, int column, int limit) {
    for (const char* p = text; *p; ++p) {
        move_cursor(term->rows, column);
        // The '$' marks text cut off at the limit; text that just fits gets none.
        if (column >= limit) {
            message_put_char('$');
            ++column;
            break;
        }
        // The limit is tested before a character and not after it, so one wider than a column may
        // end beyond the limit.
        column += echochar(static_cast<unsigned char>(*p));
    }
    move_cursor(term->rows, column);
    return column;
}

int show_pattern_prompt(const char* prompt, const char* old_pattern, KeyCode terminator) {
    if (!settings.discmd) return 0;
    message_write("%s", prompt);
    // Counts bytes, so the column is right only for a prompt whose bytes each take one column.
    int column = static_cast<int>(std::strlen(prompt));
    if (old_pattern && old_pattern[0]) {
        message_put_char('[');
        column = echo_string_at(old_pattern, column + 1, 64);
        message_put_char(']');
        ++column;
    }
    char name[16];
    if (terminator == RETURN_KEY)
        std::strcpy(name, "NL");
    else if (terminator == ESCAPE_KEY)
        std::strcpy(name, "META");
    else
        key_to_text(terminator, name);
    message_put_char('<');
    message_put_string(name);
    message_put_string(">: ");
    // One column for '<' and three for ">: ". The prompt "Search" with the old pattern "abc" and
    // META gives 6 + 5 + 8 = 19.
    column += 1 + static_cast<int>(std::strlen(name)) + 3;
    move_cursor(term->rows, column);
    term->flush();
    return column;
}
