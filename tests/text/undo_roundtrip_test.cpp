// Every text-changing command, run from its key as the edit loop runs it, is
// undone exactly: after as many undo steps as the command made, the buffer's
// lines are byte for byte what they were, and nothing is left for undo to do.
#include <functional>
#include <string>
#include <vector>

#include "../files/temp_dir.hpp"
#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "interaction/keys.hpp"
#include "text/kill_ring.hpp"
#include "text/kill_ring_commands.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

using namespace std::string_literals;
using Pos = std::pair<int, int>;

// Keys for the commands that have no default binding.
constexpr KeyCode INSERT_STRING_KEY = KEY_META | 'I';
// Bound with a capital, while the rows type ESC and the small letter, as in meta('o').
constexpr KeyCode OVERWRITE_STRING_KEY = KEY_META | 'O';
constexpr KeyCode WRAP_WORD_KEY = KEY_META | 'J';

// One command to run and undo. round_trip applies the fields in the order text, dot, mark, setup,
// and then types keys; the rows rely on that, since a setup may work at the dot, as the
// delete_chars that leaves a buffer without lines does.
struct Row {
    const char* name;
    std::string text;  // lines separated by '\n'; a final '\n' is a final empty line
                       // (the setup may still reshape it: the check compares with what it leaves)
    Pos dot;           // (line, offset); the line after the last is the end of the buffer
    Pos mark;          // line 0: no mark
    // May set modes, settings and the kill ring or change the text; its undo records are thrown
    // away before the keys are typed.
    std::function<void()> setup;
    std::string keys;  // typed through the loop, prompt replies included
    // The exact number of undo keys needed: one fewer must leave the text still different.
    // Commands run from separate keys count separately, so three kills in a row need 3, while "ab"
    // typed after a newline adds none.
    int undo_steps;    // 0: the command must record nothing undo could replay
    // Need not equal the text the row starts with: trim-region shortens the lines without
    // recording anything.
    std::string after = "";  // for a row of 0 steps: the text the command leaves
};

class UndoRoundTripTest : public EditorTest {
protected:
    // round_trip calls this again for each row, so the key bindings have to be made here and not
    // once for the test.
    void SetUp() override {
        EditorTest::SetUp();
        editor.display.typeahead_probe = [] { return 0; };
        init_virtual_screen();  // query-replace redisplays
        for (auto [key, name] : {std::pair{INSERT_STRING_KEY, "insert-string"},
                                 std::pair{OVERWRITE_STRING_KEY, "overwrite-string"},
                                 std::pair{WRAP_WORD_KEY, "wrap-word"}})
            ASSERT_EQ(bind_key(key, BINDING_COMMAND, command_by_name(name), nullptr), TRUE);
    }

    // Plays keys through the loop's own steps: prefixes, arguments and bindings.
    void type(const std::string& keys) {
        std::vector<KeyCode> codes;
        // Going through unsigned char keeps bytes from 0x80 up positive where plain char is
        // signed.
        for (unsigned char c : keys) codes.push_back(c);
        play_keys(terminal, codes);
    }

    // The buffer's lines: unlike joined text, this tells no lines from one empty line.
    static std::vector<std::string> lines() {
        // Each string takes its length from used, so NUL bytes inside a line are compared too.
        std::vector<std::string> out;
        for (Line* lp = current_buffer->header->next; lp != current_buffer->header; lp = lp->next)
            out.emplace_back(lp->text(), lp->used);
        return out;
    }
    static std::vector<std::string> split(const std::string& text) {
        // Starting with one empty string makes "" a single empty line and a final '\n' a final
        // empty line: "ab\ncd\n" gives "ab", "cd" and "".
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == '\n') out.emplace_back();
            else out.back() += c;
        }
        return out;
    }
    // Runs a row on a fresh editor: the command, its undo steps, and the checks.
    void round_trip(const Row& r);
    // Records that would change the text if replayed.
    static int changing_records() {
        // UNDO_CMND only separates commands and UNDO_CPOS changes no text, so neither counts; the
        // comparison adds 1 for any other kind.
        int n = 0;
        for (UndoRecord* up = current_buffer->undo_list; up; up = up->next)
            n += up->kind != UNDO_CMND && up->kind != UNDO_CPOS;
        return n;
    }
};

