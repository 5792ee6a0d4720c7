#include "command/interruptions.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "display/redisplay.hpp"
#include "terminal/hangup.hpp"
#include "terminal/tty.hpp"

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
