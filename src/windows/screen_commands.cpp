/*
 * Carries out the screen commands by asking for a name where one is needed, looking it up in the
 * screen list and passing the result to the list functions or to switch_to_screen. A prompt that
 * does not return TRUE ends the command with that status, before anything is changed. Names are
 * the only key to a screen, which is why renaming refuses one that is taken.
 */
#include "windows/screen_commands.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/screen_display.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "interaction/prompts.hpp"
#include "text/allocator.hpp"
#include "text/line.hpp"
#include "windows/screen.hpp"

int cycle_screens(int flag, int count) {
    (void)flag, (void)count;
    // The current screen heads the list, so the last one is the furthest from it; with a single
    // screen this is the current screen itself.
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
    // current_window and window_list point into the current screen, so its windows must not be
    // freed here.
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
    // The current screen's own name counts as taken too.
    if (find_screen(name)) {
        message_write("[Screen name already in use]");
        return FALSE;
    }
    // The copy is made before the old name is freed, so a failed allocation leaves the screen with
    // its name.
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
            // The separating space is not counted: at 60 characters an 18-character name still
            // fits, making 79, while a 19-character one starts a new line indented by 15.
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
