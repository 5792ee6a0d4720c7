/*
 * Turns the search pattern text into the arrays and tables that the scans run on.
 * set_search_pattern drops the old compiled state, stores the text and fills a forward and a
 * backward skip table, which the plain pattern arrays point to. compile_pattern reads the same
 * text into an array of elements ended by PAT_END, then derives the reverse array for backward
 * scans and tries to give a leading literal in either its own skip table. The state is held in
 * editor.search; the reverse array borrows its class sets from the forward one, so
 * free_compiled_pattern must release them together.
 */
#include "search/pattern.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "text/allocator.hpp"

namespace {

SearchState& search() { return editor.search; }

bool is_closure_char(char c) { return c == '*' || c == '+' || c == '?'; }

// A backslash followed by one of these ends a literal run: they are elements of their own.
bool is_escaped_element(const char* p) {
    return p[0] == '\\' && (p[1] == '(' || p[1] == ')' || p[1] == '<' || p[1] == '>');
}

// Frees what one element owns and resets it, so a second release does nothing. Tables that live
// inside SearchState are not separate heap blocks and are left alone.
void release_element(PatternElement& e, bool owns_set) {
    std::free(e.text);
    if (owns_set) std::free(e.set);
    SearchState& s = search();
    if (e.table && e.table != &s.forward_skip_table && e.table != &s.backward_skip_table) std::free(e.table);
    e = PatternElement{};
}

// A run of literal characters starting at p (its first character is always
// literal). Leaves p on the first character not taken.
bool compile_literal(const char*& p, PatternElement& e) {
    std::string run;
    const char* last_start = p;  // where the run's last character began in the pattern
    for (bool first = true;; first = false) {
        const char* here = p;
        char c = *p;
        if (!first) {
            if (c == '\0' || c == '.' || c == '[' || (c == '$' && p[1] == '\0') || is_escaped_element(p)) break;
            if (is_closure_char(c)) {
                if (run.size() > 1) {  // the closure takes the run's last character alone
                    // For ab*, the run ab gives b back: p returns to b, a is emitted alone, and
                    // the next call makes b the element that the star modifies.
                    run.pop_back();
                    p = last_start;
                }
                break;
            }
        }
        // The first character was already unescaped by the caller: a backslash
        // there is a literal one (\\ in the pattern).
        if (c == '\\' && !first) {
            search().pattern_is_magic = 1;
            if (p[1] == '\0') {
                run += '\\';
                ++p;
            } else {
                run += p[1];
                p += 2;
            }
        } else {
            run += c;
            ++p;
        }
        // For an escaped character this is the backslash, so that going back reads the escape
        // again.
        last_start = here;
    }
    if (run.size() == 1) {
        e.kind = PAT_CHAR;
        e.character = static_cast<unsigned char>(run[0]);
        return true;
    }
    e.text = duplicate_text(run.c_str());
    if (!e.text) return false;
    e.kind = PAT_LITERAL;
    return true;
}

// A class set from '[' at p; leaves p on the closing ']'.
bool compile_class(const char*& p, PatternElement& e) {
    auto* set = static_cast<unsigned char*>(allocate(CLASS_SET_BYTES));
    if (!set) {
        message_write("%%Out of memory");
        return false;
    }
    std::memset(set, 0, CLASS_SET_BYTES);
    ++p;
    e.kind = PAT_CLASS;
    if (*p == '^') {
        e.kind = PAT_NOT_CLASS;
        ++p;
    }
    if (*p == ']') {
        message_write("%%No characters in character class");
        std::free(set);
        return false;
    }
    int previous = -1;  // -1: the opening bracket
    while (*p && *p != ']') {
        unsigned char c = static_cast<unsigned char>(*p);
        // A dash makes a range only when the character after it is not below the one before;
        // first, last or in z-a it stands for itself. The range's end becomes previous, so a-c-e
        // covers a to e.
        if (c == '-' && previous >= 0 && p[1] && p[1] != ']' &&
            previous <= static_cast<unsigned char>(p[1])) {
            int to = static_cast<unsigned char>(p[1]);
            // v is an int because an unsigned char could never pass a limit of 255.
            for (int v = previous; v <= to; ++v) class_add(set, v);
            previous = to;
            p += 2;
            continue;
        }
        if (c == '\\') {
            if (!p[1]) {
                ++p;
                break;  // the backslash ends the pattern: the class is not ended
            }
            c = static_cast<unsigned char>(p[1]);
            ++p;
        }
        class_add(set, c);
        previous = c;
        ++p;
    }
    if (*p != ']') {
        message_write("%%Character class not ended");
        std::free(set);
        return false;
    }
    e.set = set;
    return true;
}

// Turns a leading literal of an array into a skip-table scan.
void make_skip_literal(PatternElement& e) {
    if (e.kind != PAT_LITERAL) return;
    auto* table = static_cast<SkipTable*>(allocate(sizeof(SkipTable)));
    if (!table) return;  // it simply stays a literal
    new (table) SkipTable{};
    fill_skip_table(e.text, table);
    std::free(e.text);
    e.text = nullptr;
    e.table = table;
    e.kind = PAT_SKIP_LITERAL;
}

// Copies the elements in opposite order with their closure bits and reverses each literal's text,
// so ab.c becomes c, any, ba. Kinds are unchanged, so a group's end element comes before its begin
// element here. Sets are shared, texts are duplicates.
bool build_reverse(int count) {
    SearchState& s = search();
    for (int i = 0; i < count; ++i) {
        const PatternElement& from = s.compiled_pattern[count - 1 - i];
        PatternElement& to = s.compiled_reverse[i];
        to = PatternElement{};
        to.kind = from.kind;
        to.character = from.character;
        to.set = from.set;
        if ((from.kind & PAT_KIND_MASK) == PAT_LITERAL) {
            to.text = duplicate_text(from.text);
            if (!to.text) return false;
            reverse_string(to.text);
        }
    }
    s.compiled_reverse[count] = PatternElement{};
    return true;
}

}  // namespace

