/*
 * Checks the character tables, the case conversions built on them, string reversal and the set of
 * word characters. The tests start from the default tables, change single entries or the whole
 * word set, and then look at the effect on the functions that classify and convert. Characters are
 * tried across the full byte range, since Latin-1 letters lie above 0x7F, where a plain char may
 * be negative.
 */
#include "base/char_class.hpp"
#include "editing/word.hpp"

#include <cstring>

#include "editor_fixture.hpp"

namespace {

using CharClassTest = EditorTest;

TEST_F(CharClassTest, DefaultPairsCoverAsciiAndLatin1Letters) {
    init_char_tables();
    int lower = 0, upper = 0;
    for (int c = 0; c < 256; ++c) {
        bool ascii_lower = c >= 'a' && c <= 'z', latin_lower = c >= 0xE0 && c <= 0xFD;
        // The Latin-1 ranges are unbroken and lie 0x20 apart, so 0xD7 and 0xF7 count as a pair of
        // letters although they are the multiplication and division signs.
        bool ascii_upper = c >= 'A' && c <= 'Z', latin_upper = c >= 0xC0 && c <= 0xDD;
        EXPECT_EQ(is_lower(c), ascii_lower || latin_lower) << c;
        EXPECT_EQ(is_upper(c), ascii_upper || latin_upper) << c;
        EXPECT_EQ(is_letter(c), is_lower(c) || is_upper(c)) << c;
        if (is_lower(c)) {
            EXPECT_EQ(to_lower(to_upper(c)), c) << c;
        }
        lower += is_lower(c);
        upper += is_upper(c);
    }
    // 26 ASCII letters and the 30 codes from 0xE0 to 0xFD, or from 0xC0 to 0xDD for upper case.
    EXPECT_EQ(lower, 26 + 30);
    EXPECT_EQ(upper, 26 + 30);
}

TEST_F(CharClassTest, ConversionsOfParticularCharacters) {
    struct Case {
        int c, upper, lower, flipped;
    };
    // 0xDF and 0xFE lie just outside the letter ranges, so they have no partner and come back
    // unchanged from all three conversions.
    const Case cases[] = {
        {'q', 'Q', 'q', 'Q'},   {'Q', 'Q', 'q', 'q'},   {0xE9, 0xC9, 0xE9, 0xC9}, {0xC9, 0xC9, 0xE9, 0xE9},
        {0xF7, 0xD7, 0xF7, 0xD7}, {0xFE, 0xFE, 0xFE, 0xFE}, {0xDF, 0xDF, 0xDF, 0xDF}, {'1', '1', '1', '1'},
        {'_', '_', '_', '_'},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(to_upper(k.c), k.upper) << k.c;
        EXPECT_EQ(to_lower(k.c), k.lower) << k.c;
        EXPECT_EQ(flip_case(k.c), k.flipped) << k.c;
    }
    // Only the low byte counts, read unsigned: a sign-extended char is still 0xE9.
    EXPECT_EQ(to_upper(static_cast<char>(0xE9)), 0xC9);
    EXPECT_EQ(to_upper(0x100 | 'a'), 'A');
    EXPECT_FALSE(is_letter(0xFE));
    EXPECT_FALSE(is_letter(0xDF));
    EXPECT_TRUE(is_lower(0xF7));

    char text[] = "aB\xe9";
    upcase_in_place(&text[0]);
    upcase_in_place(&text[1]);
    upcase_in_place(&text[2]);
    EXPECT_STREQ(text, "AB\xc9");
    // The middle character is left out, so its B shows that only the character pointed at is
    // changed.
    downcase_in_place(&text[0]);
    downcase_in_place(&text[2]);
    EXPECT_STREQ(text, "aB\xe9");
}

TEST_F(CharClassTest, SettingOneEntryRedefinesACharacter) {
    // Taking q out of the lower table leaves it without a case, so to_upper returns it unchanged,
    // while Q still converts through its own entry.
    EXPECT_EQ(set_lower_entry("q", ""), 0);
    EXPECT_FALSE(is_lower('q'));
    EXPECT_FALSE(is_letter('q'));
    EXPECT_EQ(to_upper('q'), 'q');
    EXPECT_TRUE(is_upper('Q'));  // the tables are independent
    EXPECT_EQ(to_lower('Q'), 'q');

    // An entry names the partner as well: # becomes an upper-case character whose lower-case form
    // is @.
    EXPECT_EQ(set_upper_entry("#", "@"), '@');
    EXPECT_TRUE(is_upper('#'));
    EXPECT_EQ(to_lower('#'), '@');

    init_char_tables();
    EXPECT_TRUE(is_lower('q'));
    EXPECT_FALSE(is_letter('#'));
}

TEST_F(CharClassTest, ReverseString) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"", ""}, Case{"a", "a"}, Case{"ab", "ba"}, Case{"abc", "cba"}}) {
        char text[8] = {};
        // The filler makes a stray write visible: after "abc" the terminator is at index 3, so
        // index 4 must still hold #.
        std::memset(text, '#', sizeof text);
        std::strcpy(text, c.in);
        EXPECT_EQ(reverse_string(text), text);
        EXPECT_STREQ(text, c.out);
        EXPECT_EQ(text[std::strlen(c.in) + 1], '#');  // nothing past the end touched
    }
}

