// $palette assignments: key sequences and colour strings set from macro text.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/editor_state.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/termcap_terminal.hpp"

void palette_command(const char* text) {
    if (!text) return;
    const bool keymap = std::strncmp(text, "KEYMAP ", 7) == 0;
    const bool clrmap = std::strncmp(text, "CLRMAP ", 7) == 0;
    if (!keymap && !clrmap) return;
    const char* fields = text + 7;
    const char* blank = std::strchr(fields, ' ');
    if (!blank || blank[1] == '\0') return;
    std::string first(fields, blank);
    const char* second = blank + 1;

    if (keymap) {
        add_sequence(second, text_to_key(first.c_str()));
        return;
    }
    // The number is read as the decimal number it starts with; anything that
    // is not 0 to 15 is ignored.
    char* end = nullptr;
    long n = std::strtol(first.c_str(), &end, 10);
    if (end == first.c_str() || n < 0 || n > 15) return;
    if (auto* t = dynamic_cast<TermcapTerminal*>(term)) t->set_colour_string(static_cast<int>(n), second);
}
