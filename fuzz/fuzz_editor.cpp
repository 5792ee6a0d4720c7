/*
 * Gives each fuzz input a newly built editor and loads text straight into a buffer's circular line
 * list, where the header stands after the last line.
 */
#include "fuzz_editor.hpp"

#include <cstring>

#include "command/bindings.hpp"
#include "base/editor_state.hpp"
#include "command/startup.hpp"
#include "search/pattern.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"

void start_fuzz_editor(FakeTerminal& terminal) {
    free_editor_state();
    reset_editor(terminal);
    init_bindings();
    init_buffers_and_screen("main");
    init_plain_patterns();
    editor.command.restricted_mode = 1;
}

void fill_buffer(Buffer* bp, std::string_view text) {
    Line* header = bp->header;
    // The piece after the last line feed is linked too, even when empty: "a\n" gives "a" and an
    // empty line, and empty text gives one empty line.
    for (;;) {
        std::size_t end = text.find('\n');
        std::string_view piece = text.substr(0, end);
        Line* lp = allocate_line(static_cast<int>(piece.size()));
        if (!lp) return;
        if (!piece.empty()) std::memcpy(lp->text(), piece.data(), piece.size());
        link_line_before(bp, header, lp);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void fill_current_buffer(std::string_view text) {
    fill_buffer(current_buffer, text);
    Line* header = current_buffer->header;
    current_window->dot_line = current_window->top_line = header->next;
    current_window->dot_offset = 0;
}