TEST_F(CharClassTest, WordCharactersFollowWchars) {
    // Room for all 256 byte values and the terminator.
    char text[257];
    word_chars_text(text, sizeof text);
    EXPECT_STREQ(text, "");
    for (int c : {int('a'), int('Z'), int('0'), int('9'), int('_'), 0xE9, 0xC9})
        EXPECT_TRUE(is_word_char(c)) << c;
    for (int c : {int(' '), int('-'), int('.'), 0xDF, 0xFF, 0})
        EXPECT_FALSE(is_word_char(c)) << c;

    // A set replaces the default rule instead of adding to it, so digits and the underscore drop
    // out. The text comes back in character order, not in the order given.
    set_word_chars("cba");
    for (int c : {'a', 'b', 'c'}) EXPECT_TRUE(is_word_char(c)) << c;
    for (int c : {int('d'), int('0'), int('_'), 0xE9}) EXPECT_FALSE(is_word_char(c)) << c;
    word_chars_text(text, sizeof text);
    EXPECT_STREQ(text, "abc");

    // The repeated character is listed once, and 0xE9 sorts after the hyphen because bytes are
    // compared unsigned.
    set_word_chars("-\xe9-");
    EXPECT_TRUE(is_word_char('-'));
    EXPECT_FALSE(is_word_char('a'));
    word_chars_text(text, sizeof text);
    EXPECT_STREQ(text, "-\xe9");

    set_word_chars("");
    word_chars_text(text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(is_word_char('d'));
    EXPECT_TRUE(is_word_char('_'));
    EXPECT_FALSE(is_word_char('-'));
}

TEST_F(CharClassTest, WordCharactersTextIsCutToTheBuffer) {
    set_word_chars("zyxw");
    char text[3];
    word_chars_text(text, sizeof text);
    // Three bytes hold two characters and the terminator, so the sorted set wxyz is cut after x.
    EXPECT_STREQ(text, "wx");
}

TEST_F(CharClassTest, WordCharAtDotIsZeroAtEndOfLine) {
    // Lines are numbered from 1 and offsets from 0: the first line has 4 characters, so offset 4
    // is its end, and offset 3 on the third line is the d of word.
    set_text("ab -\n\nword");
    put_dot(1, 0);
    EXPECT_EQ(word_char_at_dot(), 1);
    put_dot(1, 2);
    EXPECT_EQ(word_char_at_dot(), 0);
    put_dot(1, 4);  // end of line, though the next line's text is a word
    EXPECT_EQ(word_char_at_dot(), 0);
    put_dot(2, 0);  // empty line
    EXPECT_EQ(word_char_at_dot(), 0);
    put_dot(3, 3);
    EXPECT_EQ(word_char_at_dot(), 1);
}

}  // namespace
