// Windows and screens on a real terminal: splitting into two windows and moving
// between them, one buffer seen in both, growing and shrinking, back to one
// window, a second screen and back, deleting a screen, and positions kept when a window lets go of
// its buffer.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;

class WindowsE2E : public scenario::Scenario {
protected:
    bool mode_rows_are(const std::vector<int>& expected) const { return mode_rows() == expected; }

    // Types lines separated by Return and waits until the last one is on screen.
    void type_lines(const std::vector<std::string>& lines) {
        std::string keys;
        for (size_t i = 0; i < lines.size(); ++i) keys += (i ? "\r" : "") + lines[i];
        int last = static_cast<int>(lines.size()) - 1;
        ASSERT_TRUE(type_until(keys, [&] { return row_is(last, lines.back()); })) << s->dump();
    }

    // Sends keys and waits for the cursor to land at (r, c).
    bool cursor_after(const std::string& keys, int r, int c) {
        return type_until(keys, [&] { return cursor_at(r, c); });
    }

    // Selects a buffer by name with ^XB and waits for its mode line.
    void use_buffer(const std::string& name) {
        ASSERT_TRUE(type_until(ctrl('x') + "b", [&] { return message().rfind("Use buffer", 0) == 0; }))
            << s->dump();
        ASSERT_TRUE(type_until(name + "\r", [&] {
            return s->row(s->rows() - 2).find(" " + name + " ") != std::string::npos;
        })) << s->dump();
    }
};

const std::string full_reverse(80, '#');

TEST_F(WindowsE2E, SplitShowsTwoWindowsOfOneBufferAndOtherWindowMovesBetweenThem) {
    start();
    type_lines({"one", "two", "three"});
    ASSERT_TRUE(cursor_after(meta("<"), 0, 0)) << s->dump();

    // A 22-row window splits into 10 rows above and 11 below, each with its
    // mode line; the dot was in the upper half, which stays current.
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows_are({10, 22}); })) << s->dump();
    EXPECT_EQ(s->row(10), mode_line('=', true, "", "main")) << s->dump();
    // The other window's mode line is filled with blanks: xterm has reverse video.
    EXPECT_EQ(s->row(22), mode_line(' ', true, "", "main")) << s->dump();
    EXPECT_EQ(s->reverse_mask(10), full_reverse);
    EXPECT_EQ(s->reverse_mask(22), full_reverse);
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"one", "two", "three", ""})) << s->dump();
    EXPECT_EQ(rows(11, 14), (std::vector<std::string>{"one", "two", "three", ""})) << s->dump();
    EXPECT_EQ(s->reverse_mask(0), std::string(80, ' '));
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // ^XO goes to the lower window; the fill characters change places.
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 11, 0)) << s->dump();
    EXPECT_EQ(s->row(10), mode_line(' ', true, "", "main")) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', true, "", "main")) << s->dump();

    // Typing in the lower window shows in the upper one as well.
    ASSERT_TRUE(cursor_after(ctrl('n') + ctrl('e'), 12, 3)) << s->dump();
    ASSERT_TRUE(type_until("!", [&] { return row_is(12, "two!"); })) << s->dump();
    EXPECT_TRUE(s->wait_for([&] { return row_is(1, "two!"); })) << s->dump();
    EXPECT_TRUE(cursor_at(12, 4)) << s->dump();

    // The last window wraps to the first, whose dot stayed where it was.
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 0, 0)) << s->dump();
    EXPECT_EQ(s->row(10), mode_line('=', true, "", "main")) << s->dump();
    EXPECT_EQ(s->row(22), mode_line(' ', true, "", "main")) << s->dump();
}

