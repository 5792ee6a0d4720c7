#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/redisplay.hpp"
#include "editor_fixture.hpp"

namespace {

constexpr KeyCode CTLX = 0x18, ESC = 0x1B, ABORT = 0x07, SEARCH = 0x13, RETURN = 0x0D;

std::vector<KeyCode> keys(const std::string& typed) { return {typed.begin(), typed.end()}; }
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<KeyCode> BEGIN = {CTLX, '('}, END = {CTLX, ')'}, EXECUTE = {CTLX, 'e'};

class KeyboardMacro : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
    }
    KeyboardMacroState& km() { return editor.keyboard_macro; }
};

TEST_F(KeyboardMacro, RepeatCountPlaysThatManyTimes) {
    struct {
        std::vector<KeyCode> play;
        std::string text;
    } cases[] = {
        {EXECUTE, "abab"},
        {std::vector<KeyCode>{ESC, '3'} + EXECUTE, "abababab"},
        {std::vector<KeyCode>{ESC, '0'} + EXECUTE, "ab"},
        {std::vector<KeyCode>{ESC, '-', '2'} + EXECUTE, "ab"},
    };
    for (auto& c : cases) {
        set_text("");
        play_keys(terminal, BEGIN + keys("ab") + END + c.play);
        EXPECT_EQ(buffer_text(), c.text);
        EXPECT_EQ(km().macro_mode, MACRO_STOP);
    }
    // The keys of begin-macro are not recorded; those of end-macro are.
    EXPECT_EQ(km().macro_end, 4);
}

TEST_F(KeyboardMacro, NothingRecordedPlaysNothing) {
    set_text("");
    play_keys(terminal, std::vector<KeyCode>{ESC, '5'} + EXECUTE + keys("z"));
    EXPECT_EQ(buffer_text(), "z");
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
}

TEST_F(KeyboardMacro, PromptRepliesReplay) {
    set_text("one; two; three; four;");
    // Search for ';', then insert '!' after it.
    play_keys(terminal, BEGIN + std::vector<KeyCode>{SEARCH, ';', ESC, '!'} + END + std::vector<KeyCode>{ESC, '2'} +
                            EXECUTE);
    EXPECT_EQ(buffer_text(), "one;! two;! three;! four;");
    // A key the macro does not hold is read from the terminal once it has played.
    play_keys(terminal, EXECUTE + keys("?"));
    EXPECT_EQ(buffer_text(), "one;! two;! three;! four;!?");
}

TEST_F(KeyboardMacro, QueryReplaceAnswersReplay) {
    set_text("a a a a a a");
    // Replace one, skip one, stop at the third: each pass starts where the last stopped.
    const std::vector<KeyCode> query = {ESC, KEY_CTRL | 'R', 'a', ESC, 'x', ESC, 'y', 'n', ABORT};
    play_keys(terminal, BEGIN + query + END + std::vector<KeyCode>{ESC, '2'} + EXECUTE);
    EXPECT_EQ(buffer_text(), "x a x a x a");
}

TEST_F(KeyboardMacro, AbortEndsRecordingAndStaysRecorded) {
    set_text("");
    play_keys(terminal, BEGIN + keys("xy") + std::vector<KeyCode>{ABORT});
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    ASSERT_EQ(km().macro_end, 3);
    EXPECT_EQ(km().macro_keys[2], ABORT);
    // Played back, the recorded abort ends the playback of the remaining passes.
    play_keys(terminal, std::vector<KeyCode>{ESC, '4'} + EXECUTE);
    EXPECT_EQ(buffer_text(), "xyxy");
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
}

TEST_F(KeyboardMacro, AbortAtAPromptEndsPlayback) {
    set_text("");
    // The abort typed into the search prompt ends the recording and, played, the playback.
    play_keys(terminal, BEGIN + std::vector<KeyCode>{'b', SEARCH, 'q', ABORT} + std::vector<KeyCode>{ESC, '3'} + EXECUTE);
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_EQ(buffer_text(), "bb");
}

TEST_F(KeyboardMacro, KeyHandedBackByAListingReplaysOnce) {
    set_text("");
    // The key that ends the buffer listing is handed back and inserted.
    play_keys(terminal, BEGIN + std::vector<KeyCode>{CTLX, 0x02, 'z'} + END + std::vector<KeyCode>{ESC, '2'} + EXECUTE);
    EXPECT_EQ(buffer_text(), "zzz");
    EXPECT_EQ(km().macro_end, 5);
}

TEST_F(KeyboardMacro, MessagesAndRefusals) {
    play_keys(terminal, END);
    EXPECT_EQ(lastmesg(), "%Macro not active");
    play_keys(terminal, BEGIN);
    EXPECT_EQ(lastmesg(), "[Start macro]");
    play_keys(terminal, BEGIN);
    EXPECT_EQ(lastmesg(), "%Macro already active");
    play_keys(terminal, EXECUTE);
    EXPECT_EQ(lastmesg(), "%Macro already active");
    play_keys(terminal, END);
    EXPECT_EQ(lastmesg(), "[End macro]");
    // The failed execute-macro stays in the recording and fails again when played.
    EXPECT_EQ(km().macro_end, 6);
    play_keys(terminal, EXECUTE);
    EXPECT_EQ(lastmesg(), "%Macro already active");
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
}

TEST_F(KeyboardMacro, FullRecordingStopsWithABeepAndPlays) {
    set_text("");
    int beeps = terminal.beeps;
    play_keys(terminal, BEGIN + std::vector<KeyCode>(MACRO_SLOTS + 10, 'a'));
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
    EXPECT_EQ(km().macro_end, MACRO_SLOTS - 1);
    EXPECT_EQ(terminal.beeps, beeps + 1);
    play_keys(terminal, EXECUTE);
    EXPECT_EQ(buffer_text().size(), size_t(MACRO_SLOTS + 10 + MACRO_SLOTS - 1));
}

TEST_F(KeyboardMacro, PlaybackDrawsOnlyWhenItEnds) {
    const KeyCode BACKSPACE = 0x08;
    set_text("");
    long before = terminal.bytes_sent;
    std::vector<KeyCode> typed;
    for (int i = 0; i < 100; ++i) typed = typed + std::vector<KeyCode>{'x', BACKSPACE};
    play_keys(terminal, typed);
    long typing = terminal.bytes_sent - before;

    play_keys(terminal, BEGIN + std::vector<KeyCode>{'x', BACKSPACE} + END);
    before = terminal.bytes_sent;
    play_keys(terminal, std::vector<KeyCode>{ESC, '1', '0', '0'} + EXECUTE);
    EXPECT_EQ(buffer_text(), "");
    EXPECT_LT((terminal.bytes_sent - before) * 10, typing);
}

}  // namespace

namespace {

// A paste is recorded as one, with its text: played back later it inserts that
// text again, whatever was pasted since.
TEST_F(KeyboardMacro, APasteIsRecordedWithItsText) {
    set_text("");
    editor.terminal.paste_text = "one\r\n";
    play_keys(terminal, BEGIN + std::vector<KeyCode>{KEY_PASTE} + keys("a") + END);
    editor.terminal.paste_text = "other";
    play_keys(terminal, std::vector<KeyCode>{ESC, '2'} + EXECUTE);
    EXPECT_EQ(buffer_text(), "one\naone\naone\na");
    EXPECT_EQ(km().macro_mode, MACRO_STOP);
}

}  // namespace
