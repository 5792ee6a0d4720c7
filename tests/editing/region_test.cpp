#include "editing/region.hpp"

#include "command/loop.hpp"
#include "editing/region_commands.hpp"
#include "editing/tab_commands.hpp"
#include "interaction/key_binding.hpp"
#include "editing_fixture.hpp"
#include "text/kill_ring.hpp"
#include "text/line.hpp"
#include "text/undo.hpp"
#include "text/undo_commands.hpp"

namespace {

using RegionTest = EditingTest;

std::string killed() {
    std::string s;
    for_each_killed_char([&](int c) { s += static_cast<char>(c); });
    return s;
}

TEST_F(RegionTest, GetRegionEitherOrderAndFailures) {
    set_text("abc\ndefg\nhi");
    Region r;
    EXPECT_EQ(get_region(&r), FALSE);
    EXPECT_EQ(lastmesg(), "No mark set in this window");
    put_dot(1, 1);
    set_mark_at(3, 1);
    ASSERT_EQ(get_region(&r), TRUE);
    EXPECT_EQ(r.line, line(1));
    EXPECT_EQ(r.offset, 1);
    EXPECT_EQ(r.size, 9);
    put_dot(3, 1);
    set_mark_at(1, 1);
    Region back;
    ASSERT_EQ(get_region(&back), TRUE);
    EXPECT_EQ(back.line, r.line);
    EXPECT_EQ(back.offset, r.offset);
    EXPECT_EQ(back.size, r.size);
    char text[32];
    EXPECT_STREQ(region_to_text(text, r), "bc\rdefg\rh");
    // A mark on a line outside the buffer.
    Line* stray = allocate_line(0);
    current_window->mark_line[0] = stray;
    EXPECT_EQ(get_region(&r), FALSE);
    EXPECT_EQ(lastmesg(), "Bug: lost mark");
    current_window->mark_line[0] = nullptr;
    release_line(stray);
}

TEST_F(RegionTest, RegionValueIsBounded) {
    set_text(std::string(200, 'x') + "\n" + std::string(100, 'y'));
    char value[128];
    EXPECT_STREQ(region_value(value), "ERROR");
    set_mark_at(2, 100);
    region_value(value);
    EXPECT_EQ(std::string(value), std::string(127, 'x'));
}

TEST_F(RegionTest, RegionLineCount) {
    set_text("ab\ncd\nef");
    put_dot(1, 1);
    set_mark_at(3, 0);  // ends at a line start: that line is not touched
    EXPECT_EQ(region_line_count(), 2);
    EXPECT_EQ(dot(), std::make_pair(1, 1));
    put_dot(2, 0);
    set_mark_at(2, 0);
    EXPECT_EQ(region_line_count(), 0);
}

TEST_F(RegionTest, KillAndCopyRegion) {
    set_text("one two\nthree");
    put_dot(1, 4);
    set_mark_at(2, 2);
    EXPECT_EQ(run(copy_region), TRUE);
    EXPECT_EQ(lastmesg(), "[region copied]");
    EXPECT_EQ(killed(), "two\rth");
    EXPECT_EQ(buffer_text(), "one two\nthree");
    kill_start_new();
    put_dot(2, 2);
    set_mark_at(1, 4);
    EXPECT_EQ(run(kill_region), TRUE);
    EXPECT_EQ(buffer_text(), "one ree");
    EXPECT_EQ(killed(), "two\rth");
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "one two\nthree");
    // An empty region kills nothing but still joins a kill chain.
    kill_start_new();
    put_dot(1, 1);
    set_mark_at(1, 1);
    EXPECT_EQ(run(kill_region), TRUE);
    EXPECT_TRUE(this_command_flags & COMMAND_KILL);
    EXPECT_EQ(killed(), "");
}

// Memory runs out from the n-th heap request on, for every n the command makes:
// the allocator gives up the undo history first, so what the buffer lost must
// be in the kill ring, the whole region before any of it is deleted.
TEST_F(RegionTest, KillRegionOutOfMemoryLosesNothing) {
    // Each line longer than the room left in the one it joins, so that every
    // join allocates, and a region over two kill chunks.
    const std::string a(20, 'a'), b(60, 'b'), c(200, 'c');
    const std::string original = "first line\n" + a + "\n" + b + "\n" + c + "\nlast";
    const std::string region = "line\r" + a + "\r" + b + "\r" + c + "\rla";
    bool completed = false;
    for (int n = 0; !completed; ++n) {
        SCOPED_TRACE(n);
        set_text(original);
        kill_start_new();
        put_dot(1, 6);
        set_mark_at(5, 2);
        editor.text.exhaustion_countdown = n + 1;
        int status = run_guarded([] { return run(kill_region); });
        completed = editor.text.exhaustion_countdown > 1;  // no request failed
        editor.text.exhaustion_countdown = 0;
        const std::string text = buffer_text();
        if (status == TRUE) {
            EXPECT_EQ(text, "first st");
            EXPECT_EQ(killed(), region);
            continue;
        }
        if (text == original) continue;
        // Part of the region is gone from its start on: the ring holds all of it.
        EXPECT_EQ(killed(), region);
        size_t removed = original.size() - text.size();
        ASSERT_LE(removed, region.size());
        EXPECT_EQ(text, original.substr(0, 6) + original.substr(6 + removed));
    }
}

