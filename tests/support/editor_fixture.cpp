/*
 * Gives each test a fresh editor, sets and reads buffer text, and plays scripted keys. SetUp
 * resets the state onto the fake terminal before it creates bindings, the buffer and the screen;
 * TearDown frees that state. The helpers work on the shared current_buffer and current_window, so
 * they need SetUp to have run. Text goes in by relinking the line ring around the header, and
 * comes out by walking the same ring.
 */
#include "editor_fixture.hpp"

#include <cstdlib>
#include <cstring>

#include "command/bindings.hpp"
#include "command/loop.hpp"
#include "command/startup.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "windows/screen.hpp"

std::optional<int> play_keys(FakeTerminal& terminal, const std::vector<KeyCode>& keys) {
    terminal.push_keys(keys);
    try {
        return edit_loop();
    } catch (const FakeTerminal::KeysExhausted&) {
        return std::nullopt;
    }
}

void EditorTest::SetUp() {
    reset_editor(terminal);
    init_bindings();
    init_buffers_and_screen("main");
}

void EditorTest::TearDown() { free_editor_state(); }

void EditorTest::set_text(const std::string& text) {
    std::vector<std::string> lines(1);
    // "a\n" gives two lines, "a" and an empty one; an empty text still gives one empty line.
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    set_lines(lines);
}

void EditorTest::set_lines(const std::vector<std::string>& lines) {
    Buffer* bp = current_buffer;
    Line* header = bp->header;
    for (Line* lp = header->next; lp != header;) {
        // The successor is read first, because lp is gone once it is released.
        Line* next = lp->next;
        unlink_line(bp, lp);
        release_line(lp);
        lp = next;
    }
    for (const std::string& text : lines) {
        Line* lp = allocate_line(static_cast<int>(text.size()));
        std::memcpy(lp->text(), text.data(), text.size());
        link_line_before(bp, header, lp);
    }
    // Windows on this buffer may still point at released lines, so their dot, top line and marks
    // are all replaced.
    for (Window* wp = window_list; wp; wp = wp->next)
        if (wp->buffer == bp) {
            wp->dot_line = wp->top_line = header->next;
            wp->dot_offset = 0;
            for (auto& m : wp->mark_line) m = nullptr;
        }
    bp->flags &= ~BUFFER_CHANGED;
}

std::string EditorTest::buffer_text(const Buffer* bp) {
    if (!bp) bp = current_buffer;
    std::string out;
    for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next) {
        if (lp != bp->header->next) out += '\n';
        out.append(lp->text(), lp->used);
    }
    return out;
}

std::pair<int, int> EditorTest::dot() {
    return {line_number_of(current_buffer, current_window->dot_line), current_window->dot_offset};
}

void EditorTest::put_dot(int number, int offset) {
    current_window->dot_line = line_at_number(current_buffer, number);
    current_window->dot_offset = offset;
}

Line* EditorTest::line(int number) { return line_at_number(current_buffer, number); }
