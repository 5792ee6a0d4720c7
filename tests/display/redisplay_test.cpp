/*
 * Checks the redisplay by running it against a fake terminal that keeps its cells, reverse video,
 * cursor and a count of bytes sent. A test typically sets text, dot or window fields, raises the
 * window flags that ask for redrawing, calls update, and then reads the terminal back. update
 * works from the window flags and screen_garbled and sends only what differs from what was last
 * sent, so a test that changes text or fields directly must raise the matching flag itself. Byte
 * counts are taken by setting bytes_sent to zero after a first full drawing. On the 24-row
 * terminal, rows 0-21 hold text, row 22 the mode line and row 23 the message line.
 */
#include <cstring>
#include <string>

#include "base/message_line.hpp"
#include "display/redisplay_commands.hpp"
#include "display/virtual_screen.hpp"
#include "display_fixture.hpp"
#include "emergency_fixture.hpp"
#include "terminal/hangup.hpp"
#include "text/line.hpp"
#include "utf8_text.hpp"
#include "windows/window.hpp"

namespace {

// A line whose characters tell their offset: a b c ... z a b ...
std::string lettered(int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// No newline follows the last line, so the text has exactly count lines. Line n reads "line n",
// which lets a row's text tell which line was drawn there.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += '\n';
        text += "line " + std::to_string(i);
    }
    return text;
}

// The text is taken by its length in used, not up to a terminating zero byte.
std::string line_text(const Line* lp) { return std::string(lp->text(), lp->used); }

// Byte count the fake terminal charges for a cursor motion.
int move_cost(int row, int column) {
    // Four fixed bytes plus the decimal digits of the one-based row and column: (0, 0) costs 4 + 1
    // + 1 = 6 and (0, 10) costs 4 + 1 + 2 = 7.
    return 4 + static_cast<int>(std::to_string(row + 1).size() + std::to_string(column + 1).size());
}

// Kept outside the probe so that a test can set it back to zero just before installing the probe.
int probe_calls = 0;
// Calls one to three report no key; the fourth and later ones report a key waiting.
int keys_after_three_probes() { return ++probe_calls > 3; }

}  // namespace

