#include "display/input_check.hpp"

#include "command/editor_state.hpp"
#if __has_include("terminal/tty.hpp")
#include "terminal/tty.hpp"
#define TARNEL_HAVE_TYPEAHEAD 1
#endif

// The only place the display asks the tty about type-ahead, so that the rest of
// the display builds and is tested on its own; tests answer through the probe.
bool input_waiting() {
    if (editor.display.typeahead_probe) return editor.display.typeahead_probe() != 0;
#ifdef TARNEL_HAVE_TYPEAHEAD
    return typeahead() != 0;
#else
    return false;
#endif
}
