#include "text/line.hpp"

#include "editor_fixture.hpp"
#include "text/undo.hpp"

namespace {

class LineTest : public EditorTest {};

TEST_F(LineTest, TypingAtEndOfBufferMakesLastLineOfCapacity16) {
    ASSERT_EQ(linsert(1, 'a'), TRUE);
    Line* lp = current_buffer->header->next;
    EXPECT_EQ(lp->allocated, 16);
    EXPECT_EQ(current_window->dot_line, lp);
    EXPECT_EQ(buffer_text(), "a");
}

TEST_F(LineTest, LongLineSurvivesEditsInItsMiddle) {
    std::string big(100000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    set_text(big);
    put_dot(1, 50000);
    ASSERT_EQ(linsert(3, 'Z'), TRUE);
    ASSERT_EQ(delete_chars(-3, FALSE), TRUE);
    ASSERT_EQ(delete_chars(1000, FALSE), TRUE);
    ASSERT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), big);
}

}  // namespace
