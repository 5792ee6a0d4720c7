#include "command/incremental_search.hpp"

#include <cstring>
#include <initializer_list>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editing/char_line.hpp"
#include "editing/char_line_commands.hpp"
#include "editing/motion_commands.hpp"
#include "interaction/keys.hpp"
#include "interaction/prefix_commands.hpp"
#include "interaction/prompts.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "search/search_commands.hpp"
#include "windows/window.hpp"

namespace {

constexpr int HISTORY_SIZE = 256;  // the last slot holds the terminating 0
constexpr int PATTERN_LIMIT = PATTERN_SIZE - 1;
constexpr int ECHO_LIMIT = 64;  // the old pattern's echo stops here

// One search: it lives on the command's stack for as long as the search runs.
struct Isearch {
    KeyCode history[HISTORY_SIZE] = {};  // keys as read, prefixes resolved, 0-terminated
    int count = 0;
    int replay = -1;  // next history slot to replay, -1 when reading the terminal
    int initial_direction = FORWARD;
    int direction = FORWARD;
    char saved_pattern[PATTERN_SIZE] = "";
    Line* start_line = nullptr;
    int start_offset = 0;
    int echo_column = 0;
    int length = 0;     // characters of the new pattern typed so far
    int status = TRUE;  // whether the last step found a match
    bool history_full = false;
};

char* pattern() { return editor.search.search_pattern; }

// MACRO TEXT plugs in here: while commands run from a command line no prompt is
// shown and echoes start at column 0. The macro language does not exist yet.
bool running_from_macro_text() { return false; }

bool is_command(const KeyBinding* binding, std::initializer_list<CommandFunction> functions) {
    if (!binding || binding->kind != BINDING_COMMAND) return false;
    for (CommandFunction function : functions)
        if (binding->function == function) return true;
    return false;
}

bool is_forward_search(const KeyBinding* b) { return is_command(b, {search_forward, hunt_forward, incremental_search}); }

bool is_reverse_search(const KeyBinding* b) {
    return is_command(b, {search_reverse, hunt_backward, reverse_incremental_search});
}

// A quoted key is a character: the terminator is then kept in the history (a replay
// must find it behind its quote) and prefix keys are taken as they are.
KeyCode read_isearch_key(Isearch& s, bool quoting) {
    if (s.replay >= 0) {
        if (s.history[s.replay] != 0) return s.history[s.replay++];
        s.replay = -1;
    }
    update(FALSE);
    if (settings.posflag) redraw_mode_lines();
    if (s.count > HISTORY_SIZE - 2) {
        message_write("? command too long");
        s.history_full = true;
        return settings.isterm;
    }
    KeyCode k = read_key();
    if (k == settings.isterm && !quoting) return k;
    if (!quoting) {
        const KeyBinding* binding = find_binding(k);
        if (binding && binding->kind == BINDING_COMMAND) {
            if (binding->function == meta_prefix)
                k = add_key_prefix(read_key(), KEY_META);
            else if (binding->function == ctlx_prefix)
                k = add_key_prefix(read_key(), KEY_CTLX);
        }
    }
    s.history[s.count++] = k;
    s.history[s.count] = 0;
    return k;
}

void put_dot(Line* lp, int offset) {
    current_window->dot_line = lp;
    current_window->dot_offset = offset;
    current_window->flags |= WINDOW_MOVE;
}

// Shows the prompt and starts an empty new pattern (also at the start of a replay).
void begin_pattern(Isearch& s) {
    s.echo_column = running_from_macro_text() ? 0 : show_pattern_prompt("ISearch: ", pattern(), settings.isterm);
    s.length = 0;
    s.status = TRUE;
}

// One scan for $search from dot. Forward leaves dot after the match, reverse at its
// start; a failure beeps and leaves dot.
int search_again(int direction) {
    build_skip_tables();
    SearchState& ss = editor.search;
    PatternElement* array = direction == FORWARD ? ss.plain_forward : ss.plain_reverse;
    int status = scan_for_match(array, direction, direction == FORWARD ? 1 : 0, 1);
    if (status == TRUE) return TRUE;
    // A scan the abort key stopped hands the key back: the search ends as if it
    // had been typed at the prompt.
    if (status == ABORT) push_back_key(editor.command.abort_key);
    term->beep();
    return FALSE;
}

// Looks for the lengthened pattern again. The scan starts where a match overlapping
// the current one could begin: forward from the current match's start (dot less the
// characters matched before this one), backward from as far past dot as the pattern
// reaches. Starting at dot itself would miss "aab" in "aaab" after "aa" had matched.
int rescan(const Isearch& s) {
    Window* wp = current_window;
    Line* old_line = wp->dot_line;
    int old_offset = wp->dot_offset;
    Position pos{wp->dot_line, wp->dot_offset};
    if (s.direction == FORWARD) {
        for (int i = 0; i < s.length - 1 && !at_boundary(pos.line, pos.offset, REVERSE); ++i) next_char(pos, REVERSE);
    } else {
        for (int i = 0; i < s.length && !at_boundary(pos.line, pos.offset, FORWARD); ++i) next_char(pos, FORWARD);
    }
    wp->dot_line = pos.line;
    wp->dot_offset = pos.offset;
    int status = search_again(s.direction);
    if (status != TRUE) {
        wp->dot_line = old_line;
        wp->dot_offset = old_offset;
    }
    return status;
}

// The character after pos, stepping over it; -1 at the end of the buffer.
int following_char(Position& pos) {
    if (at_boundary(pos.line, pos.offset, FORWARD)) return -1;
    return next_char(pos, FORWARD);
}

// The match grew where it stands: it becomes the last match as if a scan had
// found it, so that its marks (the highlight) and $match follow the pattern.
int take_grown_match(const Isearch& s) {
    Position left = dot_position(), right = left;
    if (s.direction == FORWARD) {
        move_position(-s.length, left);
        return record_match(left, right, FORWARD, s.length, 0);
    }
    move_position(s.length, right);
    return record_match(right, left, REVERSE, s.length, 0);
}

// The match grows by the character just appended to the pattern.
int extend_match(const Isearch& s, int c) {
    Position pos = dot_position();
    if (s.direction == FORWARD) {
        // Dot stands after the match: the match grows when the next character is c.
        int here = following_char(pos);
        if (here < 0 || !char_equal(here, c)) return rescan(s);
        put_dot(pos.line, pos.offset);
        return take_grown_match(s);
    }
    // Dot stands at the start of the match: the whole pattern must still fit there.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern()); *p; ++p) {
        int here = following_char(pos);
        if (here < 0 || !char_equal(here, *p)) return rescan(s);
    }
    return take_grown_match(s);
}

