// A macro loop against the same loop in a dash script, in one run: 100,000
// iterations of a !while that tests a user variable, adds to a second one and
// counts the first up (target: at most 1 time the shell's time per iteration).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "base/editor_state.hpp"
#include "command/bindings.hpp"
#include "command/startup.hpp"
#include "fake_terminal.hpp"
#include "macro/command_lines.hpp"
#include "macro/variables.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

// Both loops spell this count out as 100000, so a change here has to be made in the macro lines
// and the shell script too.
constexpr int ITERATIONS = 100000;
constexpr int ROUNDS = 3;  // best of
// Sum of 0 to 99,999, which is 4,999,950,000. The cast comes before the multiplication because the
// product, 9,999,900,000, does not fit in a 32-bit int.
constexpr long long EXPECTED_SUM = static_cast<long long>(ITERATIONS) * (ITERATIONS - 1) / 2;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point begin) { return std::chrono::duration<double>(Clock::now() - begin).count(); }

// %sum takes %i before %i is raised, so the values added are 0 to 99999. Both variables are reset
// first, which lets the same buffer run again each round.
const char* const macro_lines[] = {
    "set %i 0",
    "set %sum 0",
    "!while &less %i 100000",
    "    set %sum &add %sum %i",
    "    set %i &add %i 1",
    "!endwhile",
};

const char* const shell_script =
    "i=0; sum=0; "
    "while [ $i -lt 100000 ]; do sum=$((sum + i)); i=$((i + 1)); done; "
    "echo $sum";

// Best round in seconds, or -1 as soon as a run does not return TRUE. The sum is read after the
// clock stops, so the lookup is not timed.
double time_macro(Buffer* bp, std::string* sum) {
    double best = 1e30;
    for (int round = 0; round < ROUNDS; ++round) {
        auto begin = Clock::now();
        if (run_buffer(bp) != TRUE) return -1;
        best = std::min(best, seconds_since(begin));
        *sum = read_user_variable("sum");
    }
    return best;
}

// The single quotes keep the shell that popen starts from expanding $i and $sum itself, so the
// script must not contain a single quote.
double time_shell(long long* sum) {
    std::string command = std::string("dash -c '") + shell_script + "'";
    double best = 1e30;
    for (int round = 0; round < ROUNDS; ++round) {
        auto begin = Clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        if (std::fscanf(pipe, "%lld", sum) != 1) *sum = -1;
        // pclose waits for the process to end, so the time covers starting dash, the loop and its
        // exit.
        if (pclose(pipe) != 0) return -1;
        best = std::min(best, seconds_since(begin));
    }
    return best;
}

}  // namespace

int main() {
    FakeTerminal terminal(24, 80);
    reset_editor(terminal);
    init_bindings();
    init_buffers_and_screen("main");
    editor.display.typeahead_probe = [] { return 0; };
    Buffer* bp = find_buffer("loop", TRUE, BUFFER_INVISIBLE);
    for (const char* line : macro_lines) append_line(bp, line);

    std::string macro_sum;
    long long shell_sum = 0;
    double macro = time_macro(bp, &macro_sum);
    double shell = time_shell(&shell_sum);
    if (macro < 0 || shell < 0) {
        std::printf("a loop failed to run\n");
        return 1;
    }
    // The sum wraps at 32 bits in the macro language.
    std::string expected = std::to_string(static_cast<int>(static_cast<unsigned>(EXPECTED_SUM)));
    // The macro result is compared as text with 704982704, which is 4,999,950,000 less 2^32; dash
    // must give the full sum.
    if (macro_sum != expected || shell_sum != EXPECTED_SUM) {
        std::printf("wrong sums: macro %s (expected %s), dash %lld\n", macro_sum.c_str(), expected.c_str(), shell_sum);
        return 1;
    }
    // Seconds to nanoseconds per iteration: 0.05 s over 100,000 iterations gives 500 ns.
    double per_macro = macro / ITERATIONS * 1e9;
    double per_shell = shell / ITERATIONS * 1e9;
    std::printf("100,000-iteration loop: set, test and add user variables\n");
    std::printf("  dash (reference)   %8.1f ms  %6.0f ns per iteration\n", shell * 1e3, per_shell);
    std::printf("  macro !while       %8.1f ms  %6.0f ns per iteration  %5.2f x dash (target at most 1)\n",
                macro * 1e3, per_macro, macro / shell);
    free_editor_state();
    return 0;
}
