/*
 * Tests the character at dot and fills text in place by overwriting blanks with line breaks, so
 * the length never changes.
 */
#include "editing/word.hpp"

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "terminal/interrupt.hpp"

int word_char_at_dot() {
    const Window* wp = current_window;
    if (wp->dot_offset == wp->dot_line->used) return 0;
    return is_word_char(static_cast<unsigned char>(wp->dot_line->text()[wp->dot_offset]));
}

bool fill_text(char* text, size_t length) {
    int column = 0;
    char* break_point = text;
    for (char* p = text; p < text + length; ++p) {
        if (interrupted()) return false;
        if (*p == ' ' || *p == '\t') {
            column = *p == ' ' ? column + 1 : (column / 8 + 1) * 8;
            if (column > settings.fillcol) {
                *p = LINE_BREAK;
                column = 0;
            }
            break_point = p + 1;
            continue;
        }
        ++column;
        // With fillcol 5, "abc defg" passes the limit at 'e': the blank becomes a break and
        // counting restarts at 'd'. A word too long for a line of its own stays whole.
        if (column > settings.fillcol && break_point != text && break_point[-1] != LINE_BREAK) {
            break_point[-1] = LINE_BREAK;
            column = 0;
            p = break_point - 1;  // the word is counted again on its new line
        }
    }
    return true;
}
