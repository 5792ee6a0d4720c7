#include "text/allocator.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor_fixture.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"

namespace {

class AllocatorTest : public EditorTest {
protected:
    // A buffer holding n undo records (INSC, DSTR alternately so none merge),
    // last used at `use`. The records' counts are 1..n, oldest first.
    static Buffer* buffer_with_undo(const char* name, int use, int n) {
        Buffer* bp = find_buffer(name, TRUE, 0);
        Buffer* saved = current_buffer;
        current_buffer = bp;
        Window* wp = current_window;
        Line* dot = wp->dot_line;
        wp->dot_line = bp->header;  // record_undo numbers the dot of the current window
        for (int i = 1; i <= n; ++i) record_undo(i % 2 ? UNDO_INSC : UNDO_DSTR, i, 'x', "xxxxxxxxxxxxxxxxxxxx");
        wp->dot_line = dot;
        current_buffer = saved;
        bp->last_use = use;
        return bp;
    }
    static std::vector<int> counts(Buffer* bp) {
        std::vector<int> out;
        for (UndoRecord* up = bp->undo_list; up; up = up->next) out.push_back(up->char_count);
        return out;
    }
};

TEST_F(AllocatorTest, FailedRequestsGiveUpTheOldestRecordsOfTheLeastRecentBuffer) {
    Buffer* old_buffer = buffer_with_undo("old", 1, 4);
    Buffer* new_buffer = buffer_with_undo("new", 2, 3);
    editor.text.failing_heap_requests = 3;
    void* p = allocate(64);
    ASSERT_NE(p, nullptr);
    std::free(p);
    EXPECT_EQ(counts(old_buffer), std::vector<int>{4});  // 1, 2 and 3 went, oldest first
    EXPECT_EQ(old_buffer->undo_count, 1);
    EXPECT_EQ(counts(new_buffer), (std::vector<int>{3, 2, 1}));

    // When the least recent buffer runs dry it is passed over (and marked so).
    editor.text.failing_heap_requests = 3;
    p = allocate(64);
    ASSERT_NE(p, nullptr);
    std::free(p);
    EXPECT_EQ(old_buffer->undo_count, 0);
    EXPECT_EQ(old_buffer->last_use, 0);
    EXPECT_EQ(counts(new_buffer), std::vector<int>{3});  // one failure paid by "old", two by "new"
}

TEST_F(AllocatorTest, NothingLeftToGiveUpMeansNull) {
    Buffer* bp = buffer_with_undo("only", 1, 2);
    editor.text.failing_heap_requests = 10;
    EXPECT_EQ(allocate(16), nullptr);
    EXPECT_EQ(bp->undo_count, 0);
    EXPECT_EQ(bp->undo_list, nullptr);
    EXPECT_EQ(least_recent_buffer(), nullptr);
}

TEST_F(AllocatorTest, ReallocateKeepsTheContentsWhileReclaiming) {
    Buffer* bp = buffer_with_undo("only", 1, 2);
    char* p = static_cast<char*>(allocate(4));
    std::memcpy(p, "abc", 4);
    editor.text.failing_heap_requests = 1;
    p = static_cast<char*>(reallocate(p, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "abc");
    EXPECT_EQ(bp->undo_count, 1);
    std::free(p);
    editor.text.failing_heap_requests = 1;
    p = static_cast<char*>(reallocate(nullptr, 8));  // a null block is a fresh allocation
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(bp->undo_count, 0);
    std::free(p);
}

TEST_F(AllocatorTest, LeastRecentBufferPrefersTheFirstAmongEquals) {
    current_buffer->last_use = 0;
    Buffer* a = buffer_with_undo("a", 5, 0);
    Buffer* b = buffer_with_undo("b", 5, 0);
    Buffer* c = buffer_with_undo("c", 7, 0);
    EXPECT_EQ(least_recent_buffer(), a);
    a->last_use = 0;
    EXPECT_EQ(least_recent_buffer(), b);
    b->last_use = -3;
    EXPECT_EQ(least_recent_buffer(), c);
}

TEST_F(AllocatorTest, ALineIsStillMadeWhenUndoHistoryCanPayForIt) {
    set_text("abc");
    current_buffer->last_use = 1;
    for (int i = 0; i < 5; ++i) {
        record_undo(UNDO_CMND, 0, 0);
        ASSERT_EQ(linsert(1, 'x'), TRUE);
    }
    ASSERT_EQ(linsert(20, 'y'), TRUE);  // continues the last x: merges, no new record needed
    editor.text.failing_heap_requests = 2;
    ASSERT_EQ(linsert(40, 'z'), TRUE);  // must grow the line: two records are given up
    EXPECT_EQ(current_buffer->undo_count, 8);
    EXPECT_EQ(buffer_text(), "xxxxx" + std::string(20, 'y') + std::string(40, 'z') + "abc");

    editor.text.failing_heap_requests = 1000;
    EXPECT_EQ(linsert(100, 'w'), FALSE);
    EXPECT_EQ(lastmesg(), "%%Out of memory");
    EXPECT_EQ(current_buffer->undo_count, 0);
}

}  // namespace
