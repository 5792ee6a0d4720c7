// The editor fixture with helpers for the editing commands.
#pragma once
#include "editor_fixture.hpp"

class EditingTest : public EditorTest {
protected:
    // The dot as (line number, offset), counted from the first line.
    static std::pair<int, int> dot() {
        int n = 1;
        for (Line* lp = current_buffer->header->next; lp != current_window->dot_line; lp = lp->next) {
            if (lp == current_buffer->header) return {-1, -1};
            ++n;
        }
        return {n, current_window->dot_offset};
    }
    static bool dot_at_end() { return current_window->dot_line == current_buffer->header; }
    // Runs a command as the loop would: the flags of the previous command carry over.
    static int run(int (*command)(int, int), int flag = FALSE, int count = 1) {
        last_command_flags = this_command_flags;
        this_command_flags = 0;
        return command(flag, count);
    }
    static void set_mark_at(int line_number, int offset) {
        current_window->mark_line[0] = line(line_number);
        current_window->mark_offset[0] = offset;
    }
};
