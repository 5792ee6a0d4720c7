#include "base/message_line.hpp"

#include <climits>
#include <functional>

#include "editor_fixture.hpp"
#include "utf8_text.hpp"

namespace {

class MessageLineTest : public EditorTest {
protected:
    std::string message_row() const { return terminal.row(23); }
    // The message row without its trailing blanks.
    std::string shown() const {
        // A blank row gives npos + 1, which is 0, and so an empty string.
        std::string r = message_row();
        return r.substr(0, r.find_last_not_of(' ') + 1);
    }
};

TEST_F(MessageLineTest, ConversionsShowAndRecordTheFormattedText) {
    // The cases hold whole calls because the arguments of message_write differ in number and type
    // from one format to the next.
    struct Case {
        std::function<void()> write;
        const char* expected;
    };
    // The %f conversion takes an integer count of hundredths and pads the fraction to two digits:
    // 250 becomes 2.50 and 5 becomes 0.05. Hexadecimal digits come out in upper case.
    const Case cases[] = {
        {[] { message_write("%d%%", 50); }, "50%"},
        {[] { message_write("%x", 255); }, "FF"},
        {[] { message_write("%x", 0xABCDEF); }, "ABCDEF"},
        {[] { message_write("%o", 8); }, "10"},
        {[] { message_write("%f", 250); }, "2.50"},
        {[] { message_write("%f", 5); }, "0.05"},
        {[] { message_write("%f", 1234); }, "12.34"},
        {[] { message_write("%d and %D", -42, 0); }, "-42 and 0"},
        {[] { message_write("%D", INT_MIN); }, "-2147483648"},
        {[] { message_write("[Saving %s]", "a.txt"); }, "[Saving a.txt]"},
        {[] { message_write("%%Macro not active"); }, "%Macro not active"},
        {[] { message_write("%q%"); }, "q"},  // unknown conversion: itself; a final '%' ends
        {[] { message_write("Words %D Avg %f", 7, 512); }, "Words 7 Avg 5.12"},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(lastmesg(), c.expected);
        EXPECT_EQ(editor.message.message_present, 1);
    }
}

TEST_F(MessageLineTest, LongMessageStopsBeforeTheLastColumnButIsRecordedWhole) {
    std::string text(100, 'x');
    text[78] = 'A';  // last column that is shown
    text[79] = 'B';  // the terminal's last column: never sent
    message_write("%s", text.c_str());
    EXPECT_EQ(message_row(), text.substr(0, 79) + " ");
    EXPECT_EQ(lastmesg(), text);

    // The record has its own limit of 127 characters, apart from the 79 columns that are shown.
    std::string longer(200, 'y');
    message_write("%s", longer.c_str());
    EXPECT_EQ(lastmesg(), std::string(127, 'y'));
}

// A message written while $discmd is off is dropped from the record as well as from the screen, so
// lastmesg() still gives the earlier one.
TEST_F(MessageLineTest, DiscmdOffShowsNothingAndKeepsTheLastMessage) {
    message_write("first");
    settings.discmd = 0;
    message_write("second");
    EXPECT_EQ(shown(), "first");
    EXPECT_EQ(lastmesg(), "first");

    // Forced text is shown literally, per-cent signs and all, and $discmd stays off.
    message_force("%%Out of memory");
    EXPECT_EQ(shown(), "%%Out of memory");
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(settings.discmd, 0);

    // Erasing with $discmd off only moves the cursor.
    message_erase();
    EXPECT_EQ(shown(), "%%Out of memory");
    EXPECT_EQ(terminal.cursor_row(), 23);
    EXPECT_EQ(terminal.cursor_column(), 0);
}

// Without an erase-to-end-of-line function the old text has to be overwritten with blanks: here 15
// columns remain after the 5 of the new message.
TEST_F(MessageLineTest, ShorterMessageReplacesLongerOneWithAndWithoutEraseEol) {
    for (bool has_erase : {true, false}) {
        terminal.has_erase_eol = has_erase;
        message_write("a long first message");
        message_write("short");
        EXPECT_EQ(shown(), "short") << "erase_eol " << has_erase;
    }
    terminal.has_erase_eol = false;
    message_write("something");
    message_erase();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(editor.message.message_present, 0);
    EXPECT_EQ(terminal.cursor_column(), 0);
}

TEST_F(MessageLineTest, RubOutTakesBackTheRecordedCharactersAndTheColumns) {
    message_write("abc");
    message_rub_out(1);
    EXPECT_EQ(lastmesg(), "ab");
    EXPECT_EQ(shown(), "ab");
    EXPECT_EQ(editor.message.cursor_column, 2);
    EXPECT_EQ(terminal.cursor_column(), 2);
    // The next character lands in the column that was freed, so the rub-out must move the cursor
    // back as well as blank the cell.
    message_put_char('Z');
    EXPECT_EQ(shown(), "abZ");
}

TEST_F(MessageLineTest, ErasingPastTheVisiblePartKeepsTheCursorInStep) {
    std::string text(85, 'x');
    message_write("%s", text.c_str());
    // Take back characters until only 70 remain: the columns beyond the screen
    // send nothing, the visible ones are blanked where they stand.
    message_rub_out(15);
    // Columns 0 to 78 were shown and 6 characters lay beyond them. Of the 15 taken back, those 6
    // change nothing on the screen and the other 9 blank columns 78 down to 70.
    EXPECT_EQ(shown(), std::string(70, 'x'));
    EXPECT_EQ(terminal.cursor_column(), 70);
    EXPECT_EQ(editor.message.cursor_column, 70);
}

TEST_F(MessageLineTest, NoCharacterOfAMessageReachesTheTerminalAsAControlCode) {
    // A byte from 0x80 to 0x9F is shown as ^! and then the form of the byte less 0x80, so 0x9B
    // becomes ^!^[ and takes four columns. The literal is split after \x9b because the digit 2
    // would otherwise be read as part of the escape.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"q\x1b]52;c;eA==\x07.txt", "q^[]52;c;eA==^G.txt"},  // a clipboard write in a file name
        {"a\bb\rc\nd\x7f", "a^Hb^Mc^Jd^?"},
        {"\x9b" "2J\x90x\x9f", "^!^[2J^!^Px^!^_"},  // the 8-bit CSI, DCS and APC
        {"caf\xe9 \xa0\xff", "caf\xe9 \xa0\xff"},   // above 159 the bytes are text
    };
    for (const Case& c : cases) {
        message_write("%s", c.text);
        EXPECT_EQ(shown(), c.shown) << c.shown;
        EXPECT_EQ(lastmesg(), c.shown);
        for (int col = 0; col < 80; ++col) {
            // Where plain char is signed, a byte such as 0xE9 would be negative and pass for a
            // control code, hence the cast.
            unsigned char b = static_cast<unsigned char>(terminal.row(23)[col]);
            EXPECT_FALSE(b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) << c.shown << " column " << col;
        }
    }
    EXPECT_EQ(visible_width('\x1b'), 2);
    EXPECT_EQ(visible_width(0x9B), 4);
    EXPECT_EQ(visible_width('x'), 1);
}

