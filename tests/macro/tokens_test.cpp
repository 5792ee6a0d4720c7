/*
 * Checks how command-line text becomes values: next_token cuts the text into tokens,
 * evaluate_token turns one token into its value by its class, and get_argument does both for a
 * command's prompt while a line is running. They share editor.macro.current_command_line, a
 * pointer that moves forward as tokens are taken, so a test sets it first and can afterwards look
 * at what is left. Tokens that name a buffer keep their place in that buffer between calls, and
 * queries read keys queued on the fake terminal beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro/tokens.hpp"
#include "macro_fixture.hpp"

namespace {

class Tokens : public MacroTest {
protected:
    // All tokens of a line, cut at size - 1 characters.
    static std::vector<std::string> tokens_of(const char* line, int size = VALUE_SIZE) {
        editor.macro.current_command_line = line;
        std::vector<std::string> out;
        char token[VALUE_SIZE];
        // The loop ends only at the terminating zero, so it relies on next_token moving the
        // pointer on each call.
        while (*editor.macro.current_command_line) {
            next_token(token, size);
            out.push_back(token);
        }
        return out;
    }
    // Expects the evaluation to succeed; tokens that have no value are therefore tested with
    // evaluate_token directly.
    static std::string value_of(const char* token) {
        std::string value;
        EXPECT_TRUE(evaluate_token(token, value)) << token;
        return value;
    }
};

TEST_F(Tokens, QuotesAndTildesShapeTheTokens) {
    // An opening quote stays in the token as its class mark and the closing one is dropped. The
    // closing quote also ends the token without a blank, so e after "c d" starts a new one. A
    // tilde makes the next character literal or a control character, and a tilde at the end of the
    // line vanishes.
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"  set\t%x  1", {"set", "%x", "1"}},
        {"\"a b\" c", {"\"a b", "c"}},
        {"ab\"c d\"e f", {"ab\"c d", "e", "f"}},
        {"~\"x~\"", {"\"x\""}},
        {"a~tb ~~ ~q", {"a\tb", "~", "q"}},
        {"x~n~r~l~f~e~b", {"x\r\r\n\f\x1b\b"}},
        {"abc~", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens_of(c.line), c.tokens) << c.line;
}

TEST_F(Tokens, ALongTokenIsCutAndTheRestConsumed) {
    // Size 4 leaves room for three characters and the final zero: abcdefgh becomes abc, and defgh
    // is skipped rather than returned as a second token.
    EXPECT_EQ(tokens_of("abcdefgh next", 4), (std::vector<std::string>{"abc", "nex"}));
    std::string long_token(300, 'z');
    std::string line = long_token + " after";
    EXPECT_EQ(tokens_of(line.c_str()), (std::vector<std::string>{std::string(127, 'z'), "after"}));
}

TEST_F(Tokens, ClassesDecideTheValue) {
    EXPECT_EQ(value_of(""), "");
    EXPECT_EQ(value_of("12ab"), "12ab");
    EXPECT_EQ(value_of("\"quoted"), "quoted");
    EXPECT_EQ(value_of("-word"), "-word");
    // An unset or unknown variable still evaluates successfully, with ERROR as its text; only
    // directives and labels fail.
    EXPECT_EQ(value_of("%unset"), "ERROR");
    EXPECT_EQ(value_of("$FILLCOL"), "ERROR");
    std::string value;
    EXPECT_FALSE(evaluate_token("!if", value));
    EXPECT_FALSE(evaluate_token("*label", value));
    // A leading minus makes the token a literal, not a number, though its value is the same text
    // either way.
    EXPECT_EQ(token_class("-5"), TOKEN_LITERAL);
    EXPECT_EQ(token_class("5"), TOKEN_NUMBER);
}

TEST_F(Tokens, AnUnknownFunctionLeavesItsArgumentsOnTheLine) {
    editor.macro.current_command_line = "1 2";
    EXPECT_EQ(value_of("&AD"), "ERROR");
    EXPECT_EQ(lastmesg(), "%No such function as 'ad'");
    // The name is looked up before any argument is fetched, so 1 and 2 are still there for the
    // next call to add.
    EXPECT_EQ(std::string(editor.macro.current_command_line), "1 2");
    EXPECT_EQ(value_of("&ADDITION"), "3") << "three letters decide";
}

TEST_F(Tokens, ABufferTokenReadsLineAfterLineThenEnd) {
    script_buffer("first line\nsecond", "lines");
    EXPECT_EQ(value_of("#lines"), "first line");
    EXPECT_EQ(value_of("#lines"), "second");
    EXPECT_EQ(value_of("#lines"), "<END>");
    EXPECT_EQ(value_of("#lines"), "<END>");
    std::string value;
    // A missing buffer is a failure, unlike an exhausted one, which keeps giving <END>.
    EXPECT_FALSE(evaluate_token("#no-such-buffer", value));
}

TEST_F(Tokens, ABufferTokenOnTheShownBufferWalksThePoint) {
    set_text("one\ntwo\nthree");
    std::string name = std::string("#") + current_buffer->name;
    EXPECT_EQ(value_of(name.c_str()), "one");
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    EXPECT_EQ(value_of(name.c_str()), "two");
    EXPECT_EQ(dot(), std::make_pair(3, 0));
}

TEST_F(Tokens, ABufferLineIsCutTo127Characters) {
    script_buffer(std::string(300, 'q'), "long");
    EXPECT_EQ(value_of("#long"), std::string(127, 'q'));
}

TEST_F(Tokens, AQueryTakesTheTypedReplyAndAnAbortGivesNoValue) {
    terminal.push_text("typed\r");
    EXPECT_EQ(value_of("@\"Name? "), "typed");
    terminal.push_keys({KEY_CTRL | 'G'});
    std::string value;
    EXPECT_FALSE(evaluate_token("@ask", value));
}

TEST_F(Tokens, GetArgumentTakesTheLineWhileACommandLineRuns) {
    // &add takes 40 and 2 from this same line, which leaves remainder for the second call.
    editor.macro.current_command_line = "&add 40 2 remainder";
    executing_command_line = 1;
    char out[8];
    EXPECT_EQ(get_argument("Value: ", out, sizeof out, KEY_CTRL | 'M'), TRUE);
    EXPECT_STREQ(out, "42");
    EXPECT_EQ(get_argument("Value: ", out, sizeof out, KEY_CTRL | 'M'), TRUE);
    EXPECT_STREQ(out, "remaind") << "cut to the size given";
    EXPECT_EQ(get_argument("Value: ", out, sizeof out, KEY_CTRL | 'M'), TRUE);
    EXPECT_STREQ(out, "") << "an exhausted line gives the empty text";
    editor.macro.current_command_line = "*label";
    EXPECT_EQ(get_argument("Value: ", out, sizeof out, KEY_CTRL | 'M'), FALSE);
    EXPECT_FALSE(terminal.keys_left());
}

}  // namespace
