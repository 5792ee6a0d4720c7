#include "terminal/hangup.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "editor_fixture.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/tty.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace fs = std::filesystem;

namespace {

class HangupTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        directory_ = fs::temp_directory_path() / ("tarnel-hangup-" + std::to_string(getpid()));
        fs::create_directories(directory_);
        old_directory_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(old_directory_);
        fs::remove_all(directory_);
        EditorTest::TearDown();
    }
    // Gives the current buffer a text, a file in the directory and the changed flag.
    void changed_buffer(const std::string& text, const char* file) {
        set_text(text);
        std::strcpy(current_buffer->file_name, (directory_ / file).c_str());
        current_buffer->flags |= BUFFER_CHANGED;
    }
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static unsigned mode_of(const fs::path& p) {
        struct stat st {};
        stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    fs::path directory_, old_directory_;
};

TEST_F(HangupTest, SavesBesideTheFileWithoutOverwritingAndPrivately) {
    changed_buffer("first line\n\nlast", "notes.txt");
    std::ofstream(directory_ / "notes.txt.save") << "an older emergency file";
    umask(022);
    EXPECT_EQ(emergency_save(current_buffer), (directory_ / "notes.txt.save1").string());
    EXPECT_EQ(emergency_save(current_buffer), (directory_ / "notes.txt.save2").string());
    EXPECT_EQ(contents(directory_ / "notes.txt.save"), "an older emergency file");
    EXPECT_EQ(contents(directory_ / "notes.txt.save1"), "first line\n\nlast\n");
    EXPECT_EQ(mode_of(directory_ / "notes.txt.save1"), 0600u);
}

TEST_F(HangupTest, OnlyChangedVisibleBuffersAreSavedAndNamelessOnesInTheCurrentDirectory) {
    fs::current_path(directory_);
    set_text("no file name");
    current_buffer->flags |= BUFFER_CHANGED;
    Buffer* other = find_buffer("other", TRUE, 0);
    std::strcpy(other->file_name, (directory_ / "unchanged.txt").c_str());
    Buffer* listing = find_buffer("[Listing]", TRUE, BUFFER_INVISIBLE | BUFFER_CHANGED);
    append_line(listing, "internal");
    Buffer* empty = find_buffer("empty", TRUE, BUFFER_CHANGED);
    (void)empty;  // nameless as well: it gets the next number

    EXPECT_EQ(emergency_save_all(), 0);
    EXPECT_EQ(contents(directory_ / "tarnel.save").size() + contents(directory_ / "tarnel.save1").size(),
              std::string("no file name\n").size());
    EXPECT_FALSE(fs::exists(directory_ / "unchanged.txt.save"));
    EXPECT_FALSE(fs::exists(directory_ / "tarnel.save2"));
}

TEST_F(HangupTest, HiddenPartsOfANarrowedBufferAreSavedToo) {
    changed_buffer("middle", "narrow.txt");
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
    current_buffer->narrow_top = current_buffer->narrow_bottom = nullptr;
    std::free(above);  // detached lines: nothing else refers to them
    std::free(below1);
    std::free(below2);
    EXPECT_EQ(contents(name), "above\nmiddle\nbelow 1\nbelow 2\n");
}

TEST_F(HangupTest, AnUnwritableDirectoryIsReportedNotFatal) {
    changed_buffer("text", "missing-directory/file.txt");
    EXPECT_EQ(emergency_save(current_buffer), "");
    EXPECT_EQ(emergency_save_all(), 1);
}

TEST_F(HangupTest, EndOfInputSavesAndEndsWithTheHangupStatus) {
    changed_buffer("unsaved work", "work.txt");
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    ::close(keyboard[1]);  // the terminal has gone away
    editor.terminal.input_fd = keyboard[0];
    EXPECT_EXIT(read_byte(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "");
    EXPECT_EQ(contents(directory_ / "work.txt.save"), "unsaved work\n");
    fs::remove(directory_ / "work.txt.save");
    EXPECT_EXIT(read_byte_timed(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "");
    EXPECT_EQ(contents(directory_ / "work.txt.save"), "unsaved work\n");
    ::close(keyboard[0]);
}

TEST_F(HangupTest, TheShellCommandsPrivateFolderGoesWithTheEditor) {
    fs::path folder = fs::path(shell_file_path(CAPTURE_FILE)).parent_path();
    std::ofstream(folder / CAPTURE_FILE) << "output of a pipe";
    ASSERT_TRUE(fs::exists(folder));
    EXPECT_EXIT(hang_up(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "");
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(HangupTest, SignalWhileWaitingForAKeySavesAndEnds) {
    changed_buffer("unsaved work", "signalled.txt");
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);  // the writer stays open: the read waits
    editor.terminal.input_fd = keyboard[0];
    for (int sig : {SIGTERM, SIGHUP}) {
        fs::remove(directory_ / "signalled.txt.save");
        auto wait_and_signal = [sig] {
            install_hangup_handlers();
            pthread_t reader = pthread_self();
            std::thread([reader, sig] {
                usleep(100000);
                pthread_kill(reader, sig);
            }).detach();
            read_byte();
        };
        EXPECT_EXIT(wait_and_signal(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "") << sig;
        EXPECT_EQ(contents(directory_ / "signalled.txt.save"), "unsaved work\n") << sig;
    }
    ::close(keyboard[0]);
    ::close(keyboard[1]);
}

}  // namespace
