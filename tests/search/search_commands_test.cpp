#include "search/search_commands.hpp"
#include <cstring>

#include "search/pattern.hpp"
#include "search_fixture.hpp"

namespace {

TEST_F(SearchTest, SearchForwardAndReverseLeaveDotAtTheFarEndOfTheScan) {
    set_text("one abc two\nabc");
    type("abc\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 7));
    EXPECT_EQ(match(), "abc");
    EXPECT_STREQ(editor.search.search_pattern, "abc");

    // An empty reply searches for the old pattern again.
    type("\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 3));
    type("\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Not found ");
    EXPECT_EQ(dot(), std::make_pair(2, 3));

    type("\x1b");
    EXPECT_EQ(search_reverse(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    EXPECT_EQ(match(), "abc");
    // A negative count turns the direction round.
    EXPECT_EQ(hunt_forward(TRUE, -1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 4));
}

TEST_F(SearchTest, PromptShowsTheOldPatternAndTheTerminator) {
    set_text("x");
    std::strcpy(editor.search.search_pattern, "abc");
    build_skip_tables();
    type("\x07");
    EXPECT_EQ(search_forward(FALSE, 1), ABORT);
    EXPECT_STREQ(editor.search.search_pattern, "abc");
    type("q");  // the reply is still being typed when the keys run out
    EXPECT_THROW(search_forward(FALSE, 1), FakeTerminal::KeysExhausted);
    EXPECT_EQ(terminal.row(23).substr(0, 23), "Search [abc]<META>: q  ");
}

TEST_F(SearchTest, MissingPatternsAndCompileErrorsFail) {
    set_text("abc");
    EXPECT_EQ(hunt_forward(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No pattern set");
    EXPECT_EQ(hunt_backward(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No pattern set");
    type("\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), FALSE);

    current_buffer->modes |= MODE_MAGIC;
    type("a\\(b\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Group not ended");
    EXPECT_EQ(dot(), std::make_pair(1, 0));
}

TEST_F(SearchTest, TypedEnterMatchesALineBreak) {
    set_text("ax\nyb");
    type("x\ry\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 1));
    EXPECT_EQ(match(), "x\ry");
}

TEST_F(SearchTest, HuntAfterASearchMovesFromMatchStartToMatchStart) {
    struct {
        int searchpnt;
        int count;
        const char* reply;  // the second step: a hunt, or search-forward answered with this
        std::pair<int, int> after_search;
        std::pair<int, int> after_hunt;
    } cases[] = {
        {0, 1, nullptr, {1, 2}, {1, 5}},  // dot after the match: the next hunt finds the next one
        {1, 1, nullptr, {1, 0}, {1, 3}},  // dot on the start: the match under dot is skipped
        {1, 2, nullptr, {1, 0}, {1, 6}},
        {1, 1, "\x1b", {1, 0}, {1, 3}},  // an empty reply keeps the chain
        {1, 2, "\x1b", {1, 0}, {1, 6}},
        {1, 1, "ab\x1b", {1, 0}, {1, 0}},  // a typed pattern starts afresh
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.searchpnt * 10 + c.count) + (c.reply ? " search" : " hunt"));
        set_text("ab ab ab ab");
        settings.searchpnt = c.searchpnt;
        this_command_flags = 0;
        type("ab\x1b");
        ASSERT_EQ(search_forward(FALSE, 1), TRUE);
        EXPECT_EQ(dot(), c.after_search);
        next_command();
        if (c.reply) type(c.reply);
        ASSERT_EQ(c.reply ? search_forward(TRUE, c.count) : hunt_forward(TRUE, c.count), TRUE);
        EXPECT_EQ(dot(), c.after_hunt);
    }
    // Without a search just before, the hunt starts at dot.
    settings.searchpnt = 1;
    put_dot(1, 3);
    next_command();
    next_command();
    ASSERT_EQ(hunt_forward(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
}

TEST_F(SearchTest, SearchpntTwoLeavesABackwardHuntAfterTheMatch) {
    set_text("ab ab ab");
    settings.searchpnt = 2;
    put_dot(1, 8);
    type("ab\x1b");
    ASSERT_EQ(search_reverse(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 8));
    next_command();
    ASSERT_EQ(hunt_backward(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 5));
}

TEST_F(SearchTest, MagicModeDecidesHowThePatternReads) {
    set_text("a.c abc");
    type("b.\x1b");  // plain: the dot is a dot
    EXPECT_EQ(search_forward(FALSE, 1), FALSE);
    current_buffer->modes |= MODE_MAGIC;
    type("\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), TRUE);
    EXPECT_EQ(match(), "bc");
    put_dot(1, 0);
    type("a\\.c\x1b");
    EXPECT_EQ(search_forward(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 3));
}

}  // namespace
