/*
 * Drives the editor's command loop with scripted keys and checks what each leaves behind: text,
 * dot, message line, beeps, undo records and command flags. Many tests hand execute_key a key, an
 * argument flag and a count directly; others queue keys on the fake terminal and let play_keys or
 * gather_argument read them, which brings in argument parsing and prefix keys. Keys and hooks
 * bound to recorder append to one shared vector that the Loop fixture empties before each test. A
 * second fixture makes operator new refuse requests and compares the buffers before and after.
 * Short checks of the text copying helpers and of pasting complete the set.
 */
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "command/loop.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "interaction/key_binding.hpp"
#include "interaction/keys.hpp"
#include "interaction/prefix_commands.hpp"
#include "text/allocator.hpp"
#include "text/buffer.hpp"
#include "text/text_check.hpp"
#include "text/undo.hpp"

namespace {

struct Call {
    int flag, count;
};
// Kept at namespace scope because recorder is bound as a plain function and has no object to write
// to.
std::vector<Call> calls;

// Stands in for a real command. Setting COMMAND_KILL lets a test see whether the flags of one
// command reach last_command_flags.
int recorder(int flag, int count) {
    calls.push_back({flag, count});
    this_command_flags |= COMMAND_KILL;
    return TRUE;
}

class Loop : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
        // The vector outlives a single test, so calls left by an earlier one would upset the size
        // checks.
        calls.clear();
    }
};

// Plays whole key sequences into an empty buffer and reads the count off the inserted text. Each
// further ^U multiplies by four, so ^U 3 ^U x gives 3 * 4 = 12. After M-3, however, ^U starts
// afresh at 4 instead of making 12. A minus typed after a digit ends the argument and is itself
// the key, so M-2 - inserts two minus signs.
TEST_F(Loop, NumericArguments) {
    const KeyCode U = 0x15;  // ^U as typed
    const KeyCode ESC = 0x1B;
    struct {
        const char* name;
        std::vector<KeyCode> keys;
        std::string text;
    } cases[] = {
        {"M-5 x", {ESC, '5', 'x'}, "xxxxx"},
        {"M-1 2 x", {ESC, '1', '2', 'x'}, "xxxxxxxxxxxx"},
        {"M-- x", {ESC, '-', 'x'}, ""},
        {"M-2 - x", {ESC, '2', '-'}, "--"},
        {"^U x", {U, 'x'}, "xxxx"},
        {"^U ^U x", {U, U, 'x'}, std::string(16, 'x')},
        {"^U 3 ^U x", {U, '3', U, 'x'}, std::string(12, 'x')},
        {"^U - x", {U, '-', 'x'}, ""},
        {"^U 5 -", {U, '5', '-'}, "-----"},
        {"^U 0 x", {U, '0', 'x'}, ""},
        {"M-3 ^U x", {ESC, '3', U, 'x'}, "xxxx"},
    };
    for (auto& c : cases) {
        set_text("");
        play_keys(terminal, c.keys);
        EXPECT_EQ(buffer_text(), c.text) << c.name;
    }
    // A negative count typed fails (^U - x); zero inserts nothing and succeeds.
    EXPECT_EQ(execute_key('x', 1, -1), FALSE);
    EXPECT_EQ(execute_key('x', 1, 0), TRUE);
}

