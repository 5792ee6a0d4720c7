/*
 * Finds literal text and compiled patterns in the current window's buffer, in either direction,
 * and records what was matched. scan_for_match drives it: from the dot it runs find_literal for a
 * lone literal or find_match for other patterns, moves the dot, then passes both ends to
 * record_match, which fills editor.search before save_match copies the text from those fields.
 * Positions treat the buffer as one stream in which a line gives its used characters plus one
 * break, and the header closes the circular list at both ends. Scans return TRUE on success, but
 * move_position returns TRUE on failure.
 */
#include "search/match.hpp"

#include <cstdlib>
#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/region.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"
#include "search/thread_matcher.hpp"
#include "terminal/interrupt.hpp"
#include "text/allocator.hpp"

namespace {

SearchState& search() { return editor.search; }

Line* header() { return current_window->buffer->header; }

bool exact_mode() { return (current_window->buffer->modes & MODE_EXACT) != 0; }

int fold(int c) {
    c &= 0xFF;
    return is_lower(c) ? to_upper(c) : c;
}

// The Horspool loop over the character view. Moves pos by k, then by the skip of
// the character under pos, until that skip is 0: TRUE, or FALSE when the buffer
// runs out, or ABORT when the user stops it (asked once a line).
int fast_scan(const SkipTable& t, long k, Position& pos, int d) {
    const Line* head = header();
    Line* lp = pos.line;
    long off = pos.offset;
    if (d == FORWARD) {
        for (;;) {
            if (interrupted()) return ABORT;
            // With last_index 2 for "cat" and a start at offset 0 of "a cat", the first character
            // read is 'c' at 2; its Horspool skip of 2 leads to 't' at 4, whose skip of 0 stops
            // the loop. The result is where the text's last character lies, not its start.
            off += k;
            // Cross into later lines: each line holds used characters and its break.
            while (off > lp->used) {
                off -= lp->used + 1;
                lp = lp->next;
                if (lp == head) return FALSE;
            }
            if (lp == head) return FALSE;
            const unsigned char* text = reinterpret_cast<const unsigned char*>(lp->text());
            long used = lp->used;
            // The tight part: skips that stay inside this line.
            while (off < used) {
                long s = t.skip[text[off]];
                if (s == 0) {
                    pos.line = lp;
                    pos.offset = static_cast<int32_t>(off);
                    return TRUE;
                }
                off += s;
            }
            if (off == used) {
                k = t.skip[static_cast<unsigned char>(LINE_BREAK)];
                if (k == 0) {
                    pos.line = lp;
                    pos.offset = static_cast<int32_t>(off);
                    return TRUE;
                }
            } else {
                // The overshoot is already in off, so the next pass must only cross lines and add
                // nothing.
                k = 0;
            }
        }
    }
    // Going backward, a position stands just after the character to be read, so one more step is
    // needed: from offset 5 with k 0, the character read is at 4.
    k += 1;
    for (;;) {
        if (interrupted()) return ABORT;
        off -= k;
        // Cross into earlier lines; the header stands before the first line and
        // no character there is under a position.
        while (off < 0) {
            if (lp->prev == head) return FALSE;
            lp = lp->prev;
            off += lp->used + 1;
        }
        const unsigned char* text = reinterpret_cast<const unsigned char*>(lp->text());
        long used = lp->used;
        for (;;) {
            long s = off == used ? t.skip[static_cast<unsigned char>(LINE_BREAK)] : t.skip[text[off]];
            if (s == 0) {
                pos.line = lp;
                pos.offset = static_cast<int32_t>(off);
                return TRUE;
            }
            // A skip longer than off leaves this line, so it is handed to the outer loop, which
            // subtracts it and crosses lines; here off itself must not go negative.
            if (s > off) {
                k = s;
                break;
            }
            off -= s;
        }
    }
}

// Resizes *text to hold the region and fills it; false when memory runs out.
bool copy_region_text(char*& text, const Region& region) {
    // The result goes to a separate pointer first, so a failure leaves the caller's text pointer
    // as it was. The extra byte keeps the request above zero for an empty region.
    void* block = reallocate(text, static_cast<size_t>(region.size) + 1);
    if (!block) return false;
    text = static_cast<char*>(block);
    region_to_text(text, region);
    return true;
}

}  // namespace

