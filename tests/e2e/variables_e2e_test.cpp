// Setting editor variables from the keyboard with set (^XA): the screen follows.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;

class VariablesE2E : public scenario::Scenario {};

TEST_F(VariablesE2E, SetAtTheKeyboardChangesTabsAndModeLines) {
    start_with({{"tabs.txt", "\tx\n"}}, {"tabs.txt"});
    EXPECT_TRUE(row_is(0, "        x")) << s->dump();

    // A narrower tab redraws the text at once.
    type(ctrl('x') + "a");
    EXPECT_EQ(message(), "Variable to set:") << s->dump();
    type("$hardtab\r");
    EXPECT_EQ(message(), "Value:") << s->dump();
    ASSERT_TRUE(type_until("4\r", [&] { return row_is(0, "    x"); })) << s->dump();

    // The mode line goes when $modeflag is turned off; the text keeps its row.
    ASSERT_NE(mode_row().find("Tarnel 4.00"), std::string::npos) << s->dump();
    type(ctrl('x') + "a" + "$modeflag\r");
    ASSERT_TRUE(type_until("FALSE\r", [&] { return mode_row().find("Tarnel 4.00") == std::string::npos; }))
        << s->dump();
    EXPECT_TRUE(row_is(0, "    x")) << s->dump();

    // display (^XG) shows the value set.
    type(ctrl('x') + "g" + "$hardtab\r");
    EXPECT_EQ(message(), "$hardtab = 4") << s->dump();
}

}  // namespace