TEST_F(RegionTest, CaseRegion) {
    set_text("ab1\xe9!\nCd");
    put_dot(1, 0);
    set_mark_at(2, 1);
    EXPECT_EQ(case_region_upper(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "AB1\xc9!\nCd");
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(case_region_lower(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab1\xe9!\nc" "d");
    // One record per changed character.
    ASSERT_EQ(undo_one(), TRUE);
    EXPECT_EQ(buffer_text(), "ab1\xe9!\nCd");
}

TEST_F(RegionTest, NarrowMidLineToMidLineAndWiden) {
    set_text("l1\nl2 text\nl3\nl4\nl5 more\nl6");
    put_dot(2, 3);
    set_mark_at(5, 2);
    current_window->mark_line[3] = line(6);
    EXPECT_EQ(narrow_to_region(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Buffer is narrowed]");
    EXPECT_EQ(buffer_text(), "l2 text\nl3\nl4");
    EXPECT_TRUE(current_buffer->flags & BUFFER_NARROWED);
    for (int i = 0; i < MARK_COUNT; ++i) {
        EXPECT_EQ(current_window->mark_line[i], line(1));
        EXPECT_EQ(current_window->mark_offset[i], 0);
    }
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(narrow_to_region(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "%This buffer is already narrowed");
    current_window->dot_line = current_buffer->header;
    current_window->dot_offset = 0;
    EXPECT_EQ(widen_from_region(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[Buffer is widened]");
    EXPECT_EQ(buffer_text(), "l1\nl2 text\nl3\nl4\nl5 more\nl6");
    EXPECT_EQ(dot(), std::make_pair(5, 0));  // the first line hidden below
    EXPECT_EQ(widen_from_region(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "%This buffer is not narrowed");
}

TEST_F(RegionTest, NarrowNeedsOneFullLine) {
    set_text("abcdef\nxy");
    put_dot(1, 1);
    set_mark_at(1, 5);
    EXPECT_EQ(narrow_to_region(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "%Must narrow at least 1 full line");
    // The whole first line with its break: the rest is hidden, nothing above.
    put_dot(1, 0);
    set_mark_at(2, 0);
    EXPECT_EQ(narrow_to_region(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abcdef");
    EXPECT_EQ(widen_from_region(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "abcdef\nxy");
}

TEST_F(RegionTest, IndentAndUndent) {
    set_text("a\n#b\n\n  c\nd");
    current_buffer->modes |= MODE_CMODE;
    put_dot(1, 0);
    set_mark_at(4, 1);
    EXPECT_EQ(indent_region(TRUE, 3), TRUE);
    EXPECT_EQ(buffer_text(), "\t\t\ta\n#b\n\t\t\t\n\t\t\t  c\nd");
    EXPECT_FALSE(this_command_flags & COMMAND_LINE_MOTION);
    put_dot(1, 0);
    set_mark_at(4, 1);
    EXPECT_EQ(undent_region(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "\ta\n#b\n\t\n\t  c\nd");
    set_text("  x");
    set_mark_at(1, 3);
    EXPECT_EQ(undent_region(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "  x");
}

TEST_F(RegionTest, DetabEntabTrim) {
    set_text("a\tb\n\tc");
    EXPECT_EQ(detab_region(TRUE, 2), TRUE);
    EXPECT_EQ(buffer_text(), "a       b\n        c");
    EXPECT_EQ(dot().second, 0);
    struct Case {
        const char* in;
        const char* out;
    } entab[] = {
        {"         x", "\t x"},
        {"ab      ", "ab      "},  // the run reaches its stop at the end: stays
        {"ab      x", "ab\tx"},
        {"abcdefg x", "abcdefg x"},  // a run of one is left alone
        {"a\t\tb", "a\t\tb"},
        {" \tq", "\tq"},
    };
    for (const Case& c : entab) {
        set_text(c.in);
        EXPECT_EQ(entab_region(TRUE, 1), TRUE);
        EXPECT_EQ(buffer_text(), c.out) << c.in;
    }
    settings.hardtab = 0;
    set_text("a\tb");
    EXPECT_EQ(detab_region(TRUE, 1), FALSE);
    EXPECT_EQ(entab_region(TRUE, 1), FALSE);
    EXPECT_EQ(buffer_text(), "a\tb");
}

TEST_F(RegionTest, TrimKeepsTextBeforeDotAndClampsOtherPositions) {
    set_text("ab  \t\ncd  \nef ");
    put_dot(1, 3);
    current_window->mark_line[2] = line(2);
    current_window->mark_offset[2] = 4;
    EXPECT_EQ(trim_region(TRUE, 2), TRUE);
    // Line 2 is reached by next-line at the goal column 3, which is kept too.
    EXPECT_EQ(buffer_text(), "ab \ncd \nef ");
    EXPECT_EQ(current_window->mark_offset[2], 3);
    // Without an argument: the region's lines.
    put_dot(1, 0);
    set_mark_at(3, 3);
    EXPECT_EQ(trim_region(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab\ncd\nef");
    // No mark: no lines, still TRUE.
    current_window->mark_line[0] = nullptr;
    EXPECT_EQ(trim_region(FALSE, 1), TRUE);
}

TEST_F(RegionTest, UndoAfterTrimStaysInsideTheLine) {
    set_text("ab    cd");
    put_dot(1, 6);
    ASSERT_EQ(delete_chars(2, FALSE), TRUE);  // a record naming offset 6
    put_dot(1, 0);
    EXPECT_EQ(trim_region(TRUE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab");
    EXPECT_EQ(undo_one(), TRUE);  // replayed at the line's end
    EXPECT_EQ(buffer_text(), "abcd");
}

TEST_F(RegionTest, ViewModeRefusals) {
    set_text("ab\ncd");
    set_mark_at(2, 1);
    current_buffer->modes |= MODE_VIEW;
    for (auto command : {kill_region, case_region_lower, case_region_upper, indent_region, undent_region,
                         detab_region, entab_region, trim_region})
        EXPECT_EQ(run_command(command, FALSE, 1), FALSE);
    EXPECT_EQ(run_command(copy_region, FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "ab\ncd");
}

}  // namespace
