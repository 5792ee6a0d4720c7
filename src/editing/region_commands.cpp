/*
 * Works on the text between dot and mark 0, which get_region turns into a start position and a
 * size, and on whole lines for indentation. Killing and copying share one path into the kill ring,
 * and the case commands rewrite letters in place. Narrowing unlinks the lines around the region
 * from the buffer's ring and keeps them as two chains in the buffer, narrow_top and narrow_bottom,
 * until widening links them back. BUFFER_NARROWED tells which of the two states holds, so
 * narrowing cannot be nested.
 */
#include "editing/region_commands.hpp"

#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/motion_commands.hpp"
#include "editing/region.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"

namespace {

// The last line of a chain detached from a ring (its last line has no successor).
Line* chain_end(Line* lp) {
    while (lp->next) lp = lp->next;
    return lp;
}

// Gets the region and adds its text to the kill ring, as a kill command does;
// TRUE, or the failure (no mark, or memory run out).
int region_into_kill_ring(Region& region) {
    int status = get_region(&region);
    if (status != TRUE) return status;
    begin_kill();
    // The first character that cannot be appended ends the walk with FALSE, which keeps
    // kill_region from going on to delete.
    return for_each_region_char(region, [](int c) { return kill_append(c) == TRUE; });
}

}  // namespace

int kill_region(int, int) {
    // The whole region goes into the kill ring before any of it is deleted: when
    // memory runs out, the text is still in the buffer or already in the ring.
    Region region;
    int status = region_into_kill_ring(region);
    if (status != TRUE) return status;
    record_undo(UNDO_CPOS, 0, 0);
    current_window->dot_line = region.line;
    current_window->dot_offset = region.offset;
    // The text is in the kill ring by now, so it is deleted without being killed a second time.
    return delete_chars(region.size, FALSE);
}

int copy_region(int, int) {
    Region region;
    int status = region_into_kill_ring(region);
    if (status != TRUE) return status;
    message_write("[region copied]");
    return TRUE;
}

namespace {

// Changes the letters of the region in place, one REPC record per character.
int change_region_case(bool upper) {
    Region region;
    int status = get_region(&region);
    if (status != TRUE) return status;
    mark_changed(WINDOW_HARD);
    Window* wp = current_window;
    // The walk uses the dot itself, so each undo record is made while the dot stands on the
    // character about to change. Letters are replaced byte for byte, which keeps the saved offset
    // valid for the return.
    Line* saved_line = wp->dot_line;
    int saved_offset = wp->dot_offset;
    wp->dot_line = region.line;
    wp->dot_offset = region.offset;
    for (long n = region.size; n > 0; --n) {
        Line* lp = wp->dot_line;
        // A line break counts one in region.size, so crossing it uses up a pass: "ab", a break and
        // "c" take four.
        if (wp->dot_offset >= lp->used) {
            wp->dot_line = lp->next;
            wp->dot_offset = 0;
            continue;
        }
        char* p = lp->text() + wp->dot_offset;
        int c = static_cast<unsigned char>(*p);
        if ((upper ? is_lower(c) : is_upper(c)) && case_command_may_change(c)) {
            editor.text.undo_char = c;
            record_undo(UNDO_REPC, 1, c);
            *p = static_cast<char>(upper ? to_upper(c) : to_lower(c));
        }
        ++wp->dot_offset;
    }
    wp->dot_line = saved_line;
    wp->dot_offset = saved_offset;
    return TRUE;
}

}  // namespace

int case_region_lower(int, int) { return change_region_case(false); }
int case_region_upper(int, int) { return change_region_case(true); }

int narrow_to_region(int, int) {
    Window* wp = current_window;
    Buffer* bp = wp->buffer;
    if (bp->flags & BUFFER_NARROWED) {
        message_write("%%This buffer is already narrowed");
        return FALSE;
    }
    Region region;
    int status = get_region(&region);
    if (status != TRUE) return status;
    wp->dot_line = region.line;
    wp->dot_offset = 0;
    // Measured from the start of the first line, because that whole line is kept. With 10
    // characters in the line and offset 4, a size of 6 gives 10 and is refused; a size of 7 takes
    // in the line break and passes.
    long length = region.size + region.offset;
    if (length <= region.line->used) {
        message_write("%%Must narrow at least 1 full line");
        return FALSE;
    }
    Line* header = bp->header;
    Line* first = region.line;
    if (first->prev != header) {
        // The old first line is saved before header->next is overwritten, and the chain is cut
        // through first->prev before that link changes. The null successor is what chain_end later
        // stops at.
        bp->narrow_top = header->next;
        first->prev->next = nullptr;
        header->next = first;
        first->prev = header;
    }
    while (length > 0) {
        long step = length < 32000 ? length : 32000;
        forward_character(TRUE, static_cast<int>(step));
        length -= step;
    }
    // The line where the walk ends is cut off along with all that follow it, even when the region
    // reached partway into it.
    Line* after = wp->dot_line;
    if (after != header) {
        bp->narrow_bottom = after;
        Line* last = after->prev;
        header->prev->next = nullptr;
        last->next = header;
        header->prev = last;
        after->prev = nullptr;
    }
    invalidate_line_numbers(bp);
    for_each_window([&](Window* w) {
        if (w->buffer != bp) return;
        w->top_line = w->dot_line = first;
        w->dot_offset = 0;
        // Dots and marks could point into lines that have just left the ring, so in each window on
        // this buffer they all go to the first kept line.
        for (int i = 0; i < MARK_COUNT; ++i) {
            w->mark_line[i] = first;
            w->mark_offset[i] = 0;
        }
        w->flags |= WINDOW_HARD | WINDOW_MODE;
    });
    bp->flags |= BUFFER_NARROWED;
    message_write("[Buffer is narrowed]");
    return TRUE;
}

