// Files that are not what they seem, on a real terminal: a FIFO, a directory
// and a device refused without waiting, a name too long, a narrowed buffer and
// an append that must not pass for saved, the key kept out of the process's
// arguments, and the emergency files reported after a SIGTERM.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::mode_line;
using scenario::read_file;

class FileSafetyE2E : public scenario::Scenario {};

using scenario::NOBODY;

TEST_F(FileSafetyE2E, AnUnreadableFileIsNotANewFileAndASaveOverItAsksFirst) {
    // Root reads any file: the editor runs as nobody.
    pty::Options o;
    o.args = {"write-only.txt"};
    o.user = NOBODY;
    s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
    ASSERT_EQ(::chmod(s->directory().c_str(), 0777), 0);
    scenario::write_file(path("write-only.txt"), "not for reading\n");
    ASSERT_EQ(::chown(path("write-only.txt").c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(::chmod(path("write-only.txt").c_str(), 0200), 0);
    ASSERT_TRUE(s->start()) << s->dump();
    ASSERT_TRUE(s->wait_for([&] { return message_is("[Cannot read file: Permission denied]"); })) << s->dump();
    ASSERT_TRUE(type_until("new", [&] { return row_is(0, "new"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'),
                           [&] { return message().rfind("Truncated file..write it out", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("n", [&] { return message_is("[Aborted]"); })) << s->dump();
    EXPECT_EQ(read_file(path("write-only.txt")), "not for reading\n");
}

TEST_F(FileSafetyE2E, WritesThatFailOnAFullDiskLeaveNoDebris) {
    // A file-size limit stands in for the full disk: a write past it fails.
    pty::Options o;
    o.args = {"big.txt"};
    o.file_size_limit = 4096;
    s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
    std::string big;
    for (int i = 0; i < 200; ++i) big += "line " + std::to_string(i) + " of a file over the limit\n";
    scenario::write_file(path("big.txt"), big);
    scenario::write_file(path("log.txt"), "kept\n");
    ASSERT_TRUE(s->start()) << s->dump();
    ASSERT_TRUE(s->wait_for([&] { return message_is("[Read 200 lines]"); })) << s->dump();
    ASSERT_TRUE(type_until("x", [&] { return s->row(0).rfind("xline 0", 0) == 0; })) << s->dump();

    // The safe save's unfinished temporary file is removed; the file is as it was.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message().rfind("%Write I/O error", 0) == 0; }))
        << s->dump();
    EXPECT_EQ(message(), "%Write I/O error, big.txt unchanged: File too large") << s->dump();
    EXPECT_EQ(read_file(path("big.txt")), big);
    EXPECT_EQ(directory_entries(), (std::set<std::string>{"big.txt", "log.txt"}));

    // A new file that could not be written completely is removed.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('w'), [&] { return message().rfind("Write file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("new.txt\r", [&] { return message().rfind("%Write I/O error", 0) == 0; }))
        << s->dump();
    EXPECT_EQ(message(), "%Write I/O error, unfinished new.txt removed: File too large") << s->dump();
    EXPECT_EQ(directory_entries(), (std::set<std::string>{"big.txt", "log.txt"}));

    // An append that failed is cut back to the file's old length.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('a'), [&] { return message().rfind("Append file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("log.txt\r", [&] { return message().rfind("%Write I/O error", 0) == 0; }))
        << s->dump();
    EXPECT_EQ(message(), "%Write I/O error, log.txt cut back to its old length: File too large") << s->dump();
    EXPECT_EQ(read_file(path("log.txt")), "kept\n");
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "big.txt", "big.txt")) << s->dump();
}

TEST_F(FileSafetyE2E, AFifoADirectoryAndADeviceAreRefusedWithoutWaiting) {
    pty::Options o;
    o.args = {"pipe"};
    s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(s->start()) << s->dump();
    // No writer ever opens the FIFO: an editor that waited for one would show nothing.
    ASSERT_TRUE(s->wait_for([&] { return message_is("[Not a regular file]"); })) << s->dump();
    // '#': the buffer does not hold what is under the name, so a save would ask.
    EXPECT_EQ(mode_row(), "#" + mode_line('=', false, "", "pipe", "pipe").substr(1)) << s->dump();
    ASSERT_TRUE(type_until("typed", [&] { return row_is(0, "typed"); })) << s->dump();

    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f'), [&] { return message().rfind("Find file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until(s->directory() + "\r", [&] { return message_is("[Is a directory]"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f'), [&] { return message().rfind("Find file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("/dev/null\r", [&] { return message_is("[Not a regular file]"); })) << s->dump();
    EXPECT_EQ(mode_row(), "#" + mode_line('=', false, "", "null", "/dev/null").substr(1)) << s->dump();
}

TEST_F(FileSafetyE2E, AFileNameTooLongOnTheCommandLineIsRefused) {
    std::string name(300, 'n');
    start({name});
    EXPECT_TRUE(message_is("%File name too long (255 characters at most)")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "main")) << s->dump();
}

TEST_F(FileSafetyE2E, SavedWhileNarrowedOrAppendedElsewhereTheBufferStillAsksBeforeExit) {
    start_with({{"abc.txt", "a\nb\nc\n"}}, {"abc.txt"});
    // Narrow to line b, change it, save it (answering the question) and widen.
    type(ctrl('n') + scenario::meta(" ") + ctrl('n') + ctrl('x') + "<");
    ASSERT_TRUE(type_until("B", [&] { return row_is(0, "Bb"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message().rfind("Narrowed Buffer", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("y", [&] { return message_is("[Wrote 1 line]"); })) << s->dump();
    EXPECT_EQ(read_file(path("abc.txt")), "Bb\n");
    ASSERT_TRUE(type_until(ctrl('x') + ">" + scenario::meta("<"), [&] { return row_is(0, "a") && row_is(2, "c"); }))
        << s->dump();
    // The hidden lines are in no file yet: the buffer is still changed.
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "abc.txt", "abc.txt")) << s->dump();

    // Appending to another file leaves it changed as well.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('a'), [&] { return message().rfind("Append file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("log.txt\r", [&] { return message_is("[Wrote 3 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("log.txt")), "a\nBb\nc\n");
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "abc.txt", "abc.txt")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('c'), [&] { return message().rfind("Modified buffers exist", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("n" + ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 3 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("abc.txt")), "a\nBb\nc\n");
}

TEST_F(FileSafetyE2E, TheKeyIsNotInTheProcessArguments) {
    start({"-ksecretkey", "c.txt"});
    std::string arguments = read_file("/proc/" + std::to_string(s->pid()) + "/cmdline");
    EXPECT_NE(arguments.find("c.txt"), std::string::npos) << arguments;
    EXPECT_EQ(arguments.find("secretkey"), std::string::npos) << arguments;
}

TEST_F(FileSafetyE2E, AfterSigtermEachEmergencyFileIsNamedOnTheTerminal) {
    start();
    ASSERT_TRUE(type_until("unsaved", [&] { return row_is(0, "unsaved"); })) << s->dump();
    ::kill(s->pid(), SIGTERM);
    auto e = s->wait_exit();
    ASSERT_TRUE(e) << s->dump();
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 2);
    s->wait_quiet();
    std::string saved = path("tarnel.save");
    EXPECT_EQ(read_file(saved), "unsaved\n");
    EXPECT_TRUE(s->screen_contains("tarnel: saved changed buffer 'main' to " + saved)) << s->dump();
}

}  // namespace
