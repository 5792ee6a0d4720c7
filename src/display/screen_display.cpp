#include "display/screen_display.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/mode_line.hpp"
#include "display/redisplay.hpp"
#include "windows/screen.hpp"
#include "windows/window.hpp"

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
