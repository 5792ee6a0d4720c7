// Reading and assigning the environment variables on a freshly started editor.
#include <regex>
#include <string>

#include "base/char_class.hpp"
#include "command/bindings.hpp"
#include "editor_fixture.hpp"
#include "files/file_commands.hpp"
#include "macro/environment.hpp"
#include "search/replace_commands.hpp"
#include "search/search_commands.hpp"
#include "text/buffer.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "windows/screen.hpp"
#include "windows/window_commands.hpp"

namespace {

// Starts each test on a fresh editor and reaches variables by name, without the dollar sign. Both
// helpers first turn the name into its index in the variable table and then read or write by that
// index, the same two steps for each variable.
class EnvironmentTest : public EditorTest {
protected:
    static std::string get(const char* name) { return read_environment_variable(find_environment_variable(name)); }
    // Gives back the status of the write. TRUE does not mean that the value was taken, so tests
    // read the variable again afterwards.
    static int set(const char* name, const std::string& value) {
        return write_environment_variable(find_environment_variable(name), value);
    }
};

// Pins the start-up value of each variable in the table. The rows stand in the order of
// environment_variable_names, because the position of a row is used as the variable's index; a new
// variable needs its row at the same place.
TEST_F(EnvironmentTest, EveryRowReadsItsStartUpValue) {
    struct Case {
        const char* name;
        // A null pointer marks a value that changes from run to run, the clock; it is matched
        // against a pattern below instead.
        const char* value;
    } cases[] = {
        {"abbell", "FALSE"},   {"abcap", "FALSE"},   {"abquick", "FALSE"},  {"acount", "256"},
        {"asave", "256"},      {"bufhook", "nop"},   {"cbflags", "0"},      {"cbufname", "main"},
        {"cfname", ""},        {"cmdhook", "nop"},   {"cmode", "0"},        {"curchar", "13"},
        {"curcol", "0"},       {"curline", "1"},     {"curwidth", "80"},    {"curwind", "1"},
        {"cwline", "1"},       {"debug", "FALSE"},   {"deskcolor", "BLACK"}, {"diagflag", "FALSE"},
        {"discmd", "TRUE"},    {"disinp", "TRUE"},   {"disphigh", "FALSE"}, {"dispundo", "FALSE"},
        {"exbhook", "nop"},    {"exithook", "nop"},  {"fcol", "0"},         {"fillcol", "72"},
        {"flicker", "TRUE"},   {"fmtlead", ""},      {"gflags", "1"},       {"gmode", "0"},
        {"hardtab", "8"},      {"hilight", "10"},    {"hjump", "1"},        {"hscrlbar", "TRUE"},
        {"hscroll", "TRUE"},   {"isterm", "^["},     {"kill", ""},          {"language", "english"},
        {"lastkey", "0"},      {"lastmesg", ""},     {"line", ""},          {"lterm", ""},
        {"lwidth", "0"},       {"match", ""},        {"mmove", "1"},        {"modeflag", "TRUE"},
        {"msflag", "TRUE"},    {"newscreen", "FALSE"}, {"numwind", "1"},    {"orgcol", "0"},
        {"orgrow", "0"},       {"os", "UNIX"},       {"overlap", "2"},      {"pagelen", "24"},
        {"palette", ""},       {"paralead", " \t"},  {"pending", "FALSE"},  {"popflag", "TRUE"},
        {"popwait", "TRUE"},   {"posflag", "FALSE"}, {"progname", "Tarnel"}, {"ram", "0"},
        {"readhook", "nop"},   {"region", "ERROR"},  {"replace", ""},       {"rval", "0"},
        {"scrname", "MAIN"},   {"search", ""},       {"searchpnt", "0"},    {"seed", "1"},
        {"softtab", "0"},      {"sres", ""},         {"ssave", "TRUE"},     {"sscroll", "FALSE"},
        {"status", "TRUE"},    {"sterm", "^["},      {"target", "0"},       {"time", nullptr},
        {"timeflag", "FALSE"}, {"tpause", "10"},     {"undoflag", "TRUE"},  {"version", "4.00"},
        {"vscrlbar", "TRUE"},  {"wchars", ""},       {"wline", "22"},       {"wraphook", "wrap-word"},
        {"writehook", "nop"},  {"xpos", "0"},        {"yankflag", "FALSE"}, {"ypos", "0"},
    };
    // Has to stop the test when the sizes differ, since the loop uses one index for both lists.
    ASSERT_EQ(std::size(cases), environment_variable_names.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A row out of place would compare one variable with the value of another, so the first
        // wrong name ends the test.
        ASSERT_EQ(std::string(cases[i].name), environment_variable_names[i]);
        if (cases[i].value) {
            EXPECT_EQ(read_environment_variable(static_cast<int>(i)), cases[i].value) << cases[i].name;
        }
    }
    // The clock in its calendar form, without the line end.
    EXPECT_TRUE(std::regex_match(get("time"), std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                         "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]+")))
        << get("time");
}

