/*
 * Moves the current window's dot and marks through a ring of lines closed by the buffer's header,
 * which doubles as the position after the last line. Character motion steps offsets and crosses
 * line ends, while line motion walks the ring and then places the dot by a goal column kept
 * between commands. Page motion moves the window's top line and dot together. In these three
 * groups a negative count hands over to the opposite command with its sign turned.
 */
#include "editing/motion_commands.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "text/column.hpp"
#include "text/line_number.hpp"
#include "text/utf8.hpp"

namespace {

// Keeps the goal column across consecutive line motions.
void take_goal_column() {
    // When the last command was also a line motion, the old goal stands. Going from column 40
    // through a short line therefore keeps 40 as the goal, because the column reached on the short
    // line is never taken.
    if (!(last_command_flags & COMMAND_LINE_MOTION)) goal_column = column_at_dot();
    this_command_flags |= COMMAND_LINE_MOTION;
}

void put_dot_on(Line* lp) {
    Window* wp = current_window;
    wp->dot_line = lp;
    wp->dot_offset = offset_at_column(lp, goal_column);
    wp->flags |= WINDOW_MOVE;
}

// A negative count gives a negative remainder; it is reduced into 0..15 so that
// only real marks are touched (-1 names mark 15).
int mark_number(int flag, int count) {
    if (!flag) return 0;
    int n = count % MARK_COUNT;
    return n < 0 ? n + MARK_COUNT : n;
}

}  // namespace

// A line end costs one step, so count 1 from the end of a line lands on offset 0 of the next.
// FALSE does not mean that the dot stayed put: with too large a count it has moved as far as the
// text goes.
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
            Line* lp = wp->dot_line;
            // Offsets count bytes, so the step is the length of the whole character at dot,
            // bounded by the bytes left in the line.
            wp->dot_offset += character_length(lp->text() + wp->dot_offset, lp->used - wp->dot_offset);
        }
    }
    return TRUE;
}

int backward_character(int flag, int count) {
    if (count < 0) return forward_character(flag, -count);
    Window* wp = current_window;
    while (count-- > 0) {
        if (wp->dot_offset > 0) {
            wp->dot_offset = previous_character_start(wp->dot_line->text(), wp->dot_offset);
        } else {
            // The first line is the one preceded by the header. From the header itself this branch
            // leads to the end of the last line.
            if (wp->dot_line->prev == current_buffer->header) return FALSE;
            wp->dot_line = wp->dot_line->prev;
            wp->dot_offset = wp->dot_line->used;
            wp->flags |= WINDOW_MOVE;
        }
    }
    return TRUE;
}

int beginning_of_line(int, int) {
    current_window->dot_offset = 0;
    return TRUE;
}

int end_of_line(int, int) {
    current_window->dot_offset = current_window->dot_line->used;
    return TRUE;
}

int next_line(int flag, int count) {
    if (count < 0) return previous_line(flag, -count);
    Line* header = current_buffer->header;
    Line* lp = current_window->dot_line;
    if (lp == header) return FALSE;
    // The goal is read from the dot, so this has to come before put_dot_on moves it.
    take_goal_column();
    while (count-- > 0 && lp != header) lp = lp->next;
    put_dot_on(lp);
    return TRUE;
}

int previous_line(int flag, int count) {
    if (count < 0) return next_line(flag, -count);
    Line* header = current_buffer->header;
    Line* lp = current_window->dot_line;
    // FALSE is returned only when the dot is already on the first line. A count of 10 from the
    // third line stops on the first and gives TRUE.
    if (lp == header->next) return FALSE;
    take_goal_column();
    while (count-- > 0 && lp->prev != header) lp = lp->prev;
    put_dot_on(lp);
    return TRUE;
}

