#include "windows/screen.hpp"

#include <cstdlib>

#include "command/editor_state.hpp"
#include "command/loop.hpp"
#include "text/allocator.hpp"
#include "windows/window.hpp"


Screen* create_screen(const char* name, Buffer* bp) {
    Screen* sp = allocate_record<Screen>();
    if (!sp) return nullptr;
    sp->name = duplicate_text(name);
    Window* wp = allocate_record<Window>();
    if (!sp->name || !wp) {
        std::free(sp->name);
        std::free(sp);
        std::free(wp);
        return nullptr;
    }
    sp->row_origin = term->row_origin;
    sp->column_origin = term->column_origin;
    sp->rows = term->rows;
    sp->columns = term->columns;
    sp->first_window = sp->current_window = wp;

    wp->buffer = bp;
    ++bp->window_count;
    wp->top_line = bp->header;
    wp->dot_line = bp->dot_line;
    wp->dot_offset = bp->dot_offset;
    wp->top_row = 0;
    wp->rows = term->rows - 1;
    wp->fg_color = static_cast<uint8_t>(editor.text.global_fg_color);
    wp->bg_color = static_cast<uint8_t>(editor.text.global_bg_color);
    wp->flags = WINDOW_HARD | WINDOW_MODE;

    if (!current_screen) {
        current_screen = sp;
    } else {
        Screen* last = current_screen;
        while (last->next) last = last->next;
        last->next = sp;
    }
    return sp;
}

void free_screen(Screen* sp) {
    for (Window* wp = sp->first_window; wp;) {
        Window* next = wp->next;
        release_window_buffer(wp);
        std::free(wp);
        wp = next;
    }
    std::free(sp->name);
    std::free(sp);
}
