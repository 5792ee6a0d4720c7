#include "windows/screen.hpp"

#include "display/display_state.hpp"
#include "display/redisplay.hpp"
#include "display/screen_display.hpp"
#include "editor_fixture.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"
#include "utf8_text.hpp"
#include "windows/screen_commands.hpp"
#include "windows/window.hpp"
#include "windows/window_commands.hpp"

namespace {

class ScreenTest : public EditorTest {
protected:
    // The reply goes into the terminal input before the command starts, because the command reads
    // it while it runs. The "\r" ends the prompt. FALSE, 1 means that no numeric argument was
    // given.
    int answer(int (*command)(int, int), const std::string& reply) {
        terminal.push_text(reply + "\r");
        return command(FALSE, 1);
    }
    // Walks from current_screen, so the result is the whole list only while the current screen is
    // its head. Names are copied into strings and stay valid after a screen is renamed or deleted.
    static std::vector<std::string> screen_names() {
        std::vector<std::string> out;
        for (Screen* sp = current_screen; sp; sp = sp->next) out.push_back(sp->name);
        return out;
    }
};

TEST_F(ScreenTest, CycleScreensVisitsEveryScreen) {
    ASSERT_TRUE(create_screen("TWO", current_buffer));
    EXPECT_EQ(cycle_screens(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Switched to screen TWO]");
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"TWO", "MAIN"}));
    EXPECT_EQ(window_list, current_screen->first_window);
    // Both screens have a window on the same buffer, and windows of a screen that is not showing
    // still count.
    EXPECT_EQ(current_buffer->window_count, 2);
    EXPECT_EQ(cycle_screens(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Switched to screen MAIN]");
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"MAIN", "TWO"}));
}

TEST_F(ScreenTest, FindScreenCreatesAScreenAtTheCurrentDot) {
    set_text("one\ntwo\nthree");
    put_dot(2, 1);
    ASSERT_EQ(answer(find_screen_command, "EXTRA"), TRUE);
    EXPECT_STREQ(current_screen->name, "EXTRA");
    EXPECT_EQ(dot(), std::make_pair(2, 1));
    // FALSE looks the buffer up without creating it, so a match proves that the new screen shows
    // the existing buffer.
    EXPECT_EQ(current_window->buffer, find_buffer("main", FALSE, 0));
    // MAIN already exists, so this switches to it and brings it back to the front instead of
    // adding a third entry.
    ASSERT_EQ(answer(find_screen_command, "MAIN"), TRUE);
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"MAIN", "EXTRA"}));
}

TEST_F(ScreenTest, FindScreenTakesTheDotOfTheCurrentWindowNotAnotherView) {
    set_text("one\ntwo\nthree");
    split_current_window(FALSE, 1);
    next_window(FALSE, 1);  // the lower view of the same buffer
    // Moves the dot of the lower window, the current one. The new screen must start from this
    // position and not from the other window on the buffer.
    put_dot(3, 2);
    ASSERT_EQ(answer(find_screen_command, "EXTRA"), TRUE);
    EXPECT_EQ(dot(), std::make_pair(3, 2));
}

TEST_F(ScreenTest, FindScreenFailsWhenTheScreenCannotBeMade) {
    // Makes the next heap request fail. It is set back to 0 before the checks, which then confirm
    // that neither a screen nor an extra window count was left behind.
    editor.text.failing_heap_requests = 1;
    EXPECT_EQ(answer(find_screen_command, "EXTRA"), FALSE);
    editor.text.failing_heap_requests = 0;
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"MAIN"}));
    EXPECT_EQ(current_buffer->window_count, 1);
}

TEST_F(ScreenTest, RenameAndDeleteAreRefusedWhereTheyMustBe) {
    // The name check includes the current screen itself, so renaming MAIN to MAIN is refused as
    // well.
    EXPECT_EQ(answer(rename_screen, "MAIN"), FALSE);
    EXPECT_EQ(lastmesg(), "[Screen name already in use]");
    EXPECT_EQ(answer(rename_screen, "FIRST"), TRUE);
    EXPECT_STREQ(current_screen->name, "FIRST");
    EXPECT_EQ(answer(delete_screen, "NONE"), FALSE);
    EXPECT_EQ(lastmesg(), "[No such screen]");
    EXPECT_EQ(answer(delete_screen, "FIRST"), FALSE);
    EXPECT_EQ(lastmesg(), "%Can't delete current screen");
}

