/*
 * Checks that losing the terminal saves changed buffers and ends the editor with a status that
 * tells whether anything was lost. The ending is reached through end of input, through a signal
 * during a read, and through hang_up() called directly. EXPECT_EXIT runs each statement in a child
 * process, so the buffers of the test process stay changed and can be used again. The files are
 * what crosses over: the parent reads what the child left on disk.
 */
#include "terminal/hangup.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "emergency_fixture.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/tty.hpp"
#include "text/buffer.hpp"
#include "text/line.hpp"

namespace fs = std::filesystem;

namespace {

using HangupTest = EmergencyFileTest;

TEST_F(HangupTest, EndOfInputSavesAndEndsWithTheHangupStatus) {
    changed_buffer("unsaved work", "work.txt");
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    ::close(keyboard[1]);  // the terminal has gone away
    // With its only writer closed, the empty pipe reports end of input at once instead of
    // blocking.
    editor.terminal.input_fd = keyboard[0];
    EXPECT_EXIT(read_byte(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "");
    EXPECT_EQ(contents(directory_ / "work.txt.save"), "unsaved work\n");
    // Removed so that the second check cannot pass on the file the first one left.
    fs::remove(directory_ / "work.txt.save");
    EXPECT_EXIT(read_byte_timed(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "");
    EXPECT_EQ(contents(directory_ / "work.txt.save"), "unsaved work\n");
    ::close(keyboard[0]);
}

TEST_F(HangupTest, TheShellCommandsPrivateFolderGoesWithTheEditor) {
    // The path is asked for in the test process, so the child inherits a folder that already
    // exists and its removal can be seen from here.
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
        // Runs wholly in the child, so the handlers are never installed in the test process.
        auto wait_and_signal = [sig] {
            install_hangup_handlers();
            // The signal is aimed at the thread that reads. One sent to the whole process could be
            // delivered to the helper thread and leave the read waiting.
            pthread_t reader = pthread_self();
            std::thread([reader, sig] {
                // Gives the main thread 100 ms to get into the read before the signal comes.
                usleep(100000);
                pthread_kill(reader, sig);
            }).detach();
            read_byte();
        };
        EXPECT_EXIT(wait_and_signal(), testing::ExitedWithCode(HANGUP_EXIT_STATUS), "") << sig;
        // The buffer holds no line break, yet the saved file ends its last line with one.
        EXPECT_EQ(contents(directory_ / "signalled.txt.save"), "unsaved work\n") << sig;
    }
    ::close(keyboard[0]);
    ::close(keyboard[1]);
}

TEST_F(HangupTest, EachEmergencyFileIsReportedOnStandardErrorAndALossChangesTheStatus) {
    changed_buffer("unsaved work", "reported.txt");
    EXPECT_EXIT(hang_up(), testing::ExitedWithCode(HANGUP_EXIT_STATUS),
                "^tarnel: saved changed buffer 'main' to /.*/reported.txt.save\n$");
    // Nowhere to write: the file's folder, $HOME and the temporary folder are missing.
    changed_buffer("unsaved work", "gone/reported.txt");
    // The environment is changed inside the child only, so HOME and TMPDIR of the test process
    // keep their values.
    auto lose = [this] {
        setenv("HOME", (directory_ / "gone").c_str(), 1);
        setenv("TMPDIR", (directory_ / "gone").c_str(), 1);
        hang_up();
    };
    EXPECT_EXIT(lose(), testing::ExitedWithCode(HANGUP_LOSS_EXIT_STATUS),
                "^tarnel: could not save changed buffer 'main' anywhere\n$");
}

}  // namespace
