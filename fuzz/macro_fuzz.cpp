// The macro interpreter: the input is macro text, one command line a line, run
// as a buffer in restricted mode (no file or shell command runs). The abort key
// is waiting to be read from 20 ms on, so that a macro that loops for ever is
// stopped as a user would stop it; a loop repeats the same code, so waiting
// longer only slows the search.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/editor_state.hpp"
#include "fuzz_editor.hpp"
#include "macro/command_lines.hpp"
#include "text/buffer.hpp"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point abort_from;

int abort_key_waiting() { return Clock::now() >= abort_from ? 1 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::signal(SIGTSTP, SIG_IGN);
    static FakeTerminal terminal(24, 80);
    start_fuzz_editor(terminal);
    Buffer* macro = find_buffer("fuzz", TRUE, 0);
    if (!macro) return 0;
    fill_buffer(macro, std::string_view(reinterpret_cast<const char*>(data), size));
    fill_current_buffer("The quick brown fox\njumps over the lazy dog.");
    // Whatever reads a key from here on reads the abort key.
    while (terminal.keys_left()) terminal.get_key();
    terminal.push_keys(std::vector<KeyCode>(256, KEY_CTRL | 'G'));
    abort_from = Clock::now() + std::chrono::milliseconds(20);
    editor.terminal.typeahead_probe = abort_key_waiting;
    try {
        run_buffer(macro);
    } catch (const FakeTerminal::KeysExhausted&) {
    }
    return 0;
}
