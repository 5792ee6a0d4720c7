// Keys and commands as a user meets them on a real terminal: asking what a key
// runs, binding and unbinding keys, the binding listings, running commands by
// name, numeric arguments typed with ^U, the abort key, the kill ring, undo and
// its listing, key-sequence maps, the redraw commands and written messages.
#include <algorithm>
#include <cstring>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;

const std::string hyphens(42, '-');

class BindingsE2E : public scenario::Scenario {
protected:
    // Sends keys and expects the message line to read msg.
    void expect_message(const std::string& keys, const std::string& msg) {
        EXPECT_TRUE(type_until(keys, [&] { return message_is(msg); }))
            << "expected the message \"" << msg << "\"\n" << s->dump();
    }
    // Types lines separated by Return and waits until the last one is on screen.
    void type_lines(const std::vector<std::string>& lines) {
        std::string keys;
        for (size_t i = 0; i < lines.size(); ++i) keys += (i ? "\r" : "") + lines[i];
        int last = static_cast<int>(lines.size()) - 1;
        ASSERT_TRUE(type_until(keys, [&] { return row_is(last, lines.back()); })) << s->dump();
    }
    // A line of a binding listing: the name, then the key from column 25.
    static std::string listed(std::string name, const std::string& key) {
        if (name.size() < 25) name.resize(25, ' ');
        return name + key;
    }
};

TEST_F(BindingsE2E, DescribeKeyNamesTheCommandOfAKeyWithItsPrefix) {
    start();
    struct Case {
        std::string keys, shown;
    };
    const Case cases[] = {
        {ctrl('x') + ctrl('f'), "^X^F find-file"},
        {meta("x"), "M-X execute-named-command"},
        {s->key_bytes(pty::Key::Up), "FNP previous-line"},
        {ctrl('g'), "^G abort-command"},
        {ctrl('x') + "q", "^XQ Not Bound"},
    };
    for (const auto& c : cases) {
        expect_message(ctrl('x') + "?", ": describe-key");
        expect_message(c.keys, ": describe-key " + c.shown);
    }
    EXPECT_TRUE(row_is(0, "")) << s->dump();
}

TEST_F(BindingsE2E, BindToKeyThenUnbindIt) {
    start();
    type_lines({"first", "second", "third"});

    // The name completes on a blank; the key that follows is read with its prefix.
    expect_message(meta("k"), ": bind-to-key");
    expect_message("beginning-of-f ", ": bind-to-key beginning-of-file");
    expect_message(ctrl('x') + "q", ": bind-to-key beginning-of-file ^XQ");
    ASSERT_TRUE(type_until(ctrl('x') + "q", [&] { return cursor_at(0, 0); })) << s->dump();
    expect_message(ctrl('x') + "?" + ctrl('x') + "q", ": describe-key ^XQ beginning-of-file");

    // Unbound, the key runs nothing.
    ASSERT_TRUE(type_until(meta(">"), [&] { return cursor_at(3, 0); })) << s->dump();
    expect_message(meta(ctrl('k')) + ctrl('x') + "q", ": unbind-key ^XQ");
    expect_message(ctrl('x') + "q", "[Key not bound]");
    EXPECT_TRUE(cursor_at(3, 0)) << s->dump();
    expect_message(meta(ctrl('k')) + ctrl('x') + "q", "[Key not bound]");

    expect_message(meta("k") + "no-such-thing\r", "[No such function]");
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"first", "second", "third", ""})) << s->dump();
}

TEST_F(BindingsE2E, TheAbortKeyMovesWithItsBinding) {
    start();
    expect_message(ctrl('g'), "[Aborted]");
    expect_message(meta("x") + "abort-c ", "[Aborted]");
    // bind-to-key reads a single key for abort-command: ^X is not a prefix here.
    expect_message(meta("k") + "abort-c ", ": bind-to-key abort-command");
    expect_message(ctrl('x'), ": bind-to-key abort-command ^X");

    // ^G lost its binding; ^X aborts a prompt and runs abort-command itself.
    expect_message(ctrl('g'), "[Key not bound]");
    expect_message(meta("a") + "win", "Apropos string: win");
    expect_message(ctrl('x'), "[Aborted]");
    expect_message(ctrl('x'), "[Aborted]");
    EXPECT_TRUE(row_is(0, "")) << s->dump();
}

