// begin-macro, end-macro and execute-macro: they only switch the macro's mode;
// read_raw_key records and plays.
#include "command/keyboard_macro_commands.hpp"

#include "base/editor_state.hpp"
#include "base/message_line.hpp"

namespace {

KeyboardMacroState& km() { return editor.keyboard_macro; }

int macro_already_active() {
    message_write("%%Macro already active");
    return FALSE;
}

}  // namespace

int begin_macro(int, int) {
    if (km().macro_mode != MACRO_STOP) return macro_already_active();
    message_write("[Start macro]");
    km().macro_cursor = km().macro_end = 0;
    km().pasted_texts.clear();
    km().macro_mode = MACRO_RECORD;
    return TRUE;
}

int end_macro(int, int) {
    if (km().macro_mode == MACRO_STOP) {
        message_write("%%Macro not active");
        return FALSE;
    }
    // Played back, the recorded end-macro keys find the macro playing and change nothing.
    if (km().macro_mode == MACRO_RECORD) {
        message_write("[End macro]");
        km().macro_mode = MACRO_STOP;
    }
    return TRUE;
}

int execute_macro(int, int count) {
    if (km().macro_mode != MACRO_STOP) return macro_already_active();
    if (count <= 0) return TRUE;
    km().macro_repeat = count;
    km().macro_mode = MACRO_PLAY;
    km().macro_cursor = 0;
    return TRUE;
}