// Assigned text goes through each variable's own rule. Numbers are read up to the first character
// that does not fit, so "12abc" gives 12 and "abc" gives 0. Values out of range are replaced:
// $hjump 500 becomes 79 on the 80 columns, $hilight 20 becomes 255. $seed takes the absolute
// value, and the smallest integer, which has no positive counterpart, becomes 2147483647.
TEST_F(EnvironmentTest, AssignmentsStoreClampOrAreIgnored) {
    struct Case {
        const char* name;
        const char* assigned;
        const char* read_back;
        // An assignment that is ignored, such as one to $version, still counts as a success; among
        // these rows only $sres fails.
        int status;
    } cases[] = {
        {"fillcol", "abc", "0", TRUE},
        {"fillcol", "12abc", "12", TRUE},
        {"debug", "yes", "FALSE", TRUE},
        {"debug", "Yes", "FALSE", TRUE},
        {"debug", "2", "TRUE", TRUE},
        {"debug", "TRUE", "TRUE", TRUE},
        {"version", "5", "4.00", TRUE},
        {"language", "x", "english", TRUE},
        {"os", "x", "UNIX", TRUE},
        {"progname", "x", "Tarnel", TRUE},
        {"ram", "9", "0", TRUE},
        {"lwidth", "9", "0", TRUE},
        {"numwind", "3", "1", TRUE},
        {"pending", "TRUE", "FALSE", TRUE},
        {"kill", "x", "", TRUE},
        {"match", "x", "", TRUE},
        {"region", "x", "ERROR", TRUE},
        {"hilight", "20", "255", TRUE},
        {"hilight", "16", "16", TRUE},
        {"hilight", "-3", "-3", TRUE},
        {"hjump", "0", "1", TRUE},
        {"hjump", "-4", "1", TRUE},
        {"hjump", "500", "79", TRUE},
        {"hjump", "5", "5", TRUE},
        {"searchpnt", "7", "0", TRUE},
        {"searchpnt", "-1", "0", TRUE},
        {"searchpnt", "2", "2", TRUE},
        {"seed", "-5", "5", TRUE},
        {"seed", "-2147483648", "2147483647", TRUE},
        {"mmove", "-1", "0", TRUE},
        {"mmove", "3", "2", TRUE},
        {"hardtab", "-1", "8", TRUE},
        {"hardtab", "0", "0", TRUE},
        {"hardtab", "4", "4", TRUE},
        {"fcol", "-3", "0", TRUE},
        {"fcol", "6", "6", TRUE},
        {"isterm", "^G", "^G", TRUE},
        {"sterm", "M-A", "M-A", TRUE},
        {"deskcolor", "lblue", "LBLUE", TRUE},
        {"deskcolor", "purple", "LBLUE", TRUE},
        {"sres", "1", "", FALSE},
        {"rval", "done", "done", TRUE},
        {"lastmesg", "[Hello]", "[Hello]", TRUE},
        {"lastkey", "65", "65", TRUE},
        {"tpause", "3", "3", TRUE},
        {"xpos", "7", "7", TRUE},
        {"gmode", "1", "1", TRUE},
    };
    // The rows run in order on one editor, and some depend on the row before: the unknown color
    // "purple" leaves the LBLUE that was just set.
    for (const Case& c : cases) {
        EXPECT_EQ(set(c.name, c.assigned), c.status) << c.name << " " << c.assigned;
        EXPECT_EQ(get(c.name), c.read_back) << c.name << " " << c.assigned;
    }
    // The assignment must reach the terminal object and the key state, not just the value that is
    // read back.
    EXPECT_EQ(terminal.pause, 3);
    EXPECT_EQ(editor.keys.lastkey, 65);
}