int goto_line_number(int flag, int number) {
    (void)flag;
    if (number < 1) return FALSE;
    // Same result as next-line (number - 1) from the first line, but found
    // through the line-number cache rather than a walk from the top.
    Window* wp = current_window;
    Line* header = current_buffer->header;
    // Standing at offset 0 here makes the goal column 0 below, unless the last command was a line
    // motion, whose goal is then kept.
    wp->dot_line = header->next;
    wp->dot_offset = 0;
    if (wp->dot_line == header) return FALSE;
    take_goal_column();
    put_dot_on(line_at_number(current_buffer, number));
    return TRUE;
}

int beginning_of_file(int, int) {
    current_window->dot_line = current_buffer->header->next;
    current_window->dot_offset = 0;
    current_window->flags |= WINDOW_MOVE;
    return TRUE;
}

int end_of_file(int, int) {
    current_window->dot_line = current_buffer->header;
    current_window->dot_offset = 0;
    current_window->flags |= WINDOW_MOVE;
    return TRUE;
}

namespace {

// An argument is used as it is, even zero or negative. Without one, 20 rows with modeflag 0 and an
// overlap of 2 give 20 + 1 - 2 = 19 lines, and an overlap larger than the window still gives 1.
int page_size(int flag, int count) {
    if (flag) return count;
    Window* wp = current_window;
    int n = wp->rows + (settings.modeflag == 0 ? 1 : 0) - settings.overlap;
    return n < 1 ? 1 : n;
}

void show_page_at(Line* lp) {
    Window* wp = current_window;
    wp->top_line = wp->dot_line = lp;
    wp->dot_offset = 0;
    wp->flags |= WINDOW_HARD;
}

}  // namespace

int next_page(int flag, int count) {
    int n = page_size(flag, count);
    // Only an explicit argument can be negative here, so flag is set and page_size hands -n back
    // unchanged in the other command.
    if (n < 0) return previous_page(flag, -n);
    Line* header = current_buffer->header;
    Line* lp = current_window->top_line;
    while (n-- > 0 && lp != header) lp = lp->next;
    show_page_at(lp);
    return TRUE;
}

int previous_page(int flag, int count) {
    int n = page_size(flag, count);
    if (n < 0) return next_page(flag, -n);
    Line* header = current_buffer->header;
    Line* lp = current_window->top_line;
    while (n-- > 0 && lp->prev != header) lp = lp->prev;
    show_page_at(lp);
    return TRUE;
}

int set_mark(int flag, int count) {
    int n = mark_number(flag, count);
    Window* wp = current_window;
    wp->mark_line[n] = wp->dot_line;
    wp->mark_offset[n] = wp->dot_offset;
    message_write("[Mark %d set]", n);
    return TRUE;
}

int remove_mark(int flag, int count) {
    int n = mark_number(flag, count);
    // A null line is what makes a mark unset; goto_mark and exchange_point_and_mark test for it
    // before they use the offset.
    current_window->mark_line[n] = nullptr;
    current_window->mark_offset[n] = 0;
    message_write("[Mark %d removed]", n);
    return TRUE;
}

int exchange_point_and_mark(int flag, int count) {
    int n = mark_number(flag, count);
    Window* wp = current_window;
    if (!wp->mark_line[n]) {
        message_write("No mark %d in this window", n);
        return FALSE;
    }
    Line* lp = wp->dot_line;
    int offset = wp->dot_offset;
    wp->dot_line = wp->mark_line[n];
    wp->dot_offset = wp->mark_offset[n];
    wp->mark_line[n] = lp;
    wp->mark_offset[n] = offset;
    wp->flags |= WINDOW_MOVE;
    return TRUE;
}

int goto_mark(int flag, int count) {
    int n = mark_number(flag, count);
    Window* wp = current_window;
    if (!wp->mark_line[n]) {
        message_write("No mark %d in this window", n);
        return FALSE;
    }
    wp->dot_line = wp->mark_line[n];
    wp->dot_offset = wp->mark_offset[n];
    wp->flags |= WINDOW_MOVE;
    return TRUE;
}
