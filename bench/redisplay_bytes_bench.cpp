// Bytes the editor sends to the terminal for common work, next to the bytes of a
// full redraw measured in the same run. The real program runs in a 80x24
// pseudo-terminal (TERM=xterm) on a file that fills the screen; every byte read
// from the pty master is counted, key by key, after the output has settled.
//
//   typing 20 characters at the end of one line   (target: at most 400 bytes)
//   paging down ten screens                       (compared with ten full redraws)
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

long median(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    if (!*pty::tarnel_binary()) {
        std::fprintf(stderr, "this build has no tarnel program\n");
        return 1;
    }
    pty::Options o;
    o.args = {"text.txt"};
    pty::Session s(pty::tarnel_binary(), o);
    {
        // 2000 lines of 20 to 50 characters of varied words: every window row holds
        // text, consecutive screens differ in almost every cell (as real text does),
        // and typing 20 more characters stays inside 80 columns.
        static const char* const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot",
                                            "golf", "hotel", "india", "juliet", "kilo", "lima",
                                            "mike", "november", "oscar", "papa", "quebec"};
        std::ofstream f(s.directory() + "/text.txt");
        unsigned seed = 12345;
        for (int n = 1; n <= 2000; ++n) {
            std::string line;
            size_t length = 20 + (seed >> 16) % 31;
            while (line.size() < length) {
                seed = seed * 1103515245u + 12345u;
                line += words[(seed >> 16) % 17];
                line += ' ';
            }
            line.resize(length);
            f << line << '\n';
        }
    }
    if (!s.start() || !s.wait_for([&] { return s.row(21).find_first_not_of(' ') != std::string::npos; })) {
        std::fprintf(stderr, "the editor did not show the file:\n%s", s.dump().c_str());
        return 1;
    }
    s.wait_quiet(300);

    // The reference: a complete redraw of the screen (clear-and-redraw).
    std::vector<long> full;
    for (int i = 0; i < 3; ++i) full.push_back(bytes_for(s, pty::ctrl('l')));
    long full_redraw = median(full);

    // Typing: to the end of the tenth line, then 20 characters one key at a time.
    for (int i = 0; i < 9; ++i) bytes_for(s, pty::ctrl('n'));
    bytes_for(s, pty::ctrl('e'));
    long typing = 0;
    const std::string typed = "abcdefghijklmnopqrst";
    for (char c : typed) typing += bytes_for(s, std::string(1, c));
    bool typed_ok = s.row(9).find(typed) != std::string::npos;

    // Paging: ten screens forward, one key each.
    long paging = 0;
    for (int i = 0; i < 10; ++i) paging += bytes_for(s, pty::ctrl('v'));

    std::printf("redisplay bytes, 80x24 xterm, real program in a pty (counted at the master)\n");
    std::printf("  full redraw (clear-and-redraw, median of 3): %6ld bytes\n", full_redraw);
    std::printf("  typing 20 characters at the end of a line:   %6ld bytes (%.1f per key; target <= 400: %s)%s\n",
                typing, typing / 20.0, typing <= 400 ? "met" : "NOT MET",
                typed_ok ? "" : "  [the typed text is not where expected]");
    std::printf("  paging down ten screens:                     %6ld bytes (%.2f full redraws; ten full redraws: %ld)\n",
                paging, full_redraw ? double(paging) / double(full_redraw) : 0.0, 10 * full_redraw);
    s.kill_child();
    return typed_ok ? 0 : 1;
}
