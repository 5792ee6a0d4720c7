// The editor fixture with the screen images built, and helpers to look at the screen.
#pragma once
#include <string>

#include "display/display_state.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "text/allocator.hpp"

class DisplayTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The tests' keys come from the fake terminal, never from the runner's stdin.
        editor.display.typeahead_probe = [] { return 0; };
        init_virtual_screen();
    }

    // Moves the dot as a motion command would.
    static void move_to(int line_number, int offset) {
        put_dot(line_number, offset);
        current_window->flags |= WINDOW_MOVE;
    }

    // Gives the current window a second window below it on the same buffer:
    // the upper one keeps rows 0-9 (mode line 10), the lower one rows 11-21 (mode line 22).
    static Window* add_lower_window() {
        Window* upper = current_window;
        Window* lower = allocate_record<Window>();
        lower->buffer = upper->buffer;
        ++lower->buffer->window_count;
        lower->top_line = lower->dot_line = upper->buffer->header->next;
        lower->top_row = 11;
        lower->rows = 11;
        lower->flags = WINDOW_HARD | WINDOW_MODE;
        upper->rows = 10;
        upper->flags |= WINDOW_HARD | WINDOW_MODE;
        lower->next = upper->next;
        upper->next = lower;
        return lower;
    }

    // The text padded with the fill character to the screen width.
    static std::string padded(const std::string& text, char fill, size_t width = 80) {
        std::string out = text;
        out.resize(width, fill);
        return out;
    }
};
