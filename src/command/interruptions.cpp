#include "command/interruptions.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "terminal/hangup.hpp"
#include "terminal/signals.hpp"
#include "terminal/tty.hpp"

void suspend_editor() {
    int rows = term->rows, columns = term->columns;
    close_virtual_screen();
    stop_process();
    editor.terminal.continued = 0;  // the return from the stop is handled here
    // A terminal left too small to draw in is waited for rather than refused.
    wait_for_usable_size();
    term->open();
    // Closing gave up the screen images; they are made again for the size the
    // terminal has now. A size changed while the editor was stopped sent it no
    // signal, so the change is applied like any other.
    resize_virtual_screen(term->rows + 1, term->columns);
    if (term->rows != rows || term->columns != columns) window_size_changed = 1;
    current_window->flags = WINDOW_HARD;
    screen_garbled = 1;
}

void respond_to_interruptions() {
    TerminalState& t = editor.terminal;
    // A prompt or a question waits with the cursor on the message line.
    bool prompting = editor.message.message_present && editor.message.cursor_row == term->rows;
    if (t.stop_requested) {
        t.stop_requested = 0;
        suspend_editor();
    }
    if (t.continued) {
        // Stopped by a signal that cannot be caught: the shell may have set the
        // tty's modes meanwhile.
        t.continued = 0;
        if (tty_open() != 0) hang_up();
        term->keypad_open();
        screen_garbled = 1;
    }
    if (window_size_changed) apply_window_size();
    update(TRUE);
    if (prompting) message_redraw();  // the cursor waits after the prompt again
}
