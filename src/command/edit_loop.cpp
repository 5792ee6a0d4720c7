// The edit loop: one command key at a time, with the display kept up to date.
#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "files/disk_stamp.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/keys.hpp"
#include "terminal/tty.hpp"
#include "windows/window.hpp"

namespace {

// After a failing macro line the report stays until a key is pressed.
void pause_after_macro_error() {
    message_line_feed();
    message_force("--- Press any key to Continue ---");
    read_raw_key();
    screen_garbled = 1;
    update(FALSE);
    int discmd = settings.discmd;
    settings.discmd = 1;
    message_erase();
    settings.discmd = discmd;
    editor.command.macro_error_pending = 0;
}

// The clock in the mode lines is refreshed when the minute changes.
void refresh_clock() {
    if (std::strcmp(clock_hours_minutes(), editor.display.mode_line_time) != 0) redraw_mode_lines();
}

// A buffer shown again whose file another program has changed says so, before
// the user edits on and is asked at the save.
void note_file_changed_on_disk() {
    if (current_buffer == editor.command.last_shown_buffer) return;
    editor.command.last_shown_buffer = current_buffer;
    if (file_changed_on_disk(current_buffer)) message_write("[File changed on disk]");
}

}  // namespace

void apply_window_size() {
    window_size_changed = 0;
    // A size below the smallest the editor draws in is waited out rather than
    // left on the screen.
    wait_for_usable_size();
    int rows, columns;
    if (!read_window_size(rows, columns)) return;
    resize_virtual_screen(rows, columns);
    keep_only_current_window();
    term->move(0, 0);
    term->erase_eop();
}

int edit_loop() {
    CommandState& cs = editor.command;
    last_command_flags = 0;
    for (;;) {
        if (cs.macro_error_pending) pause_after_macro_error();
        if (cs.exit_pending) return cs.exit_status;

        int chain = last_command_flags;
        run_hook(cs.cmdhook);
        last_command_flags = chain;

        if (settings.timeflag && !typeahead()) refresh_clock();
        if (settings.posflag && !typeahead()) redraw_mode_lines();
        if (window_size_changed) apply_window_size();
        note_file_changed_on_disk();
        update(FALSE);

        // A macro that turned the echoes off does not outlive its command.
        settings.discmd = 1;
        settings.disinp = 1;

        KeyCode key = read_key();
        if (editor.message.message_present) {
            message_erase();
            update(FALSE);
        }
        CommandKey k = gather_argument(key);
        execute_key(k.key, k.flag, k.count);
    }
}
