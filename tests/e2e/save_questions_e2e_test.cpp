// Saves that do what the user means: a file another program changed meanwhile,
// a folder that takes no safe copy, and a typed name that is another file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::read_file;
using scenario::write_file;

class SaveQuestionsE2E : public scenario::Scenario {
protected:
    // ^X^S asks the question: "n" leaves the file as it was, and a second
    // ^X^S answered "y" writes the buffer.
    void save_asks(const std::string& question, const std::string& file, const std::string& kept,
                   const std::string& written) {
        ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is(question + " [y/n]?"); }))
            << s->dump();
        ASSERT_TRUE(type_until("n", [&] { return message_is("[Aborted]"); })) << s->dump();
        EXPECT_EQ(read_file(path(file)), kept);
        ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is(question + " [y/n]?"); }))
            << s->dump();
        ASSERT_TRUE(type_until("y", [&] { return message_is("[Wrote 1 line]"); })) << s->dump();
        EXPECT_EQ(read_file(path(file)), written);
    }
};

using scenario::NOBODY;

TEST_F(SaveQuestionsE2E, AFileChangedOnDiskIsReportedAndSavingOverItAsks) {
    start_with({{"a.txt", "alpha\n"}, {"b.txt", "bravo\n"}}, {"a.txt", "b.txt"});
    ASSERT_TRUE(type_until("x", [&] { return row_is(0, "xalpha"); })) << s->dump();
    write_file(path("a.txt"), "changed by another program\n");

    // Shown again after another buffer, the buffer says its file changed.
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return row_is(0, "bravo"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return message_is("[File changed on disk]"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "xalpha"));

    save_asks("File changed on disk; write anyway", "a.txt", "changed by another program\n", "xalpha\n");
}

TEST_F(SaveQuestionsE2E, WriteFileOntoAnotherFileAsks) {
    start_with({{"a.txt", "alpha\n"}, {"other.txt", "keep me\n"}}, {"a.txt"});
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('w') + "other.txt\r",
                           [&] { return message_is("File exists, overwrite [y/n]?"); }))
        << s->dump();
    ASSERT_TRUE(type_until("n", [&] { return message_is("[Aborted]"); })) << s->dump();
    EXPECT_EQ(read_file(path("other.txt")), "keep me\n");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('w') + "other.txt\ry", [&] { return message_is("[Wrote 1 line]"); }))
        << s->dump();
    EXPECT_EQ(read_file(path("other.txt")), "alpha\n");
    EXPECT_NE(mode_row().find("File: other.txt"), std::string::npos) << s->dump();
}

// The editor runs as nobody on a file of its own in a folder it cannot write.
TEST_F(SaveQuestionsE2E, AFolderWithoutRoomForASafeCopyOffersToWriteInPlace) {
    pty::Options o;
    o.args = {"locked/notes.txt"};
    o.user = NOBODY;
    s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
    ASSERT_EQ(::chmod(s->directory().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(path("locked").c_str(), 0755), 0);
    write_file(path("locked/notes.txt"), "old\n");
    ASSERT_EQ(::chown(path("locked/notes.txt").c_str(), NOBODY, NOBODY), 0);
    ASSERT_TRUE(s->start()) << s->dump();
    ASSERT_TRUE(s->wait_for([&] { return message_is("[Read 1 line]"); })) << s->dump();

    ASSERT_TRUE(type_until("new ", [&] { return row_is(0, "new old"); })) << s->dump();
    save_asks("Cannot make a safe copy here; write in place", "locked/notes.txt", "old\n", "new old\n");
    // Nothing else was made in the folder, which refused it anyway.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("locked")), {}), 1);
}

}  // namespace
