// The editing commands reached through their default keys, as the loop runs them.
#include "command/loop.hpp"
#include "editing_fixture.hpp"
#include "text/kill_ring_commands.hpp"

namespace {

using DefaultKeysTest = EditingTest;

TEST_F(DefaultKeysTest, WordsParagraphsRegionAndFill) {
    set_text("one two three\nfour five\n\nsix seven");
    settings.fillcol = 10;
    EXPECT_EQ(execute_key(KEY_META | 'F', FALSE, 1), TRUE);  // next-word
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    EXPECT_EQ(execute_key(KEY_META | 'N', FALSE, 1), TRUE);  // next-paragraph
    EXPECT_EQ(dot(), std::make_pair(2, 9));
    EXPECT_EQ(execute_key(KEY_META | 'P', FALSE, 1), TRUE);  // previous-paragraph
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(execute_key(KEY_META | 'Q', FALSE, 1), TRUE);  // fill-paragraph
    EXPECT_EQ(buffer_text(), "one two\nthree four\nfive\n\nsix seven");
    put_dot(5, 0);
    EXPECT_EQ(execute_key(KEY_META | ' ', FALSE, 1), TRUE);  // set-mark
    EXPECT_EQ(execute_key(KEY_META | 'F', FALSE, 1), TRUE);
    EXPECT_EQ(execute_key(KEY_CTRL | 'W', FALSE, 1), TRUE);  // kill-region
    EXPECT_EQ(buffer_text(), "one two\nthree four\nfive\n\nseven");
    put_dot(1, 0);
    EXPECT_EQ(execute_key(KEY_CTRL | 'Y', FALSE, 1), TRUE);  // yank
    EXPECT_EQ(buffer_text(), "six one two\nthree four\nfive\n\nseven");
    // previous-word: the word begins the buffer, so the last move back fails.
    EXPECT_EQ(execute_key(KEY_META | 'B', FALSE, 1), FALSE);
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(execute_key(KEY_CTLX | '=', FALSE, 1), TRUE);  // buffer-position
    EXPECT_EQ(lastmesg(), "Line 1/6 Col 0/11 Char 0/35 (0%) char = 0x73");
}

}  // namespace
