// Incremental search in the real editor (TERM=xterm): the cursor follows the
// pattern as it is typed, and the abort key puts it back where the search began.
#include <gtest/gtest.h>

#include <memory>

#include "pty_harness.hpp"

namespace {

using pty::ctrl;

class IncrementalSearchE2E : public ::testing::Test {
protected:
    std::unique_ptr<pty::Session> s;

    void SetUp() override {
        s = std::make_unique<pty::Session>(pty::tarnel_binary());
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }

    void TearDown() override {
        if (!s) return;
        s->kill_child();
        EXPECT_EQ(s->sanitizer_reports(), "");
    }

    bool row_is(int r, const std::string& text) { return pty::trim_right(s->row(r)) == text; }
    bool cursor_at(int r, int c) { return s->cursor_row() == r && s->cursor_column() == c; }
    // Sends keys and waits until the cursor stands at (r, c) and the output has settled.
    bool type_until_cursor(const std::string& keys, int r, int c) {
        s->send(keys);
        bool ok = s->wait_for([&] { return cursor_at(r, c); });
        s->wait_quiet();
        return ok && cursor_at(r, c);
    }
};

TEST_F(IncrementalSearchE2E, CursorFollowsEachCharacterAndAbortReturnsToTheStart) {
    s->send("one two\rthree two");
    ASSERT_TRUE(s->wait_for([&] { return row_is(1, "three two"); })) << s->dump();
    ASSERT_TRUE(type_until_cursor(pty::meta("<"), 0, 0)) << s->dump();

    s->send(ctrl('x') + "S");
    ASSERT_TRUE(s->wait_for([&] { return row_is(23, "ISearch: <META>:"); })) << s->dump();
    s->wait_quiet();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // t: after the t of "two"; h: "th" is only on the next line; r: one further.
    struct Step {
        const char* key;
        int row, column;
        const char* echo;
    };
    const Step steps[] = {{"t", 0, 5, "ISearch: <META>: t"},
                          {"h", 1, 2, "ISearch: <META>: th"},
                          {"r", 1, 3, "ISearch: <META>: thr"}};
    for (const Step& st : steps) {
        EXPECT_TRUE(type_until_cursor(st.key, st.row, st.column)) << st.key << "\n" << s->dump();
        EXPECT_TRUE(row_is(23, st.echo)) << s->dump();
    }

    EXPECT_TRUE(type_until_cursor(ctrl('g'), 0, 0)) << s->dump();
    EXPECT_TRUE(row_is(23, "[search failed]")) << s->dump();
    EXPECT_TRUE(row_is(0, "one two")) << s->dump();
    EXPECT_TRUE(row_is(1, "three two")) << s->dump();
}

}  // namespace
