#include "text/text_check.hpp"

#include <functional>
#include <string>

#include "editor_fixture.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"

namespace {

class TextCheckTest : public EditorTest {};

TEST_F(TextCheckTest, AWholeStorePassesAndEachBrokenInvariantIsNamed) {
    set_text("abc\ndefgh");
    EXPECT_EQ(check_text_store(), std::nullopt);

    Buffer* other = find_buffer("other", TRUE, 0);
    Line* stray = allocate_line(0);
    struct {
        std::function<void()> breaks, mends;
        std::string reported;
    } cases[] = {
        {[] { current_window->dot_offset = 9; }, [] { current_window->dot_offset = 0; },
         "window at row 0 on main dot offset 9 outside 0..3"},
        {[=] { current_window->mark_line[3] = other->header; }, [] { current_window->mark_line[3] = nullptr; },
         "window at row 0 on main mark 3 is not a line of buffer main"},
        {[] { line(2)->used = line_capacity(line(2)) + 1; }, [] { line(2)->used = 5; }, "main: line 2 used 17 of 16"},
        {[] { line(1)->next = line(1); }, [] { line(1)->next = current_buffer->header->prev; },
         "main: broken link after line 0"},
        {[] { line(2)->next = line(1), line(1)->prev = line(2); },
         [] {
             Line* header = current_buffer->header;
             header->next->next->next = header, header->next->prev = header;
         },
         "main: header next does not lead back"},
        {[] { ++current_buffer->window_count; }, [] { --current_buffer->window_count; },
         "main: window_count 2, shown in 1"},
        {[=] { other->dot_offset = 1; }, [=] { other->dot_offset = 0; },
         "saved view of other dot offset 1 outside 0..0"},
        {[=] { current_buffer->narrow_top = stray; }, [] { current_buffer->narrow_top = nullptr; },
         "main: hidden lines without BUFFER_NARROWED"},
        {[] { current_buffer->line_cache.line_count = 7; }, [] { current_buffer->line_cache.line_count = -1; },
         "main: line count 7, ring has 2"},
        {[=] { current_buffer = other; }, [] { current_buffer = current_window->buffer; },
         "current_buffer is not the current window's buffer"},
    };
    for (auto& c : cases) {
        c.breaks();
        EXPECT_EQ(check_text_store().value_or("(nothing)"), c.reported);
        c.mends();
        ASSERT_EQ(check_text_store(), std::nullopt) << "after mending: " << c.reported;
    }
    release_line(stray);
}

// A ring longer than a million lines (a large file) is whole, not endless.
TEST_F(TextCheckTest, ARingOfMoreThanAMillionLinesPasses) {
    for (int i = 0; i < 1'000'100; ++i) link_line_before(current_buffer, current_buffer->header, allocate_packed_line(0));
    EXPECT_EQ(check_text_store(), std::nullopt);
}

}  // namespace