TEST_F(DisplayTest, FirstScreenOfAnEmptyEditorAndTheFirstTypedCharacter) {
    update(FALSE);
    for (int r = 0; r < 22; ++r) EXPECT_EQ(terminal.row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == main ==", '='));
    EXPECT_EQ(terminal.reverse_mask(22), std::string(80, '#'));
    EXPECT_EQ(terminal.reverse_mask(21), std::string(80, ' '));
    EXPECT_EQ(terminal.cursor_row(), 0);
    EXPECT_EQ(terminal.cursor_column(), 0);

    // The insertion also marks the buffer changed, so the mode line gains its "*" along with the
    // new character in row 0.
    linsert(1, 'a');
    update(FALSE);
    EXPECT_EQ(terminal.row(0), padded("a", ' '));
    EXPECT_EQ(terminal.row(22), padded("=*== Tarnel 4.00 () == main ==", '='));
    EXPECT_EQ(terminal.cursor_column(), 1);
}

TEST_F(DisplayTest, LongLineShowsDollarAndOnlyTheDotLineShiftsWithoutHscroll) {
    settings.hscroll = 0;
    const std::string text = lettered(200);
    set_text(text + "\n" + text);
    update(FALSE);
    const std::string normal = text.substr(0, 79) + "$";
    EXPECT_EQ(terminal.row(0), normal);
    EXPECT_EQ(terminal.row(1), normal);

    move_to(1, 78);  // the last-but-one column is not reached yet
    update(FALSE);
    EXPECT_EQ(terminal.row(0), normal);
    EXPECT_EQ(terminal.cursor_column(), 78);

    struct Case {
        // The first line column shown. Offsets 79 and 85 share the bound 73, so the line does not
        // shift again for every step; the cursor then stands at 79 - 73 = 6 and 85 - 73 = 12.
        // Offset 150 moves the bound on by 64 to 137, which puts the cursor at 13.
        int offset, left_bound;
    } cases[] = {{79, 73}, {85, 73}, {150, 137}};
    for (const Case& c : cases) {
        move_to(1, c.offset);
        update(FALSE);
        std::string shifted = padded(text.substr(c.left_bound, 80), ' ');
        // The "$" replaces the first visible character; it is not put in front of it, so the
        // cursor column stays offset minus left_bound.
        shifted[0] = '$';
        // From bound 73, 127 characters remain and the right edge needs its "$" too. From 137 only
        // 63 remain, so the end of the line is visible and blanks follow.
        if (200 - c.left_bound > 80) shifted[79] = '$';
        EXPECT_EQ(terminal.row(0), shifted) << c.offset;
        EXPECT_EQ(terminal.row(1), normal) << c.offset;
        EXPECT_EQ(terminal.cursor_column(), c.offset - c.left_bound) << c.offset;
        // The shift belongs to the one line; the window's own scroll column must not move in this
        // mode.
        EXPECT_EQ(current_window->first_column, 0);
    }

    move_to(1, 10);
    update(FALSE);
    EXPECT_EQ(terminal.row(0), normal);
    EXPECT_EQ(terminal.cursor_column(), 10);
}

TEST_F(DisplayTest, HscrollMovesTheWholeWindowBothWays) {
    const std::string text = lettered(100);
    set_text(text + "\n" + text);
    update(FALSE);

    // Column 79 is where the "$" of a long line stands, so the dot may not rest there. The window
    // scrolls by one and the cursor lands at 79 - 1 = 78; both lines move, and the mode line
    // reports the scroll as [<1].
    move_to(1, 79);
    update(FALSE);
    EXPECT_EQ(current_window->first_column, 1);
    EXPECT_EQ(terminal.row(0), text.substr(1, 79) + "$");
    EXPECT_EQ(terminal.row(1), text.substr(1, 79) + "$");
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 [<1]() == main ==", '='));
    EXPECT_EQ(terminal.cursor_column(), 78);

    move_to(1, 0);
    update(FALSE);
    EXPECT_EQ(current_window->first_column, 0);
    EXPECT_EQ(terminal.row(0), text.substr(0, 79) + "$");
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == main ==", '='));
    EXPECT_EQ(terminal.cursor_column(), 0);

    // Scrolling now goes in steps of 8: one step is enough for offset 85, since 85 - 8 = 77 lies
    // left of the "$" column. Going back to offset 5 returns the window to column 0.
    settings.hjump = 8;
    move_to(2, 85);
    update(FALSE);
    EXPECT_EQ(current_window->first_column, 8);
    EXPECT_EQ(terminal.row(1), text.substr(8, 79) + "$");
    EXPECT_EQ(terminal.cursor_column(), 77);
    move_to(2, 5);
    update(FALSE);
    EXPECT_EQ(current_window->first_column, 0);
    EXPECT_EQ(terminal.cursor_column(), 5);
}

TEST_F(DisplayTest, ReframeRowChoosesTheDotRow) {
    set_text(numbered_lines(100));
    current_window->rows = 21;
    struct Case {
        int reframe_row, dot_line, expected_row;
    } cases[] = {{1, 50, 0}, {-1, 50, 20}, {0, 50, 10}, {3, 50, 2}, {99, 50, 20}, {-99, 50, 0}, {0, 3, 2}};
    for (const Case& c : cases) {
        put_dot(c.dot_line, 0);
        current_window->flags |= WINDOW_FORCE;
        current_window->reframe_row = c.reframe_row;
        update(FALSE);
        EXPECT_EQ(terminal.cursor_row(), c.expected_row) << c.reframe_row;
        EXPECT_EQ(terminal.row(c.expected_row), padded("line " + std::to_string(c.dot_line), ' '));
        EXPECT_EQ(line_text(current_window->top_line), "line " + std::to_string(c.dot_line - c.expected_row));
        // The request is used once: both the row and the flags are cleared, so a later update does
        // not reframe again.
        EXPECT_EQ(current_window->reframe_row, 0);
        EXPECT_EQ(current_window->flags, 0);
    }
}

TEST_F(DisplayTest, SmoothScrollingBringsTheDotInAtTheEdge) {
    set_text(numbered_lines(100));
    update(FALSE);

    settings.sscroll = 1;
    move_to(23, 0);  // one line below the 22 rows
    update(FALSE);
    EXPECT_EQ(line_text(current_window->top_line), "line 2");
    EXPECT_EQ(terminal.cursor_row(), 21);
    EXPECT_EQ(terminal.row(21), padded("line 23", ' '));
    EXPECT_EQ(terminal.row(0), padded("line 2", ' '));

    move_to(1, 0);  // one line above the top
    update(FALSE);
    EXPECT_EQ(line_text(current_window->top_line), "line 1");
    EXPECT_EQ(terminal.cursor_row(), 0);

    settings.sscroll = 0;
    move_to(23, 0);
    update(FALSE);
    EXPECT_EQ(line_text(current_window->top_line), "line 12");
    EXPECT_EQ(terminal.cursor_row(), 11);
}

// The tab fills columns 3 to 7, so X stands at column 8 and the cursor after it at 9.
TEST_F(DisplayTest, TabStopsStayInLineColumnsUnderScrolling) {
    set_text("abc\tX");
    put_dot(1, 5);
    update(FALSE);
    EXPECT_EQ(terminal.row(0), padded("abc     X", ' '));
    EXPECT_EQ(terminal.cursor_column(), 9);

    // Tab stops count from the start of the line, not from the window's edge: X moves to 8 - 2 = 6
    // and the cursor to 7. Counted from the edge, X would stay at column 8. The scroll column is
    // set directly, so the flags for the rows and the mode line are raised by hand.
    current_window->first_column = 2;
    current_window->flags |= WINDOW_HARD | WINDOW_MODE;
    update(FALSE);
    EXPECT_EQ(terminal.row(0), padded("c     X", ' '));
    EXPECT_EQ(terminal.cursor_column(), 7);
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 [<2]() == main ==", '='));
}

// A high byte shown in escaped form is "^!" followed by the form of its low seven bits: 0x89 is
// 0x80 + 0x09 and gives "^!^I", 0xc1 is 0x80 + 'A' and gives "^!A". With disphigh 0, bytes from
// 0xa0 up go out as they are, while 0x80 to 0x9f keep the escaped form. With hardtab 0 a tab is
// shown as "^I".
TEST_F(DisplayTest, ControlAndHighCharactersAreShownInCaretForm) {
    struct Case {
        int disphigh, hardtab;
        std::string text, shown;
    } cases[] = {
        {1, 8, "\x89", "^!^I"},         {1, 8, "\x81", "^!^A"},         {1, 8, "\xc1", "^!A"},
        {0, 8, "a\x01\x7f" "b", "a^A^?b"}, {0, 8, "\xe9", "\xe9"},         {1, 0, "\t.", "^I."},
        // The terminal's 8-bit controls (CSI, OSC, ...) never reach it, whatever $disphigh says.
        {0, 8, "\x9b" "2J", "^!^[2J"},     {0, 8, "\x80\x9f\xa0", "^!^@^!^_\xa0"},
    };
    for (const Case& c : cases) {
        settings.disphigh = c.disphigh;
        settings.hardtab = c.hardtab;
        set_text(c.text);
        // With the dot behind the last character, the cursor column must equal the width of the
        // shown form. This catches a cursor computed by other rules than the text.
        put_dot(1, static_cast<int>(c.text.size()));
        current_window->flags |= WINDOW_HARD;
        update(FALSE);
        EXPECT_EQ(terminal.row(0), padded(c.shown, ' ')) << c.shown;
        EXPECT_EQ(terminal.cursor_column(), static_cast<int>(c.shown.size())) << c.shown;
    }
}

TEST_F(DisplayTest, RegionBetweenTheHighlightMarksIsReversed) {
    set_text("first line\nsecond\nthird line\nfourth");
    Window* wp = current_window;
    wp->mark_line[10] = line(3);  // the later mark first: the pair is put in order
    wp->mark_offset[10] = 4;
    wp->mark_line[11] = line(1);
    wp->mark_offset[11] = 2;
    update(FALSE);
    // The start offset is included and the end offset is not: columns 2 to 9 of the ten-character
    // first line, then columns 0 to 3 of the third. The line between is reversed only as far as
    // its text goes, not to the screen edge.
    EXPECT_EQ(terminal.reverse_mask(0), padded("  ########", ' '));
    EXPECT_EQ(terminal.reverse_mask(1), padded("######", ' '));
    EXPECT_EQ(terminal.reverse_mask(2), padded("####", ' '));
    EXPECT_EQ(terminal.reverse_mask(3), std::string(80, ' '));
    EXPECT_EQ(terminal.row(2), padded("third line", ' '));

    // One missing mark is enough to turn the highlight off, although mark 11 is still set.
    wp->mark_line[10] = nullptr;
    update(FALSE);  // the last highlighting asked for a full redraw, which clears it
    for (int r = 0; r < 4; ++r) EXPECT_EQ(terminal.reverse_mask(r), std::string(80, ' ')) << r;
}

TEST_F(DisplayTest, HighlightedBlanksAtTheEndOfALineAreSentNotErased) {
    set_text("ab          \nx");
    update(FALSE);
    // One character changes left of a highlight that covers only trailing blanks.
    line(1)->text()[1] = 'Z';
    // The text was changed behind the editor's back, so the flag an edit would raise is raised
    // here.
    current_window->flags |= WINDOW_EDIT;
    current_window->mark_line[10] = current_window->mark_line[11] = line(1);
    current_window->mark_offset[10] = 5;
    current_window->mark_offset[11] = 12;
    update(FALSE);
    EXPECT_EQ(terminal.row(0), padded("aZ", ' '));
    // The marks cover offsets 5 to 11, seven blanks. Erasing to the end of the line would leave
    // them in normal video, so they have to be written as characters.
    EXPECT_EQ(terminal.reverse_mask(0), padded("     #######", ' '));
}

TEST_F(DisplayTest, OnlyTheDifferingMiddleIsSentAndTrailingBlanksAreErased) {
    const std::string text = lettered(26);
    struct Case {
        const char* what;
        int changed_column;  // first column that differs
        int used;            // the line's new length
        // The motion to the first difference, the output there, and the motion back to the dot.
        // The replacement costs 7 + 1 + 6 = 14. Sixteen blanks are replaced by a three-byte erase
        // to the end of the line, 7 + 3 + 6 = 16. Two blanks are cheaper than that erase and are
        // written out, 7 + 2 + 6 = 15.
        int expected_bytes;
    } cases[] = {
        {"one character replaced", 10, 26, move_cost(0, 10) + 1 + move_cost(0, 0)},
        {"16 trailing characters removed", 10, 10, move_cost(0, 10) + 3 + move_cost(0, 0)},
        {"2 trailing characters removed", 24, 24, move_cost(0, 24) + 2 + move_cost(0, 0)},
    };
    for (const Case& c : cases) {
        set_text(text);
        current_window->flags |= WINDOW_HARD;
        update(FALSE);
        // The full drawing is not counted; from here on the counter holds only what the change
        // costs.
        terminal.bytes_sent = 0;
        Line* lp = line(1);
        // Shortening used cuts off the tail without touching the characters, so the row differs
        // only in what must become blank.
        lp->used = c.used;
        if (c.used == 26) lp->text()[c.changed_column] = 'Z';
        current_window->flags |= WINDOW_EDIT;
        update(FALSE);
        std::string expected = text.substr(0, c.used);
        if (c.used == 26) expected[c.changed_column] = 'Z';
        EXPECT_EQ(terminal.row(0), padded(expected, ' ')) << c.what;
        EXPECT_EQ(terminal.bytes_sent, c.expected_bytes) << c.what;
    }
}

TEST_F(DisplayTest, TypingTwentyCharactersOnAFullScreenSendsLittle) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i > 1 ? "\n" : "") + ("line " + std::to_string(i) + " ") + lettered(50);
    set_text(text);
    put_dot(5, line(5)->used);
    update(FALSE);
    terminal.bytes_sent = 0;
    for (int i = 0; i < 20; ++i) {
        linsert(1, 'x');
        update(FALSE);
    }
    EXPECT_EQ(terminal.row(4), padded("line 5 " + lettered(50) + std::string(20, 'x'), ' '));
    EXPECT_EQ(terminal.row(22), padded("=*== Tarnel 4.00 () == main ==", '='));
    // A motion, the character and a motion back cost at most 7 + 1 + 7 = 15 bytes, or 300 for
    // twenty keys, which leaves room for the "*" in the mode line. Sending the 57 or more
    // characters of the row again for each key would take over 1100.
    EXPECT_LE(terminal.bytes_sent, 400);
}

