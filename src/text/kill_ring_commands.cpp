#include "text/kill_ring_commands.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "terminal/interrupt.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"

namespace {
TextState& ring() { return editor.text; }
}  // namespace

int yank(int flag, int count) {
    (void)flag;
    if (count < 0) return FALSE;
    if (!ring().kill_head[ring().kill_slot]) {
        ring().last_yank_length = 0;
        return TRUE;
    }
    Line* line_before = current_window->dot_line->prev;
    int offset = current_window->dot_offset;
    int status = TRUE;
    // Reset before the loop as well: a count of 0 inserts nothing, and a
    // following yank-pop must not delete text an older yank left.
    ring().last_yank_length = 0;
    for (int i = 0; i < count && status == TRUE; ++i) {
        if (interrupted()) return ABORT;
        ring().last_yank_length = 0;
        for_each_killed_char([&](int c) {
            if (status != TRUE) return;
            // A kill may hold a whole large file: the abort key stops its yank
            // between two characters, what is in so far staying as a yank.
            if (interrupted()) {
                status = ABORT;
                return;
            }
            status = c == LINE_BREAK ? insert_newline() : linsert(1, c);
            if (status == TRUE) ++ring().last_yank_length;
        });
    }
    if (status != TRUE) return status;
    if (settings.yankflag) {
        current_window->dot_line = line_before->next;
        current_window->dot_offset = offset;
        current_window->flags |= WINDOW_MOVE;
    }
    this_command_flags |= COMMAND_YANK;
    return TRUE;
}

// A negative count is taken as its absolute value.
int cycle_ring(int flag, int count) {
    if (!flag) return TRUE;
    long steps = count < 0 ? -static_cast<long>(count) : count;
    int filled = 0;
    for (KillChunk* head : ring().kill_head) filled += head != nullptr;
    if (filled == 0) return TRUE;  // every step comes back to where it began
    // After the first step the slots visited repeat every `filled` steps, so a
    // huge count costs no more than a small one.
    if (steps > 0) steps = 1 + (steps - 1) % filled;
    for (long i = 0; i < steps; ++i) {
        int start = ring().kill_slot;
        int slot = start;
        do {
            slot = (slot + KILL_SLOTS - 1) % KILL_SLOTS;
        } while (slot != start && !ring().kill_head[slot]);
        ring().kill_slot = slot;
    }
    return TRUE;
}

int yank_pop(int flag, int count) {
    bool after_yank = last_command_flags & COMMAND_YANK;
    if (after_yank && !flag) cycle_ring(TRUE, 1);
    else cycle_ring(flag, count);
    if (after_yank) {
        int n = ring().last_yank_length;
        int status = delete_chars(settings.yankflag ? n : -n, FALSE);
        if (status != TRUE) return status;
    }
    return yank(FALSE, 1);
}

int delete_kill_ring(int flag, int count) {
    (void)flag, (void)count;
    for (int i = 0; i < KILL_SLOTS; ++i) kill_start_new();
    message_write("[Kill ring cleared]");
    return TRUE;
}
