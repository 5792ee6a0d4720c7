// UTF-8 text in a UTF-8 session: characters drawn as themselves in the columns
// they take (wide ones two, combining marks none), the cursor and the editing
// keys going by characters, and the bytes that are not UTF-8 escaped. In the C
// locale every byte is drawn as 8-bit text, as it always was.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;

const std::string kText = "h\xc3\xa9llo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // héllo wörld ✓ 日本語

class Utf8DisplayE2E : public scenario::Scenario {
protected:
    void start_utf8(const std::string& name, const std::string& text) {
        pty::Options o;
        o.env["LANG"] = "C.UTF-8";
        o.utf8 = true;
        start_with({{name, text}}, {name}, o);
    }
};

TEST_F(Utf8DisplayE2E, CharactersTakeTheirColumnsAndTheKeysGoByCharacters) {
    start_utf8("w\xc3\xb6rds.txt", kText + "\n");
    EXPECT_EQ(text(0), kText) << s->dump();
    // Each character in its column: the wide ones take two.
    const std::vector<std::pair<int, std::string>> cells = {
        {1, "\xc3\xa9"}, {2, "l"}, {7, "\xc3\xb6"}, {12, "\xe2\x9c\x93"}, {13, " "},
        {14, "\xe6\x97\xa5"}, {15, ""}, {16, "\xe6\x9c\xac"}, {18, "\xe8\xaa\x9e"}, {20, " "}};
    for (const auto& [column, shown] : cells) EXPECT_EQ(s->cell(0, column), shown) << column;
    // The mode line is filled to the edge by columns: each ö of the names is
    // one, and two bytes of the 82 the row holds.
    EXPECT_EQ(mode_row(), scenario::mode_line('=', false, "", "w\xc3\xb6rds.txt", "w\xc3\xb6rds.txt", 82));

    ASSERT_TRUE(type_until(ctrl('e'), [&] { return cursor_at(0, 20); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('b'), [&] { return cursor_at(0, 18); })) << s->dump();
    type("\x7f");  // 本
    EXPECT_EQ(text(0), "h\xc3\xa9llo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe8\xaa\x9e") << s->dump();
    EXPECT_TRUE(cursor_at(0, 16)) << s->dump();
    type(ctrl('a') + ctrl('f') + ctrl('d'));  // é
    EXPECT_EQ(text(0), "hllo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe8\xaa\x9e") << s->dump();
    EXPECT_TRUE(cursor_at(0, 1)) << s->dump();
    // Line motion keeps its column in columns: from column 2 down to "日x",
    // whose 日 takes columns 0 and 1, the dot lands after 日.
    type(ctrl('e') + "\r\xe6\x97\xa5x" + ctrl('p'));
    ASSERT_TRUE(type_until(ctrl('a') + ctrl('f') + ctrl('f') + ctrl('n'), [&] { return s->cursor_row() == 1; }))
        << s->dump();
    EXPECT_TRUE(cursor_at(1, 2)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 2 lines]"); })) << s->dump();
    EXPECT_EQ(scenario::read_file(path("w\xc3\xb6rds.txt")),
              "hllo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe8\xaa\x9e\n\xe6\x97\xa5x\n");
}

TEST_F(Utf8DisplayE2E, TypingACharacterShowsItWithNoGap) {
    start_utf8("word.txt", "");
    type("caf\xc3\xa9");
    type("\xc3\xa9");
    EXPECT_EQ(text(0), "caf\xc3\xa9\xc3\xa9") << s->dump();
    EXPECT_TRUE(cursor_at(0, 5)) << s->dump();
    type("\xe6\x97\xa5!");
    EXPECT_EQ(text(0), "caf\xc3\xa9\xc3\xa9\xe6\x97\xa5!") << s->dump();
    EXPECT_TRUE(cursor_at(0, 8)) << s->dump();
}

// At the right edge a wide character is whole or not there: one that fits
// takes the last two columns, one that would cross the edge leaves the "$" of
// a long line there. A combining mark joins its letter's cell, and bytes that
// are not UTF-8 take the escaped form.
TEST_F(Utf8DisplayE2E, WideCharactersAtTheEdgeCombiningMarksAndInvalidBytes) {
    std::string x78(78, 'x'), x79(79, 'x');
    start_utf8("edge.txt", x78 + "\xe6\x97\xa5\n" + x79 + "\xe6\x97\xa5\n" + x78 + "\xe6\x97\xa5z\n" +
                               "cafe\xcc\x81!\n" + "a\xa9" "b\xe2\x9c" "c\n");
    EXPECT_EQ(text(0), x78 + "\xe6\x97\xa5") << s->dump();
    EXPECT_EQ(text(1), x79 + "$") << s->dump();
    EXPECT_EQ(text(2), x78 + " $") << s->dump();
    EXPECT_EQ(s->cell(3, 3), "e\xcc\x81") << s->dump();
    EXPECT_EQ(s->cell(3, 4), "!") << s->dump();
    EXPECT_EQ(text(4), "a^!)b^!b^!^\\c") << s->dump();
    // The dot after the mark stands after the letter it joined.
    ASSERT_TRUE(type_until(meta("<") + ctrl('n') + ctrl('n') + ctrl('n') + ctrl('e') + ctrl('b'),
                           [&] { return cursor_at(3, 4); }))
        << s->dump();
}

// A reply typed at a prompt shows its characters as themselves, and the
// delete key takes back a whole character, its columns and its bytes.
TEST_F(Utf8DisplayE2E, PromptsEchoAndRubOutWholeCharacters) {
    start_utf8("a.txt", "");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f') + "w\xc3\xb6rld\xe6\x97\xa5x",
                           [&] { return message_is("Find file[a.txt]: w\xc3\xb6rld\xe6\x97\xa5x"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(23, 26)) << s->dump();
    ASSERT_TRUE(type_until("\x7f\x7f", [&] { return message_is("Find file[a.txt]: w\xc3\xb6rld"); })) << s->dump();
    EXPECT_TRUE(cursor_at(23, 23)) << s->dump();
    // The reply holds the characters whole: the file is named by them.
    ASSERT_TRUE(type_until("\xe2\x9c\x93\r", [&] { return message_is("[New file]"); })) << s->dump();
    EXPECT_NE(mode_row().find("File: w\xc3\xb6rld\xe2\x9c\x93"), std::string::npos) << s->dump();
}

TEST_F(Utf8DisplayE2E, TheCLocaleShowsTheBytesAsBefore) {
    pty::Options o;
    o.env["LANG"] = "C";
    start_with({{"bytes.txt", "\xc3\xa9\xe2\x9c\x93\n"}}, {"bytes.txt"}, o);
    // Each byte a character: from 160 sent as itself (the emulator, taking no
    // UTF-8, shows its low 7 bits), below as "^!" and the caret form.
    EXPECT_NE(s->output().find("\xc3\xa9\xe2^!^\\^!^S"), std::string::npos);
    EXPECT_EQ(text(0), "C)b^!^\\^!^S") << s->dump();
    ASSERT_TRUE(type_until(ctrl('e'), [&] { return cursor_at(0, 11); })) << s->dump();
}

}  // namespace
