#include "display/mode_line_clock.hpp"

#include <string>

#include "command/loop.hpp"
#if __has_include("command/prompts.hpp")
#include "command/prompts.hpp"
#define TARNEL_HAVE_CLOCK 1
#endif

namespace {
[[maybe_unused]] void copy_clock(char* out, const char* text) { copy_bounded(out, text ? text : "", 5); }
[[maybe_unused]] void copy_clock(char* out, const std::string& text) { copy_bounded(out, text.c_str(), 5); }
}  // namespace

// The only place the mode line reaches the clock of the prompts, so that the
// display builds and is tested on its own.
void mode_line_clock(char* out) {
#ifdef TARNEL_HAVE_CLOCK
    copy_clock(out, clock_hours_minutes());
#else
    out[0] = '\0';
#endif
}
