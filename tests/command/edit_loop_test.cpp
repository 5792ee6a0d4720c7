/*
 * Runs the whole edit loop on keys queued in a fake terminal, then checks the returned status, the
 * buffer text and the screen. The keys are queued before the loop starts and must end with a way
 * out of it, unless an exit was requested beforehand. The hook test reaches its terminal through a
 * file-level pointer, set before the loop can call the hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "interaction/key_binding.hpp"

namespace {

class EditLoop : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
    }
};

TEST_F(EditLoop, TypesAndExitsWithTheArgumentAsStatus) {
    terminal.push_text("ab");
    // The argument also skips the question about changed buffers: "ab" is unsaved, yet no answer
    // is queued.
    terminal.push_keys({0x1B, '3', 0x18, 0x03});  // M-3 ^X ^C: exit-tarnel with 3
    EXPECT_EQ(edit_loop(), 3);
    EXPECT_EQ(buffer_text(), "ab");
    EXPECT_EQ(terminal.row(0).substr(0, 2), "ab");
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(EditLoop, ExitAsksAboutChangedBuffers) {
    terminal.push_text("x");
    // Answering n returns to the loop, so a second ^X ^C is needed to leave.
    terminal.push_keys({0x18, 0x03, 'n', 0x18, 0x03, 'y'});
    EXPECT_EQ(edit_loop(), 0);
    EXPECT_EQ(buffer_text(), "x");
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(EditLoop, PausesAfterAMacroErrorAndDiscardsTheKey) {
    editor.command.macro_error_pending = 1;
    terminal.push_keys({'z', 0x18, 0x03});
    EXPECT_EQ(edit_loop(), 0);
    EXPECT_EQ(buffer_text(), "");
    EXPECT_EQ(editor.command.macro_error_pending, 0);
}

// The command hook sees the message line at the start of every pass.
FakeTerminal* watched = nullptr;
std::vector<std::string> message_rows;

int watch_message_line(int, int) {
    // The row after the last text row is the message line; nine characters are the length of
    // "[Aborted]".
    message_rows.push_back(watched->row(watched->rows).substr(0, 9));
    return TRUE;
}

TEST_F(EditLoop, CommandHookRunsBeforeEachKeyAndMessagesGoWithTheNextKey) {
    watched = &terminal;
    message_rows.clear();
    bind_hook(editor.command.cmdhook, watch_message_line);
    terminal.push_keys({0x07, 'q', 0x1B, '1', 0x18, 0x03});  // ^G writes "[Aborted]"
    EXPECT_EQ(edit_loop(), 1);
    EXPECT_EQ(buffer_text(), "q");
    // Passes: ^G, q, ESC (prefix), 1 ^X (meta digits end at ^X, the ctlx prefix), ^C.
    ASSERT_EQ(message_rows.size(), 5u);
    EXPECT_EQ(message_rows[0], "         ");
    EXPECT_EQ(message_rows[1], "[Aborted]");
    EXPECT_EQ(message_rows[2], "         ");
}

TEST_F(EditLoop, RequestedExitEndsTheLoopBeforeReadingKeys) {
    request_exit(5);
    EXPECT_EQ(edit_loop(), 5);
}

}  // namespace
