// The editing commands on a real terminal: paging and jumps to lines and the
// buffer's ends, numbered marks, the character and line commands with their
// argument forms, modes as the mode line shows them, fences, string insertion
// and overwriting, case changes, narrowing, the region's indentation and tab
// commands, paragraph killing, the word count, and typing in CMODE and WRAP.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;
using scenario::read_file;
using scenario::write_file;

class TextCommandsE2E : public scenario::Scenario {
protected:
    // Starts the editor on a file made in its session directory (no file: "main").
    void start_on(const std::string& name, const std::string& content) {
        if (name.empty()) start_with({}, {});
        else start_with({{name, content}}, {name});
    }

    // Sends keys and expects the cursor to land at (r, c).
    void expect_cursor_after(const std::string& keys, int r, int c, const std::string& what) {
        s->send(keys);
        EXPECT_TRUE(s->wait_for([&] { return cursor_at(r, c); }))
            << what << ": expected the cursor at " << r << "," << c << "\n" << s->dump();
        s->wait_quiet();
    }

    // Sends keys and expects the message line to read msg.
    void expect_message_after(const std::string& keys, const std::string& msg) {
        EXPECT_TRUE(type_until(keys, [&] { return message_is(msg); })) << "expected " << msg << "\n" << s->dump();
    }

    // Saves the file with ^X^S and returns what is on disk.
    std::string saved(const std::string& name) {
        s->send(ctrl('x') + ctrl('s'));
        EXPECT_TRUE(s->wait_for([&] { return message().rfind("[Wrote ", 0) == 0; })) << s->dump();
        s->wait_quiet();
        return read_file(path(name));
    }

    // The row of the window that shows this text, or -1.
    int row_showing(const std::string& t) const {
        for (int r = 0; r < s->rows() - 2; ++r)
            if (text(r) == t) return r;
        return -1;
    }
};

std::string numbered_lines(int n) {
    std::string t;
    for (int i = 1; i <= n; ++i) t += "line " + std::to_string(i) + "\n";
    return t;
}

