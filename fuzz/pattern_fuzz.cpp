// The pattern compiler and the matcher: the first byte chooses MAGIC, EXACT and
// the direction, the bytes up to the first line feed are the pattern and the
// rest is the text searched.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/editor_state.hpp"
#include "fuzz_editor.hpp"
#include "search/pattern.hpp"
#include "search/search_commands.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static FakeTerminal terminal(24, 80);
    start_fuzz_editor(terminal);
    const int choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t end = rest.find('\n');
    std::string pattern(rest.substr(0, end));
    std::string_view text = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // A NUL ends the pattern as it ends a typed one.
    pattern = pattern.substr(0, pattern.find('\0'));
    fill_current_buffer(text);
    if (choice & 1) current_buffer->modes |= MODE_MAGIC;
    if (choice & 2) current_buffer->modes |= MODE_EXACT;
    set_search_pattern(pattern.c_str());
    if ((choice & 1) && compile_pattern() != TRUE) return 0;
    if (choice & 4) {
        current_window->dot_line = current_buffer->header;
        current_window->dot_offset = 0;
        hunt_backward(0, 1 + (choice >> 4));
    } else {
        hunt_forward(0, 1 + (choice >> 4));
    }
    return 0;
}