// Checks the parsed result without running the key. ^U 2 ^U ^U gives 2 * 4 * 4 = 32, while ^U - ^U
// stays at -1. A second minus is returned as the command key, with count -1 after ^U but 0 after
// M--. The raw ^A (0x01) comes back folded to 0x141, the control bit plus 'A'.
TEST_F(Loop, ArgumentReaderReportsFlagAndCount) {
    struct {
        const char* name;
        std::vector<KeyCode> keys;
        KeyCode key;
        int flag, count;
    } cases[] = {
        {"x", {'x'}, 'x', 0, 1},
        {"^U - x", {0x15, '-', 'x'}, 'x', 1, -1},
        {"^U - 7 x", {0x15, '-', '7', 'x'}, 'x', 1, -7},
        {"^U - ^U x", {0x15, '-', 0x15, 'x'}, 'x', 1, -1},
        {"^U 2 ^U ^U x", {0x15, '2', 0x15, 0x15, 'x'}, 'x', 1, 32},
        {"^U - - ", {0x15, '-', '-'}, '-', 1, -1},
        {"M-- -", {0x2D | KEY_META, '-'}, '-', 1, 0},
        {"M-- 4 ^A", {0x2D | KEY_META, '4', 0x01}, 0x141, 1, -4},
    };
    for (auto& c : cases) {
        terminal.push_keys(c.keys);
        // read_key supplies the first key and gather_argument reads on from there. It must stop at
        // the first key that is no part of the argument, hence the check that the queue is then
        // empty.
        CommandKey k = gather_argument(read_key());
        EXPECT_EQ(k.key, c.key) << c.name;
        EXPECT_EQ(k.flag, c.flag) << c.name;
        EXPECT_EQ(k.count, c.count) << c.name;
        EXPECT_FALSE(terminal.keys_left()) << c.name;
    }
}

TEST_F(Loop, ArgumentIsShownWhileTyped) {
    terminal.push_keys({0x15, '-'});
    // The queue runs dry in the middle of the argument, and the exception leaves the message line
    // as it stood while the reader waited for another key.
    EXPECT_THROW(gather_argument(read_key()), FakeTerminal::KeysExhausted);
    EXPECT_EQ(lastmesg(), "Arg: -1");
    terminal.push_keys({0x1B, '-'});
    // The first gather_argument returns on ESC alone. Executing that key leaves the Meta prefix
    // pending, so the '-' read next counts as M-- and opens an argument, shown without a number
    // until a digit comes.
    execute_key(gather_argument(read_key()).key, 0, 1);
    EXPECT_THROW(gather_argument(read_key()), FakeTerminal::KeysExhausted);
    EXPECT_EQ(lastmesg(), "Arg:");
}

// Seventeen ^U would make 4^17 = 17179869184, beyond a 32-bit int, and plain wrapping could give
// zero or a negative count. The exact limit is left open; the count must stay positive and the key
// after it must still arrive.
TEST_F(Loop, UniversalArgumentStaysInRangeWhenRepeated) {
    terminal.push_keys(std::vector<KeyCode>(17, 0x15));
    terminal.push_keys({'a'});
    CommandKey k = gather_argument(read_key());
    EXPECT_GT(k.count, 0);
    EXPECT_EQ(k.key, 'a');
}

// A lower-case f after ESC is folded to upper case and finds the binding 0x246 (0x200 + 'F'). ^X
// after ESC runs the M-^X binding instead of acting as a prefix itself. An argument typed before
// the prefix has to survive it: ^U ESC f reaches the command with flag 1 and count 4.
TEST_F(Loop, PrefixKeysFoldAndCarryTheArgument) {
    bind_key(0x246, BINDING_COMMAND, recorder, nullptr);  // M-F
    bind_key(0x358, BINDING_COMMAND, recorder, nullptr);  // M-^X
    play_keys(terminal, {0x1B, 'f'});
    play_keys(terminal, {0x1B, 0x18});
    play_keys(terminal, {0x15, 0x1B, 'f'});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].flag, 0);
    EXPECT_EQ(calls[0].count, 1);
    EXPECT_EQ(calls[2].flag, 1);
    EXPECT_EQ(calls[2].count, 4);
    EXPECT_EQ(buffer_text(), "");
}

// The flags a command sets become last_command_flags for the next one, and a command that sets
// none clears them. Prefix keys are the exception, since they are only part of the key that
// follows.
TEST_F(Loop, CommandFlagsChainAcrossPrefixKeys) {
    bind_key(0x246, BINDING_COMMAND, recorder, nullptr);
    execute_key(0x246, 0, 1);
    EXPECT_EQ(last_command_flags, COMMAND_KILL);
    execute_key(0x15B, 0, 1);  // meta-prefix leaves the chain alone
    EXPECT_EQ(last_command_flags, COMMAND_KILL);
    execute_key(0x246, 0, 1);
    execute_key(0x147, 0, 1);  // abort-command sets no flag
    EXPECT_EQ(last_command_flags, 0);
    execute_key('a', 0, 1);
    EXPECT_EQ(last_command_flags, 0);
}

