#include "windows/screen.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "command/prompts.hpp"
#include "display/listing.hpp"
#include "display/mode_line.hpp"
#include "display/redisplay.hpp"
#include "text/allocator.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "windows/window.hpp"

namespace {

// A window on any screen that shows the buffer, or null; the current window
// first, so that a new screen opens where the user is.
Window* window_showing(Buffer* bp) {
    if (current_window && current_window->buffer == bp) return current_window;
    for (Screen* sp = current_screen; sp; sp = sp->next)
        for (Window* wp = sp->first_window; wp; wp = wp->next)
            if (wp->buffer == bp) return wp;
    return nullptr;
}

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

}  // namespace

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

    // While other windows show the buffer its saved point is stale: take a live one.
    Window* shown = window_showing(bp);
    wp->buffer = bp;
    ++bp->window_count;
    wp->top_line = bp->header;
    wp->dot_line = shown ? shown->dot_line : bp->dot_line;
    wp->dot_offset = shown ? shown->dot_offset : bp->dot_offset;
    wp->top_row = 0;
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

int switch_to_screen(Screen* sp, int announce) {
    if (!sp) return FALSE;
    if (sp == current_screen) return TRUE;

    Window* leaving = current_window;
    current_window = nullptr;  // drawn as a window that is not current
    draw_mode_line(leaving);
    update_physical(TRUE);
    current_window = leaving;

    Screen* old = current_screen;
    old->current_window = current_window;
    old->row_origin = term->row_origin;
    old->column_origin = term->column_origin;
    old->rows = term->rows;
    old->columns = term->columns;

    unlink_screen(sp);
    sp->next = current_screen;
    current_screen = sp;
    window_list = sp->first_window;
    current_window = sp->current_window;
    current_buffer = current_window->buffer;

    adopt_screen_size();
    redraw_all_windows();
    if (announce) message_write("[Switched to screen %s]", sp->name);
    return TRUE;
}

void redraw_all_screens() {
    if (settings.gflags & 0x02) return;
    term->clear_desktop();
    int count = 0;
    for (Screen* sp = current_screen; sp; sp = sp->next) ++count;
    // Switching to the last screen count times draws each in turn and leaves
    // the list, and the current screen, as they were. The clear leaves the
    // physical image out of step with the terminal, so every screen, not only
    // a lone one, is drawn whole: rows shared with the image would stay blank.
    for (int i = 0; i < count; ++i) {
        switch_to_screen(last_screen(), FALSE);
        screen_garbled = 1;
        update(TRUE);
    }
}

int cycle_screens(int flag, int count) {
    (void)flag, (void)count;
    return switch_to_screen(last_screen(), TRUE);
}

int find_screen_command(int flag, int count) {
    (void)flag, (void)count;
    char name[NAME_SIZE];
    int status = prompt_string("Find Screen: ", name, NAME_SIZE);
    if (status != TRUE) return status;
    Screen* sp = find_screen(name);
    if (!sp) sp = create_screen(name, current_buffer);  // it takes the current window's dot
    return switch_to_screen(sp, TRUE);
}

int delete_screen(int flag, int count) {
    (void)flag, (void)count;
    char name[NAME_SIZE];
    int status = prompt_string("Delete Screen: ", name, NAME_SIZE);
    if (status != TRUE) return status;
    Screen* sp = find_screen(name);
    if (!sp) {
        message_write("[No such screen]");
        return FALSE;
    }
    if (sp == current_screen) {
        message_write("%%Can't delete current screen");
        return FALSE;
    }
    unlink_screen(sp);
    free_screen(sp);
    redraw_all_screens();
    return TRUE;
}

int rename_screen(int flag, int count) {
    (void)flag, (void)count;
    char name[NAME_SIZE];
    int status = prompt_string("Change screen name to: ", name, NAME_SIZE);
    if (status != TRUE) return status;
    if (find_screen(name)) {
        message_write("[Screen name already in use]");
        return FALSE;
    }
    char* copy = duplicate_text(name);
    if (!copy) return FALSE;
    std::free(current_screen->name);
    current_screen->name = copy;
    return TRUE;
}

int list_screens(int flag, int count) {
    (void)flag, (void)count;
    Buffer* listing;
    int status = empty_listing_buffer("[Screens]", &listing);
    if (status != TRUE) return status;
    if (!append_line(listing, "Screen         Buffers") || !append_line(listing, "------         -------"))
        return FALSE;
    for (Screen* sp = current_screen; sp; sp = sp->next) {
        std::string text(sp->name);
        text.resize(15, ' ');
        for (Window* wp = sp->first_window; wp; wp = wp->next) {
            const char* name = wp->buffer->name;
            if (text.size() + std::strlen(name) > 78) {
                if (!append_line(listing, text.c_str())) return FALSE;
                text.assign(15, ' ');
            }
            if (text.size() > 15) text += ' ';
            text += name;
        }
        if (!append_line(listing, text.c_str())) return FALSE;
    }
    return show_list_buffer(listing);
}