// Starts a new kill and fills it. The ring stores a line break as '\r', hence the translation from
// the '\n' of the rows. Calling it twice leaves two kills: "old\n" and then "new" make a yank
// insert "new", and yank-pop swaps in the older one.
void fill_kill_slot(const std::string& text) {
    kill_start_new();
    for (unsigned char c : text) kill_append(c == '\n' ? '\r' : c);
}

constexpr char ESC = '\x1b', CTLX = '\x18', UNDO = '\x1f';

// Braces build a string of the two characters; with parentheses the first would be taken as a
// repeat count.
std::string meta(char c) { return std::string{ESC, c}; }
std::string ctlx(char c) { return std::string{CTLX, c}; }
// Spells a numeric argument as typed: arg(-2) is ESC, minus, 2. The key that follows in a row must
// not be a digit, or it would run into the number.
std::string arg(int n) { return ESC + std::to_string(n); }

// Adds mode bits to those already set. Nothing here clears them; the fresh editor of the next row
// does away with them.
void modes(int m) { current_buffer->modes |= m; }

// The cases where undo is easiest to get wrong recur through the groups: the end of the buffer,
// counts that are negative or too large, line breaks, tabs and NUL bytes. A literal with \0 needs
// the s suffix, because building a string from a plain literal stops at the first NUL. In the
// query-replace rows the last string answers the prompts: over "a a a", "yny" replaces the first
// and third match, which makes 2 undo steps. The setups are lambdas because the table is filled
// before a test's editor is set up; they run inside round_trip.
const Row rows[] = {
    // Typed characters, overwrite and the newline family.
    {"self-insert in a line", "xy", {1, 1}, {}, {}, "abc", 1},
    {"self-insert with a count", "xy\n", {2, 0}, {}, {}, arg(3) + "a", 1},
    {"self-insert at the end of the buffer", "x", {2, 0}, {}, {}, "ab", 1},
    {"self-insert into a buffer without lines", "", {1, 0}, {}, [] { delete_chars(1, FALSE); }, "ab\rc", 2},
    // Typed characters make no boundary: they join the newline's record.
    {"self-insert after a newline at the end", "x", {2, 0}, {}, {}, "\r" "ab", 1},
    {"overwrite over a tab and past the line end", "ab\tc", {1, 1}, {}, [] { modes(MODE_OVER); }, "XYZWVU", 1},
    {"overwrite with a count over a NUL", "a\0b\ncd"s, {1, 0}, {}, [] { modes(MODE_OVER); }, arg(5) + "q", 1},
    {"replace mode over a tab", "a\tb", {1, 0}, {}, [] { modes(MODE_REP); }, "xyz", 1},
    {"newline with a count", "abcd", {1, 2}, {}, {}, arg(3) + "\r", 1},
    {"newline at the end of the buffer", "ab", {2, 0}, {}, {}, arg(2) + "\r", 1},
    {"newline with a negative count", "ab", {1, 1}, {}, {}, arg(-2) + "\r", 0, "ab"},
    {"newline past the fill column in WRAP", "abcdef ghijk", {1, 12}, {},
     [] { modes(MODE_WRAP), settings.fillcol = 10; }, "\r", 1},
    {"open-line with a count", "ab\ncd", {1, 1}, {}, {}, arg(3) + "\x0f", 1},
    {"open-line at the end of the buffer", "ab", {2, 0}, {}, {}, "\x0f", 1},
    {"newline-and-indent", "\t  ab\ncd", {1, 5}, {}, {}, arg(2) + "\n", 1},
    {"newline-and-indent mid-line", "  a\tb", {1, 3}, {}, {}, "\n", 1},
    {"CMODE newline after a brace", "\tif {  \nx", {1, 7}, {}, [] { modes(MODE_CMODE); }, "\r", 1},
    {"CMODE newline in mid-line", "a  b", {1, 3}, {}, [] { modes(MODE_CMODE); }, "\r", 1},
    {"CMODE close brace", "\t{\n\t\tx;\n\t\t", {3, 2}, {}, [] { modes(MODE_CMODE); }, "}", 1},
    {"CMODE close brace with a count", "{\n  x\n  ", {3, 2}, {}, [] { modes(MODE_CMODE); }, arg(2) + "}", 1},
    {"CMODE hash", " \t #", {1, 3}, {}, [] { modes(MODE_CMODE); }, arg(3) + "#", 1},
    {"CMODE hash after text", "a ", {1, 2}, {}, [] { modes(MODE_CMODE); }, "#", 1},
    {"wrap-word by typing in WRAP", "", {1, 0}, {}, [] { modes(MODE_WRAP), settings.fillcol = 10; },
     "abcdef ghijk ", 1},
    {"wrap-word from its key", "abc defgh", {1, 9}, {}, {}, meta('j'), 1},
    {"wrap-word on a line without a blank", "abcdefgh\nx", {1, 8}, {}, {}, meta('j'), 1},

    // Characters.
    {"transpose-characters in a line", "abc", {1, 1}, {}, {}, "\x14", 1},
    {"transpose-characters at the end of a line", "ab\nc", {1, 2}, {}, {}, "\x14", 1},
    {"transpose-characters over a carriage return byte", "a\rb", {1, 2}, {}, {}, "\x14", 1},
    {"transpose-characters over a NUL", "a\0b"s, {1, 1}, {}, {}, "\x14", 1},
    {"quote-character with a count", "ab", {1, 1}, {}, {}, arg(3) + "\x11\x01", 1},
    {"quote-character of a carriage return", "ab", {1, 1}, {}, {}, "\x11\r", 1},
    {"handle-tab, hard", "ab", {1, 1}, {}, {}, "\t", 1},
    {"handle-tab, soft", "ab", {1, 1}, {}, [] { settings.softtab = 4; }, "\t", 1},
    {"handle-tab setting the soft tab", "ab", {1, 1}, {}, {}, arg(4) + "\t", 0, "ab"},
    {"delete-next-character across lines", "ab\ncd", {1, 1}, {}, {}, arg(3) + "\x04", 1},
    {"delete-next-character past the end", "ab\ncd\n", {1, 1}, {}, {}, arg(99) + "\x04", 1},
    {"delete-next-character at the end of the last line", "ab", {1, 2}, {}, {}, "\x04", 0, "ab"},
    {"delete-next-character with a negative count", "ab\ncd", {2, 1}, {}, {}, arg(-3) + "\x04", 1},
    {"delete-next-character into the kill ring", "a\tb\0c"s, {1, 0}, {}, {}, "\x15\x04", 1},
    {"delete-previous-character across lines", "ab\ncd", {2, 1}, {}, {}, arg(3) + "\x08", 1},
    {"delete-previous-character past the start", "ab\ncd", {2, 1}, {}, {}, arg(99) + "\x08", 0, "ab\ncd"},
    {"delete-previous-character with a negative count", "ab\ncd", {1, 1}, {}, {}, arg(-3) + "\x7f", 1},
    {"delete-previous-character of an empty last line", "ab\n", {2, 0}, {}, {}, "\x7f", 1},

    // kill-to-end-of-line, every form of its argument.
    {"kill-to-end-of-line, no argument", "abc\nde", {1, 1}, {}, {}, "\x0b", 1},
    {"kill-to-end-of-line at a line end", "abc\nde", {1, 3}, {}, {}, "\x0b", 1},
    {"kill-to-end-of-line at the end of the last line", "abc", {1, 3}, {}, {}, "\x0b", 0, "abc"},
    {"kill-to-end-of-line of an empty last line", "abc\n", {2, 0}, {}, {}, "\x0b", 1},
    {"kill-to-end-of-line repeated", "a\nb\nc", {1, 0}, {}, {}, "\x0b\x0b\x0b", 3},
    {"kill-to-end-of-line, argument 0", "abc\nde", {2, 1}, {}, {}, arg(0) + "\x0b", 1},
    {"kill-to-end-of-line, argument 2", "a\tb\nc\0d\ne"s, {1, 1}, {}, {}, arg(2) + "\x0b", 1},
    {"kill-to-end-of-line, argument past the end", "ab\ncd", {1, 1}, {}, {}, arg(5) + "\x0b", 0, "ab\ncd"},
    {"kill-to-end-of-line, negative argument", "ab\ncd\nef", {3, 1}, {}, {}, arg(-2) + "\x0b", 1},
    {"kill-to-end-of-line, negative past the start", "ab\ncd", {2, 1}, {}, {}, arg(-5) + "\x0b", 0, "ab\ncd"},
    {"delete-blank-lines in a run", "a\n\n\n\nb", {3, 0}, {}, {}, ctlx('\x0f'), 1},
    {"delete-blank-lines at the top", "\n\n\nx", {1, 0}, {}, {}, ctlx('\x0f'), 1},
    {"delete-blank-lines at the end", "x\n\n\n", {1, 0}, {}, {}, ctlx('\x0f'), 1},

    // Regions, the kill ring and case.
    {"kill-region across lines", "ab\tc\nd\0e\nfg"s, {3, 1}, {1, 2}, {}, "\x17", 1},
    {"kill-region to the end of the buffer", "ab\ncd\n", {1, 1}, {3, 0}, {}, "\x17", 1},
    {"yank with a count", "xy", {1, 1}, {}, [] { fill_kill_slot("ab\ncd"); }, arg(2) + "\x19", 1},
    {"yank at the end of the buffer", "xy", {2, 0}, {}, [] { fill_kill_slot("ab\ncd"); }, "\x19", 1},
    {"yank of a text ending in a line break", "xy", {2, 0}, {}, [] { fill_kill_slot("a\n"); }, "\x19", 1},
    {"yank with the dot left in front", "xy", {1, 1}, {},
     [] { fill_kill_slot("ab\ncd"), settings.yankflag = 1; }, "\x19", 1},
    {"yank-pop after yank", "xy", {1, 1}, {}, [] { fill_kill_slot("old\n"), fill_kill_slot("new"); },
     "\x19" + meta('y'), 2},
    {"yank-pop twice", "xy", {1, 1}, {},
     [] { fill_kill_slot("1"), fill_kill_slot("22\n2"), fill_kill_slot("333"); },
     "\x19" + meta('y') + meta('y'), 3},
    {"case-region-upper", "ab\xe9\ncD1\nef"s, {1, 1}, {3, 1}, {}, ctlx('\x15'), 1},
    {"case-region-lower", "AB\nCD", {2, 1}, {1, 0}, {}, ctlx('\x0c'), 1},
    {"case-word-upper with a count", "ab cd ef", {1, 0}, {}, {}, arg(2) + meta('u'), 1},
    {"case-word-lower past the end", "AB\nCD", {1, 1}, {}, {}, arg(9) + meta('l'), 1},
    {"case-word-capitalize", "hELLO wORLD", {1, 0}, {}, {}, arg(2) + meta('c'), 1},
    {"delete-next-word", "foo   \n\nbar baz", {1, 0}, {}, {}, meta('d'), 1},
    {"delete-next-word, count 0", "foo bar", {1, 0}, {}, {}, arg(0) + meta('d'), 1},
    {"delete-next-word to the end", "a b\nc", {1, 0}, {}, {}, arg(3) + meta('d'), 1},
    {"delete-next-word past the end", "a b\nc", {1, 0}, {}, {}, arg(9) + meta('d'), 0, "a b\nc"},
    {"delete-previous-word", "foo bar", {1, 7}, {}, {}, meta('\x08'), 1},
    {"delete-previous-word across lines", "foo\n  bar ", {2, 6}, {}, {}, arg(2) + meta('\x08'), 1},
    {"delete-previous-word past the start", "foo bar", {1, 5}, {}, {}, arg(9) + meta('\x08'), 1},

    // Paragraphs.
    {"fill-paragraph", "one two\nthree four five\nsix\n\nnext", {2, 3}, {},
     [] { settings.fillcol = 10; }, meta('q'), 1},
    {"fill-paragraph at the end of the buffer", "x\n\naa bb cc dd\nee\n", {3, 1}, {},
     [] { settings.fillcol = 5; }, meta('q'), 1},
    {"fill-paragraph with a NUL and a tab", "a\0b c\td\ne"s, {1, 0}, {}, [] { settings.fillcol = 3; },
     meta('q'), 1},
    {"kill-paragraph", "one\ntwo\n\nthree\nfour\n\nfive", {1, 1}, {}, {}, meta('\x17'), 1},
    {"kill-paragraph with a count past the end", "one\n\ntwo\n", {1, 0}, {}, {}, arg(5) + meta('\x17'), 1},

    // Line-oriented region commands.
    {"indent-region", "a\n\nb\nc", {1, 0}, {3, 1}, {}, meta(')'), 1},
    {"indent-region with a count in CMODE", "a\n#b\nc", {3, 1}, {1, 0}, [] { modes(MODE_CMODE); },
     arg(2) + meta(')'), 1},
    {"undent-region", "\t\ta\n b\n\tc", {1, 0}, {3, 0}, {}, arg(2) + meta('('), 1},
    {"detab-region", "a\tb\n\t\tc", {1, 0}, {2, 1}, {}, ctlx('\x04'), 1},
    {"detab-region with a negative count", "\ta\n\tb\n\tc", {3, 0}, {}, {}, arg(-2) + ctlx('\x04'), 1},
    {"entab-region", "         x\nab      \n  \t y", {1, 0}, {3, 0}, {}, ctlx('\x05'), 1},
    {"entab-region past the end", "          x", {1, 0}, {}, {}, arg(5) + ctlx('\x05'), 1},
    {"trim-region records nothing", "ab  \ncd\t \n", {1, 0}, {3, 0}, {}, ctlx('\x14'), 0, "ab\ncd\n"},

    // Prompted strings and replacement.
    {"insert-string with a count", "xy", {1, 1}, {}, {}, arg(2) + meta('i') + "a\rb" + ESC, 1},
    {"insert-string at the end of the buffer", "xy", {2, 0}, {}, {}, meta('i') + "ab" + ESC, 1},
    {"insert-string of a line break at the end", "xy", {2, 0}, {}, {}, meta('i') + "\rb" + ESC, 1},
    {"insert-string with a negative count", "xy", {1, 0}, {}, {}, arg(-2) + meta('i') + "q" + ESC, 1},
    {"overwrite-string with a count", "abcd\tef\ng", {1, 1}, {}, {}, arg(2) + meta('o') + "xy\rz" + ESC, 1},
    {"overwrite-string past the end", "ab", {1, 1}, {}, {}, meta('o') + "wxyz" + ESC, 1},
    {"replace-string", "cat cat\ncat", {1, 1}, {}, {}, meta('r') + "cat" + ESC + "a\rdog" + ESC, 1},
    {"replace-string with a count", "aaa", {1, 0}, {}, {}, arg(2) + meta('r') + "a" + ESC + "" + ESC, 1},
    {"replace-string in MAGIC", "aab ab", {1, 0}, {}, [] { modes(MODE_MAGIC); },
     meta('r') + "\\(a+\\)b" + ESC + "[\\1]&" + ESC, 1},
    {"query-replace-string", "a a a", {1, 0}, {}, {}, meta('\x12') + "a" + ESC + "xy" + ESC + "yny", 2},
    {"query-replace-string with undo last and rest", "a a a", {1, 0}, {}, {},
     meta('\x12') + "a" + ESC + "xy" + ESC + "yuyn!", 4},
    {"query-replace-string aborted", "a a a", {1, 0}, {}, {}, meta('\x12') + "a" + ESC + "xy" + ESC + "y\x07", 1},
    {"query-replace-string aborted back", "a a a", {1, 0}, {}, {},
     meta('\x12') + "a" + ESC + "xy" + ESC + "yy.", 2},
    {"query-replace-string stopped by last", "a a a", {1, 0}, {}, {},
     meta('\x12') + "a" + ESC + "b\r" + ESC + "yl", 2},
};

