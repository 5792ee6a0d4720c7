#include <string>

#include "../display/display_fixture.hpp"
#include "interaction/keys.hpp"
#include "interaction/listing.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

const std::string hyphens(42, '-');

Buffer* listing_of(int lines) {
    Buffer* bp = find_buffer("[List]", TRUE, BUFFER_INVISIBLE);
    for (int i = 1; i <= lines; ++i) append_line(bp, ("entry " + std::to_string(i)).c_str());
    return bp;
}

}  // namespace

// A page holds 22 lines on a 24-line terminal; the closing hyphens count as a line.
TEST_F(DisplayTest, PopupPagesWaitForABlank) {
    struct Case {
        int lines;
        int pauses;
        std::string last_first_row;  // row 0 after the last page
    } cases[] = {
        {10, 1, "entry 1"},      // a short listing waits once at the end
        {21, 1, "entry 1"},      // exactly one page: one pause
        {22, 2, hyphens},        // one page and one line: a pause after each
        {50, 3, "entry 45"},     // pages 1-22, 23-44, 45-50 and the hyphens
    };
    for (const Case& c : cases) {
        SetUp();
        set_text("window text");
        update(FALSE);
        terminal.push_text(std::string(c.pauses, ' '));
        Buffer* bp = listing_of(c.lines);
        EXPECT_EQ(popup_buffer(bp), TRUE);
        EXPECT_FALSE(terminal.keys_left()) << c.lines;
        EXPECT_EQ(terminal.row(0), padded(c.last_first_row, ' ')) << c.lines;
        if (c.lines == 22) {
            // The rest of a later page does not keep lines of the previous one.
            for (int r = 1; r < 22; ++r) EXPECT_EQ(terminal.row(r), std::string(80, ' ')) << r;
        }
        if (c.lines == 10) {
            EXPECT_EQ(terminal.row(10), padded(hyphens, ' '));
            EXPECT_EQ(terminal.row(11), std::string(80, ' '));
        }
        EXPECT_EQ(current_window->flags & (WINDOW_HARD | WINDOW_MODE), WINDOW_HARD | WINDOW_MODE);

        update(FALSE);  // the window comes back over the listing
        EXPECT_EQ(terminal.row(0), padded("window text", ' ')) << c.lines;
        EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == main ==", '='));
    }
}

TEST_F(DisplayTest, PopupShowsMoreAndEndsOnANonBlankKey) {
    terminal.push_text("q");
    EXPECT_EQ(popup_buffer(listing_of(50)), TRUE);
    EXPECT_FALSE(terminal.keys_left());
    EXPECT_EQ(lastmesg(), "--- more ---");
    EXPECT_EQ(terminal.row(23), padded("--- more ---", ' '));
    EXPECT_EQ(terminal.row(0), padded("entry 1", ' '));
    EXPECT_EQ(terminal.row(21), padded("entry 22", ' '));
    EXPECT_EQ(read_key(), 'q');  // handed back as the next command key
}

TEST_F(DisplayTest, PopupWithoutPopwaitReadsNoKeys) {
    settings.popwait = 0;
    EXPECT_EQ(popup_buffer(listing_of(30)), TRUE);  // a read would throw: no keys are scripted
    EXPECT_EQ(terminal.row(0), padded("entry 23", ' '));
    EXPECT_EQ(terminal.row(8), padded(hyphens, ' '));
}

TEST_F(DisplayTest, ListInTheOtherWindowWithoutPopflag) {
    settings.popflag = 0;
    set_text("main text");
    Window* lower = add_lower_window();
    Buffer* other = find_buffer("other", TRUE, 0);
    --lower->buffer->window_count;
    lower->buffer = other;
    other->window_count = 1;
    Line* other_dot = other->header;
    lower->dot_line = lower->top_line = other_dot;
    lower->mark_line[3] = other_dot;
    update(FALSE);

    Buffer* bp = listing_of(3);
    EXPECT_EQ(show_list_buffer(bp), TRUE);
    EXPECT_EQ(lower->buffer, bp);
    EXPECT_EQ(bp->window_count, 1);
    EXPECT_EQ(other->window_count, 0);
    EXPECT_EQ(other->mark_line[3], other_dot);  // the detached buffer keeps the window's positions
    EXPECT_EQ(lower->top_line, bp->header->next);
    EXPECT_EQ(lower->mark_line[3], nullptr);
    EXPECT_TRUE(bp->modes & MODE_VIEW);
    EXPECT_EQ(current_window->buffer, current_buffer);

    update(FALSE);
    EXPECT_EQ(terminal.row(0), padded("main text", ' '));
    EXPECT_EQ(terminal.row(11), padded("entry 1", ' '));
    EXPECT_EQ(terminal.row(13), padded("entry 3", ' '));
    EXPECT_EQ(terminal.row(22), padded("---- Tarnel 4.00 (VIEW) -- [List] --", '-'));
}

TEST_F(DisplayTest, ListAlreadyShownStartsAtItsTop) {
    Buffer* bp = listing_of(40);
    Window* lower = add_lower_window();
    --lower->buffer->window_count;
    lower->buffer = bp;
    bp->window_count = 1;
    lower->top_line = lower->dot_line = bp->header->prev;
    lower->dot_offset = 2;
    update(FALSE);

    EXPECT_EQ(show_list_buffer(bp), TRUE);  // no pop-up although $popflag is on
    EXPECT_FALSE(terminal.keys_left());
    EXPECT_EQ(lower->top_line, bp->header->next);
    EXPECT_EQ(lower->dot_line, bp->header->next);
    EXPECT_EQ(lower->dot_offset, 0);
    update(FALSE);
    EXPECT_EQ(terminal.row(11), padded("entry 1", ' '));
}

TEST_F(DisplayTest, ListWithoutPopflagSplitsASingleWindow) {
    settings.popflag = 0;
    set_text("main text");
    update(FALSE);
    Buffer* bp = listing_of(2);
    EXPECT_EQ(show_list_buffer(bp), TRUE);
    ASSERT_NE(window_list->next, nullptr);
    Window* other = window_list == current_window ? window_list->next : window_list;
    EXPECT_EQ(other->buffer, bp);
    EXPECT_EQ(current_window->buffer, current_buffer);
    EXPECT_EQ(current_buffer->window_count, 1);
    update(FALSE);
    EXPECT_EQ(terminal.row(other->top_row), padded("entry 1", ' '));
    EXPECT_EQ(terminal.row(current_window->top_row), padded("main text", ' '));
}