TEST_F(DisplayTest, CursorPositionIsSharedWithTheMessageLine) {
    set_text("hello");
    put_dot(1, 3);
    update(FALSE);
    EXPECT_EQ(editor.message.cursor_row, 0);
    EXPECT_EQ(editor.message.cursor_column, 3);
    message_write("note");
    EXPECT_EQ(terminal.cursor_row(), 23);
    // The message moved the cursor to row 23. update must learn that from the shared position; if
    // it still believed the cursor to be at (0, 3), it would skip the motion.
    update(FALSE);
    EXPECT_EQ(terminal.cursor_row(), 0);
    EXPECT_EQ(terminal.cursor_column(), 3);
}

// The probe reports a waiting key throughout. The unforced update must then send nothing and keep
// both the window flags and screen_garbled, or the redraw would be lost; the forced one draws
// regardless.
TEST_F(DisplayTest, UpdateWithoutForceGivesWayToTypedAheadKeys) {
    editor.display.typeahead_probe = [] { return 1; };
    screen_garbled = 1;
    terminal.bytes_sent = 0;
    update(FALSE);
    EXPECT_EQ(terminal.bytes_sent, 0);
    EXPECT_NE(current_window->flags, 0);  // left for the next update
    EXPECT_EQ(screen_garbled, 1);

    update(TRUE);
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == main ==", '='));
    EXPECT_EQ(current_window->flags, 0);
}

