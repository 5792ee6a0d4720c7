#include "editing/char_line.hpp"

#include "display/redisplay.hpp"

#include "command/loop.hpp"
#include "editing/char_line_commands.hpp"
#include "editing/motion_commands.hpp"
#include "editing/word.hpp"
#include "editing/word_commands.hpp"
#include "editing_fixture.hpp"
#include "utf8_text.hpp"
#include "interaction/key_binding.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

using CharLineTest = EditingTest;

// Joins the characters of the current kill slot into a string. A killed line break shows up as
// '\r', not '\n', which is why expected values read like "abc\rth".
std::string killed() {
    std::string s;
    for_each_killed_char([&](int c) { s += static_cast<char>(c); });
    return s;
}

TEST_F(CharLineTest, BufferPositionReports) {
    set_text("");
    ASSERT_EQ(delete_chars(1, FALSE), TRUE);  // frees the only line: no lines at all
    ASSERT_EQ(current_buffer->header->next, current_buffer->header);
    EXPECT_EQ(buffer_position(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "Line 1/1 Col 0/0 Char 0/0 (0%) char = 0xD");
    set_text("ab\n\tc\nd");
    put_dot(2, 1);
    buffer_position(FALSE, 1);
    // A break counts as one character and the end of the buffer as one more line: three text lines
    // give 4, and 3 + 3 + 2 characters give 8. Before the dot stand "ab", its break and the tab,
    // so 4 of 8 is 50%, and the tab puts 'c' at column 8.
    EXPECT_EQ(lastmesg(), "Line 2/4 Col 8/9 Char 4/8 (50%) char = 0x63");
    current_window->dot_line = current_buffer->header;
    current_window->dot_offset = 0;
    buffer_position(FALSE, 1);
    EXPECT_EQ(lastmesg(), "Line 4/4 Col 0/0 Char 8/8 (100%) char = 0xD");
}

TEST_F(CharLineTest, TransposeCharacters) {
    set_text("ab\nxyz");
    put_dot(1, 2);
    // At the end of a line nothing stands to the right of the dot, so the two characters before it
    // change places and the dot stays.
    EXPECT_EQ(transpose_characters(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ba\nxyz");
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    put_dot(2, 1);
    EXPECT_EQ(transpose_characters(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ba\nyxz");
    put_dot(2, 0);
    // At offset 0 there is no character before the dot to swap, so the command fails and the text
    // stays.
    EXPECT_EQ(transpose_characters(FALSE, 1), FALSE);
    EXPECT_EQ(buffer_text(), "ba\nyxz");
    // Two REPC records, each undone separately.
    ASSERT_EQ(undo_one(), TRUE);
    // The two steps together take back just the second transposition, so the first line still
    // reads "ba".
    ASSERT_EQ(undo_one(), TRUE);
    EXPECT_EQ(buffer_text(), "ba\nxyz");
    current_buffer->modes |= MODE_VIEW;
    put_dot(1, 1);
    EXPECT_EQ(run_command(transpose_characters, FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
}

TEST_F(CharLineTest, HandleTabSetsSoftTabOrInserts) {
    set_text("x");
    put_dot(1, 1);
    // An explicit argument sets the soft tab width and inserts nothing. The call without one then
    // fills with spaces up to the next multiple of 4: three of them from column 1.
    EXPECT_EQ(handle_tab(TRUE, 4), TRUE);
    EXPECT_EQ(settings.softtab, 4);
    EXPECT_EQ(buffer_text(), "x");
    EXPECT_EQ(handle_tab(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "x   ");
    EXPECT_EQ(handle_tab(TRUE, -1), FALSE);
    // Zero turns soft tabs off again, so the next call inserts a real tab character.
    EXPECT_EQ(handle_tab(TRUE, 0), TRUE);
    EXPECT_EQ(handle_tab(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "x   \t");
}

TEST_F(CharLineTest, OpenLineAndNewlineCounts) {
    set_text("abcd");
    put_dot(1, 2);
    EXPECT_EQ(open_line(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "ab\n\ncd");
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    EXPECT_EQ(open_line(TRUE, -1), FALSE);
    EXPECT_EQ(newline(TRUE, -1), FALSE);
    EXPECT_EQ(newline(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "ab\n\n\n\ncd");
    EXPECT_EQ(dot(), std::make_pair(3, 0));
}

TEST_F(CharLineTest, NewlinePastFillColumnRunsWrapHook) {
    bind_hook(editor.command.wraphook, wrap_word);
    settings.fillcol = 10;
    current_buffer->modes |= MODE_WRAP;
    set_text("abcdef ghijk");
    put_dot(1, 12);
    // The line is 12 columns wide, past the fill column of 10, so the hook first breaks it at the
    // blank, which disappears. The newline asked for is then added after "ghijk".
    EXPECT_EQ(newline(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abcdef\nghijk\n");
    set_text("abc def");  // within the fill column: no wrap
    put_dot(1, 7);
    EXPECT_EQ(newline(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abc def\n");
}

TEST_F(CharLineTest, CModeNewline) {
    current_buffer->modes |= MODE_CMODE;
    set_text("\t{");
    put_dot(1, 2);
    // The new line takes over the tab of the line above and gets one more because that line ends
    // in '{'.
    EXPECT_EQ(newline(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "\t{\n\t\t");
    // Splitting mid-line adds no indentation, and blanks before dot go.
    set_text("  foo   bar");
    put_dot(1, 6);
    // The dot stands after the first of three blanks. That blank is deleted, and the two behind
    // the dot move down with "bar", which accounts for its whole indentation.
    EXPECT_EQ(newline(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "  foo\n  bar");
    // Indentation comes from the nearest non-empty line above.
    set_text("    x;\n");
    put_dot(2, 0);
    EXPECT_EQ(newline(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "    x;\n\n    ");
}

// A brace typed after nothing but blanks has them replaced by the indentation of the line that
// holds its '{', whether they were too many or too few. In the third row nine spaces shrink to
// two; in the second an empty line gains a tab.
TEST_F(CharLineTest, CModeCloseBraceAligns) {
    struct Case {
        const char* text;
        int line, offset;
        const char* expected;
    } cases[] = {
        {"{\n\tx;\n\t\t", 3, 2, "{\n\tx;\n}"},                 // '{' first in the buffer
        {"\tif (a) {\n\t\tx;\n", 3, 0, "\tif (a) {\n\t\tx;\n\t}"},  // too little indentation
        {"  {\n  x\n         ", 3, 9, "  {\n  x\n  }"},
        {"x;\n\t\t", 2, 2, "x;\n\t\t}"},                      // no match: inserted as it is
        {"{\nfoo ", 2, 4, "{\nfoo }"},                         // text before dot
    };
    for (const Case& c : cases) {
        set_text(c.text);
        put_dot(c.line, c.offset);
        // The status is TRUE for the rows without a match or with text before the dot as well: the
        // brace still goes in, just without realignment.
        EXPECT_EQ(cmode_close_brace(1, '}'), TRUE) << c.text;
        EXPECT_EQ(buffer_text(), c.expected) << c.text;
    }
}

TEST_F(CharLineTest, CModeHash) {
    set_text("\t  ");
    put_dot(1, 3);
    // Blanks before the dot are removed if nothing else precedes them on the line, so '#' lands in
    // column 0. After "x " the blank stays.
    EXPECT_EQ(cmode_hash(), TRUE);
    EXPECT_EQ(buffer_text(), "#");
    set_text("x ");
    put_dot(1, 2);
    EXPECT_EQ(cmode_hash(), TRUE);
    EXPECT_EQ(buffer_text(), "x #");
}

TEST_F(CharLineTest, NewlineAndIndent) {
    set_text("\t   abc");
    put_dot(1, 7);
    // The indentation spans 11 columns, a tab to column 8 and three spaces, and the new line
    // receives the same.
    EXPECT_EQ(newline_and_indent(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "\t   abc\n\t   ");
    for (int hardtab : {0, -1}) {  // no tab stops: the measure ends at a tab, spaces only
        settings.hardtab = hardtab;
        set_text("  \tz");
        put_dot(1, 4);
        EXPECT_EQ(newline_and_indent(FALSE, 1), TRUE);
        EXPECT_EQ(buffer_text(), "  \tz\n  ") << hardtab;
    }
}

TEST_F(CharLineTest, DeleteBlankLines) {
    struct Case {
        const char* text;
        int line;
        const char* expected;
    } cases[] = {
        {"\n\n\nx", 2, "\nx"},         // a run at the top keeps one empty line
        {"a\n\n\nb", 1, "a\nb"},       // from the line above the run
        {"a\n\n\nb", 3, "a\nb"},       // from inside the run
        {"a\n  \nb", 1, "a\n  \nb"},   // blanks are not an empty line
    };
    for (const Case& c : cases) {
        set_text(c.text);
        put_dot(c.line, 0);
        EXPECT_EQ(delete_blank_lines(FALSE, 1), TRUE);
        EXPECT_EQ(buffer_text(), c.expected) << c.text;
    }
}

TEST_F(CharLineTest, CharacterDeletionsAndTheKillRing) {
    set_text("abcdef");
    put_dot(1, 3);
    EXPECT_EQ(delete_next_character(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abcef");
    EXPECT_EQ(delete_previous_character(FALSE, -1), TRUE);  // mirror: forward
    EXPECT_EQ(buffer_text(), "abcf");
    // The slot keeps the order of the text although the deletion runs backwards: "bc", not "cb".
    // Going through run() lets the next command see that a kill came before it.
    EXPECT_EQ(run(delete_previous_character, TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "af");
    EXPECT_EQ(killed(), "bc");
    EXPECT_EQ(run(delete_next_character, TRUE, 1), TRUE);  // follows a kill: same slot
    EXPECT_EQ(killed(), "bcf");
    // The dot is at offset 1, so five characters back do not exist. The command fails as a whole
    // and keeps the 'a' it could have reached.
    EXPECT_EQ(run(delete_previous_character, FALSE, 5), FALSE);
    EXPECT_EQ(buffer_text(), "a");
}

TEST_F(CharLineTest, KillToEndOfLineForms) {
    struct Case {
        int flag, count, line, offset;
        int status;
        const char* text;
        const char* kill;
    } cases[] = {
        {FALSE, 1, 1, 2, TRUE, "ab\nthree\nfour", "c"},
        {FALSE, 1, 1, 3, TRUE, "abcthree\nfour", "\r"},
        {TRUE, 0, 2, 2, TRUE, "abc\nree\nfour", "th"},
        {TRUE, 2, 1, 1, TRUE, "afour", "bc\rthree\r"},
        {TRUE, -1, 2, 2, TRUE, "ree\nfour", "abc\rth"},
        {TRUE, -2, 2, 2, FALSE, "abc\nthree\nfour", ""},
        {TRUE, 2, 3, 0, FALSE, "abc\nthree\nfour", ""},  // the buffer ends first
        {TRUE, 1, 3, 0, TRUE, "abc\nthree", "four\r"},
    };
    for (const Case& c : cases) {
        set_text("abc\nthree\nfour");
        // Gives each row an empty slot. Without it a kill could join the text of the row before,
        // since run() carries the kill flag over.
        kill_start_new();
        put_dot(c.line, c.offset);
        EXPECT_EQ(run(kill_to_end_of_line, c.flag, c.count), c.status) << c.count;
        EXPECT_EQ(buffer_text(), c.text) << c.count;
        EXPECT_EQ(killed(), c.kill) << c.count;
    }
}

TEST_F(CharLineTest, GotoMatchingFence) {
    set_text("a(b[c]\n{d})e");
    put_dot(1, 1);
    // The search crosses the line break and passes over the nested [ ] and { } pairs before it
    // stops at the ')'.
    EXPECT_EQ(goto_matching_fence(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    EXPECT_EQ(goto_matching_fence(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    put_dot(2, 2);
    EXPECT_EQ(goto_matching_fence(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    set_text("x)");
    put_dot(1, 1);
    int beeps = terminal.beeps;
    EXPECT_EQ(goto_matching_fence(FALSE, 1), FALSE);
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    put_dot(1, 0);
    // The dot is on 'x', which is no fence. This failure and the unmatched ')' above account for
    // the two beeps.
    EXPECT_EQ(goto_matching_fence(FALSE, 1), FALSE);
    EXPECT_EQ(terminal.beeps, beeps + 2);
}

TEST_F(CharLineTest, ReplaceDotLine) {
    set_text("one\ntwo\nthree");
    put_dot(2, 1);
    // The old line goes to the kill ring together with its break, and the dot stays on the line
    // that replaced it.
    EXPECT_EQ(replace_dot_line("TWO"), TRUE);
    EXPECT_EQ(buffer_text(), "one\nTWO\nthree");
    EXPECT_EQ(dot().first, 2);
    EXPECT_EQ(killed(), "two\r");
}

TEST_F(CharLineTest, ViewModeRefusesEdits) {
    set_text("ab\n\ncd");
    current_buffer->modes |= MODE_VIEW;
    put_dot(1, 1);
    // The commands are called directly, not through run_command, so the refusal comes from the
    // commands themselves. One comparison of the text after the loop covers them together.
    for (auto command : {open_line, newline, newline_and_indent, delete_blank_lines, delete_next_character,
                         delete_previous_character, kill_to_end_of_line})
        EXPECT_EQ(command(FALSE, 1), FALSE);
    EXPECT_EQ(buffer_text(), "ab\n\ncd");
}

}  // namespace

namespace {

TEST_F(CharLineTest, BlinkFenceHoldsCursorOnVisiblePartnerAndRestoresDot) {
    init_virtual_screen();
    set_text("(ab\ncd)");
    put_dot(2, 3);  // just after the ')' typed
    terminal.pause = 3;
    // The dot visits the partner for a redisplay and is put back without another one, so
    // afterwards the dot and the terminal's cursor disagree.
    EXPECT_EQ(blink_fence(')'), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    // The last redisplay left the cursor on the '(' at the top left.
    EXPECT_EQ(terminal.cursor_row(), 0);
    EXPECT_EQ(terminal.cursor_column(), 0);
    // The partner above the window's top line is not looked for.
    current_window->top_line = line(2);
    current_window->flags |= WINDOW_HARD;
    EXPECT_EQ(blink_fence(')'), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    EXPECT_EQ(terminal.cursor_row(), 0);
    EXPECT_EQ(terminal.cursor_column(), 3);
}

}  // namespace

namespace {

// In UTF-8 text a character of several bytes is stepped over and deleted
// whole; an invalid byte is a character of its own. Without UTF-8 every byte
// is one, as before.
TEST_F(CharLineTest, Utf8CharactersAreMovedOverAndDeletedWhole) {
    const std::string text = "h\xc3\xa9llo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
    struct Case {
        bool utf8;
        std::vector<int> stops;  // the offsets forward-character stops at
    } cases[] = {
        {true, {1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 17, 18, 21, 24, 27}},
        {false, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        editor.text.utf8 = c.utf8;
        set_text(text);
        for (int stop : c.stops) {
            ASSERT_EQ(run(forward_character), TRUE);
            EXPECT_EQ(current_window->dot_offset, stop) << c.utf8;
        }
        // And back over the same stops.
        for (size_t i = c.stops.size() - 1; i > 0; --i) {
            ASSERT_EQ(run(backward_character), TRUE);
            EXPECT_EQ(current_window->dot_offset, c.stops[i - 1]) << c.utf8;
        }
    }

    editor.text.utf8 = true;
    set_text(text + "\nnext");
    current_window->dot_offset = 27;
    EXPECT_EQ(run(delete_previous_character), TRUE);  // the last wide character
    EXPECT_EQ(buffer_text(), text.substr(0, 24) + "\nnext");
    current_window->dot_offset = 1;
    EXPECT_EQ(run(delete_next_character, FALSE, 2), TRUE);  // é and l
    EXPECT_EQ(buffer_text(), "hlo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac\nnext");
    current_window->dot_offset = 21;  // at the end: the break and "n" go too
    EXPECT_EQ(run(delete_next_character, FALSE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "hlo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac" "ext");

    // A letter and its combining marks are one character to step over and delete.
    {
        Utf8Text utf8;
        ASSERT_TRUE(utf8.ok);
        set_text("cafe\xcc\x81\xcc\xa7!");  // e with an acute and a cedilla
        for (int stop : {1, 2, 3, 8, 9}) {
            ASSERT_EQ(run(forward_character), TRUE);
            EXPECT_EQ(current_window->dot_offset, stop);
        }
        ASSERT_EQ(run(backward_character, FALSE, 2), TRUE);
        EXPECT_EQ(current_window->dot_offset, 3);
        EXPECT_EQ(run(delete_next_character), TRUE);
        EXPECT_EQ(buffer_text(), "caf!");
    }
    editor.text.utf8 = true;

    // Invalid bytes, a cut-off sequence and an overlong form: one byte each.
    set_text("a\xa9\xe2\x9c\xc0\xafz");
    for (int stop : {1, 2, 3, 4, 5, 6, 7}) {
        ASSERT_EQ(run(forward_character), TRUE);
        EXPECT_EQ(current_window->dot_offset, stop);
    }
    EXPECT_EQ(run(delete_previous_character, FALSE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "a\xa9\xe2\x9c\xc0");
    // The lead byte of a cut-off sequence goes alone.
    current_window->dot_offset = 3;
    EXPECT_EQ(run(delete_previous_character), TRUE);
    EXPECT_EQ(buffer_text(), "a\xa9\x9c\xc0");

    // Transposition changes whole characters over, at the dot and at the end.
    set_text("\xc3\xa9x\xe6\x97\xa5");
    current_window->dot_offset = 2;
    EXPECT_EQ(run(transpose_characters), TRUE);
    EXPECT_EQ(buffer_text(), "x\xc3\xa9\xe6\x97\xa5");
    current_window->dot_offset = 6;
    EXPECT_EQ(run(transpose_characters), TRUE);
    EXPECT_EQ(buffer_text(), "x\xe6\x97\xa5\xc3\xa9");
    EXPECT_EQ(current_window->dot_offset, 6);
}

}  // namespace
