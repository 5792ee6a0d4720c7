// Searching and replacing on a real terminal: a search leaves the cursor after
// the match and shows the match in reverse video (also while an incremental
// search lengthens it), query-replace takes its answers from the keyboard, and
// -s searches once the first file is shown.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::read_file;
using scenario::write_file;

class SearchE2E : public scenario::Scenario {
protected:
    // Starts the editor in a session directory that already holds the file.
    void start_on(const std::string& name, const std::string& content, std::vector<std::string> args) {
        pty::Options o;
        o.args = std::move(args);
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
        write_file(path(name), content);
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }
    std::string reverse(int r) const { return pty::trim_right(s->reverse_mask(r)); }
};

TEST_F(SearchE2E, SearchLeavesTheCursorAfterTheMatchAndShowsItInReverse) {
    start_on("words.txt", "alpha beta gamma\nsecond beta line\n", {"words.txt"});
    ASSERT_TRUE(row_is(0, "alpha beta gamma")) << s->dump();
    EXPECT_EQ(reverse(0), "");

    ASSERT_TRUE(type_until(ctrl('s'), [&] { return message_is("Search <META>:"); })) << s->dump();
    ASSERT_TRUE(type_until("beta" + std::string(pty::ESC), [&] { return cursor_at(0, 10); })) << s->dump();
    EXPECT_EQ(reverse(0), "      ####") << s->dump();
    EXPECT_EQ(reverse(1), "") << s->dump();
    EXPECT_TRUE(row_is(0, "alpha beta gamma")) << s->dump();

    // An empty reply searches for the same pattern again; the highlight follows.
    ASSERT_TRUE(type_until(ctrl('s'), [&] { return message_is("Search [beta]<META>:"); })) << s->dump();
    ASSERT_TRUE(type_until(pty::ESC, [&] { return cursor_at(1, 11); })) << s->dump();
    EXPECT_EQ(reverse(0), "") << s->dump();
    EXPECT_EQ(reverse(1), "       ####") << s->dump();

    // No further match: the cursor stays and the message says so.
    ASSERT_TRUE(type_until(ctrl('s'), [&] { return message_is("Search [beta]<META>:"); })) << s->dump();
    ASSERT_TRUE(type_until(pty::ESC, [&] { return message_is("Not found"); })) << s->dump();
    EXPECT_TRUE(cursor_at(1, 11)) << s->dump();
}

TEST_F(SearchE2E, IncrementalSearchHighlightsTheMatchAsItGrows) {
    start_on("words.txt", "alpha beta gamma\n", {"words.txt"});
    ASSERT_TRUE(type_until(ctrl('x') + "s", [&] { return message_is("ISearch: <META>:"); })) << s->dump();
    // b is found by a scan; e and t lengthen the match where it stands.
    ASSERT_TRUE(type_until("b", [&] { return message_is("ISearch: <META>: b") && cursor_at(0, 7); })) << s->dump();
    EXPECT_EQ(reverse(0), "      #") << s->dump();
    ASSERT_TRUE(type_until("et", [&] { return message_is("ISearch: <META>: bet") && cursor_at(0, 9); }))
        << s->dump();
    EXPECT_EQ(reverse(0), "      ###") << s->dump();
    ASSERT_TRUE(type_until(pty::ESC, [&] { return message_is(""); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 9)) << s->dump();
    EXPECT_EQ(reverse(0), "      ###") << s->dump();
}

TEST_F(SearchE2E, QueryReplaceTakesItsAnswersFromTheKeyboard) {
    start_on("pets.txt", "cat one\ncat two\ncat three\ncat four\n", {"pets.txt"});
    ASSERT_TRUE(type_until(meta(ctrl('r')), [&] { return message_is("Query replace <META>:"); })) << s->dump();
    ASSERT_TRUE(type_until("cat" + std::string(pty::ESC), [&] { return message_is("with <META>:"); }))
        << s->dump();
    ASSERT_TRUE(type_until("dog" + std::string(pty::ESC), [&] { return message_is("Replace 'cat' with 'dog'?"); }))
        << s->dump();
    // The cursor stands on the match in question, which is highlighted.
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    EXPECT_EQ(reverse(0), "###") << s->dump();

    // y replaces the first; n skips the second; ! replaces the rest unasked.
    ASSERT_TRUE(type_until("y", [&] { return row_is(0, "dog one") && cursor_at(1, 0); })) << s->dump();
    EXPECT_EQ(reverse(1), "###") << s->dump();
    EXPECT_TRUE(message_is("Replace 'cat' with 'dog'?")) << s->dump();
    ASSERT_TRUE(type_until("n", [&] { return cursor_at(2, 0); })) << s->dump();
    EXPECT_TRUE(row_is(1, "cat two")) << s->dump();
    ASSERT_TRUE(type_until("!", [&] { return message_is("3 substitutions"); })) << s->dump();
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"dog one", "cat two", "dog three", "dog four"})) << s->dump();
    // Saved, the file holds the same text.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 4 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("pets.txt")), "dog one\ncat two\ndog three\ndog four\n");
}

TEST_F(SearchE2E, StartUpSearchPutsTheCursorAfterTheFirstMatch) {
    // The option's text is the rest of its own argument.
    start_on("story.txt", "once upon\na time upon a hill\n", {"-supon", "story.txt"});
    EXPECT_TRUE(row_is(0, "once upon")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 9)) << s->dump();
    EXPECT_EQ(reverse(0), "     ####") << s->dump();
    EXPECT_TRUE(message_is("[Read 2 lines]")) << s->dump();
    // The pattern is $search: ^S offers it, and an empty reply finds the next one.
    ASSERT_TRUE(type_until(ctrl('s'), [&] { return message_is("Search [upon]<META>:"); })) << s->dump();
    ASSERT_TRUE(type_until(pty::ESC, [&] { return cursor_at(1, 11); })) << s->dump();
}

TEST_F(SearchE2E, StartUpSearchThatFindsNothingSaysSo) {
    start_on("story.txt", "once upon\n", {"-snowhere", "story.txt"});
    EXPECT_TRUE(row_is(0, "once upon")) << s->dump();
    EXPECT_TRUE(message_is("Not found")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    EXPECT_EQ(reverse(0), "") << s->dump();
}

}  // namespace
