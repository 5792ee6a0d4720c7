// The pattern compiler and the matcher: the first byte chooses MAGIC, EXACT and
// the direction, the bytes up to the first line feed are the pattern and the
// rest is the text searched. Short cases are also checked against the
// backtracking matcher the thread matcher replaced: the same match, the same
// groups.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backtracking_oracle.hpp"
#include "base/editor_state.hpp"
#include "fuzz_editor.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "search/search_commands.hpp"
#include "search/thread_matcher.hpp"

namespace {

// The backtracking reference grows exponentially with its closures: it is
// asked only where that stays small.
bool small_enough_for_the_reference(const std::string& pattern, std::string_view text) {
    int closures = 0;
    for (char c : pattern) closures += c == '*' || c == '+' || c == '?';
    return text.size() <= 48 && closures <= 4;
}

bool same_match(const FoundMatch& a, const FoundMatch& b) {
    if (a.start.line != b.start.line || a.start.offset != b.start.offset || a.far.line != b.far.line ||
        a.far.offset != b.far.offset || a.length != b.length || a.groups != b.groups)
        return false;
    for (int n = 1; n <= a.groups; ++n) {
        const Region& g = a.group_region[n];
        const Region& e = b.group_region[n];
        if (g.line != e.line || g.offset != e.offset || g.size != e.size ||
            a.group_end_length[n] != b.group_end_length[n])
            return false;
    }
    return true;
}

}  // namespace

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
    const bool magic = choice & 1;
    if (magic) current_buffer->modes |= MODE_MAGIC;
    if (choice & 2) current_buffer->modes |= MODE_EXACT;
    set_search_pattern(pattern.c_str());
    if (magic && compile_pattern() != TRUE) return 0;
    const int direction = (choice & 4) ? REVERSE : FORWARD;

    if (small_enough_for_the_reference(pattern, text)) {
        SearchState& s = editor.search;
        bool compiled = s.pattern_is_magic && magic;
        PatternElement* array = direction == FORWARD ? (compiled ? s.compiled_pattern : s.plain_forward)
                                                     : (compiled ? s.compiled_reverse : s.plain_reverse);
        Position from = direction == FORWARD ? Position{current_buffer->header->next, 0}
                                             : Position{current_buffer->header, 0};
        FoundMatch expected, got;
        bool want = oracle_find_match(array, direction, from, expected);
        bool have = find_match(array, direction, from, got) == TRUE;
        if (want != have || (want && !same_match(got, expected))) std::abort();
    }

    if (direction == REVERSE) {
        current_window->dot_line = current_buffer->header;
        current_window->dot_offset = 0;
        hunt_backward(0, 1 + (choice >> 4));
    } else {
        hunt_forward(0, 1 + (choice >> 4));
    }
    return 0;
}