TEST_F(DisplayTest, GarbledScreenIsClearedUnlessGflagsSaysNot) {
    set_text("text");
    update(FALSE);
    terminal.bytes_sent = 0;
    // This bit suppresses the clearing. The garbled mark is still taken back, and as no row
    // differs from what was sent, not a byte goes out.
    settings.gflags |= 0x02;
    screen_garbled = 1;
    update(FALSE);
    EXPECT_EQ(screen_garbled, 0);
    EXPECT_EQ(terminal.bytes_sent, 0);

    settings.gflags &= ~0x02;
    screen_garbled = 1;
    update(FALSE);
    EXPECT_EQ(screen_garbled, 0);
    EXPECT_GT(terminal.bytes_sent, 7);  // the clear, then the rows again
    EXPECT_EQ(terminal.row(0), padded("text", ' '));
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == main ==", '='));
}

TEST_F(DisplayTest, ResizeRebuildsTheImagesForTheNewSize) {
    update(FALSE);
    terminal.set_size(30, 100);
    resize_virtual_screen(30, 100);
    // One of the 30 rows is the message line, so rows counts 29.
    EXPECT_EQ(terminal.rows, 29);
    EXPECT_EQ(terminal.max_rows, 29);
    EXPECT_EQ(terminal.columns, 100);
    // The window gets its new height by hand: 28 text rows, 0 to 27, leave row 28 to the mode line
    // and row 29 to the message line.
    current_window->rows = 28;
    current_window->flags |= WINDOW_HARD | WINDOW_MODE;
    update(FALSE);
    EXPECT_EQ(terminal.row(28), padded("==== Tarnel 4.00 () == main ==", '=', 100));
    EXPECT_EQ(terminal.reverse_mask(28), std::string(100, '#'));
}

