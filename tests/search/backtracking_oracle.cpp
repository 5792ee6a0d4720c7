/*
 * Finds a pattern in the buffer by plain recursive backtracking. oracle_find_match moves a start
 * position through the text and calls match_here at each one; match_here walks the pattern
 * elements and calls itself after a repeated element to try the rest of the pattern. Progress
 * carries the match length and group records through these calls. If the pattern opens with a skip
 * literal, find_literal supplies the candidate starts and only the elements behind it are matched
 * here.
 */
#include "backtracking_oracle.hpp"

#include <climits>

#include "base/editor_state.hpp"
#include "base/char_class.hpp"

namespace {

Line* header() { return current_window->buffer->header; }

// The character after pos (a line end reads as 13); -1 at the end of the buffer.
int char_under(const Position& pos, const Line* head) {
    if (pos.line == head) return -1;
    return pos.offset == pos.line->used ? LINE_BREAK : static_cast<unsigned char>(pos.line->text()[pos.offset]);
}

// The match so far, and the group records, as the search state held them.
struct Progress {
    long match_length = 0;
    // Groups are numbered from 1, hence the extra slot. Records written by a failed try are not
    // cleared; a successful walk passes the group elements again and overwrites them.
    Region group_region[GROUP_LIMIT + 1] = {};
    long group_end_length[GROUP_LIMIT + 1] = {};
};

// Matches the elements up to PAT_END from pos. Only success moves pos; on failure the match length
// is put back as well, so the caller can try again from the same state.
int match_here(Progress& s, PatternElement* elements, int direction, Position& pos) {
    const long start_length = s.match_length;
    Position p = pos;
    Line* head = header();
    auto fail = [&] {
        s.match_length = start_length;
        return FALSE;
    };
    for (PatternElement* e = elements; e->kind != PAT_END; ++e) {
        const int kind = e->kind & PAT_KIND_MASK;
        if (e->kind & PAT_CLOSURE_MASK) {
            // Optional allows 0 or 1 characters, plus 1 or more, and any other closure 0 or more.
            const long limit = (e->kind & PAT_OPTIONAL) ? 1 : LONG_MAX;
            const long minimum = (e->kind & PAT_PLUS) ? 1 : 0;
            long count = 0;
            while (count < limit) {
                // Reads ahead on a copy, so p stays behind the last character that fitted.
                Position q = p;
                int c = next_char(q, direction);
                if (c < 0 || !mceq(c, *e)) break;
                p = q;
                ++count;
            }
            if (count < minimum) return fail();
            s.match_length += count;
            // Tries the longest run first and shortens it until the rest matches. For a*ab on aaab
            // the run takes three characters and the rest fails at b; with one given back, ab
            // matches and the length is 2 + 2 = 4.
            for (;;) {
                const long before = s.match_length;
                if (match_here(s, e + 1, direction, p)) {
                    pos = p;
                    return TRUE;
                }
                s.match_length = before;
                if (count == minimum) return fail();
                next_char(p, !direction);  // give back the last character taken
                --count;
                --s.match_length;
            }
        }
        switch (kind) {
            case PAT_GROUP_BEGIN:
                s.group_region[e->character].line = p.line;
                s.group_region[e->character].offset = p.offset;
                // The signs are chosen so that this size and the end length add up to the group's
                // length. Forward, a group from 2 to 5 records -2 and 5; backward, with its end
                // met first, -2 and then 5. Both give 3.
                s.group_region[e->character].size = direction == FORWARD ? -s.match_length : s.match_length;
                break;
            case PAT_GROUP_END:
                s.group_end_length[e->character] = direction == FORWARD ? s.match_length : -s.match_length;
                break;
            case PAT_BOL:
                // The header line marks the end of the buffer and holds no text, so no line anchor
                // matches there.
                if (p.line == head || p.offset != 0) return fail();
                break;
            case PAT_EOL:
                if (p.line == head || p.offset != p.line->used) return fail();
                break;
            case PAT_BOW: {
                int after = char_under(p, head);
                if (after < 0 || after == LINE_BREAK || !is_word_char(after)) return fail();
                // At offset 0 there is no character to the left on this line, so a word may begin
                // there.
                if (p.offset != 0 && is_word_char(static_cast<unsigned char>(p.line->text()[p.offset - 1])))
                    return fail();
                break;
            }
            case PAT_EOW: {
                // A word end needs a character to its left, so offset 0 fails, while the end of
                // the line passes the next test.
                if (p.line == head || p.offset == 0) return fail();
                if (p.offset < p.line->used && is_word_char(static_cast<unsigned char>(p.line->text()[p.offset])))
                    return fail();
                if (!is_word_char(static_cast<unsigned char>(p.line->text()[p.offset - 1]))) return fail();
                break;
            }
            case PAT_LITERAL: {
                long n = literal_equal(p, direction, e->text);
                if (n == 0) return fail();
                s.match_length += n;
                break;
            }
            default: {
                int c = next_char(p, direction);
                if (c < 0 || !mceq(c, *e)) return fail();
                ++s.match_length;
                break;
            }
        }
    }
    pos = p;
    return TRUE;
}

}  // namespace

bool oracle_find_match(PatternElement* pattern, int direction, const Position& from, FoundMatch& found) {
    const SkipTable* table = nullptr;
    PatternElement* rest = pattern;
    if (pattern[0].kind == PAT_SKIP_LITERAL) {
        table = pattern[0].table;
        rest = pattern + 1;
        // A negative last_index switches the literal search off, and each position is then tried
        // with the remaining elements.
        if (table->last_index < 0) table = nullptr;
    }
    int groups = 0;
    for (PatternElement* e = rest; e->kind != PAT_END; ++e)
        if ((e->kind & PAT_KIND_MASK) == PAT_GROUP_BEGIN && e->character > groups) groups = e->character;
    Progress s;
    Position pos = from;
    // Nothing is tried at the scan end itself, so a pattern that can match empty text finds no
    // match there.
    while (!at_scan_end(pos, direction)) {
        Position start = pos;
        s.match_length = 0;
        if (table) {
            s.match_length = find_literal(*table, direction, pos, start);
            if (s.match_length <= 0) return false;
        }
        Position far = pos;
        if (match_here(s, rest, direction, far)) {
            found.start = start;
            found.far = far;
            found.length = s.match_length;
            found.groups = groups;
            for (int n = 1; n <= groups; ++n) {
                found.group_region[n] = s.group_region[n];
                found.group_end_length[n] = s.group_end_length[n];
            }
            return true;
        }
        // Goes back to where the literal began, so the step below moves one character past its
        // start and overlapping occurrences are seen. With literal aa followed by b in aaab, the
        // try at 0 fails and the one at 1 succeeds.
        if (table) pos = start;
        if (at_scan_end(pos, direction)) break;
        next_char(pos, direction);
    }
    return false;
}
