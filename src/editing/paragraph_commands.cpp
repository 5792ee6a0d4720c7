#include "editing/paragraph_commands.hpp"

#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "editing/motion_commands.hpp"
#include "editing/word.hpp"

namespace {

// Whether a line's first byte is one of the setting's characters or its NUL. An
// empty line has no first byte and matches nothing (it is a boundary of its own).
bool starts_with_one_of(const Line* lp, const char* set) {
    if (lp->used == 0) return false;
    return std::strchr(set, lp->text()[0]) != nullptr;
}

void forward_to_word() {
    while (!word_char_at_dot())
        if (forward_character(FALSE, 1) != TRUE) return;
}

void backward_to_word() {
    while (!word_char_at_dot())
        if (backward_character(FALSE, 1) != TRUE) return;
}

}  // namespace

int next_paragraph(int flag, int count) {
    if (count < 0) return previous_paragraph(flag, -count);
    Window* wp = current_window;
    Line* header = current_buffer->header;
    while (count-- > 0) {
        forward_to_word();
        bool found = word_char_at_dot();
        wp->dot_offset = 0;
        if (found) wp->dot_line = wp->dot_line->next;
        Line* lp = wp->dot_line;
        while (lp != header && lp->used != 0 && !starts_with_one_of(lp, settings.paralead) &&
               !starts_with_one_of(lp, settings.fmtlead))
            lp = lp->next;
        wp->dot_line = lp;
        backward_to_word();
        wp->dot_offset = wp->dot_line->used;
    }
    wp->flags |= WINDOW_MOVE;
    return TRUE;
}

int previous_paragraph(int flag, int count) {
    if (count < 0) return next_paragraph(flag, -count);
    Window* wp = current_window;
    Line* first = current_buffer->header->next;
    while (count-- > 0) {
        // One step back first: from the first character of a paragraph the
        // search must reach the paragraph before, or repeated use would stay put.
        if (backward_character(FALSE, 1) == TRUE) backward_to_word();
        wp->dot_offset = 0;
        Line* lp = wp->dot_line;
        if (lp != first && lp->used != 0) {
            for (;;) {
                if (starts_with_one_of(lp, settings.paralead)) break;
                if (starts_with_one_of(lp->prev, settings.fmtlead)) break;
                lp = lp->prev;
                if (lp == first || lp->used == 0) break;
            }
        }
        wp->dot_line = lp;
        forward_to_word();
    }
    wp->flags |= WINDOW_MOVE;
    return TRUE;
}
