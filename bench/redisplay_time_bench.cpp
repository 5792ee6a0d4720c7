// Time the redisplay takes in process, the terminal sending nothing: typing a
// character in the middle of a screen of text and paging down, on ASCII text
// (the reference) and, in the same run, on UTF-8 text with the locale's UTF-8
// on (two-byte, wide and combining characters in every line). The cell
// comparison must keep ASCII cheap and UTF-8 close to it.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>

#include "base/editor_state.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "editing/motion_commands.hpp"
#include "fake_terminal.hpp"
#include "text/line.hpp"

namespace {

class SilentTerminal : public FakeTerminal {
public:
    SilentTerminal() : FakeTerminal(24, 80) {}
    void put_char(int) override {}
    void put_character(const char*, int, int) override {}
    void move(int, int) override {}
    void erase_eol() override {}
};

struct Figures {
    double typing, paging;
};

double nanoseconds_since(std::chrono::steady_clock::time_point begin, int count) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() / count;
}

Figures measure(bool utf8, const std::string& words) {
    SilentTerminal terminal;
    reset_editor(terminal);
    editor.text.utf8 = utf8;
    init_buffers_and_screen("main");
    init_virtual_screen();
    editor.display.typeahead_probe = [] { return 0; };
    for (int i = 0; i < 3000; ++i) {
        for (char c : "line " + std::to_string(i) + " " + words) linsert(1, c);
        insert_newline();
    }
    Window* wp = current_window;
    Figures best{1e30, 1e30};
    for (int round = 0; round < 5; ++round) {
        wp->dot_line = current_buffer->header->next;
        for (int i = 0; i < 10; ++i) wp->dot_line = wp->dot_line->next;
        wp->dot_offset = 12;
        wp->flags |= WINDOW_HARD;
        update(TRUE);
        constexpr int KEYS = 20000;
        auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < KEYS; ++k) {
            linsert(1, k % 2 ? 'a' : 'b');
            update(TRUE);
            if (wp->dot_offset > 40) wp->dot_offset = 12;
        }
        best.typing = std::min(best.typing, nanoseconds_since(begin, KEYS));
        constexpr int PAGES = 100;
        begin = std::chrono::steady_clock::now();
        for (int k = 0; k < PAGES; ++k) {
            next_page(FALSE, 1);
            update(TRUE);
        }
        best.paging = std::min(best.paging, nanoseconds_since(begin, PAGES));
    }
    free_editor_state();
    return best;
}

}  // namespace

int main() {
    // Lines of the same columns, the UTF-8 ones of more bytes.
    Figures ascii = measure(false, "de prose nihong with words, cafe v on and on here");
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) {
        std::printf("no C.UTF-8 locale: the UTF-8 figures cannot be measured\n");
        return 1;
    }
    Figures utf8 = measure(true, "de pros\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e with w\xc3\xb6rds, cafe\xcc\x81 \xe2\x9c\x93 on and on here");
    std::printf("type a character and redisplay, ASCII text (reference): %8.1f ns\n", ascii.typing);
    std::printf("type a character and redisplay, UTF-8 text:             %8.1f ns (ratio %.2f)\n", utf8.typing,
                utf8.typing / ascii.typing);
    std::printf("page down and redisplay, ASCII text (reference):        %8.1f ns\n", ascii.paging);
    std::printf("page down and redisplay, UTF-8 text:                    %8.1f ns (ratio %.2f)\n", utf8.paging,
                utf8.paging / ascii.paging);
}