TEST_F(WindowsE2E, GrowShrinkAndBackToOneWindow) {
    start();
    type_lines({"one", "two", "three"});
    ASSERT_TRUE(cursor_after(meta("<"), 0, 0)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "^", [&] { return message_is("Only one window"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows_are({10, 22}); })) << s->dump();
    // The lower window's dot goes to its last line, so that it stays in view
    // while the window's text moves.
    ASSERT_TRUE(cursor_after(ctrl('x') + "o" + ctrl('n') + ctrl('n'), 13, 0)) << s->dump();
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 0, 0)) << s->dump();

    // ^X^ gives the upper window a row of the lower one, whose text moves on a line.
    ASSERT_TRUE(type_until(ctrl('x') + "^", [&] { return mode_rows_are({11, 22}); })) << s->dump();
    EXPECT_EQ(s->row(11), mode_line('=', true, "", "main")) << s->dump();
    EXPECT_EQ(rows(12, 13), (std::vector<std::string>{"two", "three"})) << s->dump();
    EXPECT_TRUE(row_is(10, "")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // ^X^Z gives two rows back, then the lower window cannot lose its last row.
    ASSERT_TRUE(type_until(meta("2") + ctrl('x') + ctrl('z'), [&] { return mode_rows_are({9, 22}); }))
        << s->dump();
    EXPECT_EQ(rows(10, 12), (std::vector<std::string>{"one", "two", "three"})) << s->dump();
    ASSERT_TRUE(type_until(meta("1") + "2" + ctrl('x') + "^", [&] { return message_is("Impossible change"); }))
        << s->dump();
    EXPECT_EQ(mode_rows(), (std::vector<int>{9, 22})) << s->dump();

    // ^X1 leaves the current window alone on the screen, with the only mode line.
    ASSERT_TRUE(type_until(ctrl('x') + "1", [&] { return mode_rows_are({22}); })) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', true, "", "main")) << s->dump();
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"one", "two", "three", ""})) << s->dump();
    EXPECT_EQ(rows(9, 12), (std::vector<std::string>{"", "", "", ""})) << s->dump();
    EXPECT_EQ(s->reverse_mask(9), std::string(80, ' '));
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
}

TEST_F(WindowsE2E, OneWindowFromTheLowerKeepsItsTextWhereItWas) {
    start();
    std::string keys;
    for (int i = 1; i <= 30; ++i) keys += "line " + std::to_string(i) + (i < 30 ? "\r" : "");
    ASSERT_TRUE(type_until(keys, [&] { return s->screen_contains("line 30"); })) << s->dump();
    ASSERT_TRUE(cursor_after(meta("<"), 0, 0)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows_are({10, 22}); })) << s->dump();

    // Down 20 lines in the 11-row lower window: it is reframed with the dot in
    // its middle, so line 16 stands on its first row, the terminal's row 11.
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 11, 0)) << s->dump();
    ASSERT_TRUE(cursor_after(meta("2") + "0" + ctrl('n'), 16, 0)) << s->dump();
    EXPECT_TRUE(row_is(11, "line 16")) << s->dump();

    // ^X1 there: the window takes the whole screen and its text does not move.
    ASSERT_TRUE(type_until(ctrl('x') + "1", [&] { return mode_rows_are({22}); })) << s->dump();
    EXPECT_TRUE(row_is(0, "line 5")) << s->dump();
    EXPECT_TRUE(row_is(11, "line 16")) << s->dump();
    EXPECT_TRUE(row_is(21, "line 26")) << s->dump();
    EXPECT_TRUE(cursor_at(16, 0)) << s->dump();
}

