#include "editing/tab_commands.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "editing/motion_commands.hpp"
#include "editing/region.hpp"
#include "text/line.hpp"

namespace {

// Without an argument the region's lines from its start, else count lines from
// the dot line (negative: upwards). A failed move is ignored: the passes left
// find nothing to do.
template <typename F>
int over_lines(int flag, int count, bool to_line_start, F process) {
    int lines = flag ? count : region_line_count();
    int step = lines > 0 ? 1 : -1;
    while (lines != 0) {
        if (current_window->dot_line != current_buffer->header) process(current_window->dot_line);
        next_line(FALSE, step);
        lines -= step;
    }
    if (to_line_start) current_window->dot_offset = 0;
    this_command_flags &= ~COMMAND_LINE_MOTION;
    mark_changed(WINDOW_EDIT);
    return TRUE;
}

void detab_line(Line*) {
    int hardtab = settings.hardtab;
    Window* wp = current_window;
    for (wp->dot_offset = 0; wp->dot_offset < wp->dot_line->used;) {
        int o = wp->dot_offset;
        if (wp->dot_line->text()[o] != '\t') {
            ++wp->dot_offset;
            continue;
        }
        if (delete_chars(1, FALSE) != TRUE || linsert(hardtab - o % hardtab, ' ') != TRUE) return;
    }
}

void entab_line(Line*) {
    int hardtab = settings.hardtab;
    Window* wp = current_window;
    int column = 0;
    int run = -1;  // column where the open run of blanks started
    for (wp->dot_offset = 0; wp->dot_offset < wp->dot_line->used; ++column, ++wp->dot_offset) {
        if (run >= 0 && column == run - run % hardtab + hardtab) {
            int length = column - run;
            if (length >= 2) {
                wp->dot_offset -= length;
                if (delete_chars(length, FALSE) != TRUE || linsert(1, '\t') != TRUE) return;
            }
            run = -1;
        }
        char c = wp->dot_line->text()[wp->dot_offset];
        if (c == '\t') {
            int spaces = hardtab - column % hardtab;
            if (delete_chars(1, FALSE) != TRUE || linsert(spaces, ' ') != TRUE) return;
            wp->dot_offset -= spaces;
            c = ' ';
        }
        if (c == ' ') {
            if (run < 0) run = column;
        } else {
            run = -1;
        }
    }
}

// The dot's own offset bounds the trim, so trailing blanks before it stay.
void trim_dot_line(Line* lp) { trim_line(lp, current_window->dot_offset); }

bool no_tab_width() { return settings.hardtab <= 0; }

}  // namespace

// A $hardtab of 0 (or below) gives no tab stops to convert at.
int detab_region(int flag, int count) {
    if (no_tab_width()) return FALSE;
    return over_lines(flag, count, true, detab_line);
}

int entab_region(int flag, int count) {
    if (no_tab_width()) return FALSE;
    return over_lines(flag, count, true, entab_line);
}

int trim_region(int flag, int count) {
    return over_lines(flag, count, false, trim_dot_line);
}