TEST_F(TextCommandsE2E, PagesLinesAndTheBufferEnds) {
    start_on("lines.txt", numbered_lines(60));
    ASSERT_TRUE(row_is(0, "line 1")) << s->dump();

    // A page is the 22 text rows less the overlap of 2 lines.
    ASSERT_TRUE(type_until(ctrl('v'), [&] { return row_is(0, "line 21"); })) << s->dump();
    EXPECT_TRUE(row_is(21, "line 42")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    // The last page stops at the end of the buffer.
    ASSERT_TRUE(type_until(ctrl('v'), [&] { return row_is(0, "line 41"); })) << s->dump();
    EXPECT_TRUE(row_is(19, "line 60")) << s->dump();
    EXPECT_TRUE(row_is(20, "")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('z'), [&] { return row_is(0, "line 21"); })) << s->dump();
    // With an argument a page is that many lines, both ways.
    ASSERT_TRUE(type_until(meta("5") + ctrl('v'), [&] { return row_is(0, "line 26"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    ASSERT_TRUE(type_until(meta("3") + meta("v"), [&] { return row_is(0, "line 23"); })) << s->dump();

    // M-> goes to the end-of-buffer position below the last line, M-< back to the top.
    s->send(meta(">"));
    ASSERT_TRUE(s->wait_for([&] {
        int r = s->cursor_row();
        return r > 0 && text(r - 1) == "line 60" && text(r) == "" && s->cursor_column() == 0;
    })) << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until(meta("<"), [&] { return row_is(0, "line 1") && cursor_at(0, 0); })) << s->dump();

    // M-G asks for the line; an argument names it without asking.
    expect_message_after(meta("g"), "Line to GOTO:");
    s->send("42\r");
    EXPECT_TRUE(s->wait_for([&] { return row_showing("line 42") == s->cursor_row() && s->cursor_column() == 0; }))
        << s->dump();
    s->wait_quiet();
    EXPECT_TRUE(message_is("")) << s->dump();
    expect_message_after(meta("g"), "Line to GOTO:");
    expect_message_after(ctrl('g'), "[Aborted]");
    s->send(meta("7") + meta("g"));
    EXPECT_TRUE(s->wait_for([&] { return row_showing("line 7") == s->cursor_row() && s->cursor_column() == 0; }))
        << s->dump();
    s->wait_quiet();
    const int row7 = s->cursor_row();
    // A line beyond the last is the end of the buffer.
    s->send(meta("9") + "9" + meta("g"));
    EXPECT_TRUE(s->wait_for([&] {
        int r = s->cursor_row();
        return r > 0 && text(r - 1) == "line 60" && s->cursor_column() == 0;
    })) << s->dump();
    s->wait_quiet();
    s->send(meta("7") + meta("g"));
    ASSERT_TRUE(s->wait_for([&] { return row_showing("line 7") == s->cursor_row(); })) << s->dump();
    s->wait_quiet();
    // Line 0 names no line: the cursor stays.
    type(meta("0") + meta("g"));
    EXPECT_TRUE(cursor_at(row7, 0)) << s->dump();

    // Character motion crosses line ends both ways.
    expect_cursor_after(ctrl('e'), row7, 6, "^E to the end of line 7");
    expect_cursor_after(ctrl('f'), row7 + 1, 0, "^F onto the next line");
    expect_cursor_after(ctrl('b'), row7, 6, "^B back to the end of line 7");
    expect_cursor_after(meta("3") + ctrl('f'), row7 + 1, 2, "M-3 ^F");
    expect_cursor_after(meta("4") + ctrl('b'), row7, 5, "M-4 ^B");
}

TEST_F(TextCommandsE2E, NumberedMarksAreSetVisitedSwappedAndRemoved) {
    start_on("marks.txt", "first line\nsecond line\nthird line\n");
    expect_cursor_after(ctrl('n') + meta("4") + ctrl('f'), 1, 4, "onto second line");
    expect_message_after(meta("3") + meta(" "), "[Mark 3 set]");
    // Mark 17 is mark 1.
    expect_cursor_after(meta(">"), 3, 0, "M-> to the end of the buffer");
    expect_message_after(meta("1") + "7" + meta(" "), "[Mark 1 set]");
    expect_cursor_after(meta("<"), 0, 0, "M-<");

    expect_cursor_after(meta("3") + meta(ctrl('g')), 1, 4, "M-3 M-^G to mark 3");
    expect_cursor_after(meta("1") + meta(ctrl('g')), 3, 0, "M-1 M-^G to mark 1");
    // ^X^X swaps dot and the mark: twice returns to the start.
    expect_cursor_after(meta("3") + ctrl('x') + ctrl('x'), 1, 4, "M-3 ^X^X to mark 3");
    expect_cursor_after(meta("3") + ctrl('x') + ctrl('x'), 3, 0, "M-3 ^X^X back");
    expect_cursor_after(meta("3") + meta(ctrl('g')), 1, 4, "the mark stays where ^X^X left it");

    expect_message_after(meta("3") + ctrl('x') + " ", "[Mark 3 removed]");
    expect_message_after(meta("3") + meta(ctrl('g')), "No mark 3 in this window");
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
    expect_message_after(meta("3") + ctrl('x') + ctrl('x'), "No mark 3 in this window");
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
    // Mark 0 was never set.
    expect_message_after(ctrl('x') + ctrl('x'), "No mark 0 in this window");
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"first line", "second line", "third line"}));
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "marks.txt", "marks.txt")) << s->dump();
}

