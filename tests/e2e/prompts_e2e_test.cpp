// Prompts on a real terminal: the completion list shown a page at a time over the
// windows, and a file prompt expanding ~/ to the home directory.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;
using scenario::write_file;

class PromptsE2E : public scenario::Scenario {};

TEST_F(PromptsE2E, CompletionListPagesAndTheKeyEndingItGoesIntoTheField) {
    start();
    ASSERT_TRUE(type_until(meta("x"), [&] { return message_is(":"); })) << s->dump();

    // An empty field lists every command, 22 to a page, in table order.
    ASSERT_TRUE(type_until("?", [&] { return message_is("--- more ---"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "abort-command")) << s->dump();
    EXPECT_TRUE(row_is(1, "add-abbrev")) << s->dump();
    const std::string last_of_first_page = text(21);
    EXPECT_FALSE(last_of_first_page.empty()) << s->dump();

    ASSERT_TRUE(type_until(" ", [&] { return !row_is(0, "abort-command"); })) << s->dump();
    EXPECT_TRUE(message_is("--- more ---")) << s->dump();
    EXPECT_GT(text(0), last_of_first_page) << s->dump();

    // Any other key ends the listing: the window comes back and the key is typed.
    ASSERT_TRUE(type_until("q", [&] { return message_is(": q"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', false, "", "main")) << s->dump();
}

TEST_F(PromptsE2E, FilePromptExpandsTheHomeDirectoryAndCompletesInIt) {
    start();
    // The harness points HOME at the session directory.
    write_file(path("notes.txt"), "first\nsecond\n");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f'), [&] { return message_is("Find file:"); })) << s->dump();
    ASSERT_TRUE(type_until("~/", [&] { return message_is("Find file: " + s->directory() + "/"); })) << s->dump();
    ASSERT_TRUE(type_until("no\t", [&] { return row_is(0, "first"); })) << s->dump();
    EXPECT_TRUE(row_is(1, "second"));
    EXPECT_TRUE(message_is("[Read 2 lines]")) << s->dump();
}

}  // namespace
