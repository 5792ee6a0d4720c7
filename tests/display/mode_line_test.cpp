/*
 * Draws mode lines through update and compares them, column by column, with whole expected rows of
 * the fake terminal. Each table case starts from a fresh editor, changes buffer, window or
 * settings fields directly, then sets window flags so that update rebuilds the line. The reverse
 * mask is checked beside the text, because the fill characters depend on whether the terminal can
 * reverse and on which window is current.
 */
#include <cstring>
#include <functional>
#include <string>

#include "display_fixture.hpp"

TEST_F(DisplayTest, ModeLineOfTheCurrentWindow) {
    // The lead-in is four fill characters, some of them replaced by marks: * for a changed buffer,
    // # and <> for the truncated and narrowed one. In the last case 37 characters precede the file
    // name, so 42 of its 70 letters fit before the $ in column 79.
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string expected;
    } cases[] = {
        {"changed buffer in WRAP mode", [] { current_buffer->flags |= BUFFER_CHANGED; current_buffer->modes = MODE_WRAP; },
         padded("=*== Tarnel 4.00 (WRAP) == main ==", '=')},
        {"narrowed, truncated, unchanged",
         [] { current_buffer->flags |= BUFFER_NARROWED | BUFFER_TRUNCATED; },
         padded("#=<> Tarnel 4.00 () == main ==", '=')},
        {"several modes in table order",
         [] { current_buffer->modes = MODE_ABBREV | MODE_WRAP | MODE_CMODE | MODE_VIEW; },
         padded("==== Tarnel 4.00 (WRAP CMODE VIEW ABBREV) == main ==", '=')},
        {"file name", [] { std::strcpy(current_buffer->file_name, "notes.txt"); },
         padded("==== Tarnel 4.00 () == main == File: notes.txt ", '=')},
        {"undo count", [] { settings.dispundo = 1; current_buffer->undo_count = 12; },
         padded("==== Tarnel 4.00 {12} () == main ==", '=')},
        {"position", [] { settings.posflag = 1; put_dot(2, 3); },
         padded("==== Tarnel 4.00 L:2 C:3 () == main ==", '=')},
        {"scrolled sideways by 8", [] { current_window->first_column = 8; put_dot(2, 9); },
         padded("==== Tarnel 4.00 [<8]() == main ==", '=')},
        {"control character in the name is shown in caret form", [] { std::strcpy(current_buffer->name, "a\x01"); },
         // The count grows by one per character handed over, so the caret form
         // pushes the last fill past the width and the last column shows "$".
         padded("==== Tarnel 4.00 () == a^A ==", '=', 79) + "$"},
        {"text beyond the width", [] { std::strcpy(current_buffer->file_name, std::string(70, 'f').c_str()); },
         ("==== Tarnel 4.00 () == main == File: " + std::string(70, 'f')).substr(0, 79) + "$"},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh editor for each case
        // The second line gives the dot a place at column 3 or 9; with first_column 8, column 9 is
        // still in view.
        set_text("first\nsecond line");
        c.setup();
        // The setups write fields without telling the redisplay, so the flags have to ask for the
        // new mode line.
        current_window->flags |= WINDOW_MODE | WINDOW_HARD;
        update(FALSE);
        EXPECT_EQ(terminal.row(22), c.expected) << c.what;
        EXPECT_EQ(terminal.reverse_mask(22), std::string(80, '#')) << c.what;
    }
}

TEST_F(DisplayTest, ModeLinesOfTwoWindowsWithAndWithoutReverseVideo) {
    struct Case {
        bool reverse_video;
        std::string lower;
    } cases[] = {
        {false, padded("-*-- Tarnel 4.00 (WRAP) -- main --", '-')},
        {true, padded(" *   Tarnel 4.00 (WRAP)    main   ", ' ')},
    };
    for (const Case& c : cases) {
        SetUp();
        // Without reverse video the lower window is told apart by its - fill, with it by blanks;
        // the current window keeps = in both cases.
        terminal.has_reverse_video = c.reverse_video;
        settings.posflag = 1;
        current_buffer->flags |= BUFFER_CHANGED;
        current_buffer->modes = MODE_WRAP;
        add_lower_window();
        update(FALSE);
        // Only the current window shows the position.
        EXPECT_EQ(terminal.row(10), padded("=*== Tarnel 4.00 L:1 C:0 (WRAP) == main ==", '=')) << c.reverse_video;
        EXPECT_EQ(terminal.row(22), c.lower) << c.reverse_video;
        EXPECT_EQ(terminal.reverse_mask(22), std::string(80, '#')) << c.reverse_video;
        // Row 21 is the lower window's last text row, so the reversal must not reach it.
        EXPECT_EQ(terminal.reverse_mask(21), std::string(80, ' ')) << c.reverse_video;
    }
}

TEST_F(DisplayTest, WithoutModeLinesTheRowShowsText) {
    settings.modeflag = 0;
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i > 1 ? "\n" : "") + std::to_string(i);
    set_text(text);
    update(FALSE);
    EXPECT_EQ(terminal.row(22), padded("23", ' '));
    EXPECT_EQ(terminal.reverse_mask(22), std::string(80, ' '));
}

TEST_F(DisplayTest, OnlyTheBottomWindowShowsTheClock) {
    settings.timeflag = 1;
    add_lower_window();
    update(FALSE);
    // Read back after the update, because the time differs from run to run.
    std::string clock = editor.display.mode_line_time;
    ASSERT_EQ(clock.size(), 5u);
    EXPECT_EQ(clock[2], ':');
    EXPECT_EQ(terminal.row(22), padded("---- Tarnel 4.00 [" + clock + "] () -- main --", '-'));
    EXPECT_EQ(terminal.row(10), padded("==== Tarnel 4.00 () == main ==", '='));
}
