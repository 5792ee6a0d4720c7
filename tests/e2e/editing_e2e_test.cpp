// Editing as a user does it on a real terminal: typing a paragraph, moving by
// words and paragraphs, killing and yanking a region, filling a paragraph and
// asking for the position report, all through the default keys.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;

class EditingE2E : public scenario::Scenario {
protected:
    // Types lines separated by Return and waits until the last one is on screen.
    void type_lines(const std::vector<std::string>& lines) {
        std::string keys;
        for (size_t i = 0; i < lines.size(); ++i) keys += (i ? "\r" : "") + lines[i];
        int last = static_cast<int>(lines.size()) - 1;
        ASSERT_TRUE(type_until(keys, [&] { return row_is(last, lines.back()); })) << s->dump();
    }
    // Sends keys and expects the cursor to land at (r, c).
    void expect_cursor_after(const std::string& keys, int r, int c, const char* what) {
        s->send(keys);
        EXPECT_TRUE(s->wait_for([&] { return cursor_at(r, c); }))
            << what << ": expected the cursor at " << r << "," << c << "\n" << s->dump();
        s->wait_quiet();
    }
};

TEST_F(EditingE2E, WordAndParagraphMotionFollowTheText) {
    start();
    type_lines({"alpha beta gamma", "delta epsilon", "", "zeta eta theta"});
    ASSERT_TRUE(cursor_at(3, 14)) << s->dump();

    struct Step {
        std::string keys;
        int row, column;
        const char* what;
    };
    const Step steps[] = {
        {meta("b"), 3, 9, "M-B to the start of the last word"},
        {meta("b"), 3, 5, "M-B to the word before"},
        {meta("f"), 3, 9, "M-F to the next word"},
        {meta("p"), 3, 0, "M-P to the first word of this paragraph"},
        {meta("p"), 0, 0, "M-P over the empty line to the paragraph before"},
        {meta("n"), 1, 13, "M-N to the end of the paragraph's last line"},
        {meta("n"), 3, 14, "M-N to the end of the next paragraph"},
        {meta("<"), 0, 0, "M-< to the start of the buffer"},
        {meta("f"), 0, 6, "M-F"},
        {meta("2") + meta("f"), 1, 0, "M-2 M-F crosses the line end to the next line's first word"},
        {meta("2") + meta("b"), 0, 6, "M-2 M-B back over two words"},
    };
    for (const auto& st : steps) expect_cursor_after(st.keys, st.row, st.column, st.what);

    // Motion changed nothing.
    EXPECT_EQ(rows(0, 4), (std::vector<std::string>{"alpha beta gamma", "delta epsilon", "", "zeta eta theta", ""}));
}

TEST_F(EditingE2E, KillRegionAndYankItElsewhere) {
    start();
    type_lines({"one two three"});
    expect_cursor_after(ctrl('a') + meta("f"), 0, 4, "M-F onto two");
    ASSERT_TRUE(type_until(meta(" "), [&] { return message_is("[Mark 0 set]"); })) << s->dump();
    expect_cursor_after(meta("f"), 0, 8, "M-F onto three");

    // ^W kills from the mark to the dot.
    ASSERT_TRUE(type_until(ctrl('w'), [&] { return row_is(0, "one three"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 4)) << s->dump();

    // ^Y puts it back at the end of the line, and again on a new line.
    ASSERT_TRUE(type_until(ctrl('e') + ctrl('y'), [&] { return row_is(0, "one threetwo"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 13)) << s->dump();
    ASSERT_TRUE(type_until("\r" + ctrl('y'), [&] { return row_is(1, "two"); })) << s->dump();
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
    EXPECT_TRUE(row_is(0, "one threetwo")) << s->dump();
}

TEST_F(EditingE2E, FillParagraphRebreaksAtTheFillColumnAndKeepsTheDot) {
    start();
    // One paragraph typed as four short lines, an empty line, a second paragraph.
    type_lines({"Editors keep a paragraph together as the user types", "one short line after another,",
                "and a fill joins those lines again and breaks", "them at the fill column without losing a word.",
                "", "Next paragraph stays."});
    expect_cursor_after(meta("p"), 5, 0, "M-P");
    expect_cursor_after(meta("p"), 0, 0, "M-P to the first paragraph");
    expect_cursor_after(ctrl('n') + ctrl('n') + meta("2") + meta("f"), 2, 6, "onto the word fill");

    ASSERT_TRUE(type_until(meta("q"), [&] { return row_is(4, "Next paragraph stays."); })) << s->dump();
    // The default fill column is 72: the first line is exactly 72 characters long.
    const std::vector<std::string> filled{
        "Editors keep a paragraph together as the user types one short line after",
        "another, and a fill joins those lines again and breaks them at the fill",
        "column without losing a word.",
        "",
        "Next paragraph stays.",
        "",
    };
    EXPECT_EQ(rows(0, 5), filled) << s->dump();
    EXPECT_EQ(text(0).size(), 72u);
    // The dot stays on the same character: the f of fill.
    EXPECT_TRUE(cursor_at(1, 15)) << s->dump();
    EXPECT_EQ(s->row(s->rows() - 2), scenario::mode_line('=', true, "", "main")) << s->dump();
}

TEST_F(EditingE2E, BufferPositionReportsOnTheMessageLine) {
    start();
    type_lines({"abc", "defgh"});
    struct Case {
        std::string keys;
        std::string report;
    };
    const Case cases[] = {
        // The second line of three (the end of the buffer counts as a line), 10 characters.
        {ctrl('a'), "Line 2/3 Col 0/5 Char 4/10 (40%) char = 0x64"},
        {ctrl('f') + ctrl('f'), "Line 2/3 Col 2/5 Char 6/10 (60%) char = 0x66"},
        // At the end of a line the character is the line break.
        {meta("<") + ctrl('e'), "Line 1/3 Col 3/3 Char 3/10 (30%) char = 0xD"},
        {meta(">"), "Line 3/3 Col 0/0 Char 10/10 (100%) char = 0xD"},
    };
    for (const auto& c : cases) {
        type(c.keys);
        EXPECT_TRUE(type_until(ctrl('x') + "=", [&] { return message_is(c.report); }))
            << "expected " << c.report << "\n" << s->dump();
    }
    // The report changes nothing and leaves the cursor in the text.
    EXPECT_TRUE(cursor_at(2, 0)) << s->dump();
    EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"abc", "defgh"}));
}

}  // namespace

namespace {

// In a UTF-8 session a character typed as several bytes is taken back whole by
// one backspace; in the C locale each byte is a character, as before.
class Utf8EditingE2E : public scenario::Scenario {};

TEST_F(Utf8EditingE2E, BackspaceTakesAWholeCharacterInAUtf8Session) {
    for (const char* lang : {"C.UTF-8", "C"}) {
        pty::Options o;
        o.env["LANG"] = lang;
        start_with({{"word.txt", ""}}, {"word.txt"}, o);
        type("caf\xc3\xa9\xc3\xa9");
        type("\x7f");
        ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 1 line]"); })) << s->dump();
        EXPECT_EQ(scenario::read_file(path("word.txt")),
                  std::string(lang) == "C" ? "caf\xc3\xa9\xc3\n" : "caf\xc3\xa9\n")
            << lang;
        s->kill_child();
    }
}

}  // namespace
