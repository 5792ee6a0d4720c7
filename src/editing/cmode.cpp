// The C-mode routines that the self-insert path calls.
#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "editing/char_line.hpp"
#include "text/column.hpp"
#include "text/line.hpp"

namespace {

// With the dot at offset 0 there is nothing to test and the answer is true.
bool only_blanks_before_dot() {
    const Line* lp = current_window->dot_line;
    for (int i = 0; i < current_window->dot_offset; ++i)
        if (!is_blank(lp->text()[i])) return false;
    return true;
}

int indentation_column(const Line* lp) {
    int i = 0;
    while (i < lp->used && is_blank(lp->text()[i])) ++i;
    return column_of_offset(lp, i);
}

}  // namespace

// Blanks before the dot are dropped first, so they neither stay at the end of the line nor hide a
// brace there. After "    if (x) {  " the new line gets the four spaces and then one more tab from
// insert_tab.
int cmode_newline() {
    Window* wp = current_window;
    while (wp->dot_offset > 0 && is_blank(wp->dot_line->text()[wp->dot_offset - 1]))
        if (delete_char_before_dot() != TRUE) break;
    // This is read before the break is inserted, since the dot then leaves the line.
    bool after_brace = wp->dot_offset > 0 && wp->dot_line->text()[wp->dot_offset - 1] == '{';
    if (insert_newline() != TRUE) return FALSE;
    // Text carried down from behind the dot is left without added indentation.
    if (wp->dot_line->used > 0) return TRUE;

    Line* header = current_buffer->header;
    Line* above = wp->dot_line->prev;
    while (above != header && above->used == 0) above = above->prev;
    char indent[128];
    int n = 0;
    while (n < above->used && n < 127 && is_blank(above->text()[n])) {
        indent[n] = above->text()[n];
        ++n;
    }
    for (int i = 0; i < n; ++i)
        if (linsert(1, static_cast<unsigned char>(indent[i])) != TRUE) return FALSE;
    if (after_brace) return insert_tab();
    return TRUE;
}

// The brace is aligned only when it is the first text on its line and its partner is found;
// otherwise it is inserted where the dot is.
int cmode_close_brace(int n, int c) {
    if (!only_blanks_before_dot()) return linsert(n, c);
    Line* header = current_buffer->header;
    Line* lp = current_window->dot_line;
    int o = current_window->dot_offset;
    int depth = 1;
    while (depth > 0) {
        if (o > 0) --o;
        else if (lp->prev != header) lp = lp->prev, o = lp->used;
        else break;
        int ch = o >= lp->used ? LINE_BREAK : lp->text()[o];
        if (ch == '}') ++depth;
        else if (ch == '{') --depth;
    }
    if (depth != 0) return linsert(n, c);

    int target = indentation_column(lp);
    int hardtab = settings.hardtab;
    // The column is measured anew each round because deleting a tab can jump below the target.
    // With hardtab 8, one tab before the dot and target 4, the deletion goes from 8 to 0 and four
    // spaces then fill the gap.
    for (int column = column_at_dot(); column != target; column = column_at_dot()) {
        int status;
        if (column > target) {
            status = delete_char_before_dot();
        } else {
            int gap = target - column;
            if (hardtab > 0 && gap >= hardtab) status = linsert(1, '\t');
            else status = linsert(gap, ' ');
        }
        if (status != TRUE) return status;
    }
    return linsert(n, c);
}

int cmode_hash() {
    if (only_blanks_before_dot())
        while (current_window->dot_offset > 0)
            if (delete_char_before_dot() != TRUE) break;
    return linsert(1, '#');
}
