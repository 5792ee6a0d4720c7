/*
 * Exercises buffers from creation to deletion: their order in the list, switching windows between
 * them, reading a file late, clearing, renaming, unmarking and the listing. The tests start from
 * one displayed buffer, "main", beside three bracketed listing buffers, so expected names and
 * positions count those in. Commands that prompt read keys queued beforehand, and their outcome is
 * checked through the return status, the message line and the buffer list. A buffer's window_count
 * has to match the windows showing it, which the switching tests check after each move.
 */
#include "text/buffer.hpp"

#include <string>
#include <vector>

#include "base/text_copy.hpp"
#include "command/bindings.hpp"
#include "editor_fixture.hpp"
#include "files/file_commands.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/key_binding.hpp"
#include "temp_dir.hpp"
#include "utf8_text.hpp"
#include "text/allocator.hpp"
#include "text/buffer_commands.hpp"
#include "text/line.hpp"

namespace {

int hook_runs = 0;
// Each hook appends its kind and the name of the buffer that is current when it runs, so one
// string shows both the order of the calls and the buffer they saw. The log lives at namespace
// scope because the hooks are plain functions and cannot reach the fixture.
std::string hook_log;
int exit_hook(int, int) {
    ++hook_runs;
    hook_log += "exit:" + std::string(current_buffer->name) + " ";
    return TRUE;
}
int enter_hook(int, int) {
    ++hook_runs;
    hook_log += "enter:" + std::string(current_buffer->name) + " ";
    return TRUE;
}

class BufferTest : public EditorTest {
protected:
    // The log and counter outlive each fixture object, so they are reset here; otherwise one
    // test's hook calls would show up in the next.
    void SetUp() override {
        EditorTest::SetUp();
        hook_runs = 0;
        hook_log.clear();
    }

    // Follows the next links from buffer_list, so the result is in list order and includes
    // invisible buffers.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (Buffer* bp = buffer_list; bp; bp = bp->next) out.push_back(bp->name);
        return out;
    }
    // A second window on the current screen, below the first, showing bp at its first line.
    Window* add_window(Buffer* bp) {
        // Does by hand what a switch would do: the buffer's window_count must go up with the new
        // window, or later counts would be off by one. The link overwrites current_window->next,
        // so call it only while the current window is the last one. For a buffer without lines,
        // header->next is the header itself and the dot lands there.
        Window* wp = allocate_record<Window>();
        wp->buffer = bp;
        ++bp->window_count;
        wp->top_line = wp->dot_line = bp->header->next;
        current_window->next = wp;
        return wp;
    }
    // Keys are only queued here, so call this before the command whose prompt is to read them.
    void type(const std::string& text) { terminal.push_text(text); }
    // The lines form a ring through the header, which holds no text and ends the walk; an empty
    // buffer gives an empty vector. Text is taken by its used length, not up to a NUL.
    static std::vector<std::string> lines_of(Buffer* bp) {
        std::vector<std::string> out;
        for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) out.emplace_back(lp->text(), lp->used);
        return out;
    }
};

TEST_F(BufferTest, NewBuffersGoIntoTheListInNameOrder) {
    // The order is by byte value: "B" (0x42) comes before "[" (0x5b), which comes before "a"
    // (0x61).
    for (const char* name : {"b", "a", "c", "B"}) ASSERT_NE(find_buffer(name, TRUE, 0), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "[Buffers]", "[Screens]", "[Undos]", "a", "b", "c", "main"}));
    Buffer* a = find_buffer("a", FALSE, 0);
    EXPECT_EQ(find_buffer("a", TRUE, BUFFER_INVISIBLE), a);  // found: create and flags ignored
    EXPECT_EQ(a->flags, 0);
    EXPECT_EQ(find_buffer("zz", FALSE, 0), nullptr);

    // A name longer than 127 characters names the buffer it is cut to.
    std::string long_name(200, 'n');
    // The lookup has to cut the name just as creation does: comparing all 200 characters with the
    // stored 127 would never match, and the second call would make another buffer.
    Buffer* cut = find_buffer(long_name.c_str(), TRUE, 0);
    EXPECT_EQ(std::string(cut->name), long_name.substr(0, 127));
    EXPECT_EQ(find_buffer(long_name.c_str(), TRUE, 0), cut);
}

