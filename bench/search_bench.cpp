// Search and replace against grep -c on the same text, in one run:
//  1. a 100 MB buffer searched for a word that occurs only on its last line,
//     plainly (target: at most 8 times grep -c) and as a MAGIC pattern that
//     starts with literal text (target: at most 12 times);
//  2. replace-string of 100,000 occurrences of a word in a 1,000,000-line
//     buffer, undo records included (target: at most 2 times grep -c);
//  3. MAGIC patterns whose closures a backtracking matcher would try in
//     exponentially many ways: x*x*x*x*x*x*x*x*x*x*y on a line of 30 x, and
//     [^y]*z on 1 MB of text without y or z (target: at most 10 times grep -c).
// The buffers are built in memory; the same text goes to a temporary file for grep.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/editor_state.hpp"
#include "command/startup.hpp"
#include "fake_terminal.hpp"
#include "grep_reference.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/keys.hpp"
#include "search/match.hpp"
#include "search/pattern.hpp"
#include "search/replace.hpp"
#include "search/replace_commands.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"

namespace {

constexpr long SEARCH_BYTES = 100L * 1000 * 1000;
constexpr int REPLACE_LINES = 1000000;
constexpr int REPLACE_EVERY = 10;  // one line in ten holds the word: 100,000 of them
constexpr int ROUNDS = 3;          // best of
constexpr long CLOSURE_BYTES = 1000L * 1000;
constexpr int SHORT_ROUNDS = 10;   // best of, for the runs of a few milliseconds

using bench::Clock;
using bench::seconds_since;


// Appends the line to the buffer and to the file.
void add_line(Buffer* bp, FILE* file, const std::string& text) {
    Line* lp = allocate_line(static_cast<int>(text.size()));
    std::memcpy(lp->text(), text.data(), text.size());
    link_line_before(bp, bp->header, lp);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputc('\n', file);
}

// Lines of ordinary lower-case words, the kind of text a search usually meets.
const char* const WORDS[] = {"the",   "quick",  "brown", "fox",    "jumps",  "over",  "lazy",
                             "dog",   "search", "line",  "buffer", "editor", "text",  "with",
                             "some",  "words",  "and",   "more",   "of",     "them",  "window",
                             "mark",  "region", "kill",  "yank",   "file",   "name",  "screen"};
constexpr int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

std::string word_line(unsigned& seed, int words) {
    std::string text;
    for (int w = 0; w < words; ++w) {
        seed = seed * 1103515245u + 12345u;
        if (w) text += ' ';
        text += WORDS[(seed >> 16) % WORD_COUNT];
    }
    return text;
}

void start_at_top() {
    current_window->dot_line = current_buffer->header->next;
    current_window->dot_offset = 0;
}

// Best time of a forward scan from the first line for the array; checks that
// the match is the one on the last line.
double time_scan(PatternElement* array, Line* expected) {
    double best = 1e30;
    for (int round = 0; round < ROUNDS; ++round) {
        start_at_top();
        auto begin = Clock::now();
        int status = scan_for_match(array, FORWARD, 1, 1);
        double t = seconds_since(begin);
        if (status != TRUE || editor.search.match_line != expected) {
            std::printf("search failed to find the last line's word\n");
            std::exit(1);
        }
        best = std::min(best, t);
    }
    return best;
}

// Best time of a forward MAGIC search from the first line for a pattern the
// text does not hold.
double time_failing_search(const char* pattern) {
    current_buffer->modes |= MODE_MAGIC;
    std::strcpy(editor.search.search_pattern, pattern);
    build_skip_tables();
    if (compile_pattern() != TRUE) std::exit(1);
    double best = 1e30;
    for (int round = 0; round < SHORT_ROUNDS; ++round) {
        start_at_top();
        auto begin = Clock::now();
        int status = scan_for_match(editor.search.compiled_pattern, FORWARD, 1, 1);
        double t = seconds_since(begin);
        if (status != FALSE) {
            std::printf("search for %s found a match that is not there\n", pattern);
            std::exit(1);
        }
        best = std::min(best, t);
    }
    current_buffer->modes &= ~MODE_MAGIC;
    free_compiled_pattern();
    return best;
}

void type_reply(FakeTerminal& terminal, const char* text) {
    std::vector<KeyCode> keys;
    for (const char* p = text; *p; ++p) keys.push_back(char_to_key(static_cast<unsigned char>(*p)));
    keys.push_back(char_to_key(0x1B));
    terminal.push_keys(keys);
}

}  // namespace

