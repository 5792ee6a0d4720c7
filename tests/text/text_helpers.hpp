// Helpers for the text-store tests: extra windows and screens built by hand,
// and a check that every position names a line of its buffer.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/editor_state.hpp"
#include "text/allocator.hpp"
#include "text/line_number.hpp"

// A window on bp appended to sp's window list, its dot at (line, offset).
inline Window* add_window(Screen* sp, Buffer* bp, Line* dot, int offset) {
    Window* wp = allocate_record<Window>();
    wp->buffer = bp;
    wp->dot_line = wp->top_line = dot;
    wp->dot_offset = offset;
    Window** link = &sp->first_window;
    while (*link) link = &(*link)->next;
    *link = wp;
    ++bp->window_count;
    return wp;
}

// An empty screen appended to the screen list.
inline Screen* add_screen() {
    Screen* sp = allocate_record<Screen>();
    Screen** link = &current_screen;
    while (*link) link = &(*link)->next;
    *link = sp;
    return sp;
}

// A position as (line number, offset), for comparing with expectations.
inline std::pair<int, int> where(Buffer* bp, Line* lp, int offset) {
    return {line_number_of(bp, lp), offset};
}

// Whether lp is on bp's ring (the header included).
inline bool on_ring(Buffer* bp, Line* lp) {
    Line* p = bp->header;
    do {
        if (p == lp) return true;
        p = p->next;
    } while (p != bp->header);
    return false;
}

// Every dot, mark and top line of every window on every screen lies on its
// buffer's ring with an offset within the line.
inline void expect_positions_valid() {
    for (Screen* sp = current_screen; sp; sp = sp->next)
        for (Window* wp = sp->first_window; wp; wp = wp->next) {
            Buffer* bp = wp->buffer;
            EXPECT_TRUE(on_ring(bp, wp->top_line));
            ASSERT_TRUE(on_ring(bp, wp->dot_line));
            EXPECT_GE(wp->dot_offset, 0);
            EXPECT_LE(wp->dot_offset, wp->dot_line->used);
            for (int i = 0; i < MARK_COUNT; ++i) {
                if (!wp->mark_line[i]) continue;
                ASSERT_TRUE(on_ring(bp, wp->mark_line[i])) << "mark " << i;
                EXPECT_LE(wp->mark_offset[i], wp->mark_line[i]->used) << "mark " << i;
            }
        }
}