TEST_F(ScreenTest, DeletingAScreenSavesTheOnlyViewOfABuffer) {
    Buffer* other = find_buffer("other", TRUE, 0);
    append_line(other, "some text");
    // The window of TWO is the single view of "other". When it goes, the count drops to 0 and the
    // dot and first column must move into the buffer, or the position would be lost.
    Screen* sp = create_screen("TWO", other);
    Window* wp = sp->first_window;
    wp->dot_line = other->header->next;
    wp->dot_offset = 2;
    wp->first_column = 4;
    ASSERT_EQ(answer(delete_screen, "TWO"), TRUE);
    EXPECT_EQ(other->window_count, 0);
    EXPECT_EQ(other->dot_line, other->header->next);
    EXPECT_EQ(other->dot_offset, 2);
    EXPECT_EQ(other->first_column, 4);
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"MAIN"}));
}

TEST_F(ScreenTest, ListingCutsLongNamesAndWrapsBufferNames) {
    settings.popflag = 0;  // shown in a window, so the listing stays readable
    ASSERT_TRUE(create_screen("A-VERY-LONG-SCREEN-NAME", current_buffer));
    split_current_window(FALSE, 1);
    // The name field is 15 columns wide: the long name is cut to "A-VERY-LONG-SCR" and the buffer
    // name follows without a space. "main" is listed once per window, hence twice for the split
    // screen.
    ASSERT_EQ(list_screens(FALSE, 1), TRUE);
    Buffer* listing = find_buffer("[Screens]", FALSE, 0);
    ASSERT_TRUE(listing);
    EXPECT_EQ(buffer_text(listing),
              "Screen         Buffers\n"
              "------         -------\n"
              "MAIN           main main\n"
              "A-VERY-LONG-SCRmain");
}

}  // namespace

namespace {

// The name column is 15 columns: under UTF-8 a name is cut at a character,
// as 8-bit text is cut at a byte.
TEST_F(ScreenTest, ListingCutsALongNameAtACharacterUnderUtf8) {
    settings.popflag = 0;
    ASSERT_TRUE(create_screen("\xc3\x89" "CRAN-TR\xc3\x88S-LONG-NOM", current_buffer));
    auto last_line = [] {
        EXPECT_EQ(list_screens(FALSE, 1), TRUE);
        std::string text = buffer_text(find_buffer("[Screens]", FALSE, 0));
        return text.substr(text.rfind('\n') + 1);
    };
    EXPECT_EQ(last_line(), "\xc3\x89" "CRAN-TR\xc3\x88S-LOmain");
    Utf8Text utf8;
    ASSERT_TRUE(utf8.ok);
    EXPECT_EQ(last_line(), "\xc3\x89" "CRAN-TR\xc3\x88S-LONGmain");
}

TEST_F(ScreenTest, ListingStartsANewIndentedLineWhenNamesPassColumn78) {
    settings.popflag = 0;
    const std::string name(30, 'b');
    split_current_window(FALSE, 1);
    split_current_window(FALSE, 1);
    int i = 0;
    for (Window* wp = window_list; wp; wp = wp->next) {
        Buffer* bp = find_buffer((name + std::to_string(i++)).c_str(), TRUE, 0);
        // Changing the buffer by hand takes three steps: release the old one, set the pointer,
        // raise the new count. Leaving one out would put window_count out of step with the
        // windows.
        release_window_buffer(wp);
        wp->buffer = bp;
        ++bp->window_count;
    }
    ASSERT_EQ(list_screens(FALSE, 1), TRUE);
    // 15 + 31 + 1 + 31 = 78 fits; the third name would pass 78 and wraps.
    EXPECT_EQ(buffer_text(find_buffer("[Screens]", FALSE, 0)),
              "Screen         Buffers\n"
              "------         -------\n"
              "MAIN           " + name + "0 " + name + "1\n"
              "               " + name + "2");
}

}  // namespace

namespace {

TEST_F(ScreenTest, RedrawingAllScreensLeavesTheCurrentScreenWhole) {
    // The probe reports no waiting input, so the display code sees no typeahead during the
    // updates.
    editor.display.typeahead_probe = [] { return 0; };
    init_virtual_screen();
    set_text("one\ntwo\nthree");
    ASSERT_TRUE(create_screen("TWO", current_buffer));
    update(TRUE);
    redraw_all_screens();  // the terminal is cleared; the rows both screens share must come back
    EXPECT_EQ(terminal.row(0).substr(0, 3), "one");
    EXPECT_EQ(terminal.row(2).substr(0, 5), "three");
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"MAIN", "TWO"}));
}

}  // namespace
