// The clock of the mode line: kept apart from the prompts because it needs the tty layer.
#include "command/prompts.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "terminal/tty.hpp"

const char* clock_hours_minutes() {
    // The calendar form is "Www Mmm dd hh:mm:ss yyyy": hours and minutes start at 11.
    const char* now = clock_string();
    char* clock = editor.prompt.clock;
    clock[0] = '\0';
    if (now && std::strlen(now) >= 16) {
        std::memcpy(clock, now + 11, 5);
        clock[5] = '\0';
    }
    return clock;
}