TEST_F(WindowsE2E, ASecondScreenKeepsItsOwnLayout) {
    start();
    type_lines({"hello"});
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows_are({10, 22}); })) << s->dump();

    // A new screen has one window on the current buffer at the dot.
    ASSERT_TRUE(type_until(meta("x") + "find-screen\r", [&] { return message_is("Find Screen:"); })) << s->dump();
    ASSERT_TRUE(type_until("TWO\r", [&] { return message_is("[Switched to screen TWO]"); })) << s->dump();
    EXPECT_TRUE(s->wait_for([&] { return mode_rows_are({22}); })) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', true, "", "main")) << s->dump();
    EXPECT_TRUE(row_is(0, "hello")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 5)) << s->dump();
    ASSERT_TRUE(type_until(" world", [&] { return row_is(0, "hello world"); })) << s->dump();

    // cycle-screens goes back to MAIN and its two windows, which show the edit.
    named_command("cycle-screens");
    EXPECT_TRUE(s->wait_for([&] { return message_is("[Switched to screen MAIN]"); })) << s->dump();
    EXPECT_TRUE(s->wait_for([&] { return mode_rows_are({10, 22}); })) << s->dump();
    EXPECT_EQ(s->row(10), mode_line('=', true, "", "main")) << s->dump();
    EXPECT_EQ(s->row(22), mode_line(' ', true, "", "main")) << s->dump();
    EXPECT_TRUE(row_is(0, "hello world")) << s->dump();
    EXPECT_TRUE(row_is(11, "hello world")) << s->dump();

    // And round again to TWO.
    named_command("cycle-screens");
    EXPECT_TRUE(s->wait_for([&] { return message_is("[Switched to screen TWO]"); })) << s->dump();
    EXPECT_TRUE(s->wait_for([&] { return mode_rows_are({22}); })) << s->dump();
}

TEST_F(WindowsE2E, DeletingAScreenRedrawsTheCurrentOneWhole) {
    start();
    type_lines({"alpha", "beta"});
    for (std::string name : {"TWO", "THREE", "MAIN"}) {
        ASSERT_TRUE(type_until(meta("x") + "find-screen\r", [&] { return message_is("Find Screen:"); })) << s->dump();
        ASSERT_TRUE(type_until(name + "\r", [&] { return message_is("[Switched to screen " + name + "]"); }))
            << s->dump();
    }
    // The terminal is cleared and every screen drawn in turn; the text all
    // three share must be back on the rows of the current one.
    ASSERT_TRUE(type_until(meta("x") + "delete-screen\r", [&] { return message_is("Delete Screen:"); })) << s->dump();
    ASSERT_TRUE(type_until("THREE\r", [&] { return message_is(""); })) << s->dump();
    EXPECT_TRUE(s->wait_for([&] { return mode_rows_are({22}) && row_is(0, "alpha") && row_is(1, "beta"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
}

TEST_F(WindowsE2E, ABufferKeepsItsDotWhileNoWindowShowsIt) {
    start();
    type_lines({"alpha", "beta", "gamma"});
    ASSERT_TRUE(cursor_after(meta("<") + ctrl('n') + ctrl('f') + ctrl('f'), 1, 2)) << s->dump();

    // Away to another buffer and back: the dot is where it was left.
    use_buffer("other");
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    use_buffer("main");
    EXPECT_TRUE(cursor_at(1, 2)) << s->dump();

    // Two windows on main with dots of their own; deleting the upper one leaves
    // the lower with its own dot, over the whole screen.
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows_are({10, 22}); })) << s->dump();
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 12, 2)) << s->dump();
    ASSERT_TRUE(cursor_after(ctrl('n') + ctrl('e'), 13, 5)) << s->dump();
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 1, 2)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "0", [&] { return mode_rows_are({22}); })) << s->dump();
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"alpha", "beta", "gamma"})) << s->dump();
    EXPECT_TRUE(cursor_at(2, 5)) << s->dump();

    // The last window on main lets go of it when deleted, and main keeps that
    // window's dot for the next one that shows it.
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows_are({10, 22}); })) << s->dump();
    ASSERT_TRUE(cursor_after(ctrl('p'), 1, 4)) << s->dump();
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 13, 5)) << s->dump();
    use_buffer("other");
    ASSERT_TRUE(cursor_after(ctrl('x') + "o", 1, 4)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "0", [&] { return mode_rows_are({22}); })) << s->dump();
    EXPECT_NE(s->row(22).find(" other "), std::string::npos) << s->dump();
    use_buffer("main");
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
}

}  // namespace
