#include "search/search_commands.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "interaction/prompts.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"

namespace {

SearchState& search() { return editor.search; }

// With dot left on a match's start, a hunt that directly follows a search
// counts the match under dot too, so that it moves on to the next one.
int chained_count(int count) {
    if (!(last_command_flags & COMMAND_SEARCH)) return count;
    return count + 1 < 2 ? 2 : count + 1;
}

}  // namespace

int read_pattern(const char* prompt, char* pattern, int is_search) {
    show_pattern_prompt(prompt, pattern, settings.sterm);
    char reply[PATTERN_SIZE];
    int status = read_string(reply, PATTERN_SIZE, settings.sterm);
    if (status == TRUE) {
        last_command_flags &= ~COMMAND_SEARCH;
        std::strcpy(pattern, reply);
        if (is_search) build_skip_tables();
    } else if (status == FALSE && pattern[0]) {
        status = TRUE;
    }
    if (status != TRUE) return status;
    if (magic_mode()) return is_search ? compile_pattern() : compile_replacement();
    free_compiled_pattern();
    free_compiled_replacement();
    return TRUE;
}

int search_forward(int flag, int count) {
    if (count < 0) return search_reverse(flag, -count);
    int status = read_pattern("Search ", search().search_pattern, 1);
    if (status != TRUE) return status;
    return hunt_forward(flag, count);
}

int search_reverse(int flag, int count) {
    if (count < 0) return search_forward(flag, -count);
    int status = read_pattern("Reverse search ", search().search_pattern, 1);
    if (status != TRUE) return status;
    return hunt_backward(flag, count);
}

namespace {

// The search again in a direction. $searchpnt names the direction (1 forward,
// 2 backward) whose repeats chain and whose dot ends at the other end of the match.
int hunt(int direction, int count) {
    SearchState& s = search();
    bool forward = direction == FORWARD;
    if (!(forward ? s.search_pattern : s.reverse_pattern)[0]) {
        message_write("No pattern set");
        return FALSE;
    }
    bool magic = magic_mode();
    PatternElement* compiled = forward ? s.compiled_pattern : s.compiled_reverse;
    if (magic && compiled[0].kind == PAT_END && compile_pattern() != TRUE) return FALSE;
    int leave_at_far_end = forward ? 1 : 0;
    if (settings.searchpnt == (forward ? 1 : 2)) {
        leave_at_far_end = !leave_at_far_end;
        count = chained_count(count);
    }
    PatternElement* array = s.pattern_is_magic && magic ? compiled : forward ? s.plain_forward : s.plain_reverse;
    int status = scan_for_match(array, direction, leave_at_far_end, count);
    if (status == FALSE) message_write("Not found ");
    this_command_flags |= COMMAND_SEARCH;
    return status;
}

}  // namespace

int hunt_forward(int, int count) { return count < 0 ? hunt(REVERSE, -count) : hunt(FORWARD, count); }

int hunt_backward(int, int count) { return count < 0 ? hunt(FORWARD, -count) : hunt(REVERSE, count); }
