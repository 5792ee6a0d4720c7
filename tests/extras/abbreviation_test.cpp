/*
 * Checks abbreviations on two levels: the table, through the define, find and delete calls, and
 * the expansion of words while they are typed. Typed text goes through play_keys, so each key runs
 * as it would in the editor, collecting a word and expanding it when a separator follows. Some
 * tests feed abbreviation_add_char instead, which collects the word without touching the text and
 * lets the two disagree on purpose. The remaining tests run the commands with replies queued on
 * the terminal and read back the table or the listing buffer.
 */
#include "extras/abbreviation.hpp"

#include <string>
#include <vector>

#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "extras/abbreviation_commands.hpp"
#include "text/buffer.hpp"

namespace {

// Starts each test with an empty buffer in ABBREV mode. The table lives in the global editor
// state, so table() walks the list itself to show its order as well as its contents.
class Abbreviations : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        // Always answers that no typed keys are waiting, so the result does not depend on a real
        // keyboard.
        editor.display.typeahead_probe = [] { return 0; };
        set_text("");
        current_buffer->modes |= MODE_ABBREV;
    }
    // Plays the characters as keys, so control characters run their commands: \x06 moves the dot
    // forward and \r breaks the line.
    void type(const std::string& text) { play_keys(terminal, std::vector<KeyCode>(text.begin(), text.end())); }
    static std::vector<std::string> table() {
        std::vector<std::string> names;
        for (const Abbreviation* ap = editor.extras.abbreviation_list; ap; ap = ap->next)
            names.push_back(std::string(ap->name) + "=" + ap->expansion);
        return names;
    }
    static std::vector<std::string> lines_of(const char* buffer_name) {
        std::vector<std::string> out;
        // Looks the buffer up without creating it, so a listing that was never made gives no
        // lines.
        Buffer* bp = find_buffer(buffer_name, FALSE, 0);
        if (!bp) return out;
        // The lines form a ring closed by the header, which holds no text itself. Each line's
        // length comes from used and not from a terminating NUL.
        for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) out.emplace_back(lp->text(), lp->used);
        return out;
    }
};

TEST_F(Abbreviations, TableStaysInNameOrder) {
    // Defined out of order on purpose, so that the order seen afterwards comes from the insertion.
    for (const char* name : {"c", "a", "b"}) EXPECT_EQ(define_abbreviation(name, name), TRUE);
    EXPECT_EQ(table(), (std::vector<std::string>{"a=a", "b=b", "c=c"}));
    EXPECT_EQ(delete_abbreviation("b"), TRUE);
    EXPECT_EQ(delete_abbreviation("b"), FALSE);
    // Defining a name again replaces its expansion and adds no second entry.
    define_abbreviation("a", "again");
    EXPECT_EQ(table(), (std::vector<std::string>{"a=again", "c=c"}));
    // Names compare exactly, in byte order, and are cut to 32 characters.
    define_abbreviation("B", "upper");
    define_abbreviation(std::string(40, 'z').c_str(), "long");
    // "B" comes before "a" because capitals have the lower byte values. The name of 40 letters is
    // stored as 32.
    EXPECT_EQ(table(), (std::vector<std::string>{"B=upper", "a=again", "c=c", std::string(32, 'z') + "=long"}));
    EXPECT_EQ(find_abbreviation("A"), nullptr);
    EXPECT_STREQ(find_abbreviation(std::string(32, 'z').c_str()), "long");
    EXPECT_EQ(kill_abbrevs(FALSE, 1), TRUE);
    EXPECT_TRUE(table().empty());
}

// A word expands when a character that cannot belong to it follows, and that character is kept
// after the expansion. The match must be whole, so "tehx" stays, and the last "teh" of "a teh teh"
// stays because nothing follows it.
TEST_F(Abbreviations, TypedWordExpands) {
    define_abbreviation("teh", "the");
    struct {
        const char* typed;
        std::string text;
    } cases[] = {
        {"teh ", "the "},
        {"teh.", "the."},
        {"teh\r", "the\n"},  // before the bound newline runs
        {"tehx ", "tehx "},
        {"a teh teh", "a the teh"},
    };
    for (auto& c : cases) {
        set_text("");
        type(c.typed);
        EXPECT_EQ(buffer_text(), c.text) << c.typed;
    }
    // In the middle of a line: the typed word before the dot is what goes.
    set_text("ab cd");
    // Two moves forward put the dot between "ab" and the blank. The "ab" already there is not part
    // of the collected word, which is "teh" alone, so the match succeeds although the text reads
    // "abteh".
    type("\x06\x06teh ");
    EXPECT_EQ(buffer_text(), "abthe  cd");
}

TEST_F(Abbreviations, ModesDecide) {
    define_abbreviation("teh", "the");
    current_buffer->modes &= ~MODE_ABBREV;
    type("teh ");
    EXPECT_EQ(buffer_text(), "teh ");
    // In VIEW nothing expands and the collected word stays.
    current_buffer->modes |= MODE_ABBREV;
    set_text("teh");
    put_dot(1, 3);
    // Collects the word directly, as the text already holds it. Typing it would insert it a second
    // time.
    for (int c : {'t', 'e', 'h'}) abbreviation_add_char(c);
    current_buffer->modes |= MODE_VIEW;
    abbreviation_expand();
    EXPECT_EQ(buffer_text(), "teh");
    current_buffer->modes &= ~MODE_VIEW;
    // Expands without collecting again, which proves that the refused call in VIEW did not drop
    // the word.
    abbreviation_expand();
    EXPECT_EQ(buffer_text(), "the");
}

