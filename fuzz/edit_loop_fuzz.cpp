// The edit loop: the input as keys typed at a terminal of a size chosen by its
// first byte, the text store's invariants checked before every key is read.
// Bytes from 0xF0 on prefix the next byte as a function key (0xF0) or a meta key.
// From a quarter of a second on, the abort key is typed into every long command, as a user
// would type it: a keyboard macro that doubles its text each run (kill, yank,
// yank) asks for work without end, which is no fault.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "fuzz_editor.hpp"
#include "text/text_check.hpp"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point abort_from;
bool abort_typed = false;  // the abort key waits to be read by the command that looked

// Long work looks at the keyboard now and then: past the time, a key waits,
// and it is the abort key.
int abort_key_waiting() {
    if (Clock::now() < abort_from) return 0;
    abort_typed = true;
    return 1;
}

class CheckingTerminal : public FakeTerminal {
public:
    using FakeTerminal::FakeTerminal;
    KeyCode get_key() override {
        if (abort_typed) {
            abort_typed = false;
            return static_cast<KeyCode>(KEY_CTRL | 'G');
        }
        if (auto broken = check_text_store()) {
            std::fprintf(stderr, "text store broken: %s\n", broken->c_str());
            std::abort();
        }
        return FakeTerminal::get_key();
    }
};

// Counts are kept to three digits and two ^U (digits typed after a ^U add to
// the same count): a count of thousands on every line of a thousand lines
// makes a command run as long as the user asked, which is no fault but only
// slows the search down.
std::vector<KeyCode> keys_of(const uint8_t* data, size_t size) {
    std::vector<KeyCode> keys;
    int digits = 0, universal = 0;
    for (size_t i = 0; i < size; ++i) {
        unsigned c = data[i];
        // A meta-prefixed digit starts a count as a digit does.
        unsigned key = c >= 0xF1 && i + 1 < size ? data[i + 1] : c;
        bool digit = key >= '0' && key <= '9';
        digits = digit ? digits + 1 : c == 0x15 ? digits : 0;
        universal = c == 0x15 ? universal + 1 : digit ? universal : 0;
        if (digits > 3 || universal > 2) {
            if (c >= 0xF0) ++i;
            continue;
        }
        if (c >= 0xF0 && i + 1 < size) {
            unsigned next = data[++i];
            keys.push_back(static_cast<KeyCode>((c == 0xF0 ? KEY_SPECIAL : KEY_META) | next));
        } else if (c < 0x20) {
            keys.push_back(static_cast<KeyCode>(KEY_CTRL | (c + '@')));
        } else {
            keys.push_back(static_cast<KeyCode>(c));
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Suspending would stop the whole run; a suspend key only returns here.
    std::signal(SIGTSTP, SIG_IGN);
    static CheckingTerminal terminal(24, 80);
    static const int sizes[][2] = {{24, 80}, {9, 30}, {5, 12}, {40, 132}};
    const int* s = sizes[data[0] % 4];
    terminal.set_size(s[0], s[1]);
    start_fuzz_editor(terminal);
    init_char_tables();
    init_virtual_screen();
    editor.display.typeahead_probe = [] { return 0; };
    fill_current_buffer("The quick brown fox\n  jumps over (the) lazy dog.\n\n{ int x = 1; }\n\tindented\nlast");
    terminal.push_keys(keys_of(data + 1, size - 1));
    abort_typed = false;
    abort_from = Clock::now() + std::chrono::milliseconds(250);
    editor.terminal.typeahead_probe = abort_key_waiting;
    try {
        edit_loop();
    } catch (const FakeTerminal::KeysExhausted&) {
    }
    while (terminal.keys_left()) terminal.get_key();
    return 0;
}