bool magic_mode() { return (current_window->buffer->modes & MODE_MAGIC) != 0; }

// Character c is bit c % 8 of byte c / 8: A, 65, is bit 1 of byte 8. Values outside 0 to 255 are
// ignored.
void class_add(unsigned char* set, int c) {
    if (c >= 0 && c <= 255) set[c / 8] |= static_cast<unsigned char>(1 << (c % 8));
}

bool class_has(const unsigned char* set, int c) { return c >= 0 && c <= 255 && (set[c / 8] >> (c % 8)) & 1; }

int compile_pattern() {
    SearchState& s = search();
    // A plain pattern compiled in MAGIC mode also owns its elements (a skip table).
    if (s.pattern_is_magic || s.compiled_pattern[0].kind != PAT_END) free_compiled_pattern();
    int result = TRUE;
    int count = 0;
    int open_groups[GROUP_LIMIT];
    int open_count = 0;
    // True only just after an element that can repeat, so a closure character elsewhere, as in *a
    // or the second star of a**, is taken as a literal.
    bool closure_allowed = false;
    const char* p = s.search_pattern;
    while (*p && result == TRUE) {
        PatternElement& e = s.compiled_pattern[count];
        e = PatternElement{};
        char c = *p;
        bool made = true;  // an element was added (a closure modifies the previous one)
        if (c == '[') {
            s.pattern_is_magic = 1;
            if (compile_class(p, e))
                ++p;  // over the closing ']'; a failed class may have left p on the NUL
            else
                result = FALSE;
            closure_allowed = true;
        } else if (c == '^' && count == 0) {
            e.kind = PAT_BOL;
            s.pattern_is_magic = 1;
            ++p;
        } else if (c == '$' && p[1] == '\0') {
            e.kind = PAT_EOL;
            s.pattern_is_magic = 1;
            closure_allowed = false;
            ++p;
        } else if (c == '.') {
            e.kind = PAT_ANY;
            s.pattern_is_magic = 1;
            closure_allowed = true;
            ++p;
        } else if (is_closure_char(c) && closure_allowed) {
            PatternElement& previous = s.compiled_pattern[count - 1];
            previous.kind |= c == '*' ? PAT_STAR : c == '+' ? PAT_PLUS : PAT_OPTIONAL;
            s.pattern_is_magic = 1;
            closure_allowed = false;
            made = false;
            ++p;
        } else if (c == '\\' && (p[1] == '(' || p[1] == '<' || p[1] == '>' || (p[1] == ')' && open_count > 0))) {
            s.pattern_is_magic = 1;
            if (p[1] == '(') {
                if (++s.group_count > GROUP_LIMIT) {
                    message_write("Too many groups");
                    result = FALSE;
                } else {
                    e.kind = PAT_GROUP_BEGIN;
                    e.character = s.group_count;
                    open_groups[open_count++] = s.group_count;
                }
            } else if (p[1] == ')') {
                e.kind = PAT_GROUP_END;
                // Groups are numbered by their opening and closed innermost first: in \(a\(b\)c\)
                // the first \) ends group 2 and the second ends group 1.
                e.character = open_groups[--open_count];
            } else {
                e.kind = p[1] == '<' ? PAT_BOW : PAT_EOW;
            }
            p += 2;
            closure_allowed = false;
        } else {
            if (c == '\\') {
                s.pattern_is_magic = 1;
                if (p[1]) ++p;  // the run starts at the escaped character; a final backslash is literal
            }
            if (!compile_literal(p, e)) result = FALSE;
            closure_allowed = true;
        }
        // Each pass that adds an element has consumed at least one pattern character, so count
        // cannot exceed the pattern's length.
        if (made && result == TRUE) ++count;
    }
    s.compiled_pattern[count] = PatternElement{};
    if (result == TRUE && open_count > 0) {
        message_write("Group not ended");
        result = FALSE;
    }
    // The reverse array must be built before make_skip_literal runs, since that frees the literal
    // text which build_reverse copies.
    if (result == TRUE && !build_reverse(count)) result = FALSE;
    if (result == TRUE) {
        make_skip_literal(s.compiled_pattern[0]);
        make_skip_literal(s.compiled_reverse[0]);
    }
    if (result != TRUE) free_compiled_pattern();
    return result;
}

