// Keys of today's terminals on the real editor: modified cursor keys and the
// other forms of Home and End, and ESC ending a prompt without a long wait.
#include <chrono>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;

class TerminalKeysE2E : public scenario::Scenario {};

TEST_F(TerminalKeysE2E, ModifiedCursorKeysInsertNothing) {
    start();
    ASSERT_TRUE(type_until("abc def", [&] { return row_is(0, "abc def"); })) << s->dump();
    struct Case {
        const char* key;
        int column;  // where the cursor is after it
    } cases[] = {
        {"\x1b[1;5D", 4},  // Ctrl+Left and Ctrl+Right move by word
        {"\x1b[1;5D", 0},
        {"\x1b[1;5C", 4},
        {"\x1b[1;3D", 4},  // Alt+Left, Shift+Left, Ctrl+Delete, Ctrl+Shift+Right: not bound
        {"\x1b[1;2D", 4},
        {"\x1b[3;5~", 4},
        {"\x1b[1;6C", 4},
        {"\x1b[57;5u", 4},  // a form of no key at all
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(type_until(c.key, [&] { return cursor_at(0, c.column); })) << c.key + 1 << "\n" << s->dump();
        EXPECT_TRUE(row_is(0, "abc def")) << c.key + 1 << "\n" << s->dump();
    }
    EXPECT_TRUE(message_is("[Key not bound]")) << s->dump();
}

TEST_F(TerminalKeysE2E, HomeAndEndInTheirOtherFormsActAsTheTermcapKeys) {
    start();
    ASSERT_TRUE(type_until("abc\rdef", [&] { return row_is(1, "def"); })) << s->dump();
    s->press(pty::Key::End);
    s->wait_quiet();
    const int end_row = s->cursor_row(), end_column = s->cursor_column();
    ASSERT_FALSE(cursor_at(0, 0));
    for (const char* home : {"\x1b[H", "\x1b[1~", "\x1bOH"}) {
        ASSERT_TRUE(type_until(home, [&] { return cursor_at(0, 0); })) << home + 1 << "\n" << s->dump();
        for (const char* end : {"\x1b[F", "\x1b[4~", "\x1bOF"}) {
            ASSERT_TRUE(type_until(end, [&] { return cursor_at(end_row, end_column); })) << end + 1 << "\n" << s->dump();
            ASSERT_TRUE(type_until(home, [&] { return cursor_at(0, 0); })) << home + 1 << "\n" << s->dump();
        }
    }
    EXPECT_TRUE(row_is(0, "abc") && row_is(1, "def")) << s->dump();
}

TEST_F(TerminalKeysE2E, EscEndingASearchMovesTheCursorWithin150Milliseconds) {
    pty::Options o;
    o.unset = {"ESCDELAY"};
    start({}, o);
    ASSERT_TRUE(type_until("hay needle" + ctrl('a'), [&] { return cursor_at(0, 0); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('s') + "needle", [&] { return message().find("needle") != std::string::npos; }))
        << s->dump();
    auto sent = std::chrono::steady_clock::now();
    s->send(pty::ESC);
    ASSERT_TRUE(s->wait_for([&] { return cursor_at(0, 10); }, 2000)) << s->dump();
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LT(waited.count(), 150);
}

}  // namespace