// undo_list points at the newest record. Neither the hook nor abort-command changes text, so a
// change of the head's kind can only come from a boundary being added.
TEST_F(Loop, BoundKeysMakeAnUndoBoundaryHooksDoNot) {
    set_text("");
    execute_key('a', 0, 1);
    ASSERT_TRUE(current_buffer->undo_list);
    EXPECT_EQ(current_buffer->undo_list->kind, UNDO_INSC);
    run_hook(editor.command.cmdhook);
    EXPECT_EQ(current_buffer->undo_list->kind, UNDO_INSC);
    execute_key(0x147, 0, 1);
    EXPECT_EQ(current_buffer->undo_list->kind, UNDO_CMND);
}

TEST_F(Loop, UnboundKeysOutsideTheTextRangeAreRefused) {
    set_text("");
    for (KeyCode key : {0x15D, 0x0A, 0x851, 0x24A}) {
        // Sampled for each key, so a key that stays silent or beeps twice fails on its own.
        int beeps = terminal.beeps;
        EXPECT_EQ(execute_key(key, 0, 1), FALSE);
        EXPECT_EQ(terminal.beeps, beeps + 1);
        EXPECT_EQ(lastmesg(), "[Key not bound]");
    }
    EXPECT_EQ(execute_key(0xE9, 0, 2), TRUE);  // 8-bit characters insert
    EXPECT_EQ(buffer_text(), "\xE9\xE9");
}

// Zero succeeds and a negative count fails, yet both leave the text alone. A count of 3 at offset
// 1 puts the characters before b and moves the dot to 1 + 3 = 4.
TEST_F(Loop, SelfInsertCounts) {
    set_text("ab");
    put_dot(1, 1);
    EXPECT_EQ(execute_key('x', 1, 0), TRUE);
    EXPECT_EQ(execute_key('x', 1, -2), FALSE);
    EXPECT_EQ(buffer_text(), "ab");
    EXPECT_EQ(execute_key('x', 1, 3), TRUE);
    EXPECT_EQ(buffer_text(), "axxxb");
    EXPECT_EQ(dot(), std::make_pair(1, 4));
}

TEST_F(Loop, ViewModeRefusesSelfInsert) {
    set_text("ab");
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(execute_key('x', 0, 1), FALSE);
    EXPECT_EQ(buffer_text(), "ab");
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
}

