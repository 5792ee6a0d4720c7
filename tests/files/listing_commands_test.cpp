// The commands that show their results as listings: list-buffers, pop-buffer, show-files.
#include <string>

#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "files/file_commands.hpp"
#include "temp_dir.hpp"
#include "text/buffer.hpp"
#include "text/buffer_commands.hpp"
#include "text/line.hpp"

namespace {

class ListingCommandTest : public EditorTest {
protected:
    // The base fixture is set up first because the two later steps change the editor it prepares.
    // The probe reports that no input is waiting even though the tests script their keys in
    // advance, so redisplay sees the same answer whatever is queued.
    void SetUp() override {
        EditorTest::SetUp();
        editor.display.typeahead_probe = [] { return 0; };
        init_virtual_screen();
    }
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so a blank row
    // comes back as an empty string.
    std::string row(int r) const {
        std::string text = terminal.row(r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(ListingCommandTest, ListBuffersShowsTheListingAsAPopUp) {
    set_text("ab\n");
    find_buffer("zed", TRUE, BUFFER_INVISIBLE);
    terminal.push_text(" ");  // the pop-up waits for a key
    EXPECT_EQ(list_buffers(FALSE, 1), TRUE);
    EXPECT_EQ(row(0), "ACTN   Modes        Size Buffer          File");
    EXPECT_EQ(row(1), "---- ----------- ------- --------------- ----");
    EXPECT_EQ(row(2), "     ...........         Global Modes");
    EXPECT_EQ(row(3), "@    ...........       4 main");
    EXPECT_EQ(row(4), std::string(42, '-'));

    terminal.push_text(" ");
    EXPECT_EQ(list_buffers(TRUE, 1), TRUE);  // with an argument the invisible ones too
    EXPECT_NE(row(7), "");
    bool zed = false;
    // The listing is searched row by row because the position of zed in it is not part of what is
    // tested.
    for (int r = 0; r < 22; ++r) zed |= row(r).find(" zed") != std::string::npos;
    EXPECT_TRUE(zed);
}

TEST_F(ListingCommandTest, PopBufferShowsTheChosenBuffer) {
    Buffer* notes = find_buffer("notes", TRUE, 0);
    append_line(notes, "remember the milk");
    // Return ends the buffer name; the blank after it is the key that dismisses the pop-up.
    terminal.push_text("notes\r ");
    EXPECT_EQ(pop_buffer(TRUE, 1), TRUE);
    EXPECT_EQ(row(0), "remember the milk");
    EXPECT_EQ(row(1), std::string(42, '-'));
    // The buffer was created with no flags, so popping it up is what marked it invisible. The
    // current buffer stays main.
    EXPECT_TRUE(notes->flags & BUFFER_INVISIBLE);
    EXPECT_STREQ(current_buffer->name, "main");
    terminal.push_text("\x07");
    EXPECT_EQ(pop_buffer(FALSE, 1), ABORT);
}

TEST_F(ListingCommandTest, PopBufferLeavesTheTextOfTheBufferAlone) {
    Buffer* notes = find_buffer("notes", TRUE, 0);
    append_line(notes, "remember the milk");
    // The second pass would catch a closing line of hyphens left in the buffer by the first.
    for (int pass = 0; pass < 2; ++pass) {
        terminal.push_text("notes\r ");
        EXPECT_EQ(pop_buffer(FALSE, 1), TRUE);
        EXPECT_EQ(row(1), std::string(42, '-'));
        EXPECT_EQ(buffer_text(notes), "remember the milk");
    }
}

TEST_F(ListingCommandTest, ShowFilesListsADirectory) {
    TempDir dir;
    write_file(dir / "only-file", "");
    terminal.push_text(dir.path + "/\r ");
    EXPECT_EQ(show_files(FALSE, 1), TRUE);
    Buffer* list = find_buffer("File List", FALSE, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->flags & BUFFER_INVISIBLE);
    std::string shown;
    // Joining the rows with a bar lets the searches below match a name only where its row ends,
    // and leaves the order of the entries open.
    for (int r = 0; r < 6; ++r) shown += row(r) + "|";
    EXPECT_NE(shown.find(dir.path + "/only-file|"), std::string::npos) << shown;
    EXPECT_NE(shown.find(dir.path + "/./|"), std::string::npos) << shown;
    terminal.push_text("\x07");
    EXPECT_EQ(show_files(FALSE, 1), ABORT);
}

}  // namespace
