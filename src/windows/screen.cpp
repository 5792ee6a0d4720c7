/*
 * Keeps the linked list of screens, whose head is the current screen, and builds and frees screens
 * together with their windows. A new screen goes to the end of the list and becomes current only
 * when the list was empty. A window taking a buffer raises its window_count, and
 * release_window_buffer lowers it again, so the two must stay paired. free_screen leaves the list
 * untouched, so a screen freed on its own has to be unlinked first.
 */
#include "windows/screen.hpp"

#include <cstdlib>
#include <cstring>

#include "base/editor_state.hpp"
#include "text/allocator.hpp"
#include "windows/window.hpp"

namespace {

// A window on any screen that shows the buffer, or null; the current window
// first, so that a new screen opens where the user is.
Window* window_showing(Buffer* bp) {
    if (current_window && current_window->buffer == bp) return current_window;
    Window* found = nullptr;
    for_each_window([&](Window* wp) {
        if (!found && wp->buffer == bp) found = wp;
    });
    return found;
}

}  // namespace

Screen* last_screen() {
    Screen* sp = current_screen;
    while (sp && sp->next) sp = sp->next;
    return sp;
}

void unlink_screen(Screen* sp) {
    if (current_screen == sp) {
        current_screen = sp->next;
        return;
    }
    for (Screen* p = current_screen; p; p = p->next)
        if (p->next == sp) {
            p->next = sp->next;
            return;
        }
}

Screen* create_screen(const char* name, Buffer* bp) {
    Screen* sp = allocate_record<Screen>();
    if (!sp) return nullptr;
    sp->name = duplicate_text(name);
    Window* wp = allocate_record<Window>();
    // Both allocations are checked together: free accepts null, so it does not matter which of
    // them failed.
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

    // While other windows show the buffer its saved point is stale: take a live one.
    Window* shown = window_showing(bp);
    wp->buffer = bp;
    ++bp->window_count;
    wp->top_line = bp->header;
    wp->dot_line = shown ? shown->dot_line : bp->dot_line;
    wp->dot_offset = shown ? shown->dot_offset : bp->dot_offset;
    wp->top_row = 0;
    // One row is kept back for the mode line: with term->rows at 23 the text takes rows 0 to 21
    // and the mode line row 22.
    wp->rows = term->rows - 1;
    wp->fg_color = static_cast<uint8_t>(editor.text.global_fg_color);
    wp->bg_color = static_cast<uint8_t>(editor.text.global_bg_color);
    wp->flags = WINDOW_HARD | WINDOW_MODE;

    if (!current_screen) current_screen = sp;
    else last_screen()->next = sp;
    return sp;
}

void free_screen(Screen* sp) {
    for (Window* wp = sp->first_window; wp;) {
        Window* next = wp->next;
        release_window_buffer(wp);
        // The saved window may lie on any screen, so the pointer is dropped before its window is
        // freed.
        if (editor.windows.saved_window == wp) editor.windows.saved_window = nullptr;
        std::free(wp);
        wp = next;
    }
    std::free(sp->name);
    std::free(sp);
}

void release_window_state() {
    for (Screen* sp = current_screen; sp;) {
        Screen* next = sp->next;
        free_screen(sp);
        sp = next;
    }
}

Screen* find_screen(const char* name) {
    for (Screen* sp = current_screen; sp; sp = sp->next)
        if (std::strcmp(sp->name, name) == 0) return sp;
    return nullptr;
}
