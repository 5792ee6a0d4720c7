// Shows the partner of a fence just typed, by holding the cursor on it for a while.
#include "base/editor_state.hpp"
#include "display/redisplay.hpp"
#include "editing/char_line.hpp"

int blink_fence(int c) {
    update(FALSE);
    Window* wp = current_window;
    Line* saved_line = wp->dot_line;
    int saved_offset = wp->dot_offset;
    int partner = c == ')' ? '(' : c == '}' ? '{' : '[';

    Line* header = current_buffer->header;
    Line* lp = wp->dot_line;
    int o = wp->dot_offset;
    if (o > 0) --o;  // onto the fence just typed
    Line* above_top = wp->top_line->prev;
    int depth = 1;
    while (depth > 0 && lp != above_top) {
        if (o > 0) --o;
        else if (lp->prev != header) lp = lp->prev, o = lp->used;
        else break;
        int ch = o >= lp->used ? LINE_BREAK : lp->text()[o];
        if (ch == c) ++depth;
        else if (ch == partner) --depth;
    }
    if (depth == 0) {
        wp->dot_line = lp;
        wp->dot_offset = o;
        for (int i = 0; i < term->pause; ++i) update(FALSE);
    }
    wp->dot_line = saved_line;
    wp->dot_offset = saved_offset;
    return TRUE;
}
