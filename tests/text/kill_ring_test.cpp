/*
 * Exercises the kill ring through simulated commands: text is killed into slots, yanked back,
 * replaced by older kills and cycled through. Whether a kill extends the current slot or starts a
 * new one depends on the flags of the previous command, so the tests call next_command() between
 * commands, and twice where the next kill must get its own slot. Slots are checked both by their
 * text and by their chunk lists, including the partly filled chunk at either end. The last tests
 * make heap requests fail and check that neither killed nor buffer text is lost.
 */
#include "text/kill_ring.hpp"

#include <climits>
#include <string>

#include "editor_fixture.hpp"
#include "text/kill_ring_commands.hpp"
#include "text/line.hpp"

namespace {

class KillRingTest : public EditorTest {
protected:
    // A kill command as the kill commands make it: a new slot unless the last
    // command killed too.
    static int kill(long count) {
        // The previous command's flags decide, so a kill extends the slot only if next_command()
        // has just carried COMMAND_KILL over from the kill before it.
        if (!(last_command_flags & COMMAND_KILL)) kill_start_new();
        this_command_flags |= COMMAND_KILL;
        return delete_chars(count, TRUE);
    }
    // What the edit loop does between two commands.
    static void next_command() {
        // Clearing the current flags after the copy means that a second call in a row leaves both
        // sets at 0, like a command that kills nothing.
        last_command_flags = this_command_flags;
        this_command_flags = 0;
    }
    static std::string slot_text() {
        std::string s;
        for_each_killed_char([&](int c) { s += static_cast<char>(c); });
        return s;
    }
    static int chunks(int slot) {
        int n = 0;
        for (KillChunk* kp = editor.text.kill_head[slot]; kp; kp = kp->next) ++n;
        return n;
    }
};

TEST_F(KillRingTest, ConsecutiveKillsAppendAndPrependToOneSlot) {
    set_text("xyabcdef");
    put_dot(1, 2);
    ASSERT_EQ(kill(2), TRUE);
    next_command();
    ASSERT_EQ(kill(2), TRUE);
    next_command();
    EXPECT_EQ(slot_text(), "abcd");
    // A negative count kills the text before the dot, here "xy", and puts it in front: "abcd"
    // becomes "xyabcd", in buffer order.
    ASSERT_EQ(kill(-2), TRUE);
    next_command();
    EXPECT_EQ(slot_text(), "xyabcd");
    EXPECT_EQ(buffer_text(), "ef");

    next_command();  // any other command in between
    ASSERT_EQ(kill(1), TRUE);
    EXPECT_EQ(slot_text(), "e");
}

TEST_F(KillRingTest, SeventeenthKillOverwritesTheOldest) {
    std::string text;
    for (int i = 0; i < 17; ++i) text += static_cast<char>('a' + i);
    set_text(text);
    for (int i = 0; i < 17; ++i) {
        ASSERT_EQ(kill(1), TRUE);
        next_command();
        next_command();
    }
    // The first kill goes into slot 1, so the seventeenth, "q", wraps round to that slot and
    // replaces "a".
    EXPECT_EQ(editor.text.kill_slot, 17 % KILL_SLOTS);
    std::string seen;
    for (int i = 0; i < KILL_SLOTS; ++i) {
        seen += slot_text();
        // Each step moves to the next older slot, so one full round reads the kills from "q" back
        // to "b".
        cycle_ring(TRUE, 1);
    }
    // Newest first, back through the ring: "a" is gone.
    EXPECT_EQ(seen, "qponmlkjihgfedcb");
}

TEST_F(KillRingTest, LongKillsFillChunksOf250InOrder) {
    std::string text(600, ' ');
    // A period of 23 does not divide 250, so chunks joined in the wrong order would change the
    // text.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 23);
    set_text(text);
    ASSERT_EQ(kill(600), TRUE);
    int slot = editor.text.kill_slot;
    EXPECT_EQ(chunks(slot), 3);
    // 600 characters fill two chunks of 250 and leave 100 in the tail.
    EXPECT_EQ(editor.text.kill_tail_used[slot], 100);
    EXPECT_EQ(slot_text(), text);

    next_command();
    next_command();
    set_text(text);
    current_window->dot_line = line(1);
    current_window->dot_offset = 600;
    ASSERT_EQ(kill(-600), TRUE);  // prepended: the head chunk starts part-way
    slot = editor.text.kill_slot;
    EXPECT_EQ(chunks(slot), 3);
    // Backward kills fill the head chunk from its end: after two full chunks the remaining 100
    // characters start at 250 - 100 = 150.
    EXPECT_EQ(editor.text.kill_head_start[slot], 150);
    EXPECT_EQ(slot_text(), text);
}

TEST_F(KillRingTest, YankInsertsCountCopiesAndRemembersTheLastOne) {
    set_text("ab\ncd");
    put_dot(1, 1);
    ASSERT_EQ(kill(2), TRUE);  // "b" and the line break
    next_command();
    EXPECT_EQ(buffer_text(), "acd");
    put_dot(1, 3);
    ASSERT_EQ(yank(TRUE, 3), TRUE);
    EXPECT_EQ(buffer_text(), "acdb\nb\nb\n");
    // The length covers one copy, "b" and its line break, not the 6 characters of all three.
    EXPECT_EQ(editor.text.last_yank_length, 2);
    EXPECT_TRUE(this_command_flags & COMMAND_YANK);
    EXPECT_EQ(yank(TRUE, -1), FALSE);
}

TEST_F(KillRingTest, YankPopReplacesTheYankWithOlderSlots) {
    set_text("onetwothree");
    for (int n : {3, 3, 5}) {
        ASSERT_EQ(kill(n), TRUE);
        next_command();
        next_command();
    }
    ASSERT_EQ(yank(FALSE, 1), TRUE);
    // Carries COMMAND_YANK over to the previous command's flags, as the edit loop would before
    // yank_pop runs.
    next_command();
    EXPECT_EQ(buffer_text(), "three");
    ASSERT_EQ(yank_pop(FALSE, 1), TRUE);
    next_command();
    EXPECT_EQ(buffer_text(), "two");
    ASSERT_EQ(yank_pop(FALSE, 1), TRUE);
    next_command();
    EXPECT_EQ(buffer_text(), "one");
    ASSERT_EQ(yank_pop(FALSE, 1), TRUE);  // wraps past the empty slots to the newest
    EXPECT_EQ(buffer_text(), "three");
}

TEST_F(KillRingTest, YankPopAfterAnEmptyYankDeletesNothingTyped) {
    set_text("xy");
    ASSERT_EQ(kill(2), TRUE);
    next_command();
    ASSERT_EQ(yank(FALSE, 1), TRUE);
    next_command();
    ASSERT_EQ(linsert(2, 'A'), TRUE);  // typed after the yank
    next_command();
    // Yanking zero copies must reset the remembered length. With the old length of 2, yank_pop
    // would delete the typed "AA" and leave "xyxy".
    ASSERT_EQ(yank(TRUE, 0), TRUE);
    next_command();
    EXPECT_EQ(editor.text.last_yank_length, 0);
    ASSERT_EQ(yank_pop(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "xyAAxy");
}

TEST_F(KillRingTest, YankFlagLeavesTheDotAtTheStartOfTheText) {
    set_text("ab\ncdXY");
    ASSERT_EQ(kill(4), TRUE);  // "ab\rc"
    next_command();
    put_dot(1, 3);  // the end of "dXY"
    settings.yankflag = 1;
    ASSERT_EQ(yank(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "dXYab\nc");
    // The dot stays in front of the yanked text, so yank_pop has to delete forward; deleting
    // backward would eat into "dXY".
    EXPECT_EQ(dot(), std::make_pair(1, 3));
    next_command();
    ASSERT_EQ(yank_pop(FALSE, 1), TRUE);  // only one slot: the same text again, deleted forward first
    EXPECT_EQ(buffer_text(), "dXYab\nc");
}

TEST_F(KillRingTest, CycleRingWithOneSlotAndNegativeCounts) {
    set_text("abc");
    ASSERT_EQ(kill(1), TRUE);
    int slot = editor.text.kill_slot;
    // Empty slots are passed over, so with one filled slot any number of steps, in either sign,
    // ends where it began.
    EXPECT_EQ(cycle_ring(TRUE, 5), TRUE);
    EXPECT_EQ(editor.text.kill_slot, slot);
    EXPECT_EQ(cycle_ring(TRUE, -3), TRUE);
    EXPECT_EQ(editor.text.kill_slot, slot);
    EXPECT_EQ(cycle_ring(FALSE, 1), TRUE);
}

TEST_F(KillRingTest, CycleRingTakesHugeCountsAsTheirStepsRoundTheFilledSlots) {
    set_text("abcdef");
    int slots[3];
    for (int& slot : slots) {
        ASSERT_EQ(kill(1), TRUE);
        next_command();
        next_command();
        slot = editor.text.kill_slot;
    }
    kill_start_new();  // the current slot is empty: the first step finds the newest kill
    EXPECT_EQ(cycle_ring(TRUE, 1), TRUE);
    EXPECT_EQ(editor.text.kill_slot, slots[2]);
    // Both signs step towards older slots: two steps from slots[2] pass slots[1] and reach
    // slots[0]. INT_MIN has no positive counterpart in an int, which makes it the edge case.
    EXPECT_EQ(cycle_ring(TRUE, INT_MIN), TRUE);  // 2^31 steps, 2 modulo the 3 filled slots
    EXPECT_EQ(editor.text.kill_slot, slots[0]);
    // 7 steps are 1 modulo 3, and the step back from the oldest slot wraps to the newest.
    EXPECT_EQ(cycle_ring(TRUE, 7), TRUE);
    EXPECT_EQ(editor.text.kill_slot, slots[2]);
}

TEST_F(KillRingTest, DeleteKillRingEmptiesEverySlot) {
    set_text("abc");
    ASSERT_EQ(kill(1), TRUE);
    next_command();
    next_command();
    ASSERT_EQ(kill(1), TRUE);
    int slot = editor.text.kill_slot;
    ASSERT_EQ(delete_kill_ring(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Kill ring cleared]");
    EXPECT_EQ(editor.text.kill_slot, slot);
    for (int i = 0; i < KILL_SLOTS; ++i) EXPECT_EQ(editor.text.kill_head[i], nullptr);
    // Yanking from an emptied ring succeeds but inserts nothing, so the buffer keeps just the "c"
    // left by the two kills.
    ASSERT_EQ(yank(FALSE, 1), TRUE);
    EXPECT_EQ(editor.text.last_yank_length, 0);
    EXPECT_EQ(buffer_text(), "c");
}

TEST_F(KillRingTest, ViewModeRefusesYank) {
    set_text("abc");
    ASSERT_EQ(kill(1), TRUE);
    // View mode is set only after the kill, since the kill itself has to change the buffer.
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(yank(FALSE, 1), FALSE);
    EXPECT_EQ(buffer_text(), "bc");
}

TEST_F(KillRingTest, ChunkAllocationFailureKeepsWhatWasKilled) {
    std::string text(300, 'k');
    set_text(text);
    kill_start_new();
    // Exactly one chunk is filled, so the next character needs a new one and meets the failing
    // request.
    for (int i = 0; i < 250; ++i) ASSERT_EQ(kill_append('k'), TRUE);
    editor.text.failing_heap_requests = 1;  // no buffer has undo records to give up
    EXPECT_EQ(kill_append('z'), FALSE);
    EXPECT_EQ(lastmesg(), "%Out of memory");
    EXPECT_EQ(slot_text(), std::string(250, 'k'));
    // Only one request was set to fail, so this append shows that the slot is still usable after
    // the failure.
    EXPECT_EQ(kill_append('z'), TRUE);
}

}  // namespace

namespace {

// A kill whose chunk cannot be had removes nothing, and leaves nothing for
// undo to put back twice.
TEST_F(KillRingTest, FailedKillLeavesTextAndUndoAlone) {
    set_text("abcdef");
    put_dot(1, 1);
    // The new slot has no chunk yet, so the very first killed character needs memory.
    kill_start_new();
    editor.text.failing_heap_requests = 1;
    EXPECT_EQ(delete_chars(3, TRUE), FALSE);
    EXPECT_EQ(buffer_text(), "abcdef");
    EXPECT_EQ(current_buffer->undo_count, 0);
}

}  // namespace