int widen_from_region(int, int) {
    Window* wp = current_window;
    Buffer* bp = wp->buffer;
    if (!(bp->flags & BUFFER_NARROWED)) {
        message_write("%%This buffer is not narrowed");
        return FALSE;
    }
    Line* header = bp->header;
    if (Line* top = bp->narrow_top) {
        Line* end = chain_end(top);
        end->next = header->next;
        // If the narrowed part has been emptied, header->next is the header itself, and this sets
        // header->prev to the end of the top chain, which the bottom chain is then joined to.
        header->next->prev = end;
        header->next = top;
        top->prev = header;
        bp->narrow_top = nullptr;
    }
    if (Line* bottom = bp->narrow_bottom) {
        // While narrowed, the header stood for the position just before the hidden bottom lines.
        // Once they are back it means the end of the whole buffer, so the dot moves to the first
        // of them to keep its place.
        if (wp->dot_line == header) {
            wp->dot_line = bottom;
            wp->dot_offset = 0;
        }
        for (int i = 0; i < MARK_COUNT; ++i)
            if (wp->mark_line[i] == header) {
                wp->mark_line[i] = bottom;
                wp->mark_offset[i] = 0;
            }
        Line* end = chain_end(bottom);
        Line* last = header->prev;
        last->next = bottom;
        bottom->prev = last;
        end->next = header;
        header->prev = end;
        bp->narrow_bottom = nullptr;
    }
    invalidate_line_numbers(bp);
    for_each_window([bp](Window* w) {
        if (w->buffer == bp) w->flags |= WINDOW_HARD | WINDOW_MODE;
    });
    bp->flags &= ~BUFFER_NARROWED;
    message_write("[Buffer is widened]");
    return TRUE;
}

namespace {

// The frame shared by indent-region and undent-region: each region line in turn.
template <typename F>
int for_each_region_line(F process) {
    // This also puts the dot on the region's first line. The count is fixed here, so process must
    // neither add nor remove lines and must leave the dot on the line it was given.
    int lines = region_line_count();
    int step = lines > 0 ? 1 : -1;
    while (lines != 0) {
        current_window->dot_offset = 0;
        process(current_window->dot_line);
        next_line(FALSE, step);
        lines -= step;
    }
    // The next_line calls above set this bit. Left on, it would make a following line motion reuse
    // their goal column instead of taking its own from the dot.
    this_command_flags &= ~COMMAND_LINE_MOTION;
    return TRUE;
}

}  // namespace

int indent_region(int flag, int count) {
    int tabs = flag ? count : 1;
    bool cmode = current_buffer->modes & MODE_CMODE;
    for_each_region_line([&](Line* lp) {
        // The region can extend to the header, which is not a line of text and must not receive
        // tabs.
        if (lp == current_buffer->header) return;
        // In C mode, lines that begin with # stay at the margin.
        if (!(cmode && lp->used > 0 && lp->text()[0] == '#')) linsert(tabs, '\t');
    });
    current_window->dot_offset = 0;
    mark_changed(WINDOW_EDIT);
    return TRUE;
}

int undent_region(int flag, int count) {
    int tabs = flag ? count : 1;
    for_each_region_line([&](Line*) {
        // Each pass removes at most one leading tab, so a count of 2 on a line with a single tab
        // removes just that one.
        for (int i = 0; i < tabs; ++i) {
            current_window->dot_offset = 0;
            Line* lp = current_window->dot_line;
            if (lp->used > 0 && lp->text()[0] == '\t') delete_chars(1, FALSE);
        }
    });
    mark_changed(WINDOW_EDIT);
    return TRUE;
}