// Gives a copy, so a scan can advance it freely while the dot stays put until put_dot_position.
Position dot_position() { return Position{current_window->dot_line, current_window->dot_offset}; }

void put_dot_position(const Position& pos) {
    current_window->dot_line = pos.line;
    current_window->dot_offset = pos.offset;
}

int char_equal(int a, int b) {
    a &= 0xFF;
    b &= 0xFF;
    if (a == b) return 1;
    if (exact_mode()) return 0;
    return fold(a) == fold(b);
}

int next_char(Position& pos, int direction) { return step_char(pos, direction, header()); }

bool at_boundary(Line* line, int32_t offset, int direction) {
    if (direction == FORWARD) return offset == line->used && line->next == header();
    return offset == 0 && line->prev == header();
}

// Returns the number of characters matched, or 0 on a mismatch, at the buffer's end or for an
// empty text. pos advances only on a match, which lets find_literal retry from the same candidate.
long literal_equal(Position& pos, int direction, const char* text) {
    // Tried at every candidate a replace or search meets: the header and the
    // mode are looked up once, not for each character.
    const Line* head = header();
    const bool exact = exact_mode();
    Position p = pos;
    long n = 0;
    for (const char* t = text; *t; ++t, ++n) {
        int c = step_char(p, direction, head);
        int wanted = static_cast<unsigned char>(*t);
        if (c < 0 || (c != wanted && (exact || fold(c) != fold(wanted)))) return 0;
    }
    pos = p;
    return n;
}

// Returns FALSE when the move fits and TRUE when it would leave the buffer, with pos then
// unchanged. A line break counts as one character: from offset 3 of a line holding "abc", a count
// of 1 lands at offset 0 of the next line. Offset 0 of the header is a valid end position.
int move_position(long count, Position& pos) {
    Line* head = header();
    Line* lp = pos.line;
    long off = pos.offset;
    if (count >= 0) {
        if (lp == head) return count == 0 ? FALSE : TRUE;
        off += count;
        while (off > lp->used) {
            off -= lp->used + 1;
            lp = lp->next;
            if (lp == head) {
                if (off != 0) return TRUE;
                break;
            }
        }
    } else {
        if (lp == head) {  // the end of the buffer: step back over the last break
            if (lp->prev == head) return TRUE;
            lp = lp->prev;
            off = lp->used + 1;
        }
        off += count;
        while (off < 0) {
            if (lp->prev == head) return TRUE;
            lp = lp->prev;
            off += lp->used + 1;
        }
    }
    pos.line = lp;
    pos.offset = static_cast<int32_t>(off);
    return FALSE;
}

int record_match(const Position& met, const Position& far, int direction, long length, int groups) {
    SearchState& s = search();
    Window* wp = current_window;
    wp->mark_line[10] = met.line;
    wp->mark_offset[10] = met.offset;
    wp->mark_line[11] = far.line;
    wp->mark_offset[11] = far.offset;
    wp->flags |= WINDOW_MOVE;
    // A reverse match is met at its right end, but the region to copy must begin at its left end.
    const Position& left = direction == REVERSE ? far : met;
    s.match_line = left.line;
    s.match_offset = left.offset;
    s.match_length = length;
    s.match_groups = groups;
    return save_match();
}

int save_match() {
    SearchState& s = search();
    Region whole{s.match_line, s.match_offset, s.match_length};
    if (!copy_region_text(s.match_text, whole)) {
        message_write("%%Out of memory");
        return ABORT;
    }
    // Group 0 shares the block of match_text, so it must not be freed or resized on its own.
    s.group_text[0] = s.match_text;
    for (int n = 1; n <= GROUP_LIMIT; ++n) {
        if (n > s.match_groups) {
            // Groups the match did not record must not show an older match's text.
            std::free(s.group_text[n]);
            s.group_text[n] = nullptr;
            continue;
        }
        Region group = s.group_region[n];
        // The sum is made in a local copy, so calling save_match again does not add the end length
        // twice.
        group.size += s.group_end_length[n];
        if (!copy_region_text(s.group_text[n], group)) {
            message_write("%%Out of memory");
            return ABORT;
        }
    }
    return TRUE;
}