// Appends c to the new pattern and follows it. False when the search must end
// (the pattern would grow too long).
bool add_character(Isearch& s, int c) {
    if (s.length >= PATTERN_LIMIT) {
        message_write("? Search string too long");
        std::strcpy(pattern(), s.saved_pattern);
        build_skip_tables();
        return false;
    }
    char* p = pattern();
    p[s.length++] = static_cast<char>(c);
    p[s.length] = '\0';
    move_cursor(term->rows, s.echo_column);
    s.echo_column += echochar(c);
    if (s.status != TRUE) {
        term->beep();
        return true;
    }
    s.status = extend_match(s, c);
    return true;
}

// Drops the delete key, the key before it and that key's quote, then starts the
// search afresh and replays what is left.
void step_back(Isearch& s) {
    KeyCode quote = editor.command.quote_key;
    int n = s.count - 2;
    // A run of quote keys pairs up from its start, so an odd run ends in a quote
    // that belongs to the key just dropped.
    int run = 0;
    while (n - 1 - run >= 0 && s.history[n - 1 - run] == quote) ++run;
    if (run % 2) --n;
    s.count = n;
    s.history[n] = 0;
    put_dot(s.start_line, s.start_offset);
    s.direction = s.initial_direction;
    std::strcpy(pattern(), s.saved_pattern);
    build_skip_tables();
    s.replay = 0;
    begin_pattern(s);
}

// The search loop. keep_message is set when the search ended with a message of its
// own that must stay on the message line.
int run_search(int direction, bool& keep_message) {
    Isearch s;
    s.initial_direction = s.direction = direction;
    copy_bounded(s.saved_pattern, pattern(), PATTERN_LIMIT);
    s.start_line = current_window->dot_line;
    s.start_offset = current_window->dot_offset;
    free_compiled_pattern();
    begin_pattern(s);
    for (;;) {
        KeyCode k = read_isearch_key(s, false);
        bool quoted = false;
        if (k == settings.isterm) {
            keep_message = s.history_full;
            build_skip_tables();
            return TRUE;
        }
        if (k == editor.command.abort_key) {
            put_dot(s.start_line, s.start_offset);
            // $search keeps what was typed; the plain tables must describe it.
            build_skip_tables();
            update(FALSE);
            return FALSE;
        }
        if (k == editor.command.quote_key) {
            k = read_isearch_key(s, true);
            if (s.history_full) {
                keep_message = true;
                build_skip_tables();
                return TRUE;
            }
            quoted = true;
        }
        int c = key_to_char(k);
        if (quoted || (k >= 1 && k <= 0xFF) || c == '\t' || c == '\r') {
            if (!add_character(s, c & 0xFF)) return FALSE;
            continue;
        }
        const KeyBinding* binding = find_binding(k);
        bool forward = is_forward_search(binding);
        if (forward || is_reverse_search(binding)) {
            s.direction = forward ? FORWARD : REVERSE;
            if (s.length == 0) {
                s.length = static_cast<int>(std::strlen(pattern()));
                s.echo_column = echo_string_at(pattern(), s.echo_column, ECHO_LIMIT);
            }
            // No pattern yet, old or new: nothing to look for.
            if (s.length == 0) {
                term->beep();
                continue;
            }
            s.status = search_again(s.direction);
            continue;
        }
        if (is_command(binding, {delete_previous_character})) {
            if (s.count == 1) return TRUE;
            step_back(s);
            continue;
        }
        push_back_key(k);
        build_skip_tables();
        return TRUE;
    }
}

int finish(int status, bool keep_message) {
    if (!keep_message) {
        if (status == TRUE)
            message_erase();
        else
            message_write("[search failed]");
    }
    return status;
}

}  // namespace

int incremental_search(int flag, int count) {
    (void)flag, (void)count;
    bool keep_message = false;
    int status = run_search(FORWARD, keep_message);
    return finish(status, keep_message);
}

int reverse_incremental_search(int flag, int count) {
    (void)flag, (void)count;
    backward_character(FALSE, 1);
    bool keep_message = false;
    int status = run_search(REVERSE, keep_message);
    return finish(status, keep_message);
}
