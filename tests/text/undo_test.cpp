#include "text/undo.hpp"

#include <functional>
#include <string>
#include <vector>

#include "editing/motion_commands.hpp"
#include "editor_fixture.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/undo_commands.hpp"

namespace {

using Pos = std::pair<int, int>;

class UndoTest : public EditorTest {
protected:
    // A command run from a key: its binding makes the CMND boundary first.
    template <typename F>
    static int command(F f) {
        record_undo(UNDO_CMND, 0, 0);
        return f();
    }
    // Undo is itself a command, so its own boundary is at the head of the list when undo starts.
    // That fresh boundary must not use up the count: a count of 1 still takes back the edit before
    // it.
    static int undo_key(int flag = FALSE, int count = 1) {
        return command([&] { return undo(flag, count); });
    }
    // Walks from the head of the list, so the newest record comes first.
    static std::vector<int> kinds() {
        std::vector<int> out;
        for (UndoRecord* up = current_buffer->undo_list; up; up = up->next) out.push_back(up->kind);
        return out;
    }
    static std::vector<std::string> listing(Buffer* source) {
        Buffer* bp = find_buffer("[Undos]", TRUE, BUFFER_INVISIBLE);
        EXPECT_EQ(append_undo_listing(bp, source), TRUE);
        std::vector<std::string> lines;
        // The line list is circular and the header marks its end. Text is taken by its used
        // length, not up to a terminator.
        for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next)
            lines.emplace_back(lp->text(), lp->used);
        return lines;
    }
};

TEST_F(UndoTest, SelfInsertedCharactersMergeIntoOneRecord) {
    set_text("");
    // The bare linsert calls put no boundary between the characters, so they extend one record
    // with a count of 3.
    for (char c : std::string("abc")) ASSERT_EQ(linsert(1, c), TRUE);
    ASSERT_EQ(kinds(), std::vector<int>{UNDO_INSC});
    EXPECT_EQ(current_buffer->undo_list->char_count, 3);
    ASSERT_EQ(undo_key(), TRUE);
    EXPECT_EQ(buffer_text(), "");
}

TEST_F(UndoTest, ACommandBetweenCharactersSeparatesThem) {
    set_text("xy");
    ASSERT_EQ(linsert(1, 'a'), TRUE);
    // The move changes no text, yet its boundary splits the typing. The dot goes from 1 to 2, so
    // 'b' lands between x and y, and two undos are needed to remove both characters.
    ASSERT_EQ(command([] { return forward_character(FALSE, 1); }), TRUE);
    ASSERT_EQ(linsert(1, 'b'), TRUE);
    EXPECT_EQ(buffer_text(), "axby");
    EXPECT_EQ(kinds(), (std::vector<int>{UNDO_INSC, UNDO_CMND, UNDO_INSC}));
    ASSERT_EQ(undo_key(), TRUE);
    EXPECT_EQ(buffer_text(), "axy");
    EXPECT_EQ(dot(), std::make_pair(1, 2));
    ASSERT_EQ(undo_key(), TRUE);
    EXPECT_EQ(buffer_text(), "xy");
}

TEST_F(UndoTest, OneCommandInsertingACharacterAndBlanksIsOneRecord) {
    set_text("z");
    ASSERT_EQ(command([] { return linsert(1, 'q') == TRUE ? linsert(4, ' ') : FALSE; }), TRUE);
    ASSERT_EQ(current_buffer->undo_list->kind, UNDO_INSC);
    EXPECT_EQ(current_buffer->undo_list->char_count, 5);
    ASSERT_EQ(undo_key(), TRUE);
    EXPECT_EQ(buffer_text(), "z");
}

TEST_F(UndoTest, EmptyListAndDisabledUndo) {
    // Having nothing to undo counts as success, while an explicit count of 0 is refused.
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(undo(TRUE, 0), FALSE);

    set_text("ab");
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    // With undo off, 'y' goes in and 'a' is deleted, but neither adds a record nor extends the one
    // for 'x'. The undo is then refused and leaves that record in place.
    settings.undoflag = 0;
    ASSERT_EQ(linsert(1, 'y'), TRUE);
    ASSERT_EQ(delete_chars(1, FALSE), TRUE);
    EXPECT_EQ(current_buffer->undo_count, 1);
    EXPECT_EQ(current_buffer->undo_list->char_count, 1);
    EXPECT_EQ(undo(FALSE, 1), FALSE);
    EXPECT_EQ(current_buffer->undo_count, 1);
    EXPECT_EQ(buffer_text(), "xyb");
}

