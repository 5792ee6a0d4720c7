#include "display/input_check.hpp"

#include "base/editor_state.hpp"
#include "terminal/tty.hpp"

// The only place the display asks about type-ahead; tests answer through the probe.
// A playing keyboard macro is input waiting too: the display catches up when it ends.
bool input_waiting() {
    if (editor.keyboard_macro.macro_mode == MACRO_PLAY) return true;
    if (editor.display.typeahead_probe) return editor.display.typeahead_probe() != 0;
    return typeahead() != 0;
}
