/*
 * Runs the replace commands as one loop: read both patterns, scan forward for a match, perhaps
 * ask, then replace and scan again from dot. The scan leaves dot on the match's start, which is
 * where delete_and_insert expects it. Query mode also keeps the removed text, its length and the
 * dot after the edit, enough to take back one replacement. Both commands share replace_matches and
 * differ only in whether it starts out asking.
 */
#include "search/replace_commands.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/redisplay.hpp"
#include "interaction/keys.hpp"
#include "interaction/prompts.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"
#include "search/search_commands.hpp"
#include "terminal/interrupt.hpp"
#include "text/allocator.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"

namespace {

SearchState& search() { return editor.search; }

constexpr const char* QUERY_HELP = "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help: ";

void show_replace_prompt() {
    SearchState& s = search();
    message_write("Replace '");
    // The 9 is the width of "Replace '" and the 8 added below that of "' with '". A match echoed
    // in three columns ends at 12, so the replacement starts at 20.
    int column = echo_string_at(s.match_text ? s.match_text : "", 9, 64);
    message_put_string("' with '");
    column += 8;
    if (magic_mode() && s.replacement_is_magic) {
        // Shows the replacement as it would be inserted, with & and groups already filled in from
        // the current match.
        for (const PatternElement* e = s.compiled_replacement; e->kind != PAT_END && column < 120; ++e)
            column = echo_string_at(element_text(*e), column, 120);
    } else {
        echo_string_at(s.replace_pattern, column, 120);
    }
    message_put_string("'? ");
}

// Steps dot back count characters.
void move_dot_back(long count) {
    Position pos = dot_position();
    move_position(-count, pos);
    put_dot_position(pos);
}

int replace_matches(bool query, int flag, int count) {
    SearchState& s = search();
    if (flag && count < 0) return FALSE;
    int status = read_pattern(query ? "Query replace " : "Replace ", s.search_pattern, 1);
    if (status != TRUE) return status;
    // Only ABORT stops the command here. An empty reply with no replacement stored gives FALSE,
    // and matches are then replaced by nothing.
    if (read_pattern("with ", s.replace_pattern, 0) == ABORT) return ABORT;

    size_t length = std::strlen(s.search_pattern);
    const bool ends_in_break = length && s.search_pattern[length - 1] == LINE_BREAK;
    // The start is kept as a line number: the edits all lie after it, so its
    // number stays right while its line record may be replaced.
    Buffer* bp = current_window->buffer;
    int origin_line = line_number_of(bp, current_window->dot_line);
    int32_t origin_offset = current_window->dot_offset;
    long visited = 0;
    long replaced = 0;
    bool asking = query;
    bool have_undo = false;
    Position undo_position;
    bool previous_on_last_line = false;

    for (;;) {
        // The count limits the matches visited, so those answered with n use it up too. An
        // explicit count of 0 ends the loop before any scan.
        if (flag && visited >= count) break;
        // A match that starts on the last line and ends in a line break has taken that line's own
        // break, so no text is left beyond it to search.
        if (ends_in_break && previous_on_last_line) break;
        if (interrupted()) return ABORT;  // between replacements: each is whole
        if (query) record_undo(UNDO_CMND, 0, 0);
        PatternElement* array = s.pattern_is_magic && magic_mode() ? s.compiled_pattern : s.plain_forward;
        status = scan_for_match(array, FORWARD, 0, 1);
        if (status == ABORT) return ABORT;
        if (status != TRUE) break;
        ++visited;
        previous_on_last_line = current_window->dot_line->next == bp->header;

        // Stays y when nothing is asked, so the code after the question treats the match as
        // accepted.
        int key = 'y';
        if (asking) {
            bool skip = false;
            bool undone = false;
            show_replace_prompt();
            for (bool answered = false; !answered;) {
                if (settings.posflag)
                    for (Window* wp = window_list; wp; wp = wp->next) wp->flags |= WINDOW_MODE;
                update(TRUE);
                KeyCode k = read_raw_key();
                key = (k & ~(KEY_CTRL | 0xFF)) ? -1 : key_to_char(k);  // prefixed keys answer nothing
                message_erase();
                answered = true;
                switch (key) {
                    case ' ': case 'y': case 'Y': case 'l': case 'L': case '!':
                        break;
                    case 'n': case 'N':
                        skip = true;
                        break;
                    case 'u': case 'U':
                        if (!have_undo) {
                            term->beep();
                            show_replace_prompt();
                            answered = false;
                            break;
                        }
                        undone = true;
                        break;
                    case '.':
                        // Goes back to where the command began, by line number because the line's
                        // record may have changed. The ^G answer below leaves dot on the current
                        // match instead. Replacements already made stay in both cases.
                        current_window->dot_line = line_at_number(bp, origin_line);
                        current_window->dot_offset = origin_offset;
                        current_window->flags |= WINDOW_MOVE;
                        message_write("Aborted!");
                        return FALSE;
                    case 0x07:
                        message_write("Aborted!");
                        return FALSE;
                    case '?':
                        message_write("%s", QUERY_HELP);
                        answered = false;
                        break;
                    default:
                        term->beep();
                        message_write("%s", QUERY_HELP);
                        answered = false;
                        break;
                }
            }
            if (skip) {
                Position pos = dot_position();
                // Moves on by one character, not by the whole match, so an overlapping match is
                // still offered: with aa in aaa, refusing the first leads to the one starting at
                // the second a.
                next_char(pos, FORWARD);
                put_dot_position(pos);
                continue;
            }
            if (undone) {
                // Returns from the match now on offer to the end of the last replacement, then
                // swaps the two texts. If cat became horse, dot goes back 5, cat goes in, 5
                // characters come out, and dot goes back 3 to stand before cat, which the next
                // scan offers again.
                put_dot_position(undo_position);
                // Only one step can be undone: another u beeps until a new replacement has been
                // made.
                have_undo = false;
                move_dot_back(s.last_inserted_length);
                // The old inserted length is passed by value, so it survives the reset of
                // last_inserted_length inside the call. The removed text goes in literally, with
                // its length given because it may hold NULs.
                status = delete_and_insert(s.last_inserted_length, s.undo_text, FALSE, s.undo_length);
                if (status != TRUE) return status;
                --replaced;
                move_dot_back(s.undo_length);
                s.match_line = current_window->dot_line;
                s.match_offset = current_window->dot_offset;
                s.match_length = s.undo_length;
                continue;
            }
        }

        // Replace. A start on this line moves to the line's beginning, which the
        // edit cannot disturb.
        if (line_number_of(bp, current_window->dot_line) == origin_line) origin_offset = 0;
        status = delete_and_insert(s.match_length, s.replace_pattern, s.replacement_is_magic);
        if (status != TRUE) return status;
        ++replaced;

        if (asking) {
            // Ends the loop after this replacement, which is already counted, and still reports
            // the total.
            if (key == 'l' || key == 'L') break;
            if (key == '!') {
                // The remaining matches are replaced without asking and without saving undo text.
                // The empty-match stop below applies from the next match on.
                asking = false;
            } else {
                // Byte for byte: the removed text may hold NULs.
                size_t removed = s.match_text ? static_cast<size_t>(s.match_length) : 0;
                // The extra byte holds the closing NUL, so even an empty match has a buffer to
                // keep.
                auto* copy = static_cast<char*>(allocate(removed + 1));
                if (copy) {
                    if (removed) std::memcpy(copy, s.match_text, removed);
                    copy[removed] = '\0';
                }
                if (!copy) {
                    message_write("%%Out of memory");
                    return ABORT;
                }
                std::free(s.undo_text);
                s.undo_text = copy;
                s.undo_length = s.match_length;
                // Taken after the edit, so it marks the end of the inserted text, the point from
                // which the undo counts back.
                undo_position = dot_position();
                have_undo = true;
            }
        } else if (s.match_length == 0) {
            // The next scan would find the same empty match again, for ever.
            message_write("Empty string replaced, stopping.");
            return FALSE;
        }
    }
    // Reached when no match is left, the count is used up or l was answered. Finding nothing to
    // replace still returns TRUE, with 0 reported.
    message_write("%D substitutions", static_cast<int>(replaced));
    return TRUE;
}

}  // namespace

int replace_string(int flag, int count) { return replace_matches(false, flag, count); }

int query_replace_string(int flag, int count) { return replace_matches(true, flag, count); }