// Builds the row's starting state, types its keys, and then undoes them key by key. Text is
// checked at three moments: after the command, one undo before the end, and after the last undo,
// so both too few and too many records are noticed.
void UndoRoundTripTest::round_trip(const Row& r) {
    SCOPED_TRACE(r.name);
    TearDown();  // a fresh editor for each row
    SetUp();
    set_text(r.text);
    put_dot(r.dot.first, r.dot.second);
    if (r.mark.first) {
        current_window->mark_line[0] = line(r.mark.first);
        current_window->mark_offset[0] = r.mark.second;
    }
    if (r.setup) r.setup();
    // Setup may have edited the text through commands that record; those records must go, or the
    // undo keys would run on into them and past the state saved in before.
    discard_undo(current_buffer);
    // Taken after setup, since this is the state undo has to return to, not r.text.
    const std::vector<std::string> before = lines();

    type(r.keys);
    EXPECT_EQ(undo_suspended, 0);
    if (r.undo_steps == 0) {
        // Without steps the text is compared with after; records that only mark a boundary or a
        // position are allowed.
        EXPECT_EQ(lines(), split(r.after));
        EXPECT_EQ(changing_records(), 0);
    } else {
        // A command that changed nothing would pass the comparison with before without undo doing
        // any work.
        EXPECT_NE(lines(), before);
        // Presses undo one time less than needed. For undo_steps 3 that is twice, the text must
        // still differ, and the third press below restores it; for 1 the loop does not run.
        for (int i = 1; i < r.undo_steps; ++i) type(std::string{UNDO});
        EXPECT_NE(lines(), before) << "fewer undo steps than expected";
        type(std::string{UNDO});
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(changing_records(), 0) << "records left after the command's own";
    }
    // Nothing further to undo: one more step leaves the text as it is.
    const std::vector<std::string> settled = lines();
    // The history before the command was discarded, so one more undo finds nothing that changes
    // text.
    type(std::string{UNDO});
    EXPECT_EQ(lines(), settled);
    EXPECT_EQ(undo_suspended, 0);
}

