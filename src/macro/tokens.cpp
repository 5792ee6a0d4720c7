/*
 * Cuts the current command line into tokens and turns tokens into values. next_token advances
 * editor.macro.current_command_line, the state all callers share, and evaluate_token chooses by
 * the first character where the value comes from. Evaluation is recursive: query and buffer tokens
 * evaluate what follows their sigil, and a function token fetches further tokens through
 * fetch_argument. Commands come in through get_argument, which reads the command line while one is
 * being executed and the keyboard otherwise.
 */
#include "macro/tokens.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "interaction/prompts.hpp"
#include "macro/environment.hpp"
#include "macro/functions.hpp"
#include "macro/values.hpp"
#include "macro/variables.hpp"
#include "text/buffer.hpp"

namespace {

constexpr KeyCode RETURN_KEY = KEY_CTRL | 'M';

// Characters without a special meaning stand for themselves, which is how ~" puts a quote and ~~ a
// tilde into a token.
char escaped(char c) {
    switch (c) {
    case 'b': return 8;
    case 'e': return 27;
    case 'f': return 12;
    case 'l': return 10;
    case 'n': case 'r': return 13;
    case 't': return 9;
    default: return c;
    }
}

void assign_bounded(std::string& value, std::string_view text) {
    value.assign(text.data(), text.size() < VALUE_LIMIT ? text.size() : VALUE_LIMIT);
}

// @prompt: the reply typed at the evaluated prompt.
bool query_value(std::string_view rest, std::string& value) {
    std::string prompt;
    if (!evaluate_token(rest, prompt)) return false;
    message_write("%s", prompt.c_str());
    char reply[VALUE_SIZE];
    // An abort leaves the token without a value; any other status, including that of an empty
    // reply, counts as an answer.
    if (read_string(reply, sizeof reply, RETURN_KEY) == ABORT) return false;
    value = reply;
    return true;
}

// #name: the next line of the named buffer, read from its remembered point.
bool buffer_line_value(std::string_view rest, std::string& value) {
    std::string name;
    if (!evaluate_token(rest, name)) return false;
    Buffer* bp = find_buffer(name.c_str(), FALSE, 0);
    if (!bp) return false;
    bool shown = bp->window_count > 0;
    if (shown) {
        current_buffer->dot_line = current_window->dot_line;
        current_buffer->dot_offset = current_window->dot_offset;
    }
    Line* lp = bp->dot_line;
    // The header line marks the end of the buffer. The point isn't moved there, so further reads
    // keep giving "<END>".
    if (lp == bp->header) {
        value = "<END>";
    } else {
        // A read gives the text from the point to the end of the line, then moves to the start of
        // the next; the offset is held to the line's length so that the size can't become
        // negative.
        int offset = bp->dot_offset < lp->used ? bp->dot_offset : lp->used;
        assign_bounded(value, std::string_view(lp->text() + offset, lp->used - offset));
        bp->dot_line = lp->next;
        bp->dot_offset = 0;
    }
    if (shown) {
        current_window->dot_line = current_buffer->dot_line;
        current_window->dot_offset = 0;
        current_window->flags |= WINDOW_MOVE;
    }
    return true;
}

}  // namespace

int token_class(std::string_view token) {
    if (token.empty()) return TOKEN_EMPTY;
    switch (token[0]) {
    case '@': return TOKEN_QUERY;
    case '#': return TOKEN_BUFFER;
    case '%': return TOKEN_USER_VARIABLE;
    case '$': return TOKEN_ENVIRONMENT_VARIABLE;
    case '&': return TOKEN_FUNCTION;
    case '!': return TOKEN_DIRECTIVE;
    case '*': return TOKEN_LABEL;
    case '"': return TOKEN_STRING;
    // "-5" is a literal, not a number, which makes no difference to evaluate_token: both classes
    // stand for their own text.
    default: return token[0] >= '0' && token[0] <= '9' ? TOKEN_NUMBER : TOKEN_LITERAL;
    }
}

int next_token(char* out, int size) {
    // A reference, so that every step forward is kept in the macro state and the next call goes on
    // behind this token.
    const char*& p = editor.macro.current_command_line;
    int length = 0;
    auto store = [&](char c) {
        if (length < size - 1) out[length++] = c;
    };
    while (*p == ' ' || *p == '\t') ++p;
    bool quoting = false;
    while (*p) {
        char c = *p++;
        // Handled before the end test, so an escaped quote or blank never ends the token. A tilde
        // that ends the line is dropped.
        if (c == '~') {
            if (!*p) break;
            store(escaped(*p++));
            continue;
        }
        // The ending character is consumed but not stored. The opening quote is stored, as it
        // marks the class: "a b" is returned as the four characters "a b without the closing
        // quote.
        if (quoting ? c == '"' : c == ' ' || c == '\t') break;
        if (c == '"') quoting = true;
        store(c);
    }
    out[length] = '\0';
    return length;
}

bool evaluate_token(std::string_view token, std::string& value) {
    std::string_view rest = token.empty() ? token : token.substr(1);
    switch (token_class(token)) {
    case TOKEN_EMPTY: value.clear(); return true;
    case TOKEN_QUERY: return query_value(rest, value);
    case TOKEN_BUFFER: return buffer_line_value(rest, value);
    case TOKEN_USER_VARIABLE: value = read_user_variable(rest); return true;
    case TOKEN_ENVIRONMENT_VARIABLE: {
        int row = find_environment_variable(rest);
        // An unknown name still counts as having a value, the text ERROR, so the command goes on
        // with it instead of failing.
        if (row < 0) value = ERROR_TEXT;
        else assign_bounded(value, read_environment_variable(row));
        return true;
    }
    case TOKEN_FUNCTION: evaluate_function(rest, value); return true;
    case TOKEN_DIRECTIVE: case TOKEN_LABEL: return false;
    case TOKEN_STRING: value.assign(rest); return true;
    default: value.assign(token); return true;
    }
}

int fetch_argument(std::string& out) {
    char token[VALUE_SIZE];
    next_token(token, sizeof token);
    return evaluate_token(token, out) ? TRUE : FALSE;
}

int get_argument(const char* prompt, char* out, int size, KeyCode terminator) {
    if (executing_command_line) return command_line_argument(out, size);
    // With settings.discmd off the prompt is not shown; the cursor is just moved for the typing.
    if (!settings.discmd) move_cursor(term->rows, 0);
    else if (prompt) message_write("%s", prompt);
    return read_string(out, size, terminator);
}

// out is left untouched when the token has no value. The size limits the token as written, sigil
// included, as well as its value.
int command_line_argument(char* out, int size) {
    char token[VALUE_SIZE];
    next_token(token, size < VALUE_SIZE ? size : VALUE_SIZE);
    std::string value;
    if (!evaluate_token(token, value)) return FALSE;
    // A second cut is needed because a short token such as %x can have a value longer than out.
    copy_bounded(out, value.c_str(), size - 1);
    return TRUE;
}
