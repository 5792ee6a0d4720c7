// What the debugger shows at each key it reads: the trace line, its help, the
// value of an expression; and which keys it passes over.
#include "macro/debugger.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/editor_state.hpp"
#include "command/bindings.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "fake_terminal.hpp"
#include "macro/command_lines.hpp"
#include "macro/variables.hpp"
#include "interaction/buffer_operations.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

// Keeps the message line as it stood each time a key was read.
class MessageRecorder : public FakeTerminal {
public:
    std::vector<std::string> shown;
    KeyCode get_key() override {
        std::string text = row(23);
        text.erase(text.find_last_not_of(' ') + 1);
        shown.push_back(text);
        return FakeTerminal::get_key();
    }
};

class Debugger : public ::testing::Test {
protected:
    MessageRecorder terminal;

    void SetUp() override {
        reset_editor(terminal);
        init_bindings();
        init_buffers_and_screen("main");
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
        editor.terminal.typeahead_probe = editor.display.typeahead_probe;
    }
    void TearDown() override { free_editor_state(); }

    int run(const std::vector<std::string>& lines) {
        Buffer* bp = find_buffer("script", TRUE, BUFFER_INVISIBLE);
        for (const std::string& line : lines) append_line(bp, line.c_str());
        return run_buffer(bp);
    }
};

constexpr KeyCode SPACE = ' ';
constexpr KeyCode RETURN = KEY_CTRL | 'M';

TEST_F(Debugger, TheTraceLineItsHelpAndTheKeysPassedOver) {
    terminal.push_keys({SPACE, '?', KEY_MOUSE | 'a', 'z', SPACE, SPACE});
    ASSERT_EQ(run({"set $debug TRUE", "insert-string \"x\"", "set $debug FALSE"}), TRUE);
    const std::string help = "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug";
    EXPECT_EQ(terminal.shown, (std::vector<std::string>{
                                  "((($debug <- TRUE)))",
                                  "<<<script:insert-string \"x\">>>",
                                  help,  // '?'
                                  help,  // a mouse key changes nothing
                                  "<<<script:insert-string \"x\">>>",  // any other key beeps
                                  "<<<script:set $debug FALSE>>>",
                              }));
    EXPECT_EQ(terminal.beeps, 1);
    EXPECT_EQ(settings.debug, FALSE);
}

TEST_F(Debugger, ATraceLineIsCutOneColumnShortOfTheRightEdge) {
    std::string line = "insert-string \"" + std::string(100, 'w') + "\"";
    terminal.push_keys({SPACE, SPACE});
    ASSERT_EQ(run({"set $debug TRUE", line}), TRUE);
    ASSERT_EQ(terminal.shown.size(), 2u);
    EXPECT_EQ(terminal.shown[1], ("<<<script:" + line).substr(0, 79));
}

TEST_F(Debugger, EvaluatingShowsTheValueOnceAndTrackingShowsItBeforeEveryLine) {
    // The pauses of set, the trace of set %i 3, then 'e' and 't' at set %i 5.
    std::vector<KeyCode> keys{SPACE, SPACE, SPACE, 'e'};
    for (char c : std::string("&add %i 4")) keys.push_back(static_cast<unsigned char>(c));
    keys.insert(keys.end(), {RETURN, 'q', 't'});
    for (char c : std::string("&times %i 2")) keys.push_back(static_cast<unsigned char>(c));
    keys.insert(keys.end(), {RETURN, SPACE, SPACE, SPACE});
    terminal.push_keys(keys);
    ASSERT_EQ(run({"set $debug TRUE", "set %i 3", "set %i 5", "set $debug FALSE"}), TRUE);

    std::vector<std::string>& shown = terminal.shown;
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[1], "<<<script:set %i 3>>>");
    EXPECT_EQ(shown[3], "<<<script:set %i 5>>>");
    EXPECT_EQ(shown[4], "Exp:");
    // The line keys are read at the end: the last one shown is the value.
    auto after_return = std::find(shown.begin(), shown.end(), " = [7]");
    ASSERT_NE(after_return, shown.end()) << ::testing::PrintToString(shown);
    EXPECT_EQ(*(after_return + 1), "<<<script:set %i 5>>>") << "the old trace line again, untracked";
    EXPECT_EQ(*(after_return + 2), "Exp:");  // the prompt of t
    EXPECT_NE(std::find(shown.begin(), shown.end(), "<<<[=6]script:set %i 5>>>"), shown.end())
        << ::testing::PrintToString(shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "<<<[=10]script:set $debug FALSE>>>"), shown.end())
        << ::testing::PrintToString(shown);
    EXPECT_EQ(read_user_variable("track"), "10");
}

}  // namespace
