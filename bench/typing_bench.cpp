// Cost of one typed character at the top and at the bottom of a 1,000,000-line
// buffer: the CMND record a key binding makes, then linsert of one character
// and its undo record. The same for the motion and deletion keys next-line,
// forward-character and delete-next-character, and for Enter. Nothing per keystroke may grow
// with the buffer, so each pair of figures must stay close (ratio below 2).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/editor_state.hpp"
#include "command/startup.hpp"
#include "editing/char_line.hpp"
#include "editing/char_line_commands.hpp"
#include "editing/motion_commands.hpp"
#include "fake_terminal.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"

namespace {

constexpr int LINES = 1000000;
constexpr int KEYS = 100000;     // keystrokes per measurement
constexpr int LINE_SPAN = 100;   // typed over this many lines, so no line grows long
constexpr int ROUNDS = 5;        // best of

void build_buffer() {
    Buffer* bp = current_buffer;
    char text[32];
    for (int i = 1; i <= LINES; ++i) {
        int n = std::snprintf(text, sizeof text, "line %d of the buffer", i);
        Line* lp = allocate_line(n);
        std::memcpy(lp->text(), text, n);
        link_line_before(bp, bp->header, lp);
    }
}

// Nanoseconds per keystroke, typing KEYS characters spread over LINE_SPAN
// lines starting at line `first`.
double type_at(int first) {
    Window* wp = current_window;
    Line* start = line_at_number(current_buffer, first);
    auto begin = std::chrono::steady_clock::now();
    Line* lp = start;
    for (int k = 0; k < KEYS; ++k) {
        if (k % (KEYS / LINE_SPAN) == 0) {
            wp->dot_line = lp;  // a line motion: the next line, at its start
            wp->dot_offset = 0;
            lp = lp->next;
        }
        record_undo(UNDO_CMND, 0, 0);
        linsert(1, 'a' + k % 26);
    }
    auto end = std::chrono::steady_clock::now();
    discard_undo(current_buffer);  // keep memory flat between rounds
    return std::chrono::duration<double, std::nano>(end - begin).count() / KEYS;
}

// Nanoseconds per key for `command` run as a bound key would be (a CMND
// record, the chaining flags carried over), KEYS times, the dot starting at
// line `first` and moving on to the next line every `per_line` keys.
double key_at(int first, int (*command)(int, int), int per_line) {
    Window* wp = current_window;
    Line* lp = line_at_number(current_buffer, first);
    auto begin = std::chrono::steady_clock::now();
    for (int k = 0; k < KEYS; ++k) {
        if (k % per_line == 0) {
            wp->dot_line = lp;
            wp->dot_offset = 0;
            lp = lp->next;
        }
        last_command_flags = this_command_flags;
        this_command_flags = 0;
        record_undo(UNDO_CMND, 0, 0);
        command(FALSE, 1);
    }
    auto end = std::chrono::steady_clock::now();
    discard_undo(current_buffer);
    return std::chrono::duration<double, std::nano>(end - begin).count() / KEYS;
}

// Nanoseconds per Enter key (a CMND record and insert_newline) in the middle
// of line `at`, which moves down one line each time.
double split_at(int at) {
    Window* wp = current_window;
    wp->dot_line = line_at_number(current_buffer, at);
    auto begin = std::chrono::steady_clock::now();
    for (int k = 0; k < KEYS / 10; ++k) {
        wp->dot_offset = wp->dot_line->used / 2;
        record_undo(UNDO_CMND, 0, 0);
        insert_newline();
    }
    auto end = std::chrono::steady_clock::now();
    discard_undo(current_buffer);
    return std::chrono::duration<double, std::nano>(end - begin).count() / (KEYS / 10);
}

struct KeyFigure {
    const char* name;
    int (*command)(int, int);
    int per_line;      // keys before the dot is put on the next line
    int lines_used;    // lines a measurement consumes (deletion shortens them)
};

}  // namespace

int main() {
    FakeTerminal terminal{24, 80};
    reset_editor(terminal);
    init_buffers_and_screen("main");
    Buffer* bp = current_buffer;
    build_buffer();

    double top = 1e30, bottom = 1e30;
    for (int round = 0; round < ROUNDS; ++round) {
        top = std::min(top, type_at(1));
        bottom = std::min(bottom, type_at(LINES - LINE_SPAN));
    }
    int numbered = line_number_of(bp, current_window->dot_line);

    std::printf("self-insert at line 1 (reference): %8.1f ns\n", top);
    std::printf("self-insert at line %d:      %8.1f ns\n", LINES - LINE_SPAN, bottom);
    std::printf("ratio last/first: %.2f (target below 2)\n", bottom / top);
    std::printf("dot ends on line %d of %d\n", numbered, line_number_of(bp, bp->header) - 1);

    // Deletion takes 10 characters of each line, so every round starts on fresh lines.
    const KeyFigure figures[] = {
        {"next-line", next_line, 100, 0},
        {"forward-character", forward_character, 100, 0},
        {"delete-next-character", delete_next_character, 10, KEYS / 10},
    };
    bool all_flat = bottom / top < 2.0;
    for (const KeyFigure& f : figures) {
        double first = 1e30, last = 1e30;
        for (int round = 0; round < ROUNDS; ++round) {
            int used = f.lines_used * round;
            first = std::min(first, key_at(1 + used, f.command, f.per_line));
            int near_end = LINES - 2000 - f.lines_used * (round + 1);
            last = std::min(last, key_at(near_end, f.command, f.per_line));
        }
        std::printf("%-22s near the start: %8.1f ns, near the end: %8.1f ns, ratio %.2f\n", f.name, first, last,
                    last / first);
        all_flat = all_flat && last / first < 2.0;
    }

    double split_top = split_at(1);
    double split_bottom = split_at(line_number_of(bp, bp->header) - 1);
    std::printf("newline near the start: %8.1f ns, near the end: %8.1f ns, ratio %.2f\n", split_top, split_bottom,
                split_bottom / split_top);
    all_flat = all_flat && split_bottom / split_top < 2.0;
    free_editor_state();
    return all_flat ? 0 : 1;
}
