// Keyboard macros, abbreviations and tags on a real terminal: a recorded macro
// replays its prompt replies, abbreviations expand as they are typed, and a tag
// jump goes to another file and back.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;

class ExtrasE2E : public scenario::Scenario {};

TEST_F(ExtrasE2E, RecordedMacroReplaysItsSearchAndEditThreeTimes) {
    start_with({{"pets.txt", "cat one\ncat two\ncat three\ncat four\ncat five\n"}}, {"pets.txt"});
    ASSERT_TRUE(type_until(ctrl('x') + "(", [&] { return message_is("[Start macro]"); })) << s->dump();
    // Search for "cat" (a reply typed into the prompt), make it "cats", and go to the next line's start.
    ASSERT_TRUE(type_until(ctrl('s'), [&] { return message_is("Search <META>:"); })) << s->dump();
    type("cat" + std::string(pty::ESC) + "s" + ctrl('n') + ctrl('a'));
    ASSERT_TRUE(type_until(ctrl('x') + ")", [&] { return message_is("[End macro]"); })) << s->dump();
    ASSERT_TRUE(row_is(0, "cats one")) << s->dump();

    ASSERT_TRUE(type_until(meta("3") + ctrl('x') + "E", [&] { return row_is(3, "cats four"); })) << s->dump();
    EXPECT_EQ(rows(0, 4), (std::vector<std::string>{"cats one", "cats two", "cats three", "cats four", "cat five"}))
        << s->dump();
    EXPECT_TRUE(cursor_at(4, 0)) << s->dump();
    // Playback is over: the next keys are the user's again.
    ASSERT_TRUE(type_until("!", [&] { return row_is(4, "!cat five"); })) << s->dump();
}

TEST_F(ExtrasE2E, AbortWhileRecordingEndsTheRecording) {
    start_with({{"notes.txt", "\n"}}, {"notes.txt"});
    ASSERT_TRUE(type_until(ctrl('x') + "(", [&] { return message_is("[Start macro]"); })) << s->dump();
    ASSERT_TRUE(type_until("ab" + ctrl('g'), [&] { return message_is("[Aborted]"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ")", [&] { return message_is("%Macro not active"); })) << s->dump();
    // What was typed before the abort stays recorded.
    ASSERT_TRUE(type_until(ctrl('x') + "E", [&] { return row_is(0, "abab"); })) << s->dump();
}

TEST_F(ExtrasE2E, AbbreviationExpandsAsItIsTypedAndIsListed) {
    start_with({{"notes.txt", "\n"}}, {"notes.txt"});
    named_command("add-abbrev");
    ASSERT_TRUE(message_is("Abbreviation to set:")) << s->dump();
    type("teh\r");
    ASSERT_TRUE(message_is("Value:")) << s->dump();
    type("the\r");
    ASSERT_TRUE(type_until(ctrl('x') + "m", [&] { return message_is("Mode to add:"); })) << s->dump();
    ASSERT_TRUE(type_until("abbrev\r", [&] { return mode_row().find("(ABBREV)") != std::string::npos; }))
        << s->dump();
    ASSERT_TRUE(type_until("teh", [&] { return row_is(0, "teh"); })) << s->dump();
    ASSERT_TRUE(type_until(" cat", [&] { return row_is(0, "the cat"); })) << s->dump();

    named_command("describe-abbrevs");
    EXPECT_TRUE(row_is(0, "teh                 the")) << s->dump();
}

TEST_F(ExtrasE2E, TagJumpsToTheDefinitionInAnotherFileAndBack) {
    start_with({{"main.c", "int main(void)\n{\n    return helper(2);\n}\n"},
                {"helper.c", "/* the helper */\n\nint helper(int n)\n{\n    return n * 2;\n}\n"},
                {"tags",
                 "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
                 "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
                 "helper\thelper.c\t/^int helper(int n)$/;\"\tf\n"
                 "main\tmain.c\t/^int main(void)$/;\"\tf\n"}},
               {"main.c"});
    // The cursor inside the word "helper" on the third line.
    ASSERT_TRUE(type_until(ctrl('n') + ctrl('n') + meta("13") + ctrl('f'), [&] { return cursor_at(2, 13); }))
        << s->dump();
    named_command("tag-word");
    ASSERT_TRUE(s->wait_for([&] { return row_is(2, "int helper(int n)"); })) << s->dump();
    EXPECT_TRUE(cursor_at(2, 4)) << s->dump();
    EXPECT_NE(mode_row().find("helper.c"), std::string::npos) << s->dump();

    named_command("back-from-tag-word");
    ASSERT_TRUE(s->wait_for([&] { return row_is(2, "    return helper(2);"); })) << s->dump();
    EXPECT_TRUE(cursor_at(2, 13)) << s->dump();
    EXPECT_NE(mode_row().find("main.c"), std::string::npos) << s->dump();
}

}  // namespace
