// Bytes the editor sends to the terminal for common work, each next to the
// bytes of a full rewrite of the screen (clear-and-redraw) measured in the same
// run. The real program runs in a 80x24 pseudo-terminal (TERM=xterm) on a file
// of prose-like lines; every byte read from the pty master is counted, key by
// key, after the output has settled.
//
//   showing a 200-line file at start                 (target: at most 1450 bytes)
//   typing 20 characters at the end of a line         (target: at most 400 bytes)
//   typing 20 characters at the start of a line of 60 (target: at most 5 per key)
//   deleting 20 characters there                      (one key each)
//   scrolling 20 lines one at a time at the bottom    (one key each)
//   ten page-downs                                    (target: at most 1300 per page)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pty_harness.hpp"

namespace {

constexpr int kQuietMs = 120;

// Bytes the editor sends in answer to one batch of keys.
long bytes_for(pty::Session& s, const std::string& keys) {
    s.wait_quiet(kQuietMs);
    long before = s.bytes_received();
    s.send(keys);
    s.wait_quiet(kQuietMs);
    return s.bytes_received() - before;
}

long keys_one_at_a_time(pty::Session& s, const std::string& key, int times) {
    long total = 0;
    for (int i = 0; i < times; ++i) total += bytes_for(s, key);
    return total;
}

long median(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of 40 to 75 characters of varied words, as prose is; line 5 is 40
// characters long and line 10 exactly 60.
void write_text(const std::string& path, int lines) {
    static const char* const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot",
                                        "golf", "hotel", "india", "juliet", "kilo", "lima",
                                        "mike", "november", "oscar", "papa", "quebec"};
    std::ofstream f(path);
    unsigned seed = 12345;
    for (int n = 1; n <= lines; ++n) {
        std::string line;
        size_t length = n == 5 ? 40 : n == 10 ? 60 : 40 + (seed >> 16) % 36;
        while (line.size() < length) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 16) % 17];
            line += ' ';
        }
        line.resize(length);
        f << line << '\n';
    }
}

}  // namespace

int main() {
    if (!*pty::tarnel_binary()) {
        std::fprintf(stderr, "this build has no tarnel program\n");
        return 1;
    }
    // The first screen of a 200-line file, from the start of the program; also
    // without the strings that switch the terminal's modes on (mouse reports,
    // the alternate screen, bracketed paste), which came after the target was set.
    auto first_screen = [](bool modes) {
        std::vector<long> starts;
        for (int i = 0; i < 3; ++i) {
            pty::Options o;
            o.args = {"short.txt"};
            if (!modes)
                for (const char* off : {"TARNEL_NOMOUSE", "TARNEL_NOALTSCREEN", "TARNEL_NOPASTE"}) o.env[off] = "1";
            pty::Session first(pty::tarnel_binary(), o);
            write_text(first.directory() + "/short.txt", 200);
            if (!first.start() || !first.wait_for_text("File: short.txt")) {
                std::fprintf(stderr, "the editor did not show the file:\n%s", first.dump().c_str());
                return -1L;
            }
            first.wait_quiet(300);
            starts.push_back(first.bytes_received());
            first.kill_child();
        }
        return median(starts);
    };
    long start = first_screen(true);
    long start_without_modes = first_screen(false);
    if (start < 0 || start_without_modes < 0) return 1;

    pty::Options o;
    o.args = {"text.txt"};
    pty::Session s(pty::tarnel_binary(), o);
    write_text(s.directory() + "/text.txt", 2000);
    if (!s.start() || !s.wait_for([&] { return s.row(21).find_first_not_of(' ') != std::string::npos; })) {
        std::fprintf(stderr, "the editor did not show the file:\n%s", s.dump().c_str());
        return 1;
    }
    s.wait_quiet(300);

    std::vector<long> full;
    for (int i = 0; i < 3; ++i) full.push_back(bytes_for(s, pty::ctrl('l')));
    long full_redraw = median(full);

    // At the end of the fifth line, 40 characters long.
    keys_one_at_a_time(s, pty::ctrl('n'), 4);
    bytes_for(s, pty::ctrl('e'));
    const std::string typed = "abcdefghijklmnopqrst";
    long typing_end = 0;
    for (char c : typed) typing_end += bytes_for(s, std::string(1, c));
    bool ok = s.row(4).find(typed) != std::string::npos;
    // At the start of the tenth, 60 characters long: typing, then deleting what was typed.
    keys_one_at_a_time(s, pty::ctrl('n'), 5);
    bytes_for(s, pty::ctrl('a'));
    long typing_start = 0;
    std::vector<long> per_key;
    for (char c : typed) {
        per_key.push_back(bytes_for(s, std::string(1, c)));
        typing_start += per_key.back();
    }
    // The first key also marks the mode line changed, and the last pushes the
    // line past the right edge: the median is what a key costs.
    long key_median = median(per_key);
    ok = ok && s.row(9).rfind(typed, 0) == 0;
    bytes_for(s, pty::ctrl('a'));
    long deleting = keys_one_at_a_time(s, pty::ctrl('d'), 20);
    ok = ok && s.row(9).rfind(typed, 0) != 0;

    // Scrolling the window one line at a time (move-window-down).
    long scrolling = keys_one_at_a_time(s, pty::ctrl('x') + pty::ctrl('n'), 20);
    long paging = keys_one_at_a_time(s, pty::ctrl('v'), 10);

    auto verdict = [](bool met) { return met ? "met" : "NOT MET"; };
    std::printf("redisplay bytes, 80x24 xterm, real program in a pty (counted at the master)\n");
    std::printf("  full rewrite of the screen (clear-and-redraw, median of 3): %6ld bytes\n", full_redraw);
    std::printf("  first screen of a 200-line file (median of 3):             %6ld bytes (%.2f full rewrites; target <= 1450: %s)\n",
                start, double(start) / double(full_redraw), verdict(start <= 1450));
    std::printf("    the same without the mode strings (mouse, alternate screen, paste): %ld bytes (target <= 1450: %s)\n",
                start_without_modes, verdict(start_without_modes <= 1450));
    std::printf("  typing 20 characters at the end of a line:                 %6ld bytes (%.1f per key; target <= 400: %s)\n",
                typing_end, typing_end / 20.0, verdict(typing_end <= 400));
    std::printf("  typing 20 characters at the start of a line of 60:         %6ld bytes (%ld per key, median; target <= 5: %s)\n",
                typing_start, key_median, verdict(key_median <= 5));
    std::printf("  deleting 20 characters there:                              %6ld bytes (%.1f per key)\n", deleting,
                deleting / 20.0);
    std::printf("  scrolling 20 lines one at a time:                          %6ld bytes (%.1f per line; %.3f full rewrites each)\n",
                scrolling, scrolling / 20.0, scrolling / 20.0 / double(full_redraw));
    std::printf("  ten page-downs:                                            %6ld bytes (%.0f per page, %.2f full rewrites; target <= 1300: %s)\n",
                paging, paging / 10.0, paging / 10.0 / double(full_redraw), verdict(paging <= 13000));
    if (!ok) std::printf("  [the typed text is not where expected]\n");
    s.kill_child();
    return ok ? 0 : 1;
}