TEST_F(DisplayTest, ImageAllocationFailureRequestsExitAndDrawsNothing) {
    release_screen_images();
    // Makes the next heap request fail. The images were released first, so that request comes from
    // init_virtual_screen.
    editor.text.failing_heap_requests = 1;
    init_virtual_screen();
    EXPECT_EQ(editor.command.exit_pending, 1);
    EXPECT_EQ(editor.command.exit_status, 1);
    EXPECT_EQ(editor.display.virtual_rows, nullptr);
    terminal.bytes_sent = 0;
    // Even a forced update must cope with virtual_rows being null: it reports TRUE and sends
    // nothing.
    EXPECT_EQ(update(TRUE), TRUE);
    EXPECT_EQ(terminal.bytes_sent, 0);
}

using ResizeFailureTest = EmergencyFileTest;

TEST_F(ResizeFailureTest, ImageAllocationFailureOnAResizeEndsWithTheEmergencySave) {
    changed_buffer("unsaved", "resized.txt");
    editor.text.failing_heap_requests = 1;
    // EXPECT_EXIT runs the call in a child process, so its exit does not end the test run. What
    // the child did in memory is not seen here; only the saved file on disk can be checked
    // afterwards.
    EXPECT_EXIT(resize_virtual_screen(30, 100), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "");
    EXPECT_EQ(contents(directory_ / "resized.txt.save"), "unsaved\n");
}