TEST_F(UndoTest, KilledLineBreakComesBackWhereItWas) {
    set_text("ab\ncd\nef");
    put_dot(2, 2);
    ASSERT_EQ(command([] { return delete_chars(1, TRUE); }), TRUE);
    EXPECT_EQ(buffer_text(), "ab\ncdef");
    // The dot is moved away first, so the undo has to find the place from the record and not from
    // where the dot happens to be.
    put_dot(1, 0);
    ASSERT_EQ(undo_key(), TRUE);
    EXPECT_EQ(buffer_text(), "ab\ncd\nef");
    EXPECT_EQ(dot(), std::make_pair(3, 0));  // behind the restored break
}

TEST_F(UndoTest, DeletedBytesComeBackExactlyNulAndCarriageReturnIncluded) {
    // The explicit length keeps the string from ending at the NUL. The carriage return is an
    // ordinary byte within the line here and must not come back as a line break, which is how
    // insert_text treats it.
    set_text(std::string("a\0b\rc", 5));
    ASSERT_EQ(command([] { return delete_chars(5, FALSE); }), TRUE);
    EXPECT_EQ(buffer_text(), "");
    ASSERT_EQ(undo_key(), TRUE);
    EXPECT_EQ(buffer_text(), std::string("a\0b\rc", 5));
}

TEST_F(UndoTest, UndoingEveryCommandRestoresTheText) {
    const std::string original = "first line\nsecond\n\nfourth and last";
    set_text(original);
    put_dot(2, 3);
    ASSERT_EQ(command([] { return insert_text("inserted\rtext"); }), TRUE);
    ASSERT_EQ(command([] { return insert_newline(); }), TRUE);
    put_dot(1, 4);
    // The 20 characters are "t line", a break, "secinserted", a break and the first "t" of "text",
    // leaving "firsext". The deletion thus cuts through text that two earlier commands put in, so
    // the records only fit if replayed newest first.
    ASSERT_EQ(command([] { return delete_chars(20, TRUE); }), TRUE);
    put_dot(4, 2);  // "fo|urth": back over "fo", two line breaks and "ond"
    ASSERT_EQ(command([] { return delete_chars(-9, FALSE); }), TRUE);
    ASSERT_EQ(command([] { return overwrite_text("OVER\rwrite"); }), TRUE);
    put_dot(1, 0);
    ASSERT_EQ(command([] { return join_line(); }), TRUE);
    const std::string edited = buffer_text();
    ASSERT_NE(edited, original);

    ASSERT_EQ(undo_key(TRUE, 1), TRUE);  // the join
    // Only five commands remain, so a count of 100 runs off the end of the list, which still
    // succeeds.
    ASSERT_EQ(undo_key(TRUE, 100), TRUE);
    EXPECT_EQ(buffer_text(), original);
    EXPECT_EQ(undo_suspended, 0);
}