// The two numeric indexes are the nearest ones outside the table, one below the first row and one
// past the last. A failed lookup gives -1, so its result can be passed straight to the read and
// comes out as "ERROR".
TEST_F(EnvironmentTest, NamesAreCaseSensitiveAndUnknownOnesReadAsError) {
    EXPECT_EQ(find_environment_variable("FILLCOL"), -1);
    EXPECT_EQ(read_environment_variable(-1), "ERROR");
    EXPECT_EQ(read_environment_variable(environment_variable_count), "ERROR");
}

// The cut is silent: the assignment succeeds and the first 127 of 300 characters remain. For $line
// the buffer keeps its full text and just the value read is shortened.
TEST_F(EnvironmentTest, ValuesAreCutAt127Characters) {
    const std::string long_text(300, 'x');
    set_text(long_text);
    EXPECT_EQ(get("line"), std::string(127, 'x'));
    for (const char* name : {"fmtlead", "paralead", "lterm", "rval", "lastmesg", "search", "replace"}) {
        EXPECT_EQ(set(name, long_text), TRUE) << name;
        EXPECT_EQ(get(name), std::string(127, 'x')) << name;
    }
    // Looks at the stored pattern itself, so the cut is known to happen when it is stored and not
    // when it is read.
    EXPECT_EQ(std::string(editor.search.search_pattern), std::string(127, 'x'));
    // $palette keeps 48.
    set("palette", "CLRMAP 1 " + long_text);
    // The prefix takes 9 characters, which leaves room for 39 of the long text: 9 + 39 = 48.
    EXPECT_EQ(get("palette"), "CLRMAP 1 " + std::string(39, 'x'));
}

// A hook is assigned by name, which can be that of a command or of a stored procedure.
TEST_F(EnvironmentTest, HooksBindCommandsAndProcedures) {
    // An unknown name gives a message but no failure status, and the old binding stays in place.
    EXPECT_EQ(set("cmdhook", "foo"), TRUE);
    EXPECT_EQ(lastmesg(), "[No such function]");
    EXPECT_EQ(get("cmdhook"), "nop");

    // A procedure is a buffer whose name stands in brackets, so creating "[foo]" is enough for the
    // same assignment to find it.
    ASSERT_TRUE(find_buffer("[foo]", TRUE, BUFFER_INVISIBLE));
    EXPECT_EQ(set("cmdhook", "foo"), TRUE);
    EXPECT_EQ(get("cmdhook"), "[foo]");
    EXPECT_EQ(editor.command.cmdhook.kind, BINDING_PROCEDURE);

    EXPECT_EQ(set("wraphook", "beginning-of-line"), TRUE);
    EXPECT_EQ(get("wraphook"), "beginning-of-line");
    EXPECT_EQ(set("exithook", ""), TRUE);
    EXPECT_EQ(get("exithook"), "");
    // An empty name does not bring back "nop": it leaves the hook with the end kind, which reads
    // as empty text.
    EXPECT_EQ(editor.command.exithook.kind, BINDING_END);
}

// Reading gives the character at the point as a number, with 13 for a line end. Assigning replaces
// that character and leaves the point in front of the new one, so the next read returns what was
// just written.
TEST_F(EnvironmentTest, CurcharReadsTheCharacterAndReplacesIt) {
    set_text("abc\ndef");
    EXPECT_EQ(get("curchar"), "97");
    EXPECT_EQ(set("curchar", "65"), TRUE);
    EXPECT_EQ(buffer_text(), "Abc\ndef");
    EXPECT_EQ(dot(), std::make_pair(1, 0));

    // Offset 3 is behind the last character of "Abc", where the line end is the character at the
    // point.
    put_dot(1, 3);
    EXPECT_EQ(get("curchar"), "13");
    // Replacing the line end with a character joins the lines.
    EXPECT_EQ(set("curchar", "45"), TRUE);
    EXPECT_EQ(buffer_text(), "Abc-def");
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    // 13 makes a line break, and the low 8 bits of anything else are taken.
    EXPECT_EQ(set("curchar", "13"), TRUE);
    EXPECT_EQ(buffer_text(), "Abc\ndef");
    put_dot(2, 0);
    // 256 + 'x' is 376; its low 8 bits are 120, which is 'x' again.
    EXPECT_EQ(set("curchar", std::to_string(256 + 'x')), TRUE);
    EXPECT_EQ(buffer_text(), "Abc\nxef");

    // In view mode the assignment must fail before it deletes anything, or the old character would
    // be lost.
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(set("curchar", "66"), FALSE);
    EXPECT_EQ(buffer_text(), "Abc\nxef");
}

