#include "display/input_check.hpp"

#include "base/editor_state.hpp"
#include "terminal/tty.hpp"

// The only place the display asks about type-ahead; tests answer through the probe.
// Keyboard-macro playback should also make the display give way; it is added
// here once the macro state exists.
bool input_waiting() {
    if (editor.display.typeahead_probe) return editor.display.typeahead_probe() != 0;
    return typeahead() != 0;
}
