// The functions that read keys or the window's marks; the others are covered by
// the command-file case macro/functions.
#include <gtest/gtest.h>

#include <string>

#include "macro/functions.hpp"
#include "macro/tokens.hpp"
#include "macro_fixture.hpp"

namespace {

class Functions : public MacroTest {
protected:
    // Makes the line the current command line and fetches one argument from it, so a function
    // token takes its own arguments from the text after it.
    static std::string call(const char* line) {
        editor.macro.current_command_line = line;
        std::string value;
        fetch_argument(value);
        return value;
    }
};

TEST_F(Functions, KeysAreReadAsTheirTextOrTheirCharacter) {
    // Six keys serve four reads: 0x1B with f, 0x18 with 0x06, then a and 0x01 one at a time.
    terminal.push_keys({0x1B, 'f', 0x18, 0x06, 'a', 0x01});
    EXPECT_EQ(call("&gtc"), "M-F") << "a meta prefix and its key are one key";
    EXPECT_EQ(call("&gtc"), "^X^F");
    EXPECT_EQ(call("&gtk"), "a");
    EXPECT_EQ(call("&gtk"), "\x01");
}

TEST_F(Functions, MarksGiveTheirLineAndColumnOrAMessage) {
    set_text("one\n\tsecond");
    put_dot(2, 1);
    current_window->mark_line[3] = current_window->dot_line;
    current_window->mark_offset[3] = 1;
    EXPECT_EQ(call("&mkline 3"), "2");
    EXPECT_EQ(call("&mkcol 3"), "8") << "the display column, after the tab";
    EXPECT_EQ(call("&mkcol 4"), "-1");
    EXPECT_EQ(lastmesg(), "No mark 4 in this window");
    EXPECT_EQ(call("&mkline 16"), "0");
    EXPECT_EQ(lastmesg(), "No mark 16 in this window");
}

TEST_F(Functions, EveryNameIsFoundByItsFirstThreeLetters) {
    // Two entries that shared their first three letters would make one of these lookups return the
    // other's index.
    for (std::size_t i = 0; i < function_table.size(); ++i)
        EXPECT_EQ(find_function(function_table[i].name), static_cast<int>(i)) << function_table[i].name;
    EXPECT_EQ(find_function("ad"), -1);
    EXPECT_EQ(find_function("zzz"), -1);
}

}  // namespace