TEST_F(DisplayTest, AGarbledScreenIsRedrawnFromTheWindowsModeLinesIncluded) {
    ASSERT_EQ(split_window(FALSE, 1), TRUE);
    update(FALSE);
    // Rebuilt images (as after a suspension) hold nothing of the windows.
    resize_virtual_screen(24, 80);
    // With no window asking for anything, screen_garbled alone has to bring back the text and both
    // mode lines.
    for (Window* wp = window_list; wp; wp = wp->next) wp->flags = 0;
    terminal.erase_eop();
    ASSERT_EQ(screen_garbled, 1);
    update(FALSE);
    EXPECT_EQ(terminal.row(10), padded("==== Tarnel 4.00 () == main ==", '='));  // the current window's
    EXPECT_EQ(terminal.row(22), padded("---- Tarnel 4.00 () -- main --", '-'));
}

TEST_F(DisplayTest, UpdateScreenCommandForcesTheUpdate) {
    editor.display.typeahead_probe = [] { return 1; };
    // The probe reports a waiting key, so an unforced update would leave the mode line undrawn.
    EXPECT_EQ(update_screen(FALSE, 1), TRUE);
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == main ==", '='));
}

TEST_F(DisplayTest, WriteColumnBeyondTheWidthMarksTheLastColumn) {
    // Three characters from column 78 take the write column to 81, one past the 80 columns for
    // "c". The write column keeps counting, but the row ends in "$" at column 79 in place of "b".
    virtual_move(0, 78);
    virtual_put_char('a');
    virtual_put_char('b');
    virtual_put_char('c');
    EXPECT_EQ(editor.display.write_column, 81);
    EXPECT_EQ(std::string(editor.display.virtual_rows[0]->text() + 77, 3), " a$");
    // Character 1 is shown as "^A". Its caret would fall at column -1 and must be dropped without
    // writing in front of the row.
    virtual_move(0, -1);
    virtual_put_char(1);  // the caret falls left of the screen, the letter lands in column 0
    EXPECT_EQ(editor.display.virtual_rows[0]->text()[0], 'A');
}

TEST_F(DisplayTest, CloseLeavesTheCursorAtTheStartOfAnEmptyMessageLine) {
    update(FALSE);
    message_write("bye");
    close_virtual_screen();
    EXPECT_EQ(terminal.row(23), std::string(80, ' '));
    EXPECT_EQ(terminal.cursor_row(), 23);
    EXPECT_EQ(terminal.cursor_column(), 0);
    // The images are gone and the pointer is null, the same state in which update draws nothing.
    EXPECT_EQ(editor.display.virtual_rows, nullptr);
}

TEST_F(DisplayTest, AdoptScreenSizeCopiesTheSavedSizeAndAsksForARedraw) {
    update(FALSE);
    current_screen->rows = 20;
    current_screen->columns = 60;
    adopt_screen_size();
    EXPECT_EQ(terminal.rows, 20);
    EXPECT_EQ(terminal.columns, 60);
    EXPECT_EQ(screen_garbled, 1);
    // Cleared so that the second call would show if it asked for a redraw again.
    screen_garbled = 0;
    adopt_screen_size();  // already the same: nothing to redraw
    EXPECT_EQ(screen_garbled, 0);
}

