/*
 * Checks the commands that read a reply or a key from the user. The input is queued in the fake
 * terminal before the call, and the command takes it from there as if typed, so the queue must
 * hold what the prompt needs. Results are read from the dot, modes, colors, text or last message.
 */
#include "editing/prompted_commands.hpp"

#include "command/loop.hpp"
#include "editing_fixture.hpp"
#include "interaction/keys.hpp"

namespace {

using PromptedTest = EditingTest;

TEST_F(PromptedTest, GotoLinePrompts) {
    set_text("a\nbb\nccc\nd");
    // Leading blanks are skipped and the number ends at the first other character, so this reply
    // means 3.
    terminal.push_text("  3x\r");
    EXPECT_EQ(goto_line(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(3, 0));
    terminal.push_text("-2\r");
    EXPECT_EQ(goto_line(FALSE, 1), FALSE);
    terminal.push_keys({KEY_CTRL | 'G'});
    EXPECT_EQ(goto_line(FALSE, 1), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    // With an argument the line number comes from it, and no keys need to be queued.
    EXPECT_EQ(goto_line(TRUE, 2), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 0));
}

TEST_F(PromptedTest, ModeCommands) {
    current_buffer->modes = MODE_REP;
    terminal.push_text("over\r");
    EXPECT_EQ(add_mode(FALSE, 1), TRUE);
    // Adding this mode also clears MODE_REP, so the two are not set together. The names match in
    // either case, as "Over" shows next.
    EXPECT_EQ(current_buffer->modes, MODE_OVER);
    terminal.push_text("Over\r");
    EXPECT_EQ(delete_mode(FALSE, 1), TRUE);
    EXPECT_EQ(current_buffer->modes, 0);
    // For colors the case does matter: a small first letter sets the background, a capital one the
    // foreground.
    terminal.push_text("red\r");
    EXPECT_EQ(add_mode(FALSE, 1), TRUE);
    EXPECT_EQ(current_window->bg_color, 1);
    terminal.push_text("Blue\r");
    EXPECT_EQ(add_mode(FALSE, 1), TRUE);
    EXPECT_EQ(current_window->fg_color, 4);
    EXPECT_TRUE(current_window->flags & WINDOW_COLOR);
    terminal.push_text("magic\r");
    EXPECT_EQ(add_global_mode(FALSE, 1), TRUE);
    EXPECT_EQ(settings.gmode, MODE_MAGIC);
    terminal.push_text("LCYAN\r");
    // A color name sets the color even when given to the delete command.
    EXPECT_EQ(delete_global_mode(FALSE, 1), TRUE);
    EXPECT_EQ(editor.text.global_fg_color, 14);
    terminal.push_text("nosuch\r");
    EXPECT_EQ(add_mode(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No such mode!");
}

TEST_F(PromptedTest, WriteMessageAndInsertString) {
    terminal.push_text("hello there\r");
    EXPECT_EQ(write_message(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "hello there");
    set_text("xy");
    put_dot(1, 1);
    // The reply ends with $sterm, so Return is part of it.
    terminal.push_text("ab\rc");
    terminal.push_keys({static_cast<KeyCode>(settings.sterm)});
    // The sign of the count is dropped, so the reply goes in twice, and the Return inside it
    // becomes a line break each time.
    EXPECT_EQ(insert_string(TRUE, -2), TRUE);
    EXPECT_EQ(buffer_text(), "xab\ncab\ncy");
    set_text("12345");
    terminal.push_text("ab");
    terminal.push_keys({static_cast<KeyCode>(settings.sterm)});
    EXPECT_EQ(overwrite_string(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab345");
}

TEST_F(PromptedTest, QuoteCharacter) {
    set_text("");
    terminal.push_keys({KEY_CTRL | 'A'});
    EXPECT_EQ(quote_character(TRUE, 3), TRUE);
    EXPECT_EQ(buffer_text(), "\x01\x01\x01");
    terminal.push_keys({KEY_SPECIAL | 'P'});
    // A special key has no single character, so it is inserted as its name, "FNP", once per count.
    EXPECT_EQ(quote_character(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "\x01\x01\x01" "FNPFNP");
    terminal.push_keys({'z'});
    EXPECT_EQ(quote_character(TRUE, -1), FALSE);
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(run_command(quote_character, TRUE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
}

// The terminal delivers the NUL key as three codes; all of them belong to the quoted key.
TEST_F(PromptedTest, QuoteCharacterTakesTheWholeNulKey) {
    set_text("ab");
    current_window->dot_offset = 1;
    terminal.push_keys({0, 0x01, 0x20, 'z'});
    EXPECT_EQ(quote_character(FALSE, 1), TRUE);
    // The length is given because a string built from the plain literal would stop at the NUL.
    EXPECT_EQ(buffer_text(), std::string("a\0b", 3));
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    // Reading 'z' next shows that the quoted key took its three codes and nothing more.
    EXPECT_EQ(read_key(), 'z');
}

}  // namespace
