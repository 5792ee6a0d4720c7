/*
 * Checks how keys are named, converted and read. The table tests turn key text into codes, codes
 * into text, and codes into characters; the fixture tests then feed scripted keys through the raw,
 * folding and prefix-resolving readers. A key code is a character in the low byte with flag bits
 * above it, and the expected values are built from those bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/message_line.hpp"
#include "editor_fixture.hpp"
#include "interaction/keys.hpp"

namespace {

// One row pairs a text with its code. For example ^X^F is 0x546: 0x400 for the ^X prefix, 0x100
// for control and 0x46 for F.
struct KeyText {
    const char* text;
    KeyCode code;
};

TEST(KeyText, TextToKeyExamples) {
    const KeyText cases[] = {
        {"^A", 0x141},   {"^[", 0x15B},   {"^?", 0x13F},    {"^@", 0x120},   {"M-f", 0x246},   {"M- ", 0x220},
        {"A-B", 0x4042}, {"MSa", 0x1061}, {"M-^C", 0x343},  {"^X^F", 0x546}, {"^X?", 0x43F},   {"^X ", 0x420},
        {"FN<", 0x83C},  {"FN^B", 0x942}, {"S-FN1", 0x2831}, {"S-MS^m", 0x316D},
        // ^X alone is the control key, not a prefix; prefixes are case-sensitive.
        {"^X", 0x158},   {"m-x", 0x6D},   {"", 0x140},      {"^a", 0x161},   {"^Xa", 0x441},   {"\x01", 0x141},
        // A prefix out of order is not one; characters after the key are ignored.
        {"M-A-B", 0x241}, {"abc", 'a'},   {"^", '^'},       {"FNf", 0x866},
    };
    for (const KeyText& c : cases) EXPECT_EQ(text_to_key(c.text), c.code) << "text '" << c.text << "'";
}

// Unlike the table above, each text here must survive the trip both ways, so M-F stands where M-f
// was also accepted as input. The last code, 0x7F5A, sets all seven flags over Z; its name has 14
// characters and fits the 16-byte field with its terminator.
TEST(KeyText, KeyToTextIsTheCanonicalName) {
    const KeyText cases[] = {
        {"^A", 0x141},   {"^[", 0x15B},   {"^?", 0x13F},    {"^@", 0x120},    {"M-F", 0x246},   {"M- ", 0x220},
        {"A-B", 0x4042}, {"MSa", 0x1061}, {"M-^C", 0x343},  {"^X^F", 0x546},  {"^X?", 0x43F},   {"^X ", 0x420},
        {"FN<", 0x83C},  {"FN^B", 0x942}, {"S-FN1", 0x2831}, {"S-MS^m", 0x316D}, {"x", 'x'},
        {"^XA-S-MSM-FN^Z", 0x7F5A},
    };
    for (const KeyText& c : cases) {
        char text[16];
        key_to_text(c.code, text);
        EXPECT_STREQ(text, c.text) << std::hex << c.code;
        EXPECT_EQ(text_to_key(text), c.code) << text;
    }
}

TEST(KeyText, CharacterConversions) {
    struct {
        KeyCode key;
        int c;
    } cases[] = {{0x120, 0}, {0x141, 0x01}, {0x13F, 0x7F}, {0x15B, 0x1B}, {'a', 'a'}, {0xE9, 0xE9}};
    for (auto& c : cases) {
        EXPECT_EQ(key_to_char(c.key), c.c) << std::hex << c.key;
        EXPECT_EQ(char_to_key(c.c), c.key) << std::hex << c.c;
    }
    EXPECT_EQ(key_to_char(0x846), 'F');   // a function key keeps only its character
    // 0x341 is 0x200 + 0x100 + 0x41: the control flag folds A to 0x01 and the meta flag 0x200
    // remains, giving 0x201.
    EXPECT_EQ(key_to_char(0x341), 0x201);  // other flags stay
}

class KeyReading : public EditorTest {};

TEST_F(KeyReading, ReadKeyFoldsControlCharactersAndUnpacksTheExtendedForm) {
    // A zero opens the extended form: a flag byte follows, then the character. So 0, 0x01, 0x20
    // gives 0x120. With the mouse flag 0x10 the column and row come between the two, so 0, 0x10,
    // 5, 7, 'a' gives 0x1061 and sets the position.
    terminal.push_keys({0x01, 0x7F, 0x1B, 'a', 0x846, 0, 0x01, 0x20, 0, 0x10, 5, 7, 'a', 0, 0x08, 0x02});
    EXPECT_EQ(read_key(), 0x141);
    EXPECT_EQ(read_key(), 0x13F);
    EXPECT_EQ(read_key(), 0x15B);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 0x846);  // finished codes pass through
    EXPECT_EQ(read_key(), 0x120);  // the NUL key
    EXPECT_EQ(read_key(), 0x1061);
    EXPECT_EQ(settings.xpos, 5);
    EXPECT_EQ(settings.ypos, 7);
    EXPECT_EQ(read_key(), 0x942);  // an extended control character is folded too
}

TEST_F(KeyReading, PushedBackKeyComesFirstAndSetsLastKey) {
    terminal.push_keys({'b'});
    push_back_key('a');
    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(editor.keys.lastkey, 'a');
    EXPECT_EQ(read_raw_key(), 'b');
    EXPECT_EQ(editor.keys.lastkey, 'b');
    // With the script used up a further read throws, which shows that the pushed-back key was
    // delivered once only.
    EXPECT_THROW(read_raw_key(), FakeTerminal::KeysExhausted);
}

TEST_F(KeyReading, PrefixedKeyResolvesOnePrefix) {
    // A letter after a prefix is upper-cased: ESC f is 0x200 + 0x46, and ^X a is 0x400 + 0x41. The
    // plain q at the end keeps its case.
    terminal.push_keys({0x1B, 'f', 0x18, 'a', 0x1B, 0x18, 0x1B, 0x1B, 'q'});
    EXPECT_EQ(read_prefixed_key(), 0x246);
    EXPECT_EQ(read_prefixed_key(), 0x441);
    EXPECT_EQ(read_prefixed_key(), 0x358);  // ESC ^X is M-^X, not a second prefix
    EXPECT_EQ(read_prefixed_key(), 0x35B);
    EXPECT_EQ(read_prefixed_key(), 'q');
}

TEST_F(KeyReading, EchocharShowsControlCharactersVisibly) {
    struct {
        int c;
        const char* shown;
        int columns;
    } cases[] = {{'\r', "<NL>", 4}, {0x01, "^A", 2}, {0x7F, "^?", 2}, {'x', "x", 1}};
    for (auto& c : cases) {
        move_cursor(terminal.rows, 0);
        terminal.erase_eol();
        // The return value is the number of columns used, which a caller needs to erase the
        // character again.
        EXPECT_EQ(echochar(c.c), c.columns);
        EXPECT_EQ(terminal.row(terminal.rows).substr(0, c.columns), c.shown);
    }
}

}  // namespace