TEST_F(TextCommandsE2E, TransposeQuoteAndTabs) {
    start_on("chars.txt", "");
    ASSERT_TRUE(type_until("ab" + ctrl('t'), [&] { return row_is(0, "ba"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 2)) << s->dump();
    // At the start of a line there is nothing before dot to swap with.
    type(ctrl('a') + ctrl('t'));
    EXPECT_TRUE(row_is(0, "ba")) << s->dump();
    expect_cursor_after(ctrl('f') + ctrl('t'), 0, 1, "^T inside the line leaves dot");
    EXPECT_TRUE(row_is(0, "ab")) << s->dump();

    // ^Q puts the next key in literally: a form feed shows in caret form.
    ASSERT_TRUE(type_until(ctrl('e') + ctrl('q') + ctrl('l'), [&] { return row_is(0, "ab^L"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 4)) << s->dump();
    ASSERT_TRUE(type_until(meta("3") + ctrl('q') + "-", [&] { return row_is(0, "ab^L---"); })) << s->dump();

    // Tab inserts a tab; M-4 Tab sets soft tabs of 4 and inserts nothing.
    expect_cursor_after("\t", 0, 8, "Tab to the next stop");
    type(meta("4") + "\t");
    EXPECT_TRUE(cursor_at(0, 8)) << s->dump();
    expect_cursor_after("x\t", 0, 12, "a soft tab from column 9");
    ASSERT_TRUE(type_until("y", [&] { return row_is(0, "ab^L--- x   y"); })) << s->dump();
    // The NUL key (control-space) is quoted whole: nothing of it runs as a command.
    ASSERT_TRUE(type_until(ctrl('q') + std::string(1, '\0') + "z", [&] { return row_is(0, "ab^L--- x   y^@z"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(0, 16)) << s->dump();
    EXPECT_EQ(saved("chars.txt"), std::string("ab\f---\tx   y\0z\n", 15));
}

TEST_F(TextCommandsE2E, OpenLineIndentedNewlineAndBlankLines) {
    start_on("lines.txt", "");
    ASSERT_TRUE(type_until("\tindented", [&] { return row_is(0, "        indented"); })) << s->dump();
    // ^J carries the indentation over to the new line.
    expect_cursor_after(ctrl('j'), 1, 8, "^J indents the new line");
    ASSERT_TRUE(type_until("next", [&] { return row_is(1, "        next"); })) << s->dump();

    // ^O opens lines in front of dot and leaves dot where it was.
    ASSERT_TRUE(type_until(ctrl('a') + ctrl('o'), [&] { return row_is(2, "        next"); })) << s->dump();
    EXPECT_TRUE(cursor_at(1, 0)) << s->dump();
    ASSERT_TRUE(type_until(meta("2") + ctrl('o'), [&] { return row_is(4, "        next"); })) << s->dump();
    EXPECT_TRUE(cursor_at(1, 0)) << s->dump();
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"        indented", "", "", ""}));

    // ^X^O in a run of empty lines removes the whole run.
    ASSERT_TRUE(type_until(ctrl('n') + ctrl('x') + ctrl('o'), [&] { return row_is(1, "        next"); }))
        << s->dump();
    EXPECT_TRUE(row_is(2, "")) << s->dump();
    EXPECT_TRUE(cursor_at(1, 0)) << s->dump();
    // On a line with text the empty lines below it go; a line of blanks is not empty.
    type(ctrl('e') + "\r\r\r \r\r" + "end");
    ASSERT_EQ(rows(1, 6), (std::vector<std::string>{"        next", "", "", "", "", "end"})) << s->dump();
    ASSERT_TRUE(type_until(meta("<") + ctrl('n') + ctrl('x') + ctrl('o'), [&] { return row_is(4, "end"); }))
        << s->dump();
    EXPECT_EQ(rows(1, 5), (std::vector<std::string>{"        next", "", "", "end", ""})) << s->dump();
    EXPECT_EQ(saved("lines.txt"), "\tindented\n\tnext\n \n\nend\n");
}

TEST_F(TextCommandsE2E, CharacterDeletionsAndKillsToTheEndOfTheLine) {
    start_on("kills.txt", "one two three\nsecond line\nthird line\nfourth line\n");
    ASSERT_TRUE(type_until(ctrl('d'), [&] { return row_is(0, "ne two three"); })) << s->dump();
    // Backspace at the start of the buffer has nothing to delete.
    type(ctrl('h'));
    EXPECT_TRUE(row_is(0, "ne two three")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('e') + ctrl('h'), [&] { return row_is(0, "ne two thre"); })) << s->dump();
    // With an argument the deleted characters go to the kill ring.
    ASSERT_TRUE(type_until(meta("2") + ctrl('h'), [&] { return row_is(0, "ne two th"); })) << s->dump();
    // Deletions that follow each other share one kill-ring slot.
    ASSERT_TRUE(type_until(ctrl('a') + meta("3") + ctrl('d'), [&] { return row_is(0, "two th"); })) << s->dump();
    ASSERT_TRUE(type_until(meta("2") + ctrl('d'), [&] { return row_is(0, "o th"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('e') + ctrl('y'), [&] { return row_is(0, "o thne tw"); })) << s->dump();
    // The slot before holds what M-2 Backspace deleted.
    ASSERT_TRUE(type_until(meta("y"), [&] { return row_is(0, "o thre"); })) << s->dump();

    // ^K kills the rest of the line, then the line break; the kills join in one slot.
    ASSERT_TRUE(type_until(meta("<") + meta("2") + ctrl('f') + ctrl('k'), [&] { return row_is(0, "o"); }))
        << s->dump();
    ASSERT_TRUE(type_until(ctrl('k'), [&] { return row_is(0, "o second line"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('y'), [&] { return row_is(1, "second line"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "o thre")) << s->dump();
    EXPECT_TRUE(cursor_at(1, 0)) << s->dump();

    // M-0 ^K kills from the start of the line to dot.
    ASSERT_TRUE(type_until(meta("6") + ctrl('f') + meta("0") + ctrl('k'), [&] { return row_is(1, " line"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(1, 0)) << s->dump();
    // M-2 ^K kills through two line breaks.
    ASSERT_TRUE(type_until(meta("2") + ctrl('k'), [&] { return row_is(1, "fourth line"); })) << s->dump();
    EXPECT_TRUE(row_is(2, "")) << s->dump();
    // M--1 ^K kills from the start of the line above to dot.
    ASSERT_TRUE(type_until(meta("6") + ctrl('f') + meta("-") + "1" + ctrl('k'), [&] { return row_is(0, " line"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    EXPECT_TRUE(row_is(1, "")) << s->dump();
    // Two lines from the last one run past the end of the buffer: nothing goes.
    type(meta("2") + ctrl('k'));
    EXPECT_TRUE(row_is(0, " line")) << s->dump();
    EXPECT_EQ(saved("kills.txt"), " line\n");
}

TEST_F(TextCommandsE2E, ModesAppearInTheModeLine) {
    start_on("", "");
    const std::string none = mode_line('=', false, "", "main");
    ASSERT_EQ(mode_row(), none) << s->dump();
    expect_message_after(ctrl('x') + "m", "Mode to add:");
    ASSERT_TRUE(type_until("wrap\r", [&] { return mode_row() == mode_line('=', false, "WRAP", "main"); }))
        << s->dump();
    EXPECT_TRUE(message_is("")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "mCmode\r",
                           [&] { return mode_row() == mode_line('=', false, "WRAP CMODE", "main"); }))
        << s->dump();
    expect_message_after(ctrl('x') + ctrl('m'), "Mode to delete:");
    ASSERT_TRUE(type_until("WRAP\r", [&] { return mode_row() == mode_line('=', false, "CMODE", "main"); }))
        << s->dump();
    expect_message_after(ctrl('x') + "mbogus\r", "No such mode!");
    EXPECT_EQ(mode_row(), mode_line('=', false, "CMODE", "main")) << s->dump();
    // OVER and REP exclude each other.
    ASSERT_TRUE(type_until(ctrl('x') + "mrep\r",
                           [&] { return mode_row() == mode_line('=', false, "CMODE REP", "main"); }))
        << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "mover\r",
                           [&] { return mode_row() == mode_line('=', false, "CMODE OVER", "main"); }))
        << s->dump();

    // A global mode leaves the current buffer alone and is given to new buffers.
    expect_message_after(meta("m"), "Global mode to add:");
    type("exact\r");
    EXPECT_EQ(mode_row(), mode_line('=', false, "CMODE OVER", "main")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f') + "new.txt\r",
                           [&] { return mode_row() == mode_line('=', false, "EXACT", "new.txt", "new.txt"); }))
        << s->dump();
    expect_message_after(meta(ctrl('m')), "Global mode to delete:");
    type("exact\r");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f') + "other.txt\r",
                           [&] { return mode_row() == mode_line('=', false, "", "other.txt", "other.txt"); }))
        << s->dump();
}

TEST_F(TextCommandsE2E, MatchingFenceIsFoundBothWays) {
    start_on("fences.c", "f(a[b]{\n}c) x)\n");
    expect_cursor_after(ctrl('f') + meta(ctrl('f')), 1, 2, "M-^F from ( across the line to )");
    expect_cursor_after(meta(ctrl('f')), 0, 1, "M-^F from ) back to (");
    expect_cursor_after(meta("2") + ctrl('f') + meta(ctrl('f')), 0, 5, "M-^F from [ to ]");
    expect_cursor_after(ctrl('f') + meta(ctrl('f')), 1, 0, "M-^F from { to }");
    // A fence with no partner, or no fence at all: dot stays.
    type(ctrl('e') + ctrl('b') + meta(ctrl('f')));
    EXPECT_TRUE(cursor_at(1, 5)) << s->dump();
    type(ctrl('b') + meta(ctrl('f')));
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
    EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"f(a[b]{", "}c) x)"}));
}

TEST_F(TextCommandsE2E, InsertAndOverwriteStringsAndOverTyping) {
    start_on("strings.txt", "hello world\n\tx\n");
    expect_message_after(meta("x") + "insert-string\r", "String to insert:");
    ASSERT_TRUE(type_until("XY" + std::string(pty::ESC), [&] { return row_is(0, "XYhello world"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 2)) << s->dump();
    ASSERT_TRUE(type_until(meta("2") + meta("x") + "insert-string\rab" + pty::ESC,
                           [&] { return row_is(0, "XYababhello world"); }))
        << s->dump();
    expect_message_after(meta("x") + "overwrite-string\r", "String to overwrite:");
    ASSERT_TRUE(type_until("12" + std::string(pty::ESC), [&] { return row_is(0, "XYabab12llo world"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(0, 8)) << s->dump();

    // OVER mode: typing replaces, at the end of the line it appends, and a wide tab
    // is not replaced: the character goes in front of it.
    type(ctrl('x') + "mover\r");
    ASSERT_TRUE(type_until("ZZZ", [&] { return row_is(0, "XYabab12ZZZ world"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('e') + "!!", [&] { return row_is(0, "XYabab12ZZZ world!!"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('n') + ctrl('a') + "ab", [&] { return row_is(1, "ab      x"); })) << s->dump();
    EXPECT_EQ(saved("strings.txt"), "XYabab12ZZZ world!!\nab\tx\n");
}

TEST_F(TextCommandsE2E, CaseOfWordsAndRegions) {
    start_on("case.txt", "hello big world\nmore text here\n");
    ASSERT_TRUE(type_until(meta("u"), [&] { return row_is(0, "HELLO big world"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 5)) << s->dump();
    ASSERT_TRUE(type_until(meta("c"), [&] { return row_is(0, "HELLO Big world"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('a') + meta("2") + meta("l"), [&] { return row_is(0, "hello big world"); }))
        << s->dump();
    EXPECT_TRUE(cursor_at(0, 9)) << s->dump();
    // The second word is found across the line end.
    ASSERT_TRUE(type_until(meta("2") + meta("c"), [&] { return row_is(1, "More text here"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "hello big World")) << s->dump();
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();

    // The region from the start of the buffer to inside the second line.
    type(meta("<") + meta(" ") + ctrl('n') + meta("4") + ctrl('f'));
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('u'), [&] { return row_is(0, "HELLO BIG WORLD"); })) << s->dump();
    EXPECT_TRUE(row_is(1, "MORE text here")) << s->dump();
    EXPECT_TRUE(cursor_at(1, 4)) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('l'), [&] { return row_is(0, "hello big world"); })) << s->dump();
    EXPECT_TRUE(row_is(1, "more text here")) << s->dump();
    EXPECT_EQ(saved("case.txt"), "hello big world\nmore text here\n");
}

TEST_F(TextCommandsE2E, NarrowingHidesTheLinesOutsideTheRegion) {
    start_on("narrow.txt", "l1\nl2\nl3\nl4\nl5\nl6\n");
    expect_message_after(ctrl('x') + "<", "No mark set in this window");
    // A region within one line cannot be narrowed to.
    type(ctrl('n') + ctrl('f') + meta(" ") + ctrl('f'));
    expect_message_after(ctrl('x') + "<", "%Must narrow at least 1 full line");
    // The refusal leaves dot at the start of the region's line.
    EXPECT_TRUE(cursor_at(1, 0)) << s->dump();

    // From the middle of l2 to the middle of l5: l5 stays outside.
    type(ctrl('f') + meta(" ") + meta("3") + ctrl('n'));
    ASSERT_TRUE(cursor_at(4, 1)) << s->dump();
    expect_message_after(ctrl('x') + "<", "[Buffer is narrowed]");
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"l2", "l3", "l4", ""})) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    std::string narrowed = mode_line('=', false, "", "narrow.txt", "narrow.txt");
    narrowed.replace(2, 2, "<>");
    EXPECT_EQ(mode_row(), narrowed) << s->dump();
    expect_message_after(ctrl('x') + "<", "%This buffer is already narrowed");
    // The end of the buffer is now below l4.
    expect_cursor_after(meta(">"), 3, 0, "M-> to the end of the narrowed text");

    // Widening with dot at the end puts it on the first line that was hidden below.
    expect_message_after(ctrl('x') + ">", "[Buffer is widened]");
    // The window keeps l2 at its top.
    EXPECT_EQ(rows(0, 5), (std::vector<std::string>{"l2", "l3", "l4", "l5", "l6", ""})) << s->dump();
    EXPECT_TRUE(cursor_at(3, 0)) << s->dump();
    ASSERT_TRUE(type_until(meta("<"), [&] { return row_is(0, "l1"); })) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "narrow.txt", "narrow.txt")) << s->dump();
    expect_message_after(ctrl('x') + ">", "%This buffer is not narrowed");
}

TEST_F(TextCommandsE2E, IndentUndentTrimDetabAndEntabOverTheRegion) {
    start_on("tabs.txt", "a  \nb\t\n\nc\n");
    // The region runs from the start of a to the start of c: three lines.
    type(meta(" ") + meta("3") + ctrl('n'));
    ASSERT_TRUE(cursor_at(3, 0)) << s->dump();
    ASSERT_TRUE(type_until(meta("2") + meta(")"), [&] { return row_is(0, std::string(16, ' ') + "a"); }))
        << s->dump();
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{std::string(16, ' ') + "b", "", "c"})) << s->dump();
    EXPECT_EQ(saved("tabs.txt"), "\t\ta  \n\t\tb\t\n\t\t\nc\n");

    ASSERT_TRUE(type_until(meta("("), [&] { return row_is(0, std::string(8, ' ') + "a"); })) << s->dump();
    EXPECT_EQ(saved("tabs.txt"), "\ta  \n\tb\t\n\t\nc\n");
    type(ctrl('x') + ctrl('t'));
    EXPECT_EQ(saved("tabs.txt"), "\ta\n\tb\n\nc\n");
    type(ctrl('x') + ctrl('d'));
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"        a", "        b", "", "c"})) << s->dump();
    EXPECT_EQ(saved("tabs.txt"), "        a\n        b\n\nc\n");
    type(ctrl('x') + ctrl('e'));
    EXPECT_EQ(saved("tabs.txt"), "\ta\n\tb\n\nc\n");
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"        a", "        b", "", "c"})) << s->dump();

    // Undenting removes tabs only, never spaces.
    type(ctrl('x') + ctrl('d') + meta("("));
    EXPECT_EQ(saved("tabs.txt"), "        a\n        b\n\nc\n");
}

TEST_F(TextCommandsE2E, KillParagraphAndCountWords) {
    start_on("paras.txt", "one two\nthree\n\nfour five six\n\nseven\n");
    expect_message_after(meta(ctrl('c')), "No mark set in this window");
    type(meta(" ") + ctrl('n') + ctrl('e'));
    expect_message_after(meta(ctrl('c')), "Words 3 Chars 13 Lines 2 Avg chars/word 4.33");
    expect_message_after(meta(">") + meta(ctrl('c')), "Words 7 Chars 36 Lines 7 Avg chars/word 5.14");

    // M-^W kills the paragraph holding dot with the empty line after it.
    type(meta("<") + ctrl('n') + ctrl('n') + ctrl('n'));
    ASSERT_TRUE(cursor_at(3, 0)) << s->dump();
    ASSERT_TRUE(type_until(meta(ctrl('w')), [&] { return row_is(3, "seven"); })) << s->dump();
    EXPECT_EQ(rows(0, 4), (std::vector<std::string>{"one two", "three", "", "seven", ""})) << s->dump();
    EXPECT_TRUE(cursor_at(3, 0)) << s->dump();
    // The killed text comes back with ^Y.
    ASSERT_TRUE(type_until(ctrl('y'), [&] { return row_is(3, "four five six"); })) << s->dump();
    EXPECT_EQ(saved("paras.txt"), "one two\nthree\n\nfour five six\n\nseven\n");
}

TEST_F(TextCommandsE2E, CModeAlignsBracesAndHashesAsTyped) {
    start_on("prog.c", "");
    type(ctrl('x') + "mcmode\r");
    ASSERT_EQ(mode_row(), mode_line('=', false, "CMODE", "prog.c", "prog.c")) << s->dump();
    // After an open brace the new line is indented one level more.
    ASSERT_TRUE(type_until("int f() {\r", [&] { return cursor_at(1, 8); })) << s->dump();
    ASSERT_TRUE(type_until("if (a) {\r", [&] { return cursor_at(2, 16); })) << s->dump();
    ASSERT_TRUE(type_until("b;\r", [&] { return cursor_at(3, 16); })) << s->dump();
    // A closing brace on an empty line lines up with its opening line.
    ASSERT_TRUE(type_until("}", [&] { return row_is(3, "        }") && cursor_at(3, 9); })) << s->dump();
    ASSERT_TRUE(type_until("\r", [&] { return cursor_at(4, 8); })) << s->dump();
    ASSERT_TRUE(type_until("}", [&] { return row_is(4, "}") && cursor_at(4, 1); })) << s->dump();
    // A hash typed after blanks goes to the start of the line.
    ASSERT_TRUE(type_until("\r\t#", [&] { return row_is(5, "#") && cursor_at(5, 1); })) << s->dump();
    // Splitting a line in the middle drops the blanks before dot and adds no indentation.
    ASSERT_TRUE(type_until("if x" + ctrl('b') + "\r", [&] { return row_is(6, "x") && cursor_at(6, 0); }))
        << s->dump();
    EXPECT_EQ(saved("prog.c"), "int f() {\n\tif (a) {\n\t\tb;\n\t}\n}\n#if\nx\n");
}

TEST_F(TextCommandsE2E, WrapModeBreaksTheLineWhenABlankIsTypedPastTheFillColumn) {
    start_on("", "");
    type(ctrl('x') + "mwrap\r");
    // Ten words reach column 70; the eleventh ends at column 76, past the fill column 72.
    std::string words;
    for (int i = 1; i <= 11; ++i) words += (i > 1 ? " " : "") + std::string("word") + (i < 10 ? "0" : "") + std::to_string(i);
    ASSERT_TRUE(type_until(words, [&] { return cursor_at(0, 76); })) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return row_is(1, "word11"); })) << s->dump();
    EXPECT_TRUE(row_is(0, words.substr(0, 69))) << s->dump();
    EXPECT_TRUE(cursor_at(1, 7)) << s->dump();
    // A blank before the fill column does not wrap.
    ASSERT_TRUE(type_until("more ", [&] { return row_is(1, "word11 more"); })) << s->dump();
    EXPECT_TRUE(cursor_at(1, 12)) << s->dump();
    // Return past the fill column wraps the last word before breaking the line.
    const std::string longword(62, 'b');
    ASSERT_TRUE(type_until(longword, [&] { return cursor_at(1, 74); })) << s->dump();
    ASSERT_TRUE(type_until("\r", [&] { return row_is(2, longword); })) << s->dump();
    EXPECT_TRUE(row_is(1, "word11 more")) << s->dump();
    EXPECT_TRUE(cursor_at(3, 0)) << s->dump();
}

}  // namespace