TEST_F(UndoTest, UndoCountsCommandGroups) {
    set_text("");
    for (const char* word : {"one ", "two ", "three"})
        ASSERT_EQ(command([&] { return insert_text(word); }), TRUE);
    // A count of 2 takes back "three" and "two ", whole words and not single characters.
    ASSERT_EQ(undo_key(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "one ");
}

TEST_F(UndoTest, AFailingReplayStillRemovesItsRecord) {
    set_text("ab");
    ASSERT_EQ(command([] { return linsert(1, 'x'); }), TRUE);
    // View mode is set only after the insertion, so the record exists but its replay is refused.
    // Undo is called directly so that no new boundary is recorded between the two readings of the
    // count.
    current_buffer->modes |= MODE_VIEW;
    int before = current_buffer->undo_count;
    EXPECT_EQ(undo(FALSE, 1), FALSE);
    EXPECT_EQ(current_buffer->undo_count, before - 1);
    EXPECT_EQ(buffer_text(), "xab");
}

// A primitive whose line cannot be had changes nothing, so it must leave no
// record: undo would otherwise delete text never inserted or add a break never removed.
TEST_F(UndoTest, AChangeWhoseStorageCannotBeHadLeavesNothingToUndo) {
    struct Case {
        const char* name;
        const char* text;
        Pos dot;
        bool spare_room;  // the dot line has room, so only a later step needs a new line
        std::function<int()> op;
        const char* text_after;  // what went in before the failure
    };
    const Case cases[] = {
        // Sixteen bytes fill a line made with room for them.
        {"linsert into a full line", "abcdefghijklmnop", {1, 1}, false, [] { return linsert(3, 'x'); },
         "abcdefghijklmnop"},
        {"linsert at the end", "ab", {2, 0}, false, [] { return linsert(1, 'x'); }, "ab"},
        {"insert_newline", "ab", {1, 1}, false, [] { return insert_newline(); }, "ab"},
        {"join_line into a full line", "abcdefghijklmnop\ncd", {1, 16}, false, [] { return join_line(); },
         "abcdefghijklmnop\ncd"},
        {"insert_text stopping at a break", "xy", {1, 1}, true, [] { return insert_text("ab\rcd"); }, "xabyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        std::string before = c.text;
        if (c.spare_room) {
            put_dot(1, 2);
            ASSERT_EQ(linsert(1, 'z'), TRUE);
            before = buffer_text();
        }
        put_dot(c.dot.first, c.dot.second);
        discard_undo(current_buffer);
        current_buffer->last_use = 0;  // no undo history to give up for the line
        editor.text.failing_heap_requests = 1;
        EXPECT_EQ(c.op(), FALSE);
        editor.text.failing_heap_requests = 0;
        EXPECT_EQ(buffer_text(), c.text_after);
        EXPECT_EQ(undo_key(), TRUE);
        EXPECT_EQ(buffer_text(), before);
    }
}

TEST_F(UndoTest, DeleteUndosEmptiesTheList) {
    set_text("ab");
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    ASSERT_EQ(delete_undos(FALSE, 1), TRUE);
    EXPECT_EQ(current_buffer->undo_list, nullptr);
    EXPECT_EQ(current_buffer->undo_count, 0);
}

TEST_F(UndoTest, ListingShowsEveryRecordNewestFirst) {
    set_text("abcdefghijklmnopqrstuvwxyz0123456789\nline two");
    put_dot(2, 4);
    record_undo(UNDO_CMND, 0, 0);
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    put_dot(1, 0);
    ASSERT_EQ(delete_chars(30, FALSE), TRUE);
    put_dot(1, 6);
    ASSERT_EQ(delete_chars(-2, FALSE), TRUE);  // 19 characters or fewer: no "+"
    put_dot(1, 4);
    ASSERT_EQ(delete_chars(1, FALSE), TRUE);  // the line break: a DELC
    // The first deletion takes 30 characters, but the listing shows 19 and a "+". Deleting
    // backwards from 1/6 is listed at 1/4, where the removed "89" began. With "4567" left,
    // position 4 is the line's end, so the last deletion takes the break.
    const std::vector<std::string> expected = {
        "           Line/Pos  REP   Type  Data",
        "           --------  ---   ----  ----",
        "      5       1/4      1   DELC  \r",
        "      4       1/4      2   DSTR  \"89\"",
        "      3       1/0      30  DSTR  \"abcdefghijklmnopqrs+\"",
        "      2       2/4      1   INSC  x",
        "      1       2/4      0   CMND  ",
    };
    EXPECT_EQ(listing(current_buffer), expected);
}

}  // namespace

namespace {

TEST_F(UndoTest, ListUndosFillsTheListingAfreshAndShowsIt) {
    set_text("ab");
    Buffer* source = current_buffer;
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    settings.popflag = 0;  // shown in a window rather than as a pop-up
    // This local hides the fixture's listing(), which would append a further listing to the
    // buffer, so the lines are read by hand below.
    Buffer* listing = find_buffer("[Undos]", TRUE, BUFFER_INVISIBLE);
    listing->flags |= BUFFER_CHANGED;
    // The second pass expects the same three lines, which shows that the old listing is cleared
    // first, and a window count still at 1, so no second window is opened on it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(list_undos(FALSE, 1), TRUE);
        const std::vector<std::string> expected = {
            "           Line/Pos  REP   Type  Data",
            "           --------  ---   ----  ----",
            "      1       1/0      1   INSC  x",
        };
        std::vector<std::string> lines;
        for (Line* lp = listing->header->next; lp != listing->header; lp = lp->next)
            lines.emplace_back(lp->text(), lp->used);
        EXPECT_EQ(lines, expected);
        EXPECT_FALSE(listing->flags & BUFFER_CHANGED);
        EXPECT_EQ(listing->file_name[0], '\0');
        EXPECT_EQ(listing->window_count, 1);
        EXPECT_EQ(current_window->buffer, source);
    }
}

}  // namespace