// The fourth probe reports a key. The first is made on entry, the second before row 0 and the
// third before row 1, so rows 0 and 1 go out and the update stops before row 2.
TEST_F(DisplayTest, KeysArrivingMidwayLeaveTheRestOfTheRowsForLater) {
    set_text(numbered_lines(30));
    update(FALSE);
    // The lines form a ring closed by the header, which is where the walk ends. Changing each
    // first letter makes every text row differ, so an old "l" shows which rows were not sent.
    for (Line* lp = line(1); lp != current_buffer->header; lp = lp->next) lp->text()[0] = 'L';
    current_window->flags |= WINDOW_HARD;
    probe_calls = 0;
    editor.display.typeahead_probe = keys_after_three_probes;
    update(FALSE);  // one probe on entry, then one before each row
    EXPECT_EQ(terminal.row(0), padded("Line 1", ' '));
    EXPECT_EQ(terminal.row(1), padded("Line 2", ' '));
    EXPECT_EQ(terminal.row(2), padded("line 3", ' '));
    EXPECT_EQ(terminal.row(21), padded("line 22", ' '));

    editor.display.typeahead_probe = [] { return 0; };
    update(FALSE);  // the rows left over are still marked and go out now
    EXPECT_EQ(terminal.row(2), padded("Line 3", ' '));
    EXPECT_EQ(terminal.row(21), padded("Line 22", ' '));
}

namespace {
// Remembers the colours in force when each row last received a character.
struct ColourTerminal : FakeTerminal {
    // No colour has been set yet.
    int fg = -1, bg = -1;
    // One entry for each of the 24 rows, which matches the size fixed by the constructor.
    int row_fg[24] = {}, row_bg[24] = {};
    ColourTerminal() : FakeTerminal(24, 80) {}
    void set_foreground(int c) override { fg = c; }
    void set_background(int c) override { bg = c; }
    void put_char(int c) override {
        // Noted before the base class handles the character, so the row is the one the character
        // is put in.
        row_fg[cursor_row()] = fg;
        row_bg[cursor_row()] = bg;
        FakeTerminal::put_char(c);
    }
};
}  // namespace

TEST_F(DisplayTest, RowsTakeTheirWindowsColoursAndTheModeLineKeepsItsOwn) {
    ColourTerminal colours;
    term = &colours;
    // The images are built again for the terminal that has just taken over.
    init_virtual_screen();
    set_text("abc");
    update(FALSE);
    EXPECT_EQ(colours.row_fg[0], 7);
    EXPECT_EQ(colours.row_bg[0], 0);

    current_window->fg_color = 3;
    current_window->bg_color = 4;
    // Changing the colour fields alone asks for nothing; WINDOW_COLOR makes the rows go out again
    // although their text is the same.
    current_window->flags |= WINDOW_COLOR | WINDOW_MODE;
    current_buffer->flags |= BUFFER_CHANGED;  // so that the mode line is sent again too
    colours.bytes_sent = 0;
    update(FALSE);
    EXPECT_GT(colours.bytes_sent, 0);  // same text, new colours: the rows are sent again
    EXPECT_EQ(colours.row(0), padded("abc", ' '));
    EXPECT_EQ(colours.row_fg[0], 3);
    EXPECT_EQ(colours.row_bg[0], 4);
    EXPECT_EQ(colours.row(22), padded("=*== Tarnel 4.00 () == main ==", '='));
    EXPECT_EQ(colours.row_fg[22], 7);  // the mode line is drawn in 7 on 0 whatever the window's colours
    EXPECT_EQ(colours.row_bg[22], 0);

    colours.bytes_sent = 0;
    // The whole window is laid out again, but text and colours match what was sent.
    current_window->flags |= WINDOW_HARD;
    update(FALSE);
    EXPECT_EQ(colours.bytes_sent, 0);  // nothing differs any more
    // The local terminal ends with this test, so the global pointer must go back to the fixture's
    // before that.
    term = &terminal;
}

