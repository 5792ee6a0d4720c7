/*
 * Runs the user commands over the linked list of screens, whose head is the current screen. The
 * commands that take a name prompt for it first and hand back any status but TRUE before touching
 * the list. Finding and cycling both end in switch_to_screen, while the listing walks the screens
 * and their windows into a buffer it then shows.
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
#include "text/column.hpp"
#include "text/line.hpp"
#include "text/utf8.hpp"
#include "windows/screen.hpp"

int cycle_screens(int flag, int count) {
    (void)flag, (void)count;
    return switch_to_screen(last_screen(), TRUE);
}

int find_screen_command(int flag, int count) {
    (void)flag, (void)count;
    char name[NAME_SIZE];
    int status = prompt_string("Find Screen: ", name, NAME_SIZE);
    if (status != TRUE) return status;
    // An unknown name is no error here: it makes a new screen, unlike in delete_screen.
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
    // Unlinking comes first because free_screen releases the record that holds the link to the
    // next screen.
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
    // The current screen is searched too, so giving it the name it already has is refused.
    if (find_screen(name)) {
        message_write("[Screen name already in use]");
        return FALSE;
    }
    // Copied before the old name is freed, so a failed allocation leaves the screen with its name.
    char* copy = duplicate_text(name);
    if (!copy) return FALSE;
    std::free(current_screen->name);
    current_screen->name = copy;
    return TRUE;
}

namespace {

// A screen's name in the listing's first 15 columns: cut at a character, or
// padded with blanks.
std::string in_name_column(const char* name) {
    constexpr int WIDTH = 15;
    std::string text;
    int columns = 0;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 0, n = 1; i < length; i += n) {
        n = character_length(name + i, length - i);
        int after = columns + text_columns(name + i, n);
        // Tested before appending, so columns never passes 15 and the padding count cannot go
        // negative. A two-column character starting at column 14 would reach 16: it is dropped and
        // one blank fills the cell.
        if (after > WIDTH) break;
        text.append(name + i, static_cast<size_t>(n));
        columns = after;
    }
    text.append(static_cast<size_t>(WIDTH - columns), ' ');
    return text;
}

}  // namespace

int list_screens(int flag, int count) {
    (void)flag, (void)count;
    Buffer* listing;
    int status = empty_listing_buffer("[Screens]", &listing);
    if (status != TRUE) return status;
    if (!append_line(listing, "Screen         Buffers") || !append_line(listing, "------         -------"))
        return FALSE;
    auto columns = [](const std::string& t) { return text_columns(t.data(), static_cast<int>(t.size())); };
    for (Screen* sp = current_screen; sp; sp = sp->next) {
        std::string text = in_name_column(sp->name);
        for (Window* wp = sp->first_window; wp; wp = wp->next) {
            const char* name = wp->buffer->name;
            // The separating blank is not counted: 70 columns plus a name of 8 passes, and the row
            // becomes 79 wide. Continuation rows start with 15 blanks to keep buffer names
            // aligned.
            if (columns(text) + columns(name) > 78) {
                if (!append_line(listing, text.c_str())) return FALSE;
                text.assign(15, ' ');
            }
            // Exactly 15 columns means no buffer name is on this row yet, so the first gets no
            // separator.
            if (columns(text) > 15) text += ' ';
            text += name;
        }
        if (!append_line(listing, text.c_str())) return FALSE;
    }
    return show_list_buffer(listing);
}