// The checks in round_trip are EXPECTs, so a failing row does not keep the later ones from
// running, and its name appears in the trace.
TEST_F(UndoRoundTripTest, EveryCommandIsUndoneExactly) {
    for (const Row& r : rows) round_trip(r);
}

// These rows stand apart from the table because their keys contain the path of a temporary file,
// known only at run time.
TEST_F(UndoRoundTripTest, AnInsertedFileIsUndoneExactly) {
    TempDir dir;
    const std::string file = dir / "insert";
    const std::string keys = ctlx('\x09') + file + "\r";
    // Three lines: one plain, one starting with a tab and one empty, the last to show that a final
    // empty line is undone too.
    write_file(file, "i1\n\ti2\n\n");
    // The last row types xy before the insertion, so two undo steps lead back: one for the file,
    // one for the typed characters.
    for (const Row& r : std::vector<Row>{
             {"insert-file in the middle", "a\nb", {2, 1}, {}, {}, keys, 1},
             {"insert-file at the first line", "a\nb", {1, 0}, {}, {}, keys, 1},
             {"insert-file at the end of the buffer", "a\nb", {3, 0}, {}, {}, keys, 1},
             {"insert-file after older changes", "a\nb", {2, 0}, {}, {}, "xy" + keys, 2},
         })
        round_trip(r);
    write_file(file, "");
    // With nothing to insert the command must leave the text alone and record nothing that undo
    // could replay.
    round_trip({"insert-file of an empty file", "a", {1, 0}, {}, {}, keys, 0, "a"});
}

}  // namespace