// The old line is killed and the new text inserted in its place, with the point at the start of
// the line. The kill ring therefore holds the old line, and the user's previous kill is no longer
// the newest one.
TEST_F(EnvironmentTest, LineReplacesTheCurrentLineThroughTheKillRing) {
    set_text("one\ntwo\nthree");
    put_dot(2, 2);
    EXPECT_EQ(get("line"), "two");
    EXPECT_EQ(get("lwidth"), "3");
    EXPECT_EQ(set("line", "second"), TRUE);
    EXPECT_EQ(buffer_text(), "one\nsecond\nthree");
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    // The line end is killed with the line and reads as a carriage return.
    EXPECT_EQ(get("kill"), "two\r");
    // The last line, and the end of the buffer.
    put_dot(3, 0);
    // The last line has no line end behind it to kill, so the replacement must neither add an
    // empty line nor join with the line above.
    EXPECT_EQ(set("line", "third"), TRUE);
    EXPECT_EQ(buffer_text(), "one\nsecond\nthird");
    EXPECT_EQ(dot(), std::make_pair(3, 0));
    // Puts the point on the header, the place after the last line. There is no line to replace
    // there, so $line reads as empty and an assignment adds a fourth line.
    current_window->dot_line = current_buffer->header;
    current_window->dot_offset = 0;
    EXPECT_EQ(get("line"), "");
    EXPECT_EQ(set("line", "fourth"), TRUE);
    EXPECT_EQ(buffer_text(), "one\nsecond\nthird\nfourth");
    EXPECT_EQ(dot(), std::make_pair(4, 0));

    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(set("line", "fifth"), FALSE);
    EXPECT_EQ(buffer_text(), "one\nsecond\nthird\nfourth");
    // "three" was the last line when it was replaced, so no carriage return follows it. The
    // refused assignment killed nothing.
    EXPECT_EQ(get("kill"), "three");  // the last kill is still the one $line made
}

// Characters prepended one at a time end up in reverse order: "head " becomes " daeh" in front of
// "tail".
TEST_F(EnvironmentTest, KillShowsOnlyTheKilledTextAfterABackwardExtension) {
    kill_start_new();
    for (char c : std::string("tail")) kill_append(c);
    for (char c : std::string("head ")) kill_prepend(c);
    EXPECT_EQ(get("kill"), " daehtail");
    // Prepending past a chunk boundary: the first 127 characters of the new text.
    kill_start_new();
    kill_append('!');
    // The character prepended last comes first in the text: i = 299 gives 299 % 26 = 13, an 'n',
    // followed by 'm', 'l' and so on.
    for (int i = 0; i < 300; ++i) kill_prepend('a' + i % 26);
    std::string expected;
    // Counts down from the last prepended character and stops at 127, so the '!' at the far end is
    // not part of the value.
    for (int i = 299; i >= 0 && expected.size() < 127; --i) expected += static_cast<char>('a' + i % 26);
    EXPECT_EQ(get("kill"), expected);
}

TEST_F(EnvironmentTest, RegionReadsTheMarkedText) {
    set_text("hello world");
    // Sets mark 0 directly, 6 characters after the point at the start of the line. The region is
    // the text between them, here with the mark behind the point.
    current_window->mark_line[0] = current_window->dot_line;
    current_window->mark_offset[0] = 6;
    EXPECT_EQ(get("region"), "hello ");
}

