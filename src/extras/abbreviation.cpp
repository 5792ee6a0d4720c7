/*
 * Collects typed word characters and, on expansion, swaps the word before the dot for its text
 * from a table. The table is a linked list sorted by name, and each record owns its expansion.
 * Characters gather in abbreviation_word until abbreviation_expand looks the word up, checks that
 * the buffer still holds it, inserts the expansion and empties the word.
 */
#include "extras/abbreviation.hpp"

#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"
#include "base/text_copy.hpp"
#include "interaction/key_binding.hpp"
#include "search/match.hpp"
#include "text/allocator.hpp"
#include "text/column.hpp"
#include "text/line.hpp"

namespace {

ExtrasState& xs() { return editor.extras; }

bool expanding_in(const Buffer* bp) { return (bp->modes & MODE_ABBREV) && !(bp->modes & MODE_VIEW); }

Abbreviation* find_record(const char* name) {
    for (Abbreviation* ap = xs().abbreviation_list; ap; ap = ap->next) {
        int order = std::strcmp(ap->name, name);
        if (order == 0) return ap;
        // The list is in strcmp order, so a greater name means the wanted one is absent.
        if (order > 0) break;
    }
    return nullptr;
}

void free_record(Abbreviation* ap) {
    std::free(ap->expansion);
    std::free(ap);
}

// Removes the collected word from before the dot, not to the kill ring. Text
// changed by other means than typing (macro text, a command that keeps the word)
// may no longer end in the word: then nothing is removed and nothing expands.
bool delete_word_before_dot(const char* word) {
    long length = static_cast<long>(std::strlen(word));
    Position start = dot_position();
    if (move_position(-length, start) == TRUE) return false;
    // The comparison works on a copy, so start still marks the beginning of the word when the dot
    // is put there for the forward deletion.
    Position p = start;
    if (literal_equal(p, FORWARD, word) != length) return false;
    put_dot_position(start);
    return delete_chars(length, FALSE) == TRUE;
}

bool wrap_wanted() {
    const Buffer* bp = current_window->buffer;
    return (bp->modes & MODE_WRAP) && settings.fillcol > 0 && column_at_dot() > settings.fillcol;
}

}  // namespace

void abbreviation_add_char(int c) {
    if (!(current_buffer->modes & MODE_ABBREV)) return;
    ExtrasState& s = xs();
    // A full word drops its oldest character: with a limit of 127, the last 126 move down one
    // place, the new one goes in at index 126 and the NUL at 127.
    if (s.abbreviation_word_length == ABBREVIATION_WORD_LIMIT) {
        std::memmove(s.abbreviation_word, s.abbreviation_word + 1, ABBREVIATION_WORD_LIMIT - 1);
        --s.abbreviation_word_length;
    }
    s.abbreviation_word[s.abbreviation_word_length++] = static_cast<char>(c);
    s.abbreviation_word[s.abbreviation_word_length] = '\0';
}

bool abbreviation_word_defined() { return find_abbreviation(xs().abbreviation_word) != nullptr; }

void abbreviation_expand() {
    if (!expanding_in(current_buffer)) return;
    ExtrasState& s = xs();
    const char* expansion = find_abbreviation(s.abbreviation_word);
    if (expansion && delete_word_before_dot(s.abbreviation_word)) {
        for (const char* p = expansion; *p; ++p) {
            // The wrap test runs before the blank goes in, so the column is that of the text
            // inserted so far.
            if (*p == ' ' && wrap_wanted()) run_hook(editor.command.wraphook);
            linsert(1, static_cast<unsigned char>(*p));
        }
        if (settings.abbell) term->beep();
    }
    // Reached whether or not anything expanded, so the next word starts empty. Only the early
    // return for a buffer that does not expand keeps the word.
    s.abbreviation_word[0] = '\0';
    s.abbreviation_word_length = 0;
}

const char* find_abbreviation(const char* name) {
    Abbreviation* ap = find_record(name);
    return ap ? ap->expansion : nullptr;
}

int define_abbreviation(const char* name, const char* expansion) {
    char cut[ABBREVIATION_NAME_LIMIT + 1];
    copy_bounded(cut, name, ABBREVIATION_NAME_LIMIT);
    // Deleting by the cut name makes two long names with the same first 32 characters replace each
    // other, and leaves no equal name for the insertion below to meet.
    delete_abbreviation(cut);

    Abbreviation* ap = allocate_record<Abbreviation>();
    if (!ap) return FALSE;
    ap->expansion = duplicate_text(expansion);
    if (!ap->expansion) {
        // The record is not in the list yet, so freeing it here is enough.
        std::free(ap);
        return FALSE;
    }
    std::strcpy(ap->name, cut);

    // link points at the pointer to change, so the head needs no special case. Adding "be" to
    // "ad", "cf" stops at the next field of "ad", and the new record takes "cf" as its successor.
    Abbreviation** link = &xs().abbreviation_list;
    while (*link && std::strcmp((*link)->name, cut) < 0) link = &(*link)->next;
    ap->next = *link;
    *link = ap;
    return TRUE;
}

int delete_abbreviation(const char* name) {
    for (Abbreviation** link = &xs().abbreviation_list; *link; link = &(*link)->next)
        if (std::strcmp((*link)->name, name) == 0) {
            Abbreviation* ap = *link;
            *link = ap->next;
            free_record(ap);
            return TRUE;
        }
    return FALSE;
}

void free_abbreviations() {
    for (Abbreviation* ap = xs().abbreviation_list; ap;) {
        // Read before the record is freed, as ap->next is gone afterwards.
        Abbreviation* next = ap->next;
        free_record(ap);
        ap = next;
    }
    xs().abbreviation_list = nullptr;
}