// Before replacing anything, expansion compares the collected word with the text before the dot.
// Here "teh" was collected but the text reads "xyz", so nothing is deleted, and unlike in VIEW
// mode the collected word is thrown away.
TEST_F(Abbreviations, WordNoLongerBeforeTheDotLeavesTheText) {
    define_abbreviation("teh", "the");
    for (int c : {'t', 'e', 'h'}) abbreviation_add_char(c);
    set_text("xyz");
    put_dot(1, 3);
    abbreviation_expand();
    EXPECT_EQ(buffer_text(), "xyz");
    EXPECT_EQ(editor.extras.abbreviation_word_length, 0);
}

TEST_F(Abbreviations, QuickExpansionAndBell) {
    define_abbreviation("btw", "by the way");
    // With abquick set the expansion comes with the last letter, without waiting for a separator.
    settings.abquick = 1;
    type("btw");
    EXPECT_EQ(buffer_text(), "by the way");
    settings.abquick = 0;
    settings.abbell = 1;
    // Counts from the current number of beeps. The leading blank of " btw " ends no abbreviation,
    // so exactly one beep is expected.
    int beeps = terminal.beeps;
    type(" btw ");
    EXPECT_EQ(buffer_text(), "by the way by the way ");
    EXPECT_EQ(terminal.beeps, beeps + 1);
}

TEST_F(Abbreviations, LongWordKeepsItsLastCharacters) {
    std::string word = std::string(100, 'x') + std::string(40, 'y');
    type(word);
    // Of 140 characters the last 127 remain: 87 x's and all 40 y's. The oldest characters go
    // first, so the end of the word, next to the dot, is intact.
    EXPECT_EQ(std::string(editor.extras.abbreviation_word), word.substr(word.size() - 127));
}

// The expansion is wrapped as if it had been typed. "lorem ipsum" and "ipsum dolor" have 11
// characters each and exceed 10, "dolor sit" has 9 and fits, and "amet" no longer fits after it.
TEST_F(Abbreviations, ExpansionWrapsPastTheFillColumn) {
    define_abbreviation("lw", "lorem ipsum dolor sit amet");
    current_buffer->modes |= MODE_WRAP;
    settings.fillcol = 10;
    type("lw ");
    EXPECT_EQ(buffer_text(), "lorem\nipsum\ndolor sit\namet ");
}

TEST_F(Abbreviations, AddAndDeleteTakeTheirReplies) {
    // Two prompts, two replies: the name, then the expansion.
    terminal.push_text("teh\rthe\r");
    EXPECT_EQ(add_abbrev(FALSE, 1), TRUE);
    terminal.push_text("n\r");
    EXPECT_EQ(add_abbrev(TRUE, 42), TRUE);  // a numeric argument is the expansion
    EXPECT_EQ(table(), (std::vector<std::string>{"n=42", "teh=the"}));
    // The name is given but the second prompt is aborted, so no "x" may appear in the table
    // checked at the end.
    terminal.push_text("x\x07");
    EXPECT_EQ(add_abbrev(FALSE, 1), ABORT);
    terminal.push_text("teh\r");
    EXPECT_EQ(delete_abbrev(FALSE, 1), TRUE);
    terminal.push_text("teh\r");
    EXPECT_EQ(delete_abbrev(FALSE, 1), FALSE);
    EXPECT_EQ(table(), (std::vector<std::string>{"n=42"}));
}

TEST_F(Abbreviations, DescribeListsTheTable) {
    define_abbreviation("teh", "the");
    define_abbreviation("abcdefghijklmnopqrstuvwxy", "alphabet");
    // A name is padded to 20 columns and a whole line is cut at 127 characters, so 107 of the 150
    // e's are left. The 25-letter name above is wider than its column and runs straight into its
    // expansion.
    define_abbreviation("long", std::string(150, 'e').c_str());
    settings.popflag = 0;
    EXPECT_EQ(describe_abbrevs(FALSE, 1), TRUE);
    std::vector<std::string> lines = lines_of("Abbreviation list");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "abcdefghijklmnopqrstuvwxyalphabet");
    EXPECT_EQ(lines[1], "long                " + std::string(107, 'e'));
    EXPECT_EQ(lines[2], "teh                 the");
    EXPECT_EQ(terminal.row(23), std::string(80, ' '));
}

// The table is written as one line for the name and one for the expansion, and read back in pairs
// of lines from the start of the buffer. Inserting into an empty buffer leaves an empty first
// line, which shifts the pairs by one, as the expected table shows.
TEST_F(Abbreviations, InsertedTableDefinesItAgain) {
    define_abbreviation("teh", "the");
    define_abbreviation("btw", "by the way");
    set_text("");
    EXPECT_EQ(insert_abbrevs(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "\nbtw\nby the way\nteh\nthe");
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    // Empties the table, so that what is checked next comes from reading the buffer alone.
    kill_abbrevs(FALSE, 1);
    terminal.push_text("main\r");
    EXPECT_EQ(define_abbrevs(FALSE, 1), TRUE);
    // The empty first line pairs with btw; "by the way" with teh; "the" is left over.
    EXPECT_EQ(table(), (std::vector<std::string>{"=btw", "by the way=teh"}));

    kill_abbrevs(FALSE, 1);
    // An odd number of lines: "two" has no expansion line after it and defines nothing.
    set_text("one\n1\ntwo");
    terminal.push_text("main\r");
    EXPECT_EQ(define_abbrevs(FALSE, 1), TRUE);
    EXPECT_EQ(table(), (std::vector<std::string>{"one=1"}));
    terminal.push_text("\x07");
    EXPECT_EQ(define_abbrevs(FALSE, 1), ABORT);
}

}  // namespace
