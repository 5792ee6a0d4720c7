// The real editor in a pseudo-terminal (TERM=xterm): the first screen, typing,
// numeric arguments, cursor keys, a window-size change, leaving with and
// without changed buffers, and losing the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "pty_harness.hpp"

namespace {

using pty::ctrl;
using pty::Key;

// The mode line of the current window showing "main" with no modes, filled to width.
std::string main_mode_line(int width, bool changed) {
    std::string line = changed ? "=*== Tarnel 4.00 () == main ==" : "==== Tarnel 4.00 () == main ==";
    line.resize(static_cast<size_t>(width), '=');
    return line;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EditorE2E : public ::testing::Test {
protected:
    std::unique_ptr<pty::Session> s;

    // Starts the editor and waits for its first mode line.
    void start(int rows = 24, int columns = 80) {
        pty::Options o;
        o.rows = rows;
        o.columns = columns;
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }

    // Sends keys and waits until cond holds, then until the output settles.
    bool type_until(const std::string& keys, const std::function<bool()>& cond) {
        s->send(keys);
        bool ok = s->wait_for(cond);
        s->wait_quiet();
        return ok;
    }

    bool row_is(int r, const std::string& text) { return pty::trim_right(s->row(r)) == text; }
    bool cursor_at(int r, int c) { return s->cursor_row() == r && s->cursor_column() == c; }

    void TearDown() override {
        if (!s) return;
        s->kill_child();
        EXPECT_EQ(s->sanitizer_reports(), "");
    }
};

TEST_F(EditorE2E, FirstScreenIsAnEmptyWindowAndTheModeLine) {
    start();
    for (int r = 0; r < 22; ++r) EXPECT_EQ(pty::trim_right(s->row(r)), "") << "row " << r << "\n" << s->dump();
    EXPECT_EQ(s->row(22), main_mode_line(80, false)) << s->dump();
    EXPECT_EQ(s->reverse_mask(22), std::string(80, '#'));
    EXPECT_EQ(pty::trim_right(s->row(23)), "");
    EXPECT_EQ(pty::trim_right(s->reverse_mask(0)), "");
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
}

TEST_F(EditorE2E, TypedTextAppearsWhereTypedAndMarksTheBuffer) {
    start();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 5)) << s->dump();
    EXPECT_EQ(s->row(22), main_mode_line(80, true)) << s->dump();
    ASSERT_TRUE(type_until("\rworld", [&] { return row_is(1, "world"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "hello"));
    EXPECT_TRUE(cursor_at(1, 5)) << s->dump();
}

TEST_F(EditorE2E, MetaDigitArgumentRepeatsTheInsertion) {
    start();
    ASSERT_TRUE(type_until(pty::meta("5") + "x", [&] { return row_is(0, "xxxxx"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 5)) << s->dump();
    // A later key is inserted once.
    ASSERT_TRUE(type_until("y", [&] { return row_is(0, "xxxxxy"); })) << s->dump();
}

TEST_F(EditorE2E, EscAloneIsTheMetaPrefixAndAnEscapeSequenceIsOneKey) {
    start();
    ASSERT_TRUE(type_until("ab", [&] { return row_is(0, "ab"); })) << s->dump();
    // ESC with nothing after it for longer than the escape delay (100 ms) is
    // the ESC key itself: the meta prefix, so the 3 that follows is a numeric
    // argument.
    s->send("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(type_until("3z", [&] { return row_is(0, "abzzz"); })) << s->dump();
    // The Left key's escape sequence, arriving at once, is one key: no meta
    // command runs and no letter of it is inserted.
    s->press(Key::Left);
    EXPECT_TRUE(s->wait_for([&] { return cursor_at(0, 4); })) << s->dump();
    s->wait_quiet();
    EXPECT_TRUE(row_is(0, "abzzz")) << s->dump();
}

TEST_F(EditorE2E, ArrowKeysMoveTheCursor) {
    start();
    ASSERT_TRUE(type_until("abcd\rxy", [&] { return row_is(1, "xy"); })) << s->dump();
    struct Step {
        Key key;
        int row, column;
    };
    // Down keeps the goal column, so the cursor returns to column 2 after Up.
    const Step steps[] = {{Key::Left, 1, 1}, {Key::Up, 0, 1},   {Key::Right, 0, 2},
                          {Key::Right, 0, 3}, {Key::Down, 1, 2}, {Key::Up, 0, 3}};
    for (const auto& st : steps) {
        s->press(st.key);
        EXPECT_TRUE(s->wait_for([&] { return cursor_at(st.row, st.column); }))
            << "expected the cursor at " << st.row << "," << st.column << "\n" << s->dump();
        s->wait_quiet();
    }
    // Motion changes no text.
    EXPECT_TRUE(row_is(0, "abcd"));
    EXPECT_TRUE(row_is(1, "xy"));
}

TEST_F(EditorE2E, ResizeRedrawsAtTheNewSizeWithOneWindow) {
    start();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    s->resize(30, 100);
    auto laid_out = [&] { return s->row(28) == main_mode_line(100, true); };
    ASSERT_TRUE(s->wait_for(laid_out)) << s->dump();
    s->wait_quiet();
    EXPECT_TRUE(row_is(0, "hello")) << s->dump();
    EXPECT_EQ(s->reverse_mask(28), std::string(100, '#'));
    int mode_lines = 0;
    for (int r = 0; r < 30; ++r)
        if (s->row(r).find("Tarnel 4.00") != std::string::npos) ++mode_lines;
    EXPECT_EQ(mode_lines, 1) << s->dump();
    // Typing goes on at the new size.
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "hello!"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 6)) << s->dump();
}

TEST_F(EditorE2E, SuspendingAndComingBackRedrawsTheScreen) {
    start();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();
    // The editor leads a process group with no parent in its session, so the
    // stop signal it sends itself is discarded and it comes back at once.
    s->send(ctrl('x') + "d");
    ASSERT_TRUE(s->wait_for([&] { return s->row(22) == main_mode_line(80, true) && row_is(0, "hello"); }))
        << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "hello!"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 6)) << s->dump();
}

TEST_F(EditorE2E, LeavingWithChangedBuffersAsksFirst) {
    start();
    ASSERT_TRUE(type_until("text", [&] { return row_is(0, "text"); })) << s->dump();
    const std::string question = "Modified buffers exist. Leave anyway [y/n]? ";
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('c'), [&] { return s->row(23).rfind(question, 0) == 0; }))
        << s->dump();
    EXPECT_TRUE(cursor_at(23, static_cast<int>(question.size()))) << s->dump();

    // n keeps the editor running with the text in place and the question gone.
    ASSERT_TRUE(type_until("n", [&] { return row_is(23, ""); })) << s->dump();
    EXPECT_FALSE(s->wait_exit(300));
    EXPECT_TRUE(row_is(0, "text"));
    ASSERT_TRUE(type_until("s", [&] { return row_is(0, "texts"); })) << s->dump();

    // y leaves with status 0.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('c'), [&] { return s->row(23).rfind(question, 0) == 0; }))
        << s->dump();
    s->send("y");
    auto e = s->wait_exit();
    ASSERT_TRUE(e) << s->dump();
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 0);
}

TEST_F(EditorE2E, ExitWithArgumentGivesTheStatusWithoutAsking) {
    start();
    ASSERT_TRUE(type_until("changed", [&] { return row_is(0, "changed"); })) << s->dump();
    s->send(pty::meta("3") + ctrl('x') + ctrl('c'));
    auto e = s->wait_exit();
    ASSERT_TRUE(e) << s->dump();
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 3);
    s->wait_quiet();
    EXPECT_FALSE(s->screen_contains("Leave anyway")) << s->dump();
    // The shell's screen comes back with its cursor where it stood before.
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
}

TEST_F(EditorE2E, LosingTheTerminalSavesTheBufferAndEnds) {
    start();
    ASSERT_TRUE(type_until("precious\rwork", [&] { return row_is(1, "work"); })) << s->dump();
    s->close_master();
    auto e = s->wait_exit(5000);
    ASSERT_TRUE(e) << "the editor kept running without its terminal";
    std::string saved = s->directory() + "/tarnel.save";
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::string text = read_file(saved);
    EXPECT_NE(text.find("precious\nwork"), std::string::npos) << text;
}

}  // namespace
