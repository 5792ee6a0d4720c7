#include "search/match.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/region.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"
#include "text/allocator.hpp"

namespace {

SearchState& search() { return editor.search; }

Line* header() { return current_window->buffer->header; }

bool exact_mode() { return (current_window->buffer->modes & MODE_EXACT) != 0; }

int fold(int c) {
    c &= 0xFF;
    return is_lower(c) ? to_upper(c) : c;
}

// The character after pos (a line end reads as 13); -1 at the end of the buffer.
inline int char_under(const Position& pos, const Line* head) {
    if (pos.line == head) return -1;
    return pos.offset == pos.line->used ? LINE_BREAK : static_cast<unsigned char>(pos.line->text()[pos.offset]);
}

// The Horspool loop over the character view. Moves pos by k, then by the skip of
// the character under pos, until that skip is 0; false when the buffer runs out.
bool fast_scan(const SkipTable& t, long k, Position& pos, int d) {
    const Line* head = header();
    Line* lp = pos.line;
    long off = pos.offset;
    if (d == FORWARD) {
        for (;;) {
            off += k;
            // Cross into later lines: each line holds used characters and its break.
            while (off > lp->used) {
                off -= lp->used + 1;
                lp = lp->next;
                if (lp == head) return false;
            }
            if (lp == head) return false;
            const unsigned char* text = reinterpret_cast<const unsigned char*>(lp->text());
            long used = lp->used;
            // The tight part: skips that stay inside this line.
            while (off < used) {
                long s = t.skip[text[off]];
                if (s == 0) {
                    pos.line = lp;
                    pos.offset = static_cast<int32_t>(off);
                    return true;
                }
                off += s;
            }
            if (off == used) {
                k = t.skip[static_cast<unsigned char>(LINE_BREAK)];
                if (k == 0) {
                    pos.line = lp;
                    pos.offset = static_cast<int32_t>(off);
                    return true;
                }
            } else {
                k = 0;
            }
        }
    }
    k += 1;
    for (;;) {
        off -= k;
        // Cross into earlier lines; the header stands before the first line and
        // no character there is under a position.
        while (off < 0) {
            if (lp->prev == head) return false;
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
                return true;
            }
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
    void* block = reallocate(text, static_cast<size_t>(region.size) + 1);
    if (!block) return false;
    text = static_cast<char*>(block);
    region_to_text(text, region);
    return true;
}

}  // namespace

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

// The header position is the end of the buffer, just after the last line's
// break: backward from it comes that break, and nothing precedes the first line
// (reading a break there would put a match's start on the end of the buffer).
int next_char(Position& pos, int direction) {
    Line* head = header();
    if (direction == FORWARD) {
        if (pos.line == head) return -1;
        if (pos.offset == pos.line->used) {
            pos.line = pos.line->next;
            pos.offset = 0;
            return LINE_BREAK;
        }
        return static_cast<unsigned char>(pos.line->text()[pos.offset++]);
    }
    if (pos.offset == 0) {
        if (pos.line->prev == head) return -1;
        pos.line = pos.line->prev;
        pos.offset = pos.line->used;
        return LINE_BREAK;
    }
    return static_cast<unsigned char>(pos.line->text()[--pos.offset]);
}

bool at_boundary(Line* line, int32_t offset, int direction) {
    if (direction == FORWARD) return offset == line->used && line->next == header();
    return offset == 0 && line->prev == header();
}

long literal_equal(Position& pos, int direction, const char* text) {
    Position p = pos;
    long n = 0;
    for (const char* t = text; *t; ++t, ++n) {
        int c = next_char(p, direction);
        if (c < 0 || !char_equal(c, static_cast<unsigned char>(*t))) return 0;
    }
    pos = p;
    return n;
}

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
    s.group_text[0] = s.match_text;
    for (int n = 1; n <= GROUP_LIMIT; ++n) {
        if (n > s.match_groups) {
            // Groups the match did not record must not show an older match's text.
            std::free(s.group_text[n]);
            s.group_text[n] = nullptr;
            continue;
        }
        Region group = s.group_region[n];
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
            return !(!exact_mode() && is_letter(c) && class_has(element.set, flip_case(c)));
        default:
            message_write("%%mceq: what is %d?", element.kind & PAT_KIND_MASK);
            return 0;
    }
}

int match_here(PatternElement* elements, int direction, Position& pos) {
    SearchState& s = search();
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
            const long limit = (e->kind & PAT_OPTIONAL) ? 1 : LONG_MAX;
            const long minimum = (e->kind & PAT_PLUS) ? 1 : 0;
            long count = 0;
            while (count < limit) {
                Position q = p;
                int c = next_char(q, direction);
                if (c < 0 || !mceq(c, *e)) break;
                p = q;
                ++count;
            }
            if (count < minimum) return fail();
            s.match_length += count;
            for (;;) {
                const long before = s.match_length;
                if (match_here(e + 1, direction, p)) {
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
                s.group_region[e->character].size = direction == FORWARD ? -s.match_length : s.match_length;
                break;
            case PAT_GROUP_END:
                s.group_end_length[e->character] = direction == FORWARD ? s.match_length : -s.match_length;
                break;
            case PAT_BOL:
                if (p.line == head || p.offset != 0) return fail();
                break;
            case PAT_EOL:
                if (p.line == head || p.offset != p.line->used) return fail();
                break;
            case PAT_BOW: {
                int after = char_under(p, head);
                if (after < 0 || after == LINE_BREAK || !is_word_char(after)) return fail();
                if (p.offset != 0 && is_word_char(static_cast<unsigned char>(p.line->text()[p.offset - 1])))
                    return fail();
                break;
            }
            case PAT_EOW: {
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

int scan_for_match(PatternElement* pattern, int direction, int leave_at_far_end, int count) {
    SearchState& s = search();
    const int d = direction ? REVERSE : FORWARD;
    const SkipTable* table = nullptr;
    PatternElement* rest = pattern;
    if (pattern[0].kind == PAT_SKIP_LITERAL) {
        table = pattern[0].table;
        rest = pattern + 1;
        if (table->last_index < 0) table = nullptr;  // an empty literal needs no scan
    }
    const bool compiled = pattern == s.compiled_pattern || pattern == s.compiled_reverse;
    Line* head = header();
    Position pos = dot_position();
    // Forward, the header is the end; backward it reads the last line's break.
    auto at_end = [&] { return (d == FORWARD && pos.line == head) || at_boundary(pos.line, pos.offset, d); };
    long n = count;
    while (!at_end()) {
        Position start = pos;
        s.match_length = 0;
        if (table) {
            if (!fast_scan(*table, table->last_index, pos, d)) return FALSE;
            for (;;) {
                if (d == FORWARD)
                    move_position(-table->last_index, pos);
                else
                    move_position(table->last_index + 1, pos);
                start = pos;
                s.match_length = literal_equal(pos, d, table->text);
                if (s.match_length > 0) break;
                if (!fast_scan(*table, table->retry_shift, pos, d)) return FALSE;
            }
        }
        Position far = pos;
        if (match_here(rest, d, far)) {
            put_dot_position((d ^ (leave_at_far_end ? 1 : 0)) ? far : start);
            int status = record_match(start, far, d, s.match_length, compiled ? s.group_count : 0);
            if (status != TRUE) return status;
            if (--n <= 0) return TRUE;
            pos = far;
        } else if (table) {
            pos = start;
        }
        if (at_end()) break;
        next_char(pos, d);
    }
    return FALSE;
}

void free_search_state() {
    free_compiled_pattern();
    free_compiled_replacement();
}
