/*
 * Moves the current window's dot by single bytes, with a line break as one step, and hands a
 * negative count to the opposite direction. A move that meets the end or start of the buffer
 * returns FALSE and leaves the dot there, with the steps before it already made.
 */
#include "editing/motion.hpp"

#include "command/editor_state.hpp"

int forward_character(int flag, int count) {
    if (count < 0) return backward_character(flag, -count);
    Window* wp = current_window;
    while (count-- > 0) {
        if (wp->dot_offset == wp->dot_line->used) {
            if (wp->dot_line == current_buffer->header) return FALSE;
            wp->dot_line = wp->dot_line->next;
            wp->dot_offset = 0;
            wp->flags |= WINDOW_MOVE;
        } else {
            ++wp->dot_offset;
        }
    }
    return TRUE;
}

int backward_character(int flag, int count) {
    if (count < 0) return forward_character(flag, -count);
    Window* wp = current_window;
    while (count-- > 0) {
        if (wp->dot_offset > 0) {
            --wp->dot_offset;
        } else {
            if (wp->dot_line->prev == current_buffer->header) return FALSE;
            wp->dot_line = wp->dot_line->prev;
            wp->dot_offset = wp->dot_line->used;
            wp->flags |= WINDOW_MOVE;
        }
    }
    return TRUE;
}
