// What today's terminals offer: the alternate screen, which gives the shell's
// screen back at the end, and the standard colour strings for the colours.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;

class TerminalFeaturesE2E : public scenario::Scenario {
protected:
    static pty::Options with_term(const char* term, std::map<std::string, std::string> more = {}) {
        pty::Options o;
        o.env = std::move(more);
        o.env["TERM"] = term;
        return o;
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(TerminalFeaturesE2E, AlternateScreenIsEnteredAndLeftAroundTheSession) {
    start_with({{"notes.txt", "hello\n"}}, {"notes.txt"});
    const std::string enter = "\x1b[?1049h", leave = "\x1b[?1049l";
    EXPECT_LT(s->output().find(enter), s->output().find("hello")) << "the alternate screen comes first";
    EXPECT_EQ(count(s->output(), leave), 0u);
    EXPECT_TRUE(row_is(0, "hello")) << s->dump();

    type(ctrl('x') + ctrl('c'));
    ASSERT_TRUE(s->wait_exit().has_value());
    s->wait_quiet();
    EXPECT_EQ(count(s->output(), leave), 1u);
    // Back on the shell's screen, which the editor never drew on.
    EXPECT_FALSE(s->screen_contains("hello")) << s->dump();
}

TEST_F(TerminalFeaturesE2E, AlternateScreenCanBeTurnedOff) {
    start_with({{"notes.txt", "hello\n"}}, {"notes.txt"}, with_term("xterm", {{"TARNEL_NOALTSCREEN", "1"}}));
    type(ctrl('x') + ctrl('c'));
    ASSERT_TRUE(s->wait_exit().has_value());
    s->wait_quiet();
    EXPECT_EQ(s->output().find("\x1b[?1049"), std::string::npos);
    EXPECT_TRUE(s->screen_contains("hello")) << s->dump();
    // The terminal is left with the cursor at the start of the message line.
    EXPECT_TRUE(cursor_at(23, 0)) << s->dump();
}

TEST_F(TerminalFeaturesE2E, ColourCommandsColourTheWindowOnXterm256) {
    start_with({{"notes.txt", "hello\n"}}, {"notes.txt"}, with_term("xterm-256color"));
    // Until a colour is chosen the terminal keeps its own.
    EXPECT_EQ(s->foreground(0, 0), -1);
    EXPECT_EQ(s->background(0, 0), -1);

    // Upper case names the text colour, lower case the background.
    type(ctrl('x') + "mRED\r");
    type(ctrl('x') + "mblue\r");
    ASSERT_TRUE(s->wait_for([&] { return s->foreground(0, 0) == 1 && s->background(0, 0) == 4; })) << s->dump();
    EXPECT_TRUE(row_is(0, "hello"));
    EXPECT_EQ(s->foreground(1, 0), 1);  // every text row of the window
    // The mode line keeps the terminal's own colours in reverse video.
    int mode = s->rows() - 2;
    EXPECT_EQ(s->foreground(mode, 0), -1);
    EXPECT_EQ(s->background(mode, 0), -1);

    // At the end the terminal gets its own colours back for the shell.
    type(ctrl('x') + ctrl('c'));
    ASSERT_TRUE(s->wait_exit().has_value());
    s->wait_quiet();
    const std::string& sent = s->output();
    EXPECT_GT(sent.rfind("\x1b[39;49m"), sent.rfind("\x1b[44m")) << "no reset after the last colour";
}

}  // namespace

namespace {

class PasteE2E : public TerminalFeaturesE2E {};

TEST_F(PasteE2E, ABracketedPasteArrivesUnchangedAsOneUndoStep) {
    start_with({{"code.c", ""}}, {"code.c"});
    EXPECT_NE(s->output().find("\x1b[?2004h"), std::string::npos);
    type(ctrl('x') + "mcmode\r");
    ASSERT_NE(mode_row().find("(CMODE)"), std::string::npos) << s->dump();

    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += std::string(4 * (i % 5), ' ') + (i % 5 == 4 ? "}" : "line " + std::to_string(i) + " {") + "\n";
    std::string pasted = text;
    for (size_t at = pasted.find('\n'); at != std::string::npos; at = pasted.find('\n', at + 2))
        pasted.replace(at, 1, "\r\n");  // as a terminal sends a pasted block
    s->send("\x1b[200~" + pasted + "\x1b[201~");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 2001 lines]"); }, 20000))
        << s->dump();
    EXPECT_EQ(scenario::read_file(path("code.c")), text + "\n");

    // One undo takes the whole paste back.
    type(ctrl('_'));
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 0 line]"); })) << s->dump();
    EXPECT_EQ(scenario::read_file(path("code.c")), "");

    type(ctrl('x') + ctrl('c'));
    ASSERT_TRUE(s->wait_exit().has_value());
    s->wait_quiet();
    EXPECT_GT(s->output().rfind("\x1b[?2004l"), s->output().rfind("\x1b[?2004h"));
}

// Switched off, the terminal sends a paste as typed keys, and C mode indents
// each line as it would for typing.
TEST_F(PasteE2E, WithoutBracketedPasteAPasteIsTyped) {
    start_with({{"code.c", ""}}, {"code.c"}, with_term("xterm", {{"TARNEL_NOPASTE", "1"}}));
    EXPECT_EQ(s->output().find("\x1b[?2004"), std::string::npos);
    type(ctrl('x') + "mcmode\r");
    ASSERT_TRUE(type_until("if (a) {\r    b();\r}\r", [&] { return row_is(3, ""); })) << s->dump();
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"if (a) {", "            b();", "}"})) << s->dump();
}

}  // namespace