// These variables write into the current buffer, and what the mode line shows has to follow them.
TEST_F(EnvironmentTest, BufferFlagsModesAndNames) {
    EXPECT_EQ(set("cbflags", std::to_string(BUFFER_CHANGED | BUFFER_TRUNCATED)), TRUE);
    // Only the changed flag is taken over; the truncated flag in the assigned number is dropped.
    EXPECT_EQ(current_buffer->flags, BUFFER_CHANGED);
    EXPECT_TRUE(current_window->flags & WINDOW_MODE);
    EXPECT_EQ(set("cbflags", "0"), TRUE);
    EXPECT_EQ(current_buffer->flags, 0);

    // Cleared because the flag assignments above have already asked for a new mode line; what is
    // found below then comes from $cmode.
    current_window->flags = 0;
    EXPECT_EQ(set("cmode", std::to_string(MODE_WRAP | MODE_EXACT)), TRUE);
    EXPECT_EQ(current_buffer->modes, MODE_WRAP | MODE_EXACT);
    EXPECT_TRUE(current_window->flags & WINDOW_MODE);

    EXPECT_EQ(set("cbufname", "notes"), TRUE);
    EXPECT_STREQ(current_buffer->name, "notes");
    // A name another buffer has, or none, changes nothing.
    find_buffer("other", TRUE, 0);
    // Buffers are found by name, so two of them must not share one. The rename is refused and the
    // old name stays.
    EXPECT_EQ(set("cbufname", "other"), FALSE);
    EXPECT_EQ(set("cbufname", ""), FALSE);
    EXPECT_EQ(get("cbufname"), "notes");

    EXPECT_EQ(set("cfname", "/tmp/notes.txt"), TRUE);
    EXPECT_EQ(get("cfname"), "/tmp/notes.txt");
    // The file name could be set a moment ago; restricted mode alone makes the same kind of
    // assignment fail, with the name left as it was.
    editor.command.restricted_mode = 1;
    EXPECT_EQ(set("cfname", "/etc/passwd"), FALSE);
    EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    EXPECT_EQ(get("cfname"), "/tmp/notes.txt");
}

// $curline counts lines of the buffer and $cwline lines of the window. They agree here because the
// window begins at the first line.
TEST_F(EnvironmentTest, PositionRowsMoveThePoint) {
    set_text("one\n\ttwo\nthree\nfour");
    EXPECT_EQ(set("curline", "3"), TRUE);
    EXPECT_EQ(get("curline"), "3");
    EXPECT_EQ(get("cwline"), "3");
    EXPECT_EQ(set("cwline", "2"), TRUE);
    EXPECT_EQ(get("curline"), "2");
    // The tab reaches column 8: 9 is inside "two", 20 is past the line end.
    EXPECT_EQ(set("curcol", "9"), TRUE);
    // The tab fills columns 0 to 7, so 't' stands in column 8 and 'w' in column 9, which is offset
    // 2.
    EXPECT_EQ(dot(), std::make_pair(2, 2));
    EXPECT_EQ(get("curcol"), "9");
    // The line ends before column 20. The assignment fails, but the point has still moved as far
    // as it could, to the line end at offset 4.
    EXPECT_EQ(set("curcol", "20"), FALSE);
    EXPECT_EQ(dot(), std::make_pair(2, 4));
}

// The goal column counts only while the command flags say that the last command was a line motion.
// Assigning $target therefore has to set that flag as well as the column, or the next line motion
// would work out a goal of its own.
TEST_F(EnvironmentTest, GoalColumnCarriesTheSavedCommandFlags) {
    last_command_flags = COMMAND_LINE_MOTION;
    goal_column = 4;
    EXPECT_EQ(get("target"), "4");
    // Both flag words are cleared so that the flag found at the end can only come from the
    // assignment.
    last_command_flags = 0;
    this_command_flags = 0;
    EXPECT_EQ(set("target", "7"), TRUE);
    EXPECT_EQ(goal_column, 7);
    EXPECT_EQ(this_command_flags, COMMAND_LINE_MOTION);
}

