/*
 * Turns the replacement text into an array of elements ended by PAT_END, and swaps the text at dot
 * for what those elements yield. compile_replacement fills the array, and delete_and_insert walks
 * it, asking element_text for each piece, so group and match texts are looked up at insertion time
 * and one compilation serves many matches. All state lives in the editor's SearchState, including
 * the inserted length that the query loop later needs to undo a replacement.
 */
#include "search/replace.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "text/allocator.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

SearchState& search() { return editor.search; }

// Fills the slot at count and advances count only on success, so after a failed copy the slot is
// still a cleared PAT_END. The slot's old text is overwritten, not freed, which is why
// compile_replacement releases the array first.
bool add_element(int& count, uint16_t kind, int character, const std::string* text) {
    SearchState& s = search();
    PatternElement& e = s.compiled_replacement[count];
    e = PatternElement{};
    if (text) {
        e.text = duplicate_text(text->c_str());
        if (!e.text) return false;
    }
    e.kind = kind;
    e.character = character;
    ++count;
    return true;
}

}  // namespace

// The pointer is borrowed from the element or from the last match. A match or group with no text
// yields "", so callers can take its length without a null test.
const char* element_text(const PatternElement& e) {
    SearchState& s = search();
    switch (e.kind) {
        case PAT_LITERAL: return e.text;
        case REPL_MATCH: return s.match_text ? s.match_text : "";
        case REPL_GROUP: return s.group_text[e.character] ? s.group_text[e.character] : "";
        default: return "";
    }
}

// Ordinary characters gather in run, which is flushed before each special element to keep the
// order. For example, a&b\1 becomes literal a, REPL_MATCH, literal b, REPL_GROUP 1, PAT_END.
int compile_replacement() {
    SearchState& s = search();
    free_compiled_replacement();
    int count = 0;
    std::string run;
    bool ok = true;
    for (const char* p = s.replace_pattern; *p && ok; ++p) {
        if (*p == '&') {
            if (!run.empty()) ok = add_element(count, PAT_LITERAL, 0, &run);
            run.clear();
            if (ok) ok = add_element(count, REPL_MATCH, 0, nullptr);
            s.replacement_is_magic = 1;
        } else if (*p == '\\' && p[1] >= '1' && p[1] <= '9') {
            if (!run.empty()) ok = add_element(count, PAT_LITERAL, 0, &run);
            run.clear();
            if (ok) ok = add_element(count, REPL_GROUP, p[1] - '0', nullptr);
            ++p;
            s.replacement_is_magic = 1;
        } else if (*p == '\\') {
            // A backslash at the very end stands for itself; before any other character it is
            // dropped, so \& gives a plain &. Either way the text counts as magic, since the raw
            // pattern would insert the backslash too.
            if (p[1] == '\0') {
                run += '\\';
            } else {
                run += p[1];
                ++p;
            }
            ok = add_element(count, PAT_LITERAL, 0, &run);
            run.clear();
            s.replacement_is_magic = 1;
        } else {
            run += *p;
        }
    }
    if (ok && s.replacement_is_magic && !run.empty()) ok = add_element(count, PAT_LITERAL, 0, &run);
    // Each element uses up at least one pattern character, so at most 127 are stored and the end
    // marker still fits in the 128 slots.
    s.compiled_replacement[count] = PatternElement{};
    if (!ok) {
        message_write("%%Out of memory");
        free_compiled_replacement();
        return FALSE;
    }
    // Nothing magic: the plain replacement text is used as it stands.
    if (!s.replacement_is_magic) free_compiled_replacement();
    return TRUE;
}

// Also discards the undo text, so compiling a replacement ends any chance of undoing the previous
// query replacement.
void free_compiled_replacement() {
    SearchState& s = search();
    for (PatternElement& e : s.compiled_replacement) {
        std::free(e.text);
        e = PatternElement{};
    }
    s.replacement_is_magic = 0;
    std::free(s.undo_text);
    s.undo_text = nullptr;
}

int delete_and_insert(long count, const char* text, int use_magic, long length) {
    SearchState& s = search();
    // The replacement goes in before the match comes out, so that when memory runs
    // out part way only what went in has to be taken out again (which needs no
    // memory within a line), rather than a removed match put back.
    s.last_inserted_length = 0;
    auto insert = [&](const char* piece, size_t n) {
        size_t inserted = 0;
        int status = insert_text_bytes(piece, n, &inserted);
        // Counts what went in even when the call fails, because the clean-up below deletes exactly
        // this many characters back from dot.
        s.last_inserted_length += static_cast<long>(inserted);
        return status;
    };
    int status = TRUE;
    if (!use_magic || !magic_mode()) {
        status = insert(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    } else {
        for (const PatternElement* e = s.compiled_replacement; e->kind != PAT_END && status == TRUE; ++e) {
            const char* piece = element_text(*e);
            status = insert(piece, std::strlen(piece));
        }
    }
    if (status != TRUE) {
        delete_chars(-s.last_inserted_length, FALSE);
        s.last_inserted_length = 0;
        return status;
    }
    // Dot now stands after the new text and before the old match, so a positive count removes the
    // match.
    status = delete_chars(count, FALSE);
    if (status != TRUE) message_write("%%ERROR while deleting");
    return status;
}
