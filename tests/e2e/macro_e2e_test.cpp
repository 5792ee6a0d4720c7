// Macro text as a user meets it: setting and showing variables from the keys,
// a command file that stores a procedure and binds it to a key, and the pause
// that keeps a macro error readable.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;

class MacroE2E : public scenario::Scenario {
protected:
    // Sends keys and expects the message line to read msg (trailing blanks aside).
    void expect_message(const std::string& keys, const std::string& msg) {
        std::string shown = pty::trim_right(msg);
        EXPECT_TRUE(type_until(keys, [&] { return message_is(shown); })) << "expected \"" << msg << "\"\n" << s->dump();
    }
    // Runs a command file of the session directory through execute-file typed by name.
    void execute_file(const std::string& name) {
        expect_message(meta("x") + "execute-file\r", "File to execute: ");
        s->send(path(name) + "\r");
    }
};

TEST_F(MacroE2E, SetWithANumericArgumentThenDisplayAndUseTheVariable) {
    start();
    expect_message(meta("42") + ctrl('x') + "a", "Variable to set: ");
    type("%v\r");
    expect_message(ctrl('x') + "g", "Variable to display: ");
    expect_message("%v\r", "%v = 42");
    expect_message(meta(ctrl('x').c_str()), ": ");
    EXPECT_TRUE(type_until("insert-string &add %v 8\r", [&] { return row_is(0, "50"); })) << s->dump();
}

TEST_F(MacroE2E, ACommandFileSetsVariablesAndAModeAndBindsAProcedureToAKey) {
    start_with({{"setup.cmd",
                 "; settings, a mode, and a procedure on ^XQ\n"
                 "set $fillcol 40\n"
                 "set $hardtab 4\n"
                 "add-mode WRAP\n"
                 "store-procedure stamp\n"
                 "    insert-string \"stamped by key\"\n"
                 "!endm\n"
                 "macro-to-key stamp ^XQ\n"}},
               {});
    execute_file("setup.cmd");
    EXPECT_TRUE(s->wait_for([&] { return mode_row().find("(WRAP)") != std::string::npos; })) << s->dump();
    EXPECT_TRUE(type_until(ctrl('x') + "q", [&] { return row_is(0, "stamped by key"); })) << s->dump();
    expect_message(ctrl('x') + "g", "Variable to display: ");
    expect_message("$fillcol\r", "$fillcol = 40");
    EXPECT_TRUE(type_until("\r\tx", [&] { return row_is(1, "    x"); })) << "a tab is 4 columns wide\n" << s->dump();
}

TEST_F(MacroE2E, AnErrorInANestedProcedureIsReportedPerLevelThenPausesForOneKey) {
    start_with({{"text.txt", "some text\n"},
                {"bad.cmd",
                 "store-procedure inner\n"
                 "set %a 1\n"
                 "no-such-command\n"
                 "!endm\n"
                 "inner\n"}},
               {"text.txt"});
    execute_file("bad.cmd");
    const int last = s->rows() - 1;
    EXPECT_TRUE(s->wait_for([&] { return row_is(last, "--- Press any key to Continue ---"); })) << s->dump();
    EXPECT_EQ(text(last - 2), "%Macro Failed in < [inner]> at line 2") << s->dump();
    EXPECT_EQ(text(last - 1), "%Macro Failed in < bad.cmd> at line 5") << s->dump();
    EXPECT_TRUE(type_until("x", [&] { return row_is(0, "some text") && message_is(""); })) << s->dump();
    type("y");
    EXPECT_TRUE(row_is(0, "ysome text")) << "the key that ended the pause was not inserted\n" << s->dump();
}

TEST_F(MacroE2E, TheAbortKeyStopsAnEndlessMacro) {
    start_with({{"loop.cmd",
                 "set %i 0\n"
                 "!while TRUE\n"
                 "    set %i &add %i 1\n"
                 "!endwhile\n"}},
               {});
    execute_file("loop.cmd");
    // Once the file is read the macro runs, and the user stops it.
    ASSERT_TRUE(s->wait_for([&] { return message_is("[Read 4 lines]"); })) << s->dump();
    const int last = s->rows() - 1;
    EXPECT_TRUE(type_until(ctrl('g'), [&] { return row_is(last, "--- Press any key to Continue ---"); }))
        << s->dump();
    EXPECT_EQ(text(last - 1).rfind("[Macro aborted] in < loop.cmd> at line ", 0), 0u) << s->dump();
    EXPECT_TRUE(type_until(" ", [&] { return message_is(""); })) << s->dump();
    expect_message(ctrl('x') + "g", "Variable to display: ");
    EXPECT_TRUE(type_until("%i\r", [&] { return message().rfind("%i = ", 0) == 0; })) << s->dump();
}

}  // namespace