// These assignments act on the windows and on the terminal, and a refused one must leave the old
// size or position in place.
TEST_F(EnvironmentTest, WindowAndTerminalRowsRunTheirCommands) {
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);
    EXPECT_EQ(get("numwind"), "2");
    // Windows are numbered from 1, so with two windows 9 names none and the second stays current.
    EXPECT_EQ(set("curwind", "2"), TRUE);
    EXPECT_EQ(get("curwind"), "2");
    EXPECT_EQ(set("curwind", "9"), TRUE);  // out of range: a message, still TRUE
    EXPECT_EQ(get("curwind"), "2");
    EXPECT_EQ(set("wline", "5"), TRUE);
    EXPECT_EQ(get("wline"), "5");

    EXPECT_EQ(set("curwidth", "60"), TRUE);
    // The new width has to reach the terminal as well as the variable.
    EXPECT_EQ(terminal.columns, 60);
    EXPECT_EQ(set("curwidth", "5"), FALSE);
    EXPECT_EQ(get("curwidth"), "60");
    // The origin may move right only as far as the 60 columns still fit: the full spare width is
    // accepted, and one column more is refused below.
    const std::string spare_columns = std::to_string(terminal.max_columns - 60);
    EXPECT_EQ(set("orgcol", spare_columns), TRUE);
    EXPECT_EQ(get("orgcol"), spare_columns);
    EXPECT_EQ(set("orgcol", std::to_string(terminal.max_columns - 59)), FALSE);
    EXPECT_EQ(set("orgrow", "-1"), FALSE);
    EXPECT_EQ(get("orgrow"), "0");
    EXPECT_EQ(set("pagelen", "20"), TRUE);
    EXPECT_EQ(get("pagelen"), "20");
    // $pagelen counts one row more than terminal.rows: 20 gives 19.
    EXPECT_EQ(terminal.rows, 19);
    EXPECT_EQ(set("pagelen", "2"), FALSE);
}

// A screen is switched to, never created, by this assignment. An unknown name returns TRUE all the
// same, so the current screen's name has to be read to see that nothing happened.
TEST_F(EnvironmentTest, ScrnameSwitchesToAnExistingScreen) {
    ASSERT_TRUE(create_screen("second", current_buffer));
    EXPECT_EQ(set("scrname", "second"), TRUE);
    EXPECT_EQ(get("scrname"), "second");
    EXPECT_EQ(lastmesg(), "[Switched to screen second]");
    EXPECT_EQ(set("scrname", "nowhere"), TRUE);
    EXPECT_EQ(get("scrname"), "second");
}

// A setting that alters how text is drawn asks for a hard redraw of the window, and one that
// alters the mode line asks for that line alone. The window flags are cleared before each group,
// since a request left from an earlier assignment would hide a missing one.
TEST_F(EnvironmentTest, DisplaySettingsRequestTheRedrawTheyNeed) {
    current_window->flags = 0;
    set("disphigh", "FALSE");  // unchanged: nothing to redraw
    EXPECT_FALSE(current_window->flags & WINDOW_HARD);
    set("disphigh", "TRUE");
    EXPECT_TRUE(current_window->flags & WINDOW_HARD);

    for (const char* name : {"hardtab", "softtab"}) {
        // Cleared in each round, or the request made for $hardtab would also satisfy the check for
        // $softtab.
        current_window->flags = 0;
        set(name, "4");
        EXPECT_TRUE(current_window->flags & WINDOW_HARD) << name;
    }
    for (const char* name : {"posflag", "timeflag"}) {
        current_window->flags = 0;
        set(name, "TRUE");
        EXPECT_TRUE(current_window->flags & WINDOW_MODE) << name;
    }
    current_window->flags = 0;
    set("fcol", "3");
    EXPECT_EQ(current_window->first_column, 3);
    EXPECT_TRUE(current_window->flags & WINDOW_HARD);

    // A nonzero bound is planted first; switching $hscroll off has to take it back to 0.
    editor.display.left_bound = 12;
    set("hscroll", "FALSE");
    EXPECT_EQ(editor.display.left_bound, 0);
    EXPECT_EQ(settings.hscroll, 0);
}

// Only a real change of the flag discards the list; assigning the value it already has must not
// cost the user the undo history.
TEST_F(EnvironmentTest, UndoflagDiscardsTheUndoListsWhenItChanges) {
    linsert(3, 'a');
    ASSERT_TRUE(current_buffer->undo_list);
    EXPECT_EQ(set("undoflag", "TRUE"), TRUE);  // no change: the list stays
    EXPECT_TRUE(current_buffer->undo_list);
    EXPECT_EQ(set("undoflag", "FALSE"), TRUE);
    EXPECT_FALSE(current_buffer->undo_list);
    // With the flag off, an insertion records nothing, so the list stays empty until the flag is
    // on again.
    linsert(1, 'b');
    EXPECT_FALSE(current_buffer->undo_list);
    EXPECT_EQ(set("undoflag", "TRUE"), TRUE);
    linsert(1, 'c');
    EXPECT_TRUE(current_buffer->undo_list);
}