void free_compiled_pattern() {
    SearchState& s = search();
    // The reverse array goes first and leaves its sets alone, since they belong to the forward
    // array.
    for (int i = 0; i < PATTERN_SIZE && s.compiled_reverse[i].kind != PAT_END; ++i)
        release_element(s.compiled_reverse[i], false);
    for (int i = 0; i < PATTERN_SIZE && s.compiled_pattern[i].kind != PAT_END; ++i)
        release_element(s.compiled_pattern[i], true);
    // A compile that failed part-way may have left an element past the terminator.
    for (int i = 0; i < PATTERN_SIZE; ++i) {
        release_element(s.compiled_pattern[i], true);
        s.compiled_reverse[i] = PatternElement{};
    }
    // group_text[0] is match_text itself, released once below.
    s.group_text[0] = nullptr;
    for (char*& text : s.group_text) {
        std::free(text);
        text = nullptr;
    }
    std::free(s.match_text);
    s.match_text = nullptr;
    s.group_count = 0;
    s.pattern_is_magic = 0;
}

// A character's skip is the distance from its last occurrence before the final place to the end of
// the text, or the full length if it has none. For abcab: a 1, b 3, c 2, others 5; then b, the
// final character, becomes 0 to mark a candidate.
void fill_skip_table(const char* text, SkipTable* table) {
    int length = static_cast<int>(std::strlen(text));
    if (length > PATTERN_SIZE - 1) length = PATTERN_SIZE - 1;
    std::memcpy(table->text, text, length);
    table->text[length] = '\0';
    int last = length - 1;
    for (int32_t& skip : table->skip) skip = length;
    table->last_index = last;
    if (length == 0) {  // nothing to scan for
        table->retry_shift = 0;
        return;
    }
    // Both cases of a letter get the skip whatever the buffer's mode, so one table serves EXACT
    // and case-blind searches; the full comparison decides.
    auto set_skip = [table](unsigned char c, int value) {
        table->skip[c] = value;
        if (is_letter(c)) table->skip[static_cast<unsigned char>(flip_case(c))] = value;
    };
    for (int i = 0; i < last; ++i) set_skip(static_cast<unsigned char>(text[i]), last - i);
    unsigned char final_char = static_cast<unsigned char>(text[last]);
    // Must be read before the final character's skip becomes 0. For abcab it is 4 + 3 = 7, counted
    // from the candidate's start: 4 to reach its last character and 3 to bring the earlier b under
    // that place.
    table->retry_shift = last + table->skip[final_char];
    set_skip(final_char, 0);
}

void build_skip_tables() {
    SearchState& s = search();
    fill_skip_table(s.search_pattern, &s.forward_skip_table);
    std::strcpy(s.reverse_pattern, s.search_pattern);
    // Scanning backward meets the characters in reverse, so the backward table is filled from the
    // reversed text.
    reverse_string(s.reverse_pattern);
    fill_skip_table(s.reverse_pattern, &s.backward_skip_table);
}

// text must not point into match_text or the group texts, which are freed before it is copied.
void set_search_pattern(const char* text) {
    free_compiled_pattern();
    copy_bounded(search().search_pattern, text, PATTERN_SIZE - 1);
    build_skip_tables();
}

// These arrays point at the tables inside SearchState, so build_skip_tables renews the plain
// patterns without touching them; the default element ends each array.
void init_plain_patterns() {
    SearchState& s = search();
    s.plain_forward[0] = PatternElement{};
    s.plain_forward[0].kind = PAT_SKIP_LITERAL;
    s.plain_forward[0].table = &s.forward_skip_table;
    s.plain_forward[1] = PatternElement{};
    s.plain_reverse[0] = PatternElement{};
    s.plain_reverse[0].kind = PAT_SKIP_LITERAL;
    s.plain_reverse[0].table = &s.backward_skip_table;
    s.plain_reverse[1] = PatternElement{};
}