int main() {
    FakeTerminal terminal{24, 80};
    reset_editor(terminal);
    init_buffers_and_screen("main");
    Buffer* bp = current_buffer;
    init_plain_patterns();

    char file_name[] = "/tmp/tarnel_search_bench_XXXXXX";
    int fd = mkstemp(file_name);
    if (fd < 0) return 1;
    bool all_met = true;

    // 1. The 100 MB search.
    {
        FILE* file = fdopen(fd, "w");
        unsigned seed = 1;
        long bytes = 0;
        while (bytes < SEARCH_BYTES) {
            std::string text = word_line(seed, 12);
            bytes += static_cast<long>(text.size()) + 1;
            add_line(bp, file, text);
        }
        add_line(bp, file, "the last line holds the word zebrafish once");
        std::fclose(file);
        Line* last = bp->header->prev;
        int lines = line_number_of(bp, bp->header) - 1;

        long count = 0;
        double grep = bench::time_grep("zebrafish", file_name, &count, ROUNDS);
        std::printf("100 MB buffer: %d lines, %ld bytes; grep -c zebrafish counts %ld\n", lines, bytes, count);

        std::strcpy(editor.search.search_pattern, "zebrafish");
        build_skip_tables();
        double plain = time_scan(editor.search.plain_forward, last);

        bp->modes |= MODE_MAGIC;
        std::strcpy(editor.search.search_pattern, "zebra[f]i.h");
        build_skip_tables();
        if (compile_pattern() != TRUE) return 1;
        double magic = time_scan(editor.search.compiled_pattern, last);
        bp->modes &= ~MODE_MAGIC;
        free_compiled_pattern();

        std::printf("  grep -c (reference)          %8.1f ms\n", grep * 1e3);
        std::printf("  plain search zebrafish       %8.1f ms  %5.2f x grep (target at most 8)\n", plain * 1e3,
                    plain / grep);
        std::printf("  MAGIC search zebra[f]i.h     %8.1f ms  %5.2f x grep (target at most 12)\n", magic * 1e3,
                    magic / grep);
        all_met = all_met && plain / grep <= 8 && magic / grep <= 12;
        bp->flags &= ~BUFFER_CHANGED;  // nothing to ask about: the text is the benchmark's
        clear_buffer(bp);
    }

    // 2. Replacing 100,000 words in 1,000,000 lines.
    {
        FILE* file = std::fopen(file_name, "w");
        unsigned seed = 7;
        for (int i = 1; i <= REPLACE_LINES; ++i) {
            std::string text = word_line(seed, 5);
            if (i % REPLACE_EVERY == 0) text += " target";
            add_line(bp, file, text);
        }
        std::fclose(file);
        long count = 0;
        double grep = bench::time_grep("target", file_name, &count, ROUNDS);
        std::printf("1,000,000-line buffer; grep -c target counts %ld\n", count);

        double best = 1e30;
        long replaced_lines = 0;
        for (int round = 0; round < ROUNDS; ++round) {
            // Each round replaces the word back, so every round has 100,000 matches.
            const char* from = round % 2 ? "result" : "target";
            const char* to = round % 2 ? "target" : "result";
            type_reply(terminal, from);
            type_reply(terminal, to);
            discard_undo(bp);
            start_at_top();
            auto begin = Clock::now();
            int status = replace_string(FALSE, 1);
            double t = seconds_since(begin);
            if (status != TRUE || std::strcmp(editor.message.lastmesg, "100000 substitutions") != 0) {
                std::printf("replace-string: %s\n", editor.message.lastmesg);
                return 1;
            }
            replaced_lines = bp->undo_count;
            best = std::min(best, t);
        }
        std::printf("  grep -c (reference)          %8.1f ms\n", grep * 1e3);
        std::printf("  replace-string 100,000       %8.1f ms  %5.2f x grep (target at most 2), %ld undo records\n",
                    best * 1e3, best / grep, replaced_lines);
        all_met = all_met && best / grep <= 2;
    }
    bp->flags &= ~BUFFER_CHANGED;
    clear_buffer(bp);

    // 3. Closures.
    {
        FILE* file = std::fopen(file_name, "w");
        add_line(bp, file, std::string(30, 'x'));
        std::fclose(file);
        long count = 0;
        const char* repeated = "x*x*x*x*x*x*x*x*x*x*y";
        double grep = bench::time_grep(repeated, file_name, &count, SHORT_ROUNDS);
        double search = time_failing_search(repeated);
        std::printf("a line of 30 x; grep -c %s counts %ld\n", repeated, count);
        std::printf("  grep -c (reference)          %8.3f ms\n", grep * 1e3);
        std::printf("  MAGIC search %s %8.3f ms  %5.2f x grep (target at most 10)\n", repeated, search * 1e3,
                    search / grep);
        all_met = all_met && search / grep <= 10;
        bp->flags &= ~BUFFER_CHANGED;
        clear_buffer(bp);

        file = std::fopen(file_name, "w");
        unsigned seed = 3;
        long bytes = 0;
        while (bytes < CLOSURE_BYTES) {
            std::string text = word_line(seed, 12);
            std::erase_if(text, [](char c) { return c == 'y' || c == 'z'; });
            bytes += static_cast<long>(text.size()) + 1;
            add_line(bp, file, text);
        }
        std::fclose(file);
        const char* negated = "[^y]*z";
        grep = bench::time_grep(negated, file_name, &count, SHORT_ROUNDS);
        search = time_failing_search(negated);
        std::printf("1 MB without y or z, %ld bytes; grep -c %s counts %ld\n", bytes, negated, count);
        std::printf("  grep -c (reference)          %8.1f ms\n", grep * 1e3);
        std::printf("  MAGIC search %s            %8.1f ms  %5.2f x grep (target at most 10)\n", negated,
                    search * 1e3, search / grep);
        all_met = all_met && search / grep <= 10;
    }
    unlink(file_name);
    std::printf("%s\n", all_met ? "all targets met" : "a target was missed");
    free_editor_state();
    return all_met ? 0 : 1;
}