// Texts assigned to $search and $replace must behave like texts typed at the prompts, including
// the throwing away of anything worked out from the previous ones.
TEST_F(EnvironmentTest, SearchAndReplaceTextsDriveTheSearchCommands) {
    set_text("a cat and a cat");
    EXPECT_EQ(set("search", "cat"), TRUE);
    EXPECT_EQ(hunt_forward(FALSE, 1), TRUE);
    // "cat" covers offsets 2 to 4, and a forward hunt leaves the point behind the match, at 5.
    EXPECT_EQ(dot(), std::make_pair(1, 5));
    EXPECT_EQ(get("match"), "cat");
    // A new pattern discards the last match with the compiled pattern.
    EXPECT_EQ(set("search", "and"), TRUE);
    EXPECT_EQ(get("match"), "");
    // The hunt goes on from the point after the first "cat", with the new pattern and not the old
    // one.
    EXPECT_EQ(hunt_forward(FALSE, 1), TRUE);
    EXPECT_EQ(get("match"), "and");

    // The replace commands take the texts as they are (empty replies keep them).
    auto replace_all = [&](const char* pattern, const char* replacement) {
        // Replacing works from the point onward, so each call starts again at the top to reach
        // every match.
        put_dot(1, 0);
        set("search", pattern);
        set("replace", replacement);
        // One escape for each of the two prompts: $sterm is escape at start-up, so each ends its
        // prompt with an empty reply.
        terminal.push_text("\x1b\x1b");
        return replace_string(FALSE, 1);
    };
    EXPECT_EQ(replace_all("cat", "dog"), TRUE);
    EXPECT_EQ(buffer_text(), "a dog and a dog");
    EXPECT_EQ(get("replace"), "dog");
    // In MAGIC mode the replacement is compiled again from each new text.
    current_buffer->modes |= MODE_MAGIC;
    // The group holds the "o" of "dog" and \1 puts it into the replacement, so each "dog" becomes
    // "[o]".
    EXPECT_EQ(replace_all("d\\(o\\)g", "[\\1]"), TRUE);
    EXPECT_EQ(buffer_text(), "a [o] and a [o]");
    // In the replacement & stands for the whole match. The former replacement used a group that
    // this pattern lacks, so a kept compiled form would show up here.
    EXPECT_EQ(replace_all("and", "<&>"), TRUE);
    EXPECT_EQ(buffer_text(), "a [o] <and> a [o]");
}

// A nonempty list replaces the standard word characters instead of adding to them: 'b' is no
// longer one. The '-' stands for itself and does not form a range. An empty list brings the
// standard set back.
TEST_F(EnvironmentTest, WcharsRebuildsTheWordCharacterTable) {
    EXPECT_TRUE(is_word_char('a'));
    EXPECT_EQ(set("wchars", "-a"), TRUE);
    EXPECT_TRUE(is_word_char('-'));
    EXPECT_FALSE(is_word_char('b'));
    EXPECT_EQ(get("wchars"), "-a");
    EXPECT_EQ(set("wchars", ""), TRUE);
    EXPECT_TRUE(is_word_char('b'));
    EXPECT_FALSE(is_word_char('-'));
}

TEST_F(EnvironmentTest, PaletteHandsKeymapLinesToTheSequenceTable) {
    // The start-up table may already hold sequences, so the test compares with the count before
    // the assignment and not with a fixed number.
    int used = editor.terminal.sequence_nodes_used;
    EXPECT_EQ(set("palette", "KEYMAP FN1 \x1b[99~"), TRUE);
    EXPECT_EQ(get("palette"), "KEYMAP FN1 \x1b[99~");
    EXPECT_GT(editor.terminal.sequence_nodes_used, used);
}

// With $newscreen on, finding a file makes a new screen, names it after the last part of the path,
// as the buffer is, and makes it current. The directory does not exist, so this happens without
// any file being read, and the first screen is still there afterwards.
TEST_F(EnvironmentTest, NewscreenGivesAFoundFileAScreenOfItsOwn) {
    EXPECT_EQ(set("newscreen", "TRUE"), TRUE);
    find_file_buffer("/nonexistent-dir/notes.txt", FALSE);
    EXPECT_STREQ(current_screen->name, "notes.txt");
    EXPECT_STREQ(current_buffer->name, "notes.txt");
    EXPECT_TRUE(find_screen("MAIN"));
}

}  // namespace