TEST_F(BufferTest, NextVisibleBufferCyclesAndSkipsInvisibleOnes) {
    EXPECT_EQ(next_visible_buffer(), nullptr);  // only listing buffers besides main
    EXPECT_EQ(next_buffer(FALSE, 1), FALSE);
    EXPECT_STREQ(current_buffer->name, "main");

    Buffer* a = find_buffer("a", TRUE, 0);
    EXPECT_EQ(next_visible_buffer(), a);  // wraps from the end of the list
    find_buffer("z", TRUE, 0);
    EXPECT_EQ(next_buffer(TRUE, 2), TRUE);  // main -> z -> a, wrapping at the end
    EXPECT_STREQ(current_buffer->name, "a");
    // Counts below one are refused before any move, so the current buffer stays "a".
    EXPECT_EQ(next_buffer(TRUE, 0), FALSE);
    EXPECT_EQ(next_buffer(TRUE, -1), FALSE);
    EXPECT_STREQ(current_buffer->name, "a");
}

TEST_F(BufferTest, SwitchingAwayAndBackRestoresPositionsOfAnUnsharedBuffer) {
    set_text("one\ntwo\nthree");
    Buffer* main_buffer = current_buffer;
    put_dot(2, 2);
    current_window->mark_line[3] = line(3);
    current_window->mark_offset[3] = 4;
    current_window->first_column = 7;

    Buffer* other = find_buffer("other", TRUE, 0);
    // The new buffer has no lines, so the dot can only stand on its header. Marks and first column
    // must be reset as well, since a mark left over from main would point into another buffer's
    // lines.
    ASSERT_EQ(switch_to_buffer(other), TRUE);
    EXPECT_EQ(current_window->buffer, other);
    EXPECT_EQ(current_window->dot_line, other->header);
    EXPECT_EQ(current_window->mark_line[3], nullptr);
    EXPECT_EQ(current_window->first_column, 0);
    EXPECT_EQ(main_buffer->window_count, 0);

    // No window shows main at this point, so the positions checked below have to come from what
    // was saved on leaving it.
    ASSERT_EQ(switch_to_buffer(main_buffer), TRUE);
    EXPECT_EQ(dot(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(current_window->mark_line[3], line(3));
    EXPECT_EQ(current_window->mark_offset[3], 4);
    EXPECT_EQ(current_window->first_column, 7);
    EXPECT_EQ(main_buffer->window_count, 1);
    EXPECT_EQ(other->window_count, 0);
}

TEST_F(BufferTest, SwitchingToABufferShownElsewhereCopiesThatWindowsPosition) {
    Buffer* shared = find_buffer("shared", TRUE, 0);
    append_line(shared, "alpha");
    append_line(shared, "beta");
    Window* below = add_window(shared);
    // The dot of the other window is put on "beta" at offset 3, away from the first line, so that
    // a copied position can be told from a default one.
    below->dot_line = shared->header->prev;
    below->dot_offset = 3;
    below->mark_line[0] = shared->header->next;

    ASSERT_EQ(switch_to_buffer(shared), TRUE);
    EXPECT_EQ(shared->window_count, 2);
    EXPECT_EQ(current_window->dot_line, shared->header->prev);
    EXPECT_EQ(current_window->dot_offset, 3);
    EXPECT_EQ(current_window->mark_line[0], shared->header->next);
}

TEST_F(BufferTest, SelectingTheCurrentBufferRunsBothHooksAndKeepsItsPosition) {
    bind_hook(editor.command.exbhook, exit_hook);
    bind_hook(editor.command.bufhook, enter_hook);
    set_text("a\nb\nc");
    put_dot(3, 1);
    current_window->mark_line[0] = line(2);
    // Cleared so that the WINDOW_FORCE seen below must come from the switch itself.
    current_window->flags = 0;
    ASSERT_EQ(switch_to_buffer(current_buffer), TRUE);
    EXPECT_EQ(hook_log, "exit:main enter:main ");
    EXPECT_EQ(dot(), (std::pair<int, int>{3, 1}));
    EXPECT_EQ(current_window->mark_line[0], line(2));
    EXPECT_TRUE(current_window->flags & WINDOW_FORCE);
    // Leaving and re-entering the same buffer must balance out: one window, counted once.
    EXPECT_EQ(current_buffer->window_count, 1);
}

TEST_F(BufferTest, SelectBufferPromptsWithTheNextBufferAsDefault) {
    find_buffer("notes", TRUE, 0);
    // An empty answer takes the default in brackets, here "notes", which follows "main" in the
    // list.
    type("\r");
    EXPECT_EQ(select_buffer(FALSE, 1), TRUE);
    EXPECT_STREQ(current_buffer->name, "notes");
    EXPECT_EQ(lastmesg().rfind("Use buffer[notes]: ", 0), 0u) << lastmesg();

    type("fresh\r");  // a new name creates the buffer; an argument hides it
    EXPECT_EQ(select_buffer(TRUE, 1), TRUE);
    EXPECT_STREQ(current_buffer->name, "fresh");
    EXPECT_TRUE(current_buffer->flags & BUFFER_INVISIBLE);

    // Control-G gives ABORT, distinct from FALSE, and leaves the current buffer as it was.
    type("\x07");
    EXPECT_EQ(select_buffer(FALSE, 1), ABORT);
    EXPECT_STREQ(current_buffer->name, "fresh");
}

TEST_F(BufferTest, ABufferNotYetReadIsReadWhenFirstShown) {
    TempDir dir;
    write_file(dir / "story", "once\nupon\n");
    // The buffer gets its name from the last part of the path, and active stays 0 with no lines
    // until a window first shows it.
    Buffer* bp = make_unread_file_buffer((dir / "story").c_str(), FALSE, nullptr);
    ASSERT_NE(bp, nullptr);
    EXPECT_STREQ(bp->name, "story");
    EXPECT_EQ(bp->active, 0);
    EXPECT_TRUE(lines_of(bp).empty());
    ASSERT_EQ(switch_to_buffer(bp), TRUE);
    EXPECT_EQ(bp->active, 1);
    EXPECT_EQ(lines_of(bp), (std::vector<std::string>{"once", "upon"}));
    EXPECT_EQ(dot(), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(lastmesg(), "[Read 2 lines]");

    Buffer* missing = make_unread_file_buffer((dir / "later").c_str(), TRUE, "key");
    EXPECT_TRUE(missing->modes & MODE_VIEW);
    EXPECT_TRUE(missing->modes & MODE_CRYPT);
    // The key is not kept as given: the stored bytes differ from "key" but have the same length of
    // 3.
    EXPECT_STRNE(missing->crypt_key, "key");
    EXPECT_EQ(std::string(missing->crypt_key).size(), 3u);
    // The file was never written, yet the switch succeeds and marks the buffer active, so that it
    // is not read again at the next visit.
    ASSERT_EQ(switch_to_buffer(missing), TRUE);
    EXPECT_EQ(missing->active, 1);  // whatever the read returned
    EXPECT_EQ(lastmesg(), "[New file]");
}

TEST_F(BufferTest, ClearingAChangedBufferAsksFirst) {
    set_text("keep me");
    current_buffer->flags |= BUFFER_CHANGED;
    // Three answers, three results: "n" returns FALSE, Control-G returns ABORT, both keeping the
    // text, and "y" empties the buffer and clears its changed flag.
    type("n");
    EXPECT_EQ(clear_buffer(current_buffer), FALSE);
    EXPECT_EQ(buffer_text(), "keep me");
    EXPECT_NE(terminal.row(23).find("Discard changes [y/n]? "), std::string::npos);
    type("\x07");
    EXPECT_EQ(clear_buffer(current_buffer), ABORT);
    type("y");
    EXPECT_EQ(clear_buffer(current_buffer), TRUE);
    EXPECT_EQ(buffer_text(), "");
    EXPECT_EQ(current_window->dot_line, current_buffer->header);
    EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED);

    // An invisible buffer is emptied without a question.
    Buffer* hidden = find_buffer("hidden", TRUE, BUFFER_INVISIBLE | BUFFER_CHANGED);
    append_line(hidden, "x");
    EXPECT_EQ(clear_buffer(hidden), TRUE);
    EXPECT_TRUE(lines_of(hidden).empty());
}

TEST_F(BufferTest, DeletingBuffers) {
    EXPECT_EQ(delete_buffer_record(current_buffer), FALSE);
    EXPECT_EQ(lastmesg(), "Buffer is being displayed");

    Buffer* running = find_buffer("running", TRUE, 0);
    running->exec_count = 1;
    EXPECT_EQ(delete_buffer_record(running), FALSE);
    EXPECT_EQ(lastmesg(), "%Can not kill an executing buffer");
    // Has to drop back to 0 first, as a running buffer is refused whatever the answer to the
    // question.
    running->exec_count = 0;

    // A changed buffer asks; its procedure bindings and hooks go with it.
    running->flags |= BUFFER_CHANGED;
    append_line(running, "text");
    // Both this key and the hook below refer to the buffer itself, so they must be removed with it
    // or they would be left pointing at a released record.
    ASSERT_EQ(bind_key(KEY_META | 'Q', BINDING_PROCEDURE, nullptr, running), TRUE);
    editor.command.bufhook = KeyBinding{0, BINDING_PROCEDURE, nullptr, running};
    type("n");
    EXPECT_EQ(delete_buffer_record(running), FALSE);
    EXPECT_EQ(find_buffer("running", FALSE, 0), running);
    type("y");
    EXPECT_EQ(delete_buffer_record(running), TRUE);
    EXPECT_EQ(find_buffer("running", FALSE, 0), nullptr);
    EXPECT_EQ(find_binding(KEY_META | 'Q'), nullptr);
    EXPECT_EQ(editor.command.bufhook.kind, BINDING_END);

    // The command: a name that does not exist is created and deleted at once.
    type("ghost\r");
    EXPECT_EQ(delete_buffer(FALSE, 1), TRUE);
    EXPECT_EQ(find_buffer("ghost", FALSE, 0), nullptr);
    type("main\r");
    EXPECT_EQ(delete_buffer(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Buffer is being displayed");
}

TEST_F(BufferTest, NameBufferAsksAgainForATakenName) {
    find_buffer("taken", TRUE, 0);
    // The first answer belongs to another buffer and is asked for again. That no keys are left
    // shows that both answers were read.
    type("taken\rmain\r");  // the buffer's own name is accepted
    EXPECT_EQ(name_buffer(FALSE, 1), TRUE);
    EXPECT_STREQ(current_buffer->name, "main");
    EXPECT_FALSE(terminal.keys_left());

    type("taken\rzeta\r");
    EXPECT_EQ(name_buffer(FALSE, 1), TRUE);
    EXPECT_STREQ(current_buffer->name, "zeta");
    EXPECT_EQ(names().back(), "taken");  // not re-sorted: zeta stays where main was
    // Unlike select_buffer, this command reports Control-G as FALSE.
    type("\x07");
    EXPECT_EQ(name_buffer(FALSE, 1), FALSE);
}

TEST_F(BufferTest, UnmarkAndAnyChanged) {
    EXPECT_EQ(any_buffer_changed(), FALSE);
    // Invisible buffers do not count as changed, even with the flag set.
    find_buffer("[hidden]", TRUE, BUFFER_INVISIBLE | BUFFER_CHANGED);
    EXPECT_EQ(any_buffer_changed(), FALSE);
    current_buffer->flags |= BUFFER_CHANGED;
    EXPECT_EQ(any_buffer_changed(), TRUE);
    // Cleared so that WINDOW_MODE can only have been set by unmark_buffer.
    current_window->flags = 0;
    EXPECT_EQ(unmark_buffer(FALSE, 1), TRUE);
    EXPECT_EQ(any_buffer_changed(), FALSE);
    EXPECT_TRUE(current_window->flags & WINDOW_MODE);
}

TEST_F(BufferTest, ListingLayout) {
    set_text("ab\n");  // lines "ab" and "": 4 bytes with their line breaks
    current_buffer->flags |= BUFFER_CHANGED;
    current_buffer->modes = MODE_WRAP | MODE_VIEW | MODE_ABBREV;
    copy_bounded(current_buffer->file_name, "/tmp/some/file.txt", 255);
    // Its name is longer than the 15 columns of the name field, so the file name is pushed right
    // instead of the name being cut. With active at 0, its line has no "@".
    Buffer* lazy = find_buffer("a-rather-long-buffer-name", TRUE, BUFFER_TRUNCATED | BUFFER_NARROWED);
    lazy->active = 0;
    copy_bounded(lazy->file_name, "f", 255);
    settings.gmode = MODE_CMODE | MODE_EXACT;

    // With FALSE the invisible listing buffers are left out, so only the two ordinary buffers
    // follow the headings.
    ASSERT_EQ(build_buffer_listing(FALSE), TRUE);
    Buffer* list = find_buffer("[Buffers]", FALSE, 0);
    EXPECT_EQ(lines_of(list), (std::vector<std::string>{
                                  "ACTN   Modes        Size Buffer          File",
                                  "---- ----------- ------- --------------- ----",
                                  "     .C.E.......         Global Modes",
                                  "  #< ...........       0 a-rather-long-buffer-name f",
                                  "@*   W...V.....B       4 main            /tmp/some/file.txt",
                              }));

    settings.dispundo = 1;
    ASSERT_EQ(build_buffer_listing(TRUE), TRUE);  // every buffer, the listing ones too
    std::vector<std::string> all = lines_of(list);
    // Two heading lines and the global modes line precede the five buffers. They hold 45, 45 and
    // 37 characters, and with three line breaks make the 130 bytes that the listing reports for
    // itself.
    ASSERT_EQ(all.size(), 3u + 5u);
    // The listing buffer counts what it held when its own line was made; the
    // undo columns start at column 50, or after a file name that reaches past it.
    EXPECT_EQ(all[3], "@    ...........     130 [Buffers]" + std::string(16, ' ') + "    0      0");
    // The file name starts at column 41 and is 18 characters long, so it ends at 59, past column
    // 50, and the undo numbers follow it directly.
    EXPECT_EQ(all[7], "@*   W...V.....B       4 main            /tmp/some/file.txt    0      0");
}

// Under UTF-8 the file names line up by columns: a name of 9 characters in
// 10 bytes gets the padding of 9.
TEST_F(BufferTest, UnderUtf8TheListingLinesUpByColumns) {
    Utf8Text utf8;
    ASSERT_TRUE(utf8.ok);
    Buffer* bp = find_buffer("w\xc3\xb6rds.txt", TRUE, 0);
    copy_bounded(bp->file_name, "w\xc3\xb6rds.txt", 255);
    ASSERT_EQ(build_buffer_listing(FALSE), TRUE);
    std::vector<std::string> lines = lines_of(find_buffer("[Buffers]", FALSE, 0));
    ASSERT_EQ(lines.size(), 5u);
    // Nine columns leave 6 of the 15 to fill, plus one separating blank: 7 blanks. Counting the 10
    // bytes would give only 6 and shift the file name left.
    EXPECT_EQ(lines[4], "@    ...........       0 w\xc3\xb6rds.txt       w\xc3\xb6rds.txt");
}

}  // namespace