namespace {

// Under UTF-8 a line is laid out by columns: wide characters take two, a
// combining mark joins its letter's cell (and is not drawn with no letter
// before it), bytes that are not UTF-8 take the escaped form; at the right
// edge a wide character is whole or replaced by the "$" of a long line.
TEST_F(DisplayTest, Utf8LinesAreLaidOutByColumns) {
    Utf8Text utf8;
    ASSERT_TRUE(utf8.ok);
    const std::string x78(78, 'x'), x79(79, 'x');
    // The columns add up per character: "héllo 日本" is 6 + 2 + 2 = 10. In the case with invalid
    // bytes, 0xff takes four columns, 0xe2 three and 0x9c four, which with "a" and "b" makes 13. A
    // wide character after 78 columns just fits; after 79 it gives way to "$". If more text
    // follows it, the "$" needs column 79, so the character goes entirely and column 78 is left
    // blank.
    struct Case {
        std::string text, shown;
        int columns;     // the columns shown holds
        int end_column;  // of the cursor at the line's end; -1: the dot stays at the start
    } cases[] = {
        {"h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac", "h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac", 10, 10},
        {"cafe\xcc\x81!", "cafe\xcc\x81!", 5, 5},
        {"\xcc\x81" "a", "a", 1, 1},
        {"a\xff" "b\xe2\x9c", "a^!^?b^!b^!^\\", 13, 13},
        {x78 + "\xe6\x97\xa5", x78 + "\xe6\x97\xa5", 80, -1},
        {x79 + "\xe6\x97\xa5", x79 + "$", 80, -1},
        {x78 + "\xe6\x97\xa5z", x78 + " $", 80, -1},
    };
    for (const Case& c : cases) {
        set_text(c.text);
        // The dot goes to the end only where the cursor is checked; at the end of the 80-column
        // lines it would make the window scroll.
        if (c.end_column >= 0) put_dot(1, static_cast<int>(c.text.size()));
        current_window->flags |= WINDOW_HARD;
        update(FALSE);
        // The shown text has more bytes than columns, so the blanks are counted from its columns
        // and not from its size.
        EXPECT_EQ(terminal.row(0), c.shown + std::string(static_cast<size_t>(80 - c.columns), ' ')) << c.text;
        if (c.end_column >= 0) {
            EXPECT_EQ(terminal.cursor_column(), c.end_column) << c.text;
        }
    }
    EXPECT_EQ(terminal.cell(0, 78), " ");

    // Scrolled sideways by one column, the visible half of 日 is a blank.
    set_text("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    put_dot(1, 9);
    current_window->first_column = 1;
    current_window->flags |= WINDOW_HARD;
    update(FALSE);
    // A blank and two wide characters take 5 columns but 7 bytes, hence a row of 80 + 2 bytes. The
    // cursor stands at 6 - 1 = 5.
    EXPECT_EQ(terminal.row(0), padded(" \xe6\x9c\xac\xe8\xaa\x9e", ' ', 80 + 2));
    EXPECT_EQ(terminal.cursor_column(), 5);
}

// The region's reverse video covers whole characters, also from a mark
// inside one, and the mode line's fill counts a name's columns.
TEST_F(DisplayTest, Utf8RegionHighlightAndModeLineFill) {
    Utf8Text utf8;
    ASSERT_TRUE(utf8.ok);
    set_text("ab\xe6\x97\xa5\xe6\x9c\xac" "cd");
    // 日 holds bytes 2 to 4, so offset 3 lies inside it. Both starts must reverse the same columns
    // 2 to 5, and the end offset 8 falls just behind 本.
    for (int start : {2, 3}) {
        current_window->mark_line[10] = line(1);
        current_window->mark_offset[10] = start;
        current_window->mark_line[11] = line(1);
        current_window->mark_offset[11] = 8;
        current_window->flags |= WINDOW_HARD;
        update(FALSE);
        EXPECT_EQ(terminal.reverse_mask(0), padded("  ####", ' ')) << start;
    }

    std::strcpy(current_buffer->name, "\xe6\x97\xa5\xc3\xa9");
    // The name was overwritten directly, so the mode line has to be asked for by hand.
    current_window->flags |= WINDOW_MODE;
    update(FALSE);
    // 日 takes two columns and é one: the fill reaches the edge, no further
    // (the row holds two bytes more than columns).
    EXPECT_EQ(terminal.row(22), padded("==== Tarnel 4.00 () == \xe6\x97\xa5\xc3\xa9 ==", '=', 80 + 2));
}

}  // namespace