TEST_F(BindingsE2E, AnotherMetaPrefixKeyAlsoEndsCompletion) {
    start();
    type_lines({"one two three"});
    expect_message(meta("k") + "meta-p ", ": bind-to-key meta-prefix");
    expect_message(ctrl('t'), ": bind-to-key meta-prefix ^T");

    // ^T now prefixes like ESC, and ESC still does.
    ASSERT_TRUE(type_until(ctrl('t') + "b", [&] { return cursor_at(0, 8); })) << s->dump();
    ASSERT_TRUE(type_until(meta("b"), [&] { return cursor_at(0, 4); })) << s->dump();
    // In a name prompt it completes, as ESC did before.
    ASSERT_TRUE(type_until(meta("x") + "end-of-l" + ctrl('t'), [&] { return cursor_at(0, 13); })) << s->dump();
    EXPECT_TRUE(row_is(0, "one two three")) << s->dump();
}

TEST_F(BindingsE2E, DescribeBindingsListsEveryCommandWithItsKeys) {
    start();
    s->send(meta("x") + "describe-bindings\r");
    ASSERT_TRUE(s->wait_for([&] { return message_is("--- more ---"); })) << s->dump();
    s->wait_quiet();
    EXPECT_TRUE(row_is(0, listed("abort-command", "^G"))) << s->dump();
    // A command without a key stands alone; a second key goes on a line of its own.
    const std::vector<std::string> page = rows(0, 21);
    auto at = [&](const std::string& line) { return std::find(page.begin(), page.end(), line) - page.begin(); };
    EXPECT_LT(at("add-keymap"), 22) << s->dump();
    const auto backward = at(listed("backward-character", "^B"));
    ASSERT_LT(backward, 21) << s->dump();
    EXPECT_EQ(page[backward + 1], listed("", "FNB")) << s->dump();

    // A blank shows the next page; any other key ends the listing and runs.
    ASSERT_TRUE(type_until(" ", [&] { return !row_is(0, listed("abort-command", "^G")); })) << s->dump();
    EXPECT_TRUE(message_is("--- more ---")) << s->dump();
    expect_message(ctrl('g'), "[Aborted]");
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', false, "", "main")) << s->dump();
}

