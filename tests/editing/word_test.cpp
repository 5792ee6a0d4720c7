#include "editing/word.hpp"

#include <cstring>

#include "command/loop.hpp"
#include "editing/paragraph_commands.hpp"
#include "editing/region_commands.hpp"
#include "editing/word_commands.hpp"
#include "editing_fixture.hpp"
#include "text/kill_ring.hpp"
#include "text/undo.hpp"
#include "text/undo_commands.hpp"

namespace {

using WordTest = EditingTest;

// Flattens the killed text into one string so that a test can compare it whole. Line ends arrive
// as \r here, although buffer_text() shows them as \n.
std::string killed() {
    std::string s;
    for_each_killed_char([&](int c) { s += static_cast<char>(c); });
    return s;
}

TEST_F(WordTest, WordMotion) {
    set_text("foo bar\n  baz");
    put_dot(1, 5);
    EXPECT_EQ(next_word(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 2));  // across the line end
    EXPECT_EQ(previous_word(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    EXPECT_EQ(end_of_word(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 7));
    EXPECT_EQ(next_word(TRUE, -1), TRUE);  // mirror
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    // A count of zero succeeds and leaves the dot where it is.
    EXPECT_EQ(previous_word(TRUE, 0), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    // Reaching the start of the buffer is a failed move, as is starting there.
    EXPECT_EQ(previous_word(FALSE, 1), FALSE);
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(previous_word(FALSE, 1), FALSE);
    put_dot(2, 3);
    EXPECT_EQ(next_word(FALSE, 1), FALSE);  // runs into the end of the buffer
}

TEST_F(WordTest, CaseWords) {
    set_text("hELLO wORLD x");
    EXPECT_EQ(case_word_capitalize(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "Hello World x");
    // Both words are done and the dot rests just after the second: 5 + 1 + 5 = 11.
    EXPECT_EQ(dot(), std::make_pair(1, 11));
    put_dot(1, 0);
    EXPECT_EQ(case_word_upper(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "HELLO World x");
    // Upper-casing "Hello" changed four characters, e, l, l and o. One undo step restores just the
    // last of them, which gives "HELLo".
    ASSERT_EQ(undo_one(), TRUE);  // each changed character separately
    EXPECT_EQ(buffer_text(), "HELLo World x");
    // Offset 5 is the blank after "HELLo", so the two words lowered are "World" and "x" and the
    // first word keeps its capitals.
    put_dot(1, 5);
    EXPECT_EQ(case_word_lower(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "HELLo world x");
    EXPECT_EQ(case_word_lower(TRUE, -1), FALSE);
}

// Under UTF-8 the case commands leave the bytes of other characters alone
// (the case tables' Latin-1 pairs would break them); 8-bit text keeps them.
TEST_F(WordTest, CaseCommandsChangeOnlyAsciiLettersUnderUtf8) {
    for (bool utf8 : {true, false}) {
        editor.text.utf8 = utf8;
        set_text("H\xc3\x89LLO");  // HÉLLO, whose \xc3 is a Latin-1 capital
        EXPECT_EQ(case_word_lower(TRUE, 1), TRUE);
        // Stepping by characters, the word goes on past É under UTF-8.
        EXPECT_EQ(buffer_text(), utf8 ? "h\xc3\x89llo" : "h\xe3\x89LLO") << utf8;
        set_text("\xe6\x97\xa5x");  // 日x, whose \xe6 is a Latin-1 small letter
        set_mark_at(1, 4);
        EXPECT_EQ(case_region_upper(FALSE, 1), TRUE);
        EXPECT_EQ(buffer_text(), utf8 ? "\xe6\x97\xa5X" : "\xc6\x97\xa5X") << utf8;
    }
}

// Under UTF-8 every character of more than one byte belongs to words: the
// Thaana letter U+0780, whose lead byte \xde is no Latin-1 letter, is no word break.
TEST_F(WordTest, UnderUtf8EveryMultiByteCharacterIsPartOfAWord) {
    for (bool utf8 : {true, false}) {
        editor.text.utf8 = utf8;
        set_text("a\xde\x80" "b c");
        EXPECT_EQ(next_word(FALSE, 1), TRUE);
        EXPECT_EQ(dot(), std::make_pair(1, utf8 ? 5 : 3)) << utf8;
    }
    editor.text.utf8 = false;
}

TEST_F(WordTest, DeleteNextWord) {
    set_text("foo   \n\nbar baz");
    // Without an argument the word goes together with all that separates it from the next one,
    // here three blanks and two line ends.
    EXPECT_EQ(run(delete_next_word, FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "bar baz");
    EXPECT_EQ(killed(), "foo   \r\r");
    // An explicit 0 takes the word alone, so the blank before "baz" stays.
    EXPECT_EQ(run(delete_next_word, TRUE, 0), TRUE);  // follows a kill: appends
    EXPECT_EQ(buffer_text(), " baz");
    EXPECT_EQ(killed(), "foo   \r\rbar");
    set_text("a b c d");
    EXPECT_EQ(run(delete_next_word, TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "c d");
    EXPECT_EQ(delete_next_word(TRUE, -1), FALSE);
}

TEST_F(WordTest, DeletePreviousWord) {
    set_text("foo bar ");
    put_dot(1, 8);
    EXPECT_EQ(run(delete_previous_word, FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "foo ");
    // Moving the dot by put_dot is not a command, so the next deletion still counts as following a
    // kill.
    put_dot(1, 3);
    EXPECT_EQ(run(delete_previous_word, FALSE, 1), TRUE);  // the first word of the buffer
    EXPECT_EQ(buffer_text(), " ");
    // A backward kill is put in front of what was killed before: "bar " first, then "foo", reads
    // "foobar ", in the order of the text.
    EXPECT_EQ(killed(), "foobar ");
    set_text("  x");
    put_dot(1, 2);
    EXPECT_EQ(run(delete_previous_word, FALSE, 1), FALSE);  // no word before
    EXPECT_EQ(buffer_text(), "  x");
    EXPECT_EQ(delete_previous_word(TRUE, 0), FALSE);
}

TEST_F(WordTest, WrapWord) {
    set_text("abcdef ghijk");
    put_dot(1, 12);
    // The blank at offset 6 is replaced by the line break, not kept beside it. The dot stays
    // behind the same character: offset 12 less the 7 characters up to and including the blank
    // gives 5 on the new line.
    EXPECT_EQ(wrap_word(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abcdef\nghijk");
    EXPECT_EQ(dot(), std::make_pair(2, 5));
    set_text("abcdefgh");
    put_dot(1, 8);
    // With no blank to break at, the word stays whole and an empty line is opened after it.
    EXPECT_EQ(wrap_word(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abcdefgh\n");
    set_text(" abc");  // a blank at offset 0 does not count
    put_dot(1, 4);
    current_window->first_column = 5;
    EXPECT_EQ(wrap_word(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), " abc\n");
}

TEST_F(WordTest, ParagraphMotion) {
    set_text("one two\nthree\n\nfour\n  five\nsix");
    // Moving forward stops at the end of the paragraph's last line, not at the start of the next
    // paragraph; moving backward stops at the start of its first line.
    EXPECT_EQ(next_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 5));
    EXPECT_EQ(next_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(4, 4));  // an indented line starts a paragraph
    EXPECT_EQ(previous_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(4, 0));
    EXPECT_EQ(previous_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    // A negative count runs the opposite command, so -2 is two paragraphs forward: first (2, 5),
    // then (4, 4).
    EXPECT_EQ(previous_paragraph(TRUE, -2), TRUE);
    EXPECT_EQ(dot(), std::make_pair(4, 4));
    // A formatting-command line ends the paragraph before it.
    std::strcpy(settings.fmtlead, ".");
    set_text("a\nb\n.br\nc");
    EXPECT_EQ(next_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 1));
}

TEST_F(WordTest, FillParagraph) {
    // "the quick brown fox" has 19 characters and fits in 20, while adding " jumps" would make 25.
    // The 25-letter word fits nowhere and gets a line to itself, so the one change is the blank
    // before "lazy" turning into a line break.
    settings.fillcol = 20;
    set_text("intro\n\nthe quick brown fox\njumps over\nabcdefghijklmnopqrstuvwxy lazy dog\n\nafter");
    put_dot(4, 6);  // on the 'o' of over
    EXPECT_EQ(fill_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(),
              "intro\n\nthe quick brown fox\njumps over\nabcdefghijklmnopqrstuvwxy\nlazy dog\n\nafter");
    // The dot must stay on the same character, which is checked by the letter as well as by the
    // position.
    EXPECT_EQ(current_window->dot_line->text()[current_window->dot_offset], 'o');
    EXPECT_EQ(dot(), std::make_pair(4, 6));
    // Undo brings the old lines back.
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "intro\n\nthe quick brown fox\njumps over\nabcdefghijklmnopqrstuvwxy lazy dog\n\nafter");
    // A paragraph ending the buffer gains no empty line after it.
    set_text("intro\n\nthe quick\nbrown fox");
    put_dot(4, 2);  // on the 'o' of brown
    EXPECT_EQ(fill_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "intro\n\nthe quick brown fox");
    // The joined line puts "the quick " with its 10 characters before "brown", so offset 2 becomes
    // 12.
    EXPECT_EQ(dot(), std::make_pair(3, 12));
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "intro\n\nthe quick\nbrown fox");
    // A NUL in the paragraph is text like any other: nothing after it is lost.
    set_text(std::string("a\0b cc\ndd ee", 12));
    // The text is already filled for this column, so the result must equal the input byte for
    // byte. Both strings are built with the length 12, since a plain literal would end at the NUL.
    settings.fillcol = 6;
    EXPECT_EQ(fill_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), std::string("a\0b cc\ndd ee", 12));
    settings.fillcol = 0;
    EXPECT_EQ(fill_paragraph(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No fill column set");
}

// Works on fill_text directly. A break replaces one blank by \r and the length never changes, so
// of two blanks in a row the first stays at the line end. The tab case shows that columns count
// and not characters: "a\tb\tc" is five characters long, yet it breaks at 10.
TEST_F(WordTest, FillTextKeepsBlanks) {
    settings.fillcol = 10;
    struct Case {
        std::string in, out;
    } cases[] = {
        {"aaa bbb ccc ddd", "aaa bbb\rccc ddd"},
        {"  aaa  bbbbbbb", "  aaa \rbbbbbbb"},
        {"abcdefghijklmno x", "abcdefghijklmno\rx"},
        {"a\tb\tc", "a\tb\rc"},
    };
    for (Case& c : cases) {
        std::string s = c.in;
        // The text is changed in place, which is why each case works on a copy and c.in is still
        // intact for the failure message.
        fill_text(s.data(), s.size());
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST_F(WordTest, KillParagraph) {
    set_text("one\ntwo\n\nthree");
    // The empty line after the paragraph goes too, hence the second \r at the end of the killed
    // text.
    EXPECT_EQ(run(kill_paragraph, TRUE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "three");
    EXPECT_EQ(killed(), "one\rtwo\r\r");
    EXPECT_EQ(kill_paragraph(TRUE, 0), TRUE);
}

TEST_F(WordTest, CountWords) {
    set_text("foo_bar baz\nx\nyz");
    EXPECT_EQ(count_words(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "No mark set in this window");
    set_mark_at(3, 1);
    EXPECT_EQ(count_words(FALSE, 1), TRUE);
    // The region runs from the start of the buffer to just after the "y". Its characters are 11 +
    // 1 + 1 + 1 + 1 = 15, line ends included, and the underscore separates words: foo, bar, baz,
    // x, y.
    EXPECT_EQ(lastmesg(), "Words 5 Chars 15 Lines 3 Avg chars/word 3.00");
    set_mark_at(1, 11);
    count_words(FALSE, 1);
    // 11 / 3 is 3.666..., and the second decimal is cut off, not rounded.
    EXPECT_EQ(lastmesg(), "Words 3 Chars 11 Lines 1 Avg chars/word 3.66");
}

TEST_F(WordTest, ViewModeRefusals) {
    set_text("ab cd\n\nef");
    // Set after set_text, so that the text is in place before the buffer becomes read-only.
    current_buffer->modes |= MODE_VIEW;
    put_dot(3, 1);
    set_mark_at(1, 1);
    for (auto command : {case_word_upper, case_word_lower, case_word_capitalize, delete_next_word,
                         delete_previous_word, fill_paragraph, kill_paragraph})
        EXPECT_EQ(run_command(command, FALSE, 1), FALSE);
    EXPECT_EQ(buffer_text(), "ab cd\n\nef");
    EXPECT_EQ(dot(), std::make_pair(3, 1));  // a refused kill-paragraph moved nothing
    // The mark must survive as well as the dot, so both are set away from the buffer's start to
    // make a stray move visible.
    EXPECT_EQ(current_window->mark_line[0], line(1));
    EXPECT_EQ(current_window->mark_offset[0], 1);
}

}  // namespace
