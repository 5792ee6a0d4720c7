/*
 * Checks that quick_exit saves the changed visible buffers and then requests the exit through
 * exit_pending and exit_status, returning to its caller. The tests give buffers unsaved text and
 * file names in a temporary directory, then inspect the files on disk and the exit state. When a
 * save fails, no exit may be pending and the current buffer must be unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "../files/temp_dir.hpp"
#include "base/text_copy.hpp"
#include "command/loop.hpp"
#include "editor_fixture.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace {

class QuickExit : public EditorTest {
protected:
    TempDir dir;

    Buffer* changed_buffer(const char* name, const std::string& file, const char* text) {
        Buffer* bp = find_buffer(name, TRUE, 0);
        append_line(bp, text);
        // The limit excludes the terminator, hence the byte held back.
        copy_bounded(bp->file_name, file.c_str(), FILE_NAME_SIZE - 1);
        bp->flags |= BUFFER_CHANGED;
        return bp;
    }
};

TEST_F(QuickExit, SavesEveryChangedVisibleBufferThenExits) {
    changed_buffer("one", dir / "one.txt", "first");
    changed_buffer("two", dir / "two.txt", "second");
    Buffer* hidden = changed_buffer("[hidden]", dir / "hidden.txt", "no");
    hidden->flags |= BUFFER_INVISIBLE;
    Buffer* original = current_buffer;

    EXPECT_EQ(quick_exit(0, 1), TRUE);
    EXPECT_EQ(current_buffer, original);  // the exit hook may yet cancel the exit
    EXPECT_EQ(read_file(dir / "one.txt"), "first\n");
    EXPECT_EQ(read_file(dir / "two.txt"), "second\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "hidden.txt"));
    EXPECT_EQ(editor.command.exit_pending, 1);
    EXPECT_EQ(editor.command.exit_status, 0);
}

TEST_F(QuickExit, FailingSaveKeepsTheEditorRunning) {
    changed_buffer("a-first", dir / "a.txt", "kept");
    // The empty file name makes this save fail between the other two: a.txt is already written,
    // c.txt is not reached.
    changed_buffer("b-unnamed", "", "no file name");
    changed_buffer("c-last", dir / "c.txt", "not reached");
    Buffer* original = current_buffer;

    EXPECT_EQ(quick_exit(1, 4), FALSE);
    EXPECT_EQ(read_file(dir / "a.txt"), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "c.txt"));
    EXPECT_EQ(current_buffer, original);
    EXPECT_EQ(editor.command.exit_pending, 0);
}

TEST_F(QuickExit, AnArgumentBecomesTheExitStatus) {
    EXPECT_EQ(quick_exit(1, 4), TRUE);
    EXPECT_EQ(editor.command.exit_status, 4);
}

}  // namespace
