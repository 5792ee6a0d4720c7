// Undo and the kill ring driven by keys, as the edit loop runs them: bound keys
// make CMND boundaries, self-inserted characters do not.
#include <string>
#include <vector>

#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "text/kill_ring_commands.hpp"
#include "text/undo.hpp"

namespace {

class UndoKeysTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
    }
    void type(const std::vector<KeyCode>& keys) { play_keys(terminal, keys); }
};

constexpr KeyCode CTRL_F = 0x06, CTRL_K = 0x0B, CTRL_Y = 0x19, CTRL_UNDERSCORE = 0x1F, ESC = 0x1B;

TEST_F(UndoKeysTest, OneUndoPerCommandGroup) {
    set_text("xy");
    type({'a', 'b', 'c'});
    EXPECT_EQ(buffer_text(), "abcxy");
    type({CTRL_UNDERSCORE});
    EXPECT_EQ(buffer_text(), "xy");

    type({'a', CTRL_F, 'b'});
    EXPECT_EQ(buffer_text(), "axby");
    type({CTRL_UNDERSCORE});
    EXPECT_EQ(buffer_text(), "axy");
    type({CTRL_UNDERSCORE});
    EXPECT_EQ(buffer_text(), "xy");
}

TEST_F(UndoKeysTest, ConsecutiveKillsYankAsOneText) {
    set_text("one\ntwo\nthree");
    type({CTRL_K, CTRL_K, CTRL_K});  // "one", its line break, "two"
    EXPECT_EQ(buffer_text(), "\nthree");
    type({CTRL_Y, CTRL_Y});
    EXPECT_EQ(buffer_text(), "one\ntwoone\ntwo\nthree");
    type({CTRL_UNDERSCORE});
    EXPECT_EQ(buffer_text(), "one\ntwo\nthree");
    type({CTRL_F, CTRL_K, CTRL_Y, ESC, 'y'});  // yank-pop brings back the older kill
    EXPECT_EQ(buffer_text(), "one\ntwo\none\ntwo");
}

}  // namespace
