// Long lines on a real terminal: the "$" at the last column, the whole window
// scrolled sideways when the dot goes past it, the scroll column in the mode
// line, and the window coming back when the dot moves to a short line.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;

class DisplayE2E : public scenario::Scenario {};

TEST_F(DisplayE2E, LongLinesShowDollarAndScrollTheWholeWindow) {
    std::string alphabet;
    for (int i = 0; i < 100; ++i) alphabet += static_cast<char>('a' + i % 26);
    start_with({{"long.txt", alphabet + "\nshort\n"}}, {"long.txt"});

    // 79 characters and the "$" that says the line goes on.
    EXPECT_EQ(text(0), alphabet.substr(0, 79) + "$") << s->dump();
    EXPECT_TRUE(row_is(1, "short"));
    EXPECT_NE(s->row(22).find("Tarnel 4.00 ()"), std::string::npos) << s->dump();

    // To the end of the line (column 100): the window scrolls until the dot is
    // on the last-but-one column, every row with it, and the mode line says by how much.
    ASSERT_TRUE(type_until(ctrl('e'), [&] { return s->row(22).find("[<22]") != std::string::npos; }))
        << s->dump();
    EXPECT_NE(s->row(22).find("Tarnel 4.00 [<22]() == long.txt"), std::string::npos) << s->dump();
    EXPECT_EQ(text(0), alphabet.substr(22));
    EXPECT_TRUE(row_is(1, "")) << s->dump();  // "short" lies left of the shown columns
    EXPECT_EQ(s->cursor_row(), 0);
    EXPECT_EQ(s->cursor_column(), 78);

    // Down to the short line: its end (column 5) is left of the window, which
    // scrolls back until the dot is at its first column.
    ASSERT_TRUE(type_until(ctrl('n'), [&] { return s->row(22).find("[<5]") != std::string::npos; }))
        << s->dump();
    EXPECT_EQ(text(0), alphabet.substr(5, 79) + "$");
    EXPECT_EQ(s->cursor_row(), 1);
    EXPECT_EQ(s->cursor_column(), 0);

    // Back to the start: no scroll, and the mode line loses its marker.
    ASSERT_TRUE(type_until(ctrl('a'), [&] { return s->row(22).find("Tarnel 4.00 ()") != std::string::npos; }))
        << s->dump();
    EXPECT_EQ(text(0), alphabet.substr(0, 79) + "$");
    EXPECT_TRUE(row_is(1, "short"));
}

}  // namespace