TEST_F(BindingsE2E, AproposListsTheMatchingNamesAndTheProcedureBuffers) {
    start();
    expect_message(meta("a"), "Apropos string:");
    s->send("window\r");
    ASSERT_TRUE(s->wait_for([&] { return row_is(0, listed("delete-other-windows", "^X1")); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(rows(0, 14), (std::vector<std::string>{
                               listed("delete-other-windows", "^X1"),
                               listed("delete-window", "^X0"),
                               listed("grow-window", "^X^"),
                               listed("", "^XZ"),
                               listed("move-window-down", "^X^N"),
                               listed("move-window-up", "^X^P"),
                               listed("next-window", "^XO"),
                               listed("previous-window", "^XP"),
                               listed("resize-window", "^XW"),
                               "restore-window",
                               "save-window",
                               listed("shrink-window", "^X^Z"),
                               listed("split-current-window", "^X2"),
                               hyphens,
                               "",
                           }))
        << s->dump();
    type(" ");

    // The listing buffers count as procedures: they are the only names with a capital U.
    expect_message(meta("a"), "Apropos string:");
    s->send("Undo\r");
    ASSERT_TRUE(s->wait_for([&] { return row_is(1, "[Undos]"); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"", "[Undos]", hyphens, ""})) << s->dump();
    type(" ");

    // Unbinding ^A moves the last binding (^? of delete-previous-character) into its
    // slot, so that command now lists ^? before ^H; its long name takes the key directly.
    expect_message(meta(ctrl('k')) + ctrl('a'), ": unbind-key ^A");
    expect_message(meta("a"), "Apropos string:");
    s->send("previous-char\r");
    ASSERT_TRUE(s->wait_for([&] { return row_is(0, "delete-previous-character^?"); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"delete-previous-character^?", listed("", "^H"), hyphens}))
        << s->dump();
}

TEST_F(BindingsE2E, ExecuteNamedCommandCompletesRunsAndReports) {
    start();
    type_lines({"alpha beta gamma delta"});

    // A name completed by a blank runs at once, with the numeric argument.
    ASSERT_TRUE(type_until(meta("x") + "beginning-of-l ", [&] { return cursor_at(0, 0); })) << s->dump();
    ASSERT_TRUE(type_until(meta("3") + meta("x") + "next-wo\t", [&] { return cursor_at(0, 17); })) << s->dump();
    // A name typed in full and confirmed with Return.
    ASSERT_TRUE(type_until(meta("x") + "end-of-line\r", [&] { return cursor_at(0, 22); })) << s->dump();

    expect_message(meta("x") + "frobnicate\r", "[No such function]");
    // An aborted name is no name: nothing runs.
    expect_message(meta("x") + "next", ": next");
    expect_message(ctrl('g'), "[No such function]");
    EXPECT_TRUE(cursor_at(0, 22)) << s->dump();

    // print and write-message show the reply on the message line.
    expect_message(meta("x") + "print\r", "Message to write:");
    expect_message("hello there\r", "hello there");
    expect_message(meta("x") + "write-message\r", "Message to write:");
    expect_message("second word\r", "second word");

    // macro-to-key needs a stored procedure of that name.
    expect_message(ctrl('x') + ctrl('k'), ": macro-to-key");
    expect_message("nothing\r", "Macro not defined");
    EXPECT_TRUE(row_is(0, "alpha beta gamma delta")) << s->dump();
}

TEST_F(BindingsE2E, UniversalArgumentAsTyped) {
    start();
    struct Case {
        std::string argument, shown, key, inserted;
    };
    const Case cases[] = {
        {ctrl('u'), "Arg: 4", "x", "xxxx"},
        {ctrl('u') + ctrl('u'), "Arg: 16", "y", std::string(16, 'y')},
        {ctrl('u') + "3" + ctrl('u'), "Arg: 12", "z", std::string(12, 'z')},
        {ctrl('u') + "-", "Arg: -1", "x", ""},
        {ctrl('u') + "5", "Arg: 5", "-", "-----"},
        {meta("-"), "Arg:", "x", ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        expect_message(c.argument, c.shown);
        ASSERT_TRUE(type_until(c.key, [&] { return row_is(row, c.inserted) && cursor_at(row, int(c.inserted.size())); }))
            << "after " << c.shown << "\n" << s->dump();
        type("\r");
        ++row;
    }
}

TEST_F(BindingsE2E, YankPopCycleRingAndClearingTheRing) {
    start();
    type_lines({"alpha", "beta", "gamma"});
    // Three separate kills: the motion between them starts a new slot each time.
    ASSERT_TRUE(type_until(meta("<") + ctrl('k') + ctrl('n') + ctrl('k') + ctrl('n') + ctrl('k'),
                           [&] { return row_is(2, ""); }))
        << s->dump();
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"", "", ""}));

    // ^Y yanks the newest; each M-Y replaces it by the one before, and the ring
    // goes round past the empty slots.
    ASSERT_TRUE(type_until(meta("<") + ctrl('y'), [&] { return row_is(0, "gamma"); })) << s->dump();
    const char* older[] = {"beta", "alpha", "gamma", "beta"};
    for (const char* t : older) {
        ASSERT_TRUE(type_until(meta("y"), [&] { return row_is(0, t) && cursor_at(0, int(strlen(t))); }))
            << "M-Y to " << t << "\n" << s->dump();
    }
    EXPECT_TRUE(row_is(1, "")) << s->dump();

    // ^XY alone does nothing; with an argument it steps back so many kills.
    type(ctrl('x') + "y" + ctrl('y'));
    ASSERT_TRUE(s->wait_for([&] { return row_is(0, "betabeta"); })) << s->dump();
    ASSERT_TRUE(type_until(meta("2") + ctrl('x') + "y" + ctrl('y'), [&] { return row_is(0, "betabetagamma"); }))
        << s->dump();

    expect_message(meta(ctrl('y')), "[Kill ring cleared]");
    type(ctrl('y') + "!");
    ASSERT_TRUE(s->wait_for([&] { return row_is(0, "betabetagamma!"); })) << s->dump();
}

TEST_F(BindingsE2E, UndoByCommandsAndTheUndoListing) {
    start();
    // Typed letters merge into one change; a command in between separates them.
    type_lines({"abc"});
    ASSERT_TRUE(type_until(ctrl('b') + "X", [&] { return row_is(0, "abXc"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('_'), [&] { return row_is(0, "abc"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 2)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('_'), [&] { return row_is(0, ""); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // A killed line break comes back where it was.
    type_lines({"one", "two"});
    ASSERT_TRUE(type_until(meta("<") + ctrl('e') + ctrl('k'), [&] { return row_is(0, "onetwo"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('_'), [&] { return row_is(1, "two"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "one")) << s->dump();

    s->send(ctrl('x') + "u");
    ASSERT_TRUE(s->wait_for([&] { return s->screen_contains("Line/Pos"); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"           Line/Pos  REP   Type  Data",
                                                    "           --------  ---   ----  ----"}))
        << s->dump();
    type(" ");

    // After delete-undos there is nothing left to undo, and the listing starts afresh.
    type(meta(ctrl('u')));
    type(ctrl('_'));
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"one", "two", ""})) << s->dump();
    ASSERT_TRUE(type_until("hi", [&] { return row_is(0, "onehi"); })) << s->dump();
    s->send(ctrl('x') + "u");
    ASSERT_TRUE(s->wait_for([&] { return s->screen_contains("Line/Pos"); })) << s->dump();
    s->wait_quiet();
    EXPECT_EQ(rows(2, 4), (std::vector<std::string>{"      2       1/5      0   CMND",
                                                    "      1       1/3      2   INSC  h", hyphens}))
        << s->dump();
}

TEST_F(BindingsE2E, AKeySequenceMappedToAFunctionKey) {
    start();
    type_lines({"one two three"});
    ASSERT_TRUE(type_until(ctrl('a'), [&] { return cursor_at(0, 0); })) << s->dump();

    // ESC O z is no key of xterm's; map it to the key that runs next-word.
    expect_message(meta("x") + "add-keymap\r", ": add-keymap");
    expect_message(std::string("\x1bOz") + "\r", ": add-keymap ^[Oz");
    // The key name is echoed as the key it became.
    expect_message("FN^F\r", "FN^F");
    ASSERT_TRUE(type_until("\x1bOz", [&] { return cursor_at(0, 4); })) << s->dump();
    ASSERT_TRUE(type_until("\x1bOz", [&] { return cursor_at(0, 8); })) << s->dump();
    EXPECT_TRUE(row_is(0, "one two three")) << s->dump();

    // The listing shows it among the terminal's own sequences.
    const std::string ours = "\"^[Oz\"" + std::string(15, ' ') + "FN^F";
    s->send(meta("x") + "list-keymappings\r");
    bool found = false;
    for (int page = 0; page < 20 && !found; ++page) {
        s->wait_for([&] { return message_is("--- more ---") || s->screen_contains(hyphens); });
        s->wait_quiet();
        for (int r = 0; r < 22; ++r) found = found || text(r) == ours;
        if (!found && message_is("--- more ---")) type(" ");
    }
    EXPECT_TRUE(found) << s->dump();
}

TEST_F(BindingsE2E, RedrawCommandsReframeAndRepaint) {
    start();
    std::vector<std::string> lines;
    for (int i = 1; i <= 40; ++i) lines.push_back("line " + std::to_string(i));
    std::string keys;
    for (const auto& l : lines) keys += l + "\r";
    ASSERT_TRUE(type_until(keys + meta("<"), [&] { return row_is(0, "line 1") && cursor_at(0, 0); })) << s->dump();
    // Line 30 is off the window: moving there centres it.
    ASSERT_TRUE(type_until(meta("29") + ctrl('n'), [&] { return cursor_at(11, 0) && row_is(11, "line 30"); }))
        << s->dump();

    // M-! with 1 puts the dot line on the window's first row, with -1 on its last.
    ASSERT_TRUE(type_until(meta("1") + meta("!"), [&] { return row_is(0, "line 30") && cursor_at(0, 0); }))
        << s->dump();
    ASSERT_TRUE(type_until(meta("-1") + meta("!"), [&] { return row_is(21, "line 30") && cursor_at(21, 0); }))
        << s->dump();
    EXPECT_TRUE(row_is(0, "line 9")) << s->dump();
    // ^L with an argument centres it again.
    ASSERT_TRUE(type_until(ctrl('u') + ctrl('l'), [&] { return row_is(11, "line 30") && cursor_at(11, 0); }))
        << s->dump();
    const std::vector<std::string> window_rows = rows(0, 22);

    // update-screen is quiet when nothing changed; the name typed stays on the
    // message line until clear-message-line.
    expect_message(meta("x") + "update-screen\r", ": update-screen");
    EXPECT_EQ(rows(0, 22), window_rows) << s->dump();
    expect_message(meta("x") + "clear-message-line\r", "");
    EXPECT_EQ(rows(0, 22), window_rows) << s->dump();

    // A message holding a line feed shows it as ^J: no text of a message
    // moves the terminal's cursor or scrolls it.
    expect_message(meta("x") + "print\r", "Message to write:");
    type(ctrl('q') + ctrl('j') + "scrolled\r");
    ASSERT_TRUE(s->wait_for([&] { return message_is("^Jscrolled"); })) << s->dump();
    EXPECT_EQ(rows(0, 22), window_rows) << s->dump();
    // ^L paints it all again, and the key took the message away.
    ASSERT_TRUE(type_until(ctrl('l'), [&] { return message_is(""); })) << s->dump();
    EXPECT_EQ(rows(0, 22), window_rows) << s->dump();
    EXPECT_TRUE(cursor_at(11, 0)) << s->dump();
}

}  // namespace