// Under UTF-8 a character is shown and recorded as itself once whole, in its
// columns; a byte that makes none (cut off, invalid, stray) takes the ^! form.
TEST_F(MessageLineTest, UnderUtf8CharactersAreShownWholeAndOtherBytesEscaped) {
    Utf8Text utf8;
    ASSERT_TRUE(utf8.ok);
    struct Case {
        const char* text;
        const char* recorded;
        int columns;
    } cases[] = {
        {"w\xc3\xb6rld \xe6\x97\xa5!", "w\xc3\xb6rld \xe6\x97\xa5!", 9},
        {"a\xe6\x97", "a^!f^!^W", 8},            // cut off at the end of the text
        {"\xa9x\xc3(", "^!)x^!C(", 8},            // a stray continuation, a lead byte alone
        {"\xe0\x80\x80.", "^!`^!^@^!^@.", 12},   // overlong
    };
    for (const Case& c : cases) {
        message_write("%s", c.text);
        EXPECT_EQ(lastmesg(), c.recorded) << c.recorded;
        EXPECT_EQ(editor.message.cursor_column, c.columns) << c.recorded;
    }
    // Typed a byte at a time, as a prompt echoes it, and taken back whole.
    message_write("> ");
    const char reply[] = "\xc3\xa9\xe6\x97\xa5";
    for (const char* p = reply; *p; ++p) message_put_char(static_cast<unsigned char>(*p));
    EXPECT_EQ(editor.message.cursor_column, 5);
    EXPECT_EQ(terminal.cell(23, 3), "\xe6\x97\xa5");
    EXPECT_EQ(message_rub_out_last(reply, 5), 2);
    EXPECT_EQ(lastmesg(), "> \xc3\xa9");
    EXPECT_EQ(editor.message.cursor_column, 3);
    // A character's first byte alone is held, not shown: taking it back costs nothing.
    message_put_char(0xe6);
    EXPECT_EQ(message_rub_out_last("\xc3\xa9\xe6", 3), 2);
    EXPECT_EQ(editor.message.cursor_column, 3);
    EXPECT_EQ(message_rub_out_last(reply, 2), 0);
    EXPECT_EQ(lastmesg(), "> ");
}

TEST_F(MessageLineTest, ALineFeedOfTheFormatScrollsAndAsksForAFullRedraw) {
    // Cleared first, so that the 1 found afterwards comes from this message. A line feed in the
    // format is really sent, while one in an argument is shown as ^J.
    screen_garbled = 0;
    message_write("[Saving %s]\n", "x");
    EXPECT_EQ(screen_garbled, 1);
    EXPECT_EQ(editor.message.cursor_column, 0);
}

TEST_F(MessageLineTest, CursorMovesAreSentOnlyWhenThePositionChanges) {
    move_cursor(5, 7);
    // The first move may send bytes or not; only what follows it is measured.
    long before = terminal.bytes_sent;
    move_cursor(5, 7);
    EXPECT_EQ(terminal.bytes_sent, before);
    move_cursor(5, 8);
    EXPECT_GT(terminal.bytes_sent, before);
    EXPECT_EQ(terminal.cursor_column(), 8);
}

TEST_F(MessageLineTest, CommandEchoFollowsDiscmd) {
    message_write("key: ");
    command_echo("^X^F");
    EXPECT_EQ(shown(), "key: ^X^F");
    // With $discmd off the echo adds nothing to the text already on the line.
    settings.discmd = 0;
    command_echo("zz");
    EXPECT_EQ(shown(), "key: ^X^F");
}

TEST_F(MessageLineTest, SetLastmesgKeeps127Characters) {
    set_lastmesg(std::string(300, 'q').c_str());
    EXPECT_EQ(lastmesg(), std::string(127, 'q'));
    set_lastmesg("");
    EXPECT_EQ(lastmesg(), "");
}

}  // namespace
