/*
 * Exercises saving changed buffers in an emergency, checking the file name chosen, the bytes
 * written and the permissions. Single saves go through emergency_save, which returns the path
 * written or an empty string. emergency_save_all walks the buffer list, adds one line per changed
 * buffer to a report and returns how many could not be saved. The tests share the fixture's
 * directory_ and current_buffer, and some also change process-wide state such as the umask, the
 * working directory, HOME and TMPDIR.
 */
#include "files/emergency_save.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "emergency_fixture.hpp"
#include "files/crypt.hpp"
#include "files/file_commands.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace fs = std::filesystem;

namespace {

using EmergencySaveTest = EmergencyFileTest;

TEST_F(EmergencySaveTest, SavesBesideTheFileWithoutOverwritingAndPrivately) {
    changed_buffer("first line\n\nlast", "notes.txt");
    std::ofstream(directory_ / "notes.txt.save") << "an older emergency file";
    // With this mask an ordinary create asking for 0666 would give 0644, so the 0600 checked below
    // has to come from the save itself.
    umask(022);
    // The plain .save name is taken, so numbering starts at 1; the second save finds .save1 taken
    // too and moves on to 2.
    EXPECT_EQ(emergency_save(current_buffer), (directory_ / "notes.txt.save1").string());
    EXPECT_EQ(emergency_save(current_buffer), (directory_ / "notes.txt.save2").string());
    EXPECT_EQ(contents(directory_ / "notes.txt.save"), "an older emergency file");
    EXPECT_EQ(contents(directory_ / "notes.txt.save1"), "first line\n\nlast\n");
    EXPECT_EQ(mode_of(directory_ / "notes.txt.save1"), 0600u);
}

TEST_F(EmergencySaveTest, OnlyChangedVisibleBuffersAreSavedAndNamelessOnesInTheCurrentDirectory) {
    fs::current_path(directory_);
    set_text("no file name");
    current_buffer->flags |= BUFFER_CHANGED;
    Buffer* other = find_buffer("other", TRUE, 0);
    // Has a file name but no BUFFER_CHANGED flag, so it must be skipped.
    std::strcpy(other->file_name, (directory_ / "unchanged.txt").c_str());
    // Changed but invisible: the flag alone does not get a buffer saved.
    Buffer* listing = find_buffer("[Listing]", TRUE, BUFFER_INVISIBLE | BUFFER_CHANGED);
    append_line(listing, "internal");
    Buffer* empty = find_buffer("empty", TRUE, BUFFER_CHANGED);
    (void)empty;  // nameless as well: it gets the next number

    std::string report;
    EXPECT_EQ(emergency_save_all(report), 0);
    // In buffer-list order, each with the absolute name of its file.
    EXPECT_EQ(report, "tarnel: saved changed buffer 'empty' to " + (directory_ / "tarnel.save").string() +
                          "\ntarnel: saved changed buffer 'main' to " + (directory_ / "tarnel.save1").string() +
                          "\n");
    // The empty buffer contributes 0 bytes and main 13, the text plus its line feed.
    EXPECT_EQ(contents(directory_ / "tarnel.save").size() + contents(directory_ / "tarnel.save1").size(),
              std::string("no file name\n").size());
    EXPECT_FALSE(fs::exists(directory_ / "unchanged.txt.save"));
    EXPECT_FALSE(fs::exists(directory_ / "tarnel.save2"));
}

TEST_F(EmergencySaveTest, HiddenPartsOfANarrowedBufferAreSavedToo) {
    changed_buffer("middle", "narrow.txt");
    // Builds a line outside any buffer. Its next is null because a hidden chain ends in null,
    // unlike a buffer's own lines, which circle back to the header.
    auto chain_line = [](const char* text) {
        int n = static_cast<int>(std::strlen(text));
        Line* lp = allocate_line(n);
        std::memcpy(lp->text(), text, static_cast<size_t>(n));
        lp->used = n;
        lp->next = nullptr;
        return lp;
    };
    Line* above = chain_line("above");
    Line* below1 = chain_line("below 1");
    Line* below2 = chain_line("below 2");
    below1->next = below2;
    current_buffer->narrow_top = above;
    current_buffer->narrow_bottom = below1;
    std::string name = emergency_save(current_buffer);
    // Cleared before the releases so that the buffer keeps no pointers to freed lines.
    current_buffer->narrow_top = current_buffer->narrow_bottom = nullptr;
    release_line(above);  // detached lines: nothing else refers to them
    release_line(below1);
    release_line(below2);
    EXPECT_EQ(contents(name), "above\nmiddle\nbelow 1\nbelow 2\n");
}

TEST_F(EmergencySaveTest, FallsBackToHomeThenTheTemporaryFolderAndReportsALoss) {
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    fs::create_directories(directory_ / "home");
    fs::create_directories(directory_ / "tmp");
    setenv("HOME", (directory_ / "home").c_str(), 1);
    setenv("TMPDIR", (directory_ / "tmp").c_str(), 1);
    // The file's folder is gone.
    changed_buffer("text", "missing-directory/file.txt");
    EXPECT_EQ(emergency_save(current_buffer), (directory_ / "home/file.txt.save").string());
    // Another user took every name beside the file; $HOME is gone too.
    changed_buffer("text", "taken.txt");
    // Takes all 1000 candidates, from .save (n = 0, no number) to .save999, which forces the save
    // out of this folder.
    for (int n = 0; n <= 999; ++n)
        std::ofstream(directory_ / ("taken.txt.save" + (n ? std::to_string(n) : std::string()))) << "theirs";
    setenv("HOME", (directory_ / "no-home").c_str(), 1);
    EXPECT_EQ(emergency_save(current_buffer), (directory_ / "tmp/taken.txt.save").string());
    EXPECT_EQ(contents(directory_ / "tmp/taken.txt.save"), "text\n");
    EXPECT_EQ(mode_of(directory_ / "tmp/taken.txt.save"), 0600u);
    EXPECT_EQ(contents(directory_ / "taken.txt.save7"), "theirs");

    // Nowhere to go: the loss is counted and reported.
    setenv("TMPDIR", (directory_ / "no-tmp").c_str(), 1);
    // All three places now fail: the file's folder, HOME (still no-home) and TMPDIR.
    changed_buffer("text", "missing-directory/file.txt");
    EXPECT_EQ(emergency_save(current_buffer), "");
    std::string report;
    EXPECT_EQ(emergency_save_all(report), 1);
    EXPECT_EQ(report, "tarnel: could not save changed buffer 'main' anywhere\n");
    unsetenv("TMPDIR");
    setenv("HOME", home.c_str(), 1);
}

TEST_F(EmergencySaveTest, AnEncipheredBufferIsSavedEnciphered) {
    changed_buffer("Secret plans\nline two", "crypt.txt");
    current_buffer->modes |= MODE_CRYPT;
    prepare_key_from_text(current_buffer->crypt_key, "swordfish");
    std::string name = emergency_save(current_buffer);
    ASSERT_FALSE(name.empty());
    std::string bytes = contents(name);
    EXPECT_EQ(bytes.find("Secret"), std::string::npos) << bytes;
    // Read back with the buffer's key, it is the text.
    current_buffer->flags &= ~BUFFER_CHANGED;
    // The buffer still has MODE_CRYPT and its key, so this read deciphers the file.
    ASSERT_EQ(read_into_buffer(name.c_str(), TRUE), TRUE);
    EXPECT_EQ(buffer_text(), "Secret plans\nline two");
}


}  // namespace