int mceq(int c, const PatternElement& element) {
    c &= 0xFF;
    switch (element.kind & PAT_KIND_MASK) {
        case PAT_CHAR:
            return char_equal(c, element.character);
        case PAT_ANY:
            return c != LINE_BREAK;
        case PAT_CLASS:
            if (class_has(element.set, c)) return 1;
            return !exact_mode() && is_letter(c) && class_has(element.set, flip_case(c));
        case PAT_NOT_CLASS:
            if (class_has(element.set, c)) return 0;
            // Outside exact mode both cases must be absent from the set: a negated class holding
            // only 'a' also rejects 'A'.
            return !(!exact_mode() && is_letter(c) && class_has(element.set, flip_case(c)));
        default:
            message_write("%%mceq: what is %d?", element.kind & PAT_KIND_MASK);
            return 0;
    }
}

bool at_scan_end(const Position& pos, int direction) { return scan_ends_at(pos, direction, header()); }

// Returns the match length with start and pos at its two ends, 0 when nothing is found, or
// SCAN_ABORTED. The skip table only proposes candidates by one character; literal_equal compares
// the whole text.
long find_literal(const SkipTable& table, int direction, Position& pos, Position& start) {
    int status = fast_scan(table, table.last_index, pos, direction);
    if (status != TRUE) return status == ABORT ? SCAN_ABORTED : 0;
    for (;;) {
        if (direction == FORWARD)
            move_position(-table.last_index, pos);
        else
            move_position(table.last_index + 1, pos);
        start = pos;
        long length = literal_equal(pos, direction, table.text);
        if (length > 0) return length;
        // pos is back at the rejected candidate's start, so retry_shift is counted from there and
        // not from the character that stopped the scan.
        status = fast_scan(table, table.retry_shift, pos, direction);
        if (status != TRUE) return status == ABORT ? SCAN_ABORTED : 0;
    }
}

int scan_for_match(PatternElement* pattern, int direction, int leave_at_far_end, int count) {
    SearchState& s = search();
    const int d = direction ? REVERSE : FORWARD;
    const bool compiled = pattern == s.compiled_pattern || pattern == s.compiled_reverse;
    // A literal alone (a plain search) is found by its skip table.
    const bool literal_only = pattern[0].kind == PAT_SKIP_LITERAL && pattern[0].table->last_index >= 0 &&
                              pattern[1].kind == PAT_END;
    Position pos = dot_position();
    FoundMatch found;
    for (long n = count;;) {
        if (literal_only) {
            if (at_scan_end(pos, d)) return FALSE;
            found.length = find_literal(*pattern[0].table, d, pos, found.start);
            if (found.length == SCAN_ABORTED) return ABORT;
            if (found.length == 0) return FALSE;
            found.far = pos;
        } else {
            int status = find_match(pattern, d, pos, found);
            if (status != TRUE) return status;
        }
        // With FORWARD as 0 and REVERSE as 1, a zero leave_at_far_end puts the dot at the match's
        // left end in both directions, and a non-zero one at its right end. The dot moves for each
        // match, so a count of 3 with only two matches returns FALSE with the dot at the second.
        put_dot_position((d ^ (leave_at_far_end ? 1 : 0)) ? found.far : found.start);
        // A pattern that is not one of the two compiled ones records no groups, which makes
        // save_match drop the older group texts.
        const int groups = compiled ? s.group_count : 0;
        for (int g = 1; g <= groups && g <= found.groups; ++g) {
            s.group_region[g] = found.group_region[g];
            s.group_end_length[g] = found.group_end_length[g];
        }
        int status = record_match(found.start, found.far, d, found.length, groups);
        if (status != TRUE) return status;
        // A count of 0 or less therefore acts like 1.
        if (--n <= 0) return TRUE;
        // The next match starts at least one character beyond this one's end.
        pos = found.far;
        // Searching forward for "aa" in "aaaaa" thus gives matches at offsets 0 and 3.
        if (at_scan_end(pos, d)) return FALSE;
        next_char(pos, d);
    }
}

void free_search_state() {
    free_compiled_pattern();
    free_compiled_replacement();
}