// The command table's contract is applied by the loop before the command runs:
// the bound command never starts, so nothing it would do first happens.
TEST_F(Loop, BindingsApplyTheCommandContract) {
    set_text("ab\ncd");
    current_buffer->modes |= MODE_VIEW;
    int beeps = terminal.beeps;
    EXPECT_EQ(execute_key(KEY_CTRL | 'K', 0, 1), FALSE);  // kill-to-end-of-line
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(buffer_text(), "ab\ncd");
    EXPECT_EQ(execute_key(KEY_CTRL | 'N', 0, 1), TRUE);  // next-line changes no text
    EXPECT_EQ(dot(), std::make_pair(2, 0));
    // Two commands have run but just the refused one beeped.
    EXPECT_EQ(terminal.beeps, beeps + 1);

    // Cleared so that the next refusal can come from restricted mode alone.
    current_buffer->modes = 0;
    editor.command.restricted_mode = 1;
    // No keys are queued here, so a find-file that got as far as its prompt would run out of keys
    // instead of returning FALSE.
    EXPECT_EQ(execute_key(KEY_CTLX | KEY_CTRL | 'F', 0, 1), FALSE);  // find-file, before its prompt
    EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    EXPECT_EQ(terminal.beeps, beeps + 2);
    // A named command keeps the same contract.
    terminal.push_text("find-file\r");
    EXPECT_EQ(execute_named_command(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
}

// OVER replaces a character per insertion until the line ends, then appends: with "ab" at offset 1
// and count 3, b is replaced and two more x follow, giving "axxx". A tab is kept while it spans
// more than one column. After "abcdefg" it covers just column 7, so it is replaced like a letter.
// REP replaces a tab of any width here.
TEST_F(Loop, Overwrite) {
    struct {
        const char* name;
        int mode;
        const char* text;
        int offset;
        int count;
        const char* result;
        int dot;
    } cases[] = {
        {"replaces", MODE_OVER, "abc", 0, 2, "xxc", 2},
        {"inserts past the end", MODE_OVER, "ab", 1, 3, "axxx", 4},
        {"at the end of the line", MODE_OVER, "ab", 2, 1, "abx", 3},
        {"a wide tab stays", MODE_OVER, "\tb", 0, 1, "x\tb", 1},
        {"REP replaces a tab", MODE_REP, "\tb", 0, 1, "xb", 1},
        {"a one-column tab is replaced", MODE_OVER, "abcdefg\tb", 7, 1, "abcdefgxb", 8},
    };
    for (auto& c : cases) {
        set_text(c.text);
        // Assigned whole, not or-ed in, so that OVER from one case does not linger in the REP
        // case.
        current_buffer->modes = c.mode;
        put_dot(1, c.offset);
        // The flag is set just when the count differs from 1, as for a typed argument; a plain key
        // comes with flag 0 and count 1.
        EXPECT_EQ(execute_key('x', c.count != 1, c.count), TRUE) << c.name;
        EXPECT_EQ(buffer_text(), c.result) << c.name;
        EXPECT_EQ(dot().second, c.dot) << c.name;
    }
    current_buffer->modes = MODE_OVER;
    settings.hardtab = 0;
    set_text("\tb");
    execute_key('x', 0, 1);
    EXPECT_EQ(buffer_text(), "xb");  // no tab stops: a tab is an ordinary character
}

TEST_F(Loop, BlankPastTheFillColumnRunsTheWrapHook) {
    EXPECT_EQ(editor.command.wraphook.function, command_by_name("wrap-word"));
    // recorder replaces the default wrap-word so that each run is counted and the text shows the
    // blank alone.
    bind_hook(editor.command.wraphook, recorder);
    // The dot has to be beyond the fill column: offset 6 runs the hook, offset 4 does not.
    settings.fillcol = 4;
    struct {
        const char* name;
        int modes;
        int offset;
        int count;
        size_t hook_runs;
        const char* result;
    } cases[] = {
        {"past the column", MODE_WRAP, 6, 1, 1, "abcdef gh"},
        {"count 0 runs the hook only", MODE_WRAP, 6, 0, 1, "abcdefgh"},
        {"negative count", MODE_WRAP, 6, -1, 0, "abcdefgh"},
        {"at the column", MODE_WRAP, 4, 1, 0, "abcd efgh"},
        {"no WRAP mode", 0, 6, 1, 0, "abcdef gh"},
    };
    for (auto& c : cases) {
        calls.clear();
        set_text("abcdefgh");
        current_buffer->modes = c.modes;
        put_dot(1, c.offset);
        execute_key(' ', c.count != 1, c.count);
        EXPECT_EQ(calls.size(), c.hook_runs) << c.name;
        EXPECT_EQ(buffer_text(), c.result) << c.name;
    }
    // The hook makes no undo boundary and leaves the chain to the typed key.
    set_text("abcdefgh");
    discard_undo(current_buffer);  // the cases before left their own records
    current_buffer->modes = MODE_WRAP;
    put_dot(1, 8);
    execute_key(' ', 0, 1);
    EXPECT_EQ(current_buffer->undo_list->kind, UNDO_INSC);
    // A single record, the blank's own insertion, means that neither the hook nor the key added a
    // boundary.
    EXPECT_EQ(current_buffer->undo_list->next, nullptr);
    // recorder set COMMAND_KILL from within the hook; zero shows that this did not carry over to
    // the next command.
    EXPECT_EQ(last_command_flags, 0);
}

TEST_F(Loop, CModeCharacters) {
    set_text("");
    current_buffer->modes = MODE_CMODE;
    execute_key('#', 1, 3);
    EXPECT_EQ(buffer_text(), "#");  // one '#', whatever the count

    // A closing fence shows its partner and leaves the dot after the fence.
    init_virtual_screen();
    editor.display.typeahead_probe = [] { return 0; };
    set_text("");
    for (KeyCode c : {'(', 'a', ')'}) execute_key(c, 0, 1);
    EXPECT_EQ(buffer_text(), "(a)");
    // The partner is at offset 0, so the dot must be back at offset 3 once it has been shown.
    EXPECT_EQ(dot(), std::make_pair(1, 3));
}

TEST_F(Loop, AutomaticSaveCountsSelfInsertedKeys) {
    set_text("");
    current_buffer->modes |= MODE_ASAVE;
    settings.asave = 3;
    settings.acount = 2;
    execute_key('a', 1, 5);  // one key, whatever its count
    EXPECT_EQ(settings.acount, 1);
    execute_key('b', 0, 1);
    // acount counts down and is reloaded from asave when it runs out: 2, then 1, then back to 3.
    EXPECT_EQ(settings.acount, 3);
    execute_key(0x147, 0, 1);  // bound keys do not count
    EXPECT_EQ(settings.acount, 3);
}

TEST_F(Loop, ExitRequestsAndSmallCommands) {
    // Cleared first because the exit flag is compared with the whole word below.
    settings.gflags = 0;
    // Records the request and returns; the process goes on, so the test can inspect the pending
    // state and status.
    EXPECT_EQ(request_exit(3), TRUE);
    EXPECT_EQ(editor.command.exit_pending, 1);
    EXPECT_EQ(editor.command.exit_status, 3);
    EXPECT_EQ(settings.gflags, GLOBAL_FLAG_EXIT);

    int beeps = terminal.beeps;
    EXPECT_EQ(abort_command(0, 1), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_EQ(refuse_restricted(), FALSE);
    EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    EXPECT_EQ(terminal.beeps, beeps + 2);

    EXPECT_EQ(ctlx_prefix(1, 7), TRUE);
    EXPECT_EQ(meta_prefix(1, 8), TRUE);
    // The second prefix is added to the first, whereas its count replaces the earlier one: 8, not
    // 7.
    EXPECT_EQ(editor.command.pending_prefix, KEY_META | KEY_CTLX);
    EXPECT_EQ(editor.command.pending_count, 8);
}

// The heap refusing operator new, as when memory is exhausted: the recovering
// handler gives up undo history first, and a command it cannot save fails alone.
class OutOfMemory : public EditorTest {
protected:
    static constexpr KeyCode LIST_BUFFERS = KEY_CTLX | KEY_CTRL | 'B';  // builds its lines in std::string

    void SetUp() override {
        EditorTest::SetUp();
        install_recovering_new_handler();
        set_text("alpha\nbeta");
        current_buffer->last_use = 1;  // as once it has been switched to: its undo history may go
        // Undo records to give up: typing, a command boundary, typing.
        for (KeyCode c : {KeyCode('x'), KeyCode(KEY_CTRL | 'F'), KeyCode('y')}) execute_key(c, 0, 1);
        // With a single record, giving up the oldest and giving up all of them would look the
        // same.
        ASSERT_GT(current_buffer->undo_count, 1);
    }
    // The new handler belongs to the whole process, so it is removed here even when a test failed
    // halfway; otherwise later tests would run with it.
    void TearDown() override {
        editor.text.failing_new_requests = 0;
        std::set_new_handler(nullptr);
        EditorTest::TearDown();
    }

    // Runs a key with the next n requests to operator new refused.
    static int execute_key_failing(KeyCode key, int n) {
        // Armed just around the command so that allocations made by the test itself are not
        // refused.
        editor.text.failing_new_requests = n;
        int status = execute_key(key, 0, 1);
        editor.text.failing_new_requests = 0;
        return status;
    }
    // Copies names and texts so that two moments can be compared by value. Invisible buffers are
    // skipped, as a listing the command creates is no change to the user's text. It allocates, so
    // call it while no refusals are armed.
    static std::map<std::string, std::string> user_buffers() {
        std::map<std::string, std::string> texts;
        for (Buffer* bp = buffer_list; bp; bp = bp->next)
            if (!(bp->flags & BUFFER_INVISIBLE)) texts[bp->name] = buffer_text(bp);
        return texts;
    }
};

TEST_F(OutOfMemory, ACommandTheHandlerCannotSaveFailsWithTheBuffersWhole) {
    find_buffer("other", TRUE, 0);
    const auto before = user_buffers();
    const auto dot_before = dot();
    // A number this large does not run out during the command, so giving up records cannot rescue
    // the request.
    EXPECT_EQ(execute_key_failing(LIST_BUFFERS, 1 << 30), FALSE);
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    // The handler gave up every undo record before it let the allocation fail.
    EXPECT_EQ(current_buffer->undo_list, nullptr);
    EXPECT_EQ(current_buffer->undo_count, 0);
    EXPECT_EQ(user_buffers(), before);
    EXPECT_EQ(dot(), dot_before);
    EXPECT_EQ(check_text_store(), std::nullopt);
    // The editor goes on: the next key works.
    EXPECT_EQ(execute_key('!', 0, 1), TRUE);
    // SetUp typed x, moved over the a and typed y, so the dot was after "xay" when the '!' came.
    EXPECT_EQ(buffer_text(), "xay!lpha\nbeta");
}

TEST_F(OutOfMemory, ARefusalThatOneUndoRecordMakesGoodCostsOnlyThatRecord) {
    const int records = current_buffer->undo_count;
    terminal.push_text(" ");  // the pop-up waits for a key
    // One refusal: the handler gives up a record, the request is then granted, and the command
    // finishes.
    EXPECT_EQ(execute_key_failing(LIST_BUFFERS, 1), TRUE);
    // The command's CMND boundary came and the oldest record went.
    EXPECT_EQ(current_buffer->undo_count, records + 1 - 1);
    // FALSE asks for no creation, so finding the buffer shows that the command built its listing.
    EXPECT_NE(find_buffer("[Buffers]", FALSE, 0), nullptr);
}

// The limit counts characters without the terminator, so a limit of 3 fills all four bytes of out.
// A limit of 0 still writes the terminator.
TEST(TextUtilities, CopyBoundedAndDuplicate) {
    char out[4] = {'?', '?', '?', '?'};
    copy_bounded(out, "abcdef", 3);
    EXPECT_STREQ(out, "abc");
    copy_bounded(out, "a", 3);
    EXPECT_STREQ(out, "a");
    copy_bounded(out, "abc", 0);
    EXPECT_STREQ(out, "");
    char* copy = duplicate_text("text");
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy, "text");
    // The caller owns the duplicate and releases it with free, not delete.
    std::free(copy);
}

}  // namespace

namespace {

// A bracketed paste goes in as it came: no C-mode indentation or fences, no
// wrapping, each CR LF, lone CR and lone LF one line break, one undo step.
TEST_F(Loop, APasteGoesInAsItCameAsOneUndoStep) {
    set_text("before");
    current_buffer->modes = MODE_CMODE | MODE_WRAP;
    settings.fillcol = 10;
    put_dot(1, 6);
    // Typed before the paste so that the first undo can be seen to stop at the paste and leave
    // this x for the second.
    execute_key('x', 0, 1);
    editor.terminal.paste_text = "{\r\n    if (a) {\r        b();\n    }\n}   and a long tail past the fill column";
    EXPECT_EQ(execute_key(KEY_PASTE, 1, 4), TRUE);  // an argument repeats nothing
    const std::string pasted = "{\n    if (a) {\n        b();\n    }\n}   and a long tail past the fill column";
    EXPECT_EQ(buffer_text(), "beforex" + pasted);
    EXPECT_EQ(dot(), std::make_pair(5, 40));
    execute_key(KEY_CTRL | '_', 0, 1);
    EXPECT_EQ(buffer_text(), "beforex");
    execute_key(KEY_CTRL | '_', 0, 1);
    EXPECT_EQ(buffer_text(), "before");

    current_buffer->modes = MODE_VIEW;
    EXPECT_EQ(execute_key(KEY_PASTE, 0, 1), FALSE);
    EXPECT_EQ(buffer_text(), "before");
}

}  // namespace
