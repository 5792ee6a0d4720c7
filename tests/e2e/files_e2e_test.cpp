// Files and buffers on a real terminal: opening a file from the command line,
// finding another with name completion, saving, writing elsewhere, a read-only
// file in VIEW mode, the buffer list, deleting a displayed buffer and saving
// everything on the way out.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;
using scenario::read_file;
using scenario::write_file;

class FilesE2E : public scenario::Scenario {};

TEST_F(FilesE2E, FindEditSaveAndWriteElsewhere) {
    start_with({{"notes.txt", "first note\nsecond note\nthird note\n"}, {"other.txt", "alpha\nbeta\n"}},
               {"notes.txt"});
    // The named file is shown and "main" is gone.
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"first note", "second note", "third note", ""})) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "notes.txt", "notes.txt")) << s->dump();
    EXPECT_TRUE(message_is("[Read 3 lines]")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // ^X^F offers the current file as the default; Tab completes the unique name
    // and opens it at once.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f'), [&] { return message_is("Find file[notes.txt]:"); }))
        << s->dump();
    ASSERT_TRUE(type_until("ot\t", [&] { return row_is(0, "alpha"); })) << s->dump();
    EXPECT_TRUE(row_is(1, "beta"));
    EXPECT_TRUE(row_is(2, ""));
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "other.txt", "other.txt")) << s->dump();
    EXPECT_TRUE(message_is("[Read 2 lines]")) << s->dump();

    // Edit and save: the file on disk follows, no temporary file stays behind.
    ASSERT_TRUE(type_until("new ", [&] { return row_is(0, "new alpha"); })) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "other.txt", "other.txt")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 2 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("other.txt")), "new alpha\nbeta\n");
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "other.txt", "other.txt")) << s->dump();
    EXPECT_EQ(directory_entries(), (std::set<std::string>{"notes.txt", "other.txt"}));

    // ^X^W writes the buffer to a new file, which becomes the buffer's file.
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "new !alpha"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('w'), [&] { return message().rfind("Write file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("copy.txt\r", [&] { return message_is("[Wrote 2 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("copy.txt")), "new !alpha\nbeta\n");
    EXPECT_EQ(read_file(path("other.txt")), "new alpha\nbeta\n");
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "other.txt", "copy.txt")) << s->dump();

    // A blank completes too; a file already in a buffer is not read again.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('f'), [&] { return message().rfind("Find file", 0) == 0; }))
        << s->dump();
    ASSERT_TRUE(type_until("no ", [&] { return row_is(0, "first note"); })) << s->dump();
    EXPECT_TRUE(message_is("[Old buffer]")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "notes.txt", "notes.txt")) << s->dump();
}

// The buffer list as drawn: flags, modes, the size in 7 columns, the name from
// column 25 and the file from column 41.
std::string listing_line(const char* flags, const char* modes, int size, const std::string& name,
                         const std::string& file) {
    char head[64];
    std::snprintf(head, sizeof head, "%-4s %-11s %7d ", flags, modes, size);
    std::string line = head + name + " ";
    if (line.size() < 41) line.resize(41, ' ');
    return line + file;
}

TEST_F(FilesE2E, BufferListAndDeletingADisplayedBuffer) {
    start_with({{"notes.txt", "first note\nsecond note\n"}, {"other.txt", "alpha\n"}}, {"notes.txt", "other.txt"});
    ASSERT_TRUE(type_until("x", [&] { return row_is(0, "xfirst note"); })) << s->dump();

    // other.txt is not read until it is first shown: no "@", no size.
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('b'), [&] { return s->screen_contains("Global Modes"); }))
        << s->dump();
    const std::vector<std::string> listing{
        "ACTN   Modes        Size Buffer          File",
        "---- ----------- ------- --------------- ----",
        "     ...........         Global Modes",
        pty::trim_right(listing_line("@*", "...........", 24, "notes.txt", "notes.txt")),
        pty::trim_right(listing_line("", "...........", 0, "other.txt", "other.txt")),
        std::string(42, '-'),
    };
    EXPECT_EQ(rows(0, 5), listing) << s->dump();

    // A blank ends the listing and the window comes back.
    ASSERT_TRUE(type_until(" ", [&] { return row_is(0, "xfirst note"); })) << s->dump();
    EXPECT_TRUE(row_is(1, "second note")) << s->dump();
    EXPECT_FALSE(s->screen_contains("Global Modes")) << s->dump();

    // The buffer in the window cannot be deleted.
    ASSERT_TRUE(type_until(ctrl('x') + "k", [&] { return message_is("Kill buffer[other.txt]:"); })) << s->dump();
    ASSERT_TRUE(type_until("notes.txt\r", [&] { return message_is("Buffer is being displayed"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "xfirst note")) << s->dump();

    // The default, a buffer no window shows, goes; the list no longer has it.
    ASSERT_TRUE(type_until(ctrl('x') + "k", [&] { return message_is("Kill buffer[other.txt]:"); })) << s->dump();
    type("\r");
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('b'), [&] { return s->screen_contains("Global Modes"); }))
        << s->dump();
    EXPECT_EQ(text(3), listing[3]) << s->dump();
    EXPECT_EQ(text(4), std::string(42, '-')) << s->dump();
}

TEST_F(FilesE2E, QuickExitSavesEveryChangedBufferAndLeaves) {
    start_with({{"a.txt", "one\n"}, {"b.txt", "two\n"}, {"c.txt", "three\n"}}, {"a.txt", "b.txt", "c.txt"});
    ASSERT_TRUE(type_until("A", [&] { return row_is(0, "Aone"); })) << s->dump();
    // Over to b.txt (^XX, the next buffer), changed too; c.txt stays unchanged.
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return row_is(0, "two"); })) << s->dump();
    ASSERT_TRUE(type_until("B", [&] { return row_is(0, "Btwo"); })) << s->dump();
    auto c_before = std::filesystem::last_write_time(path("c.txt"));

    s->send(meta("z"));
    auto e = s->wait_exit();
    ASSERT_TRUE(e) << s->dump();
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 0);
    EXPECT_EQ(read_file(path("a.txt")), "Aone\n");
    EXPECT_EQ(read_file(path("b.txt")), "Btwo\n");
    EXPECT_EQ(read_file(path("c.txt")), "three\n");
    EXPECT_EQ(std::filesystem::last_write_time(path("c.txt")), c_before);
}

// A file large enough to be read ahead on a second thread arrives whole:
// every line, the last one at the end of the buffer, and saved back unchanged.
TEST_F(FilesE2E, ALargeFileIsReadWholeAndSavedBackAsItWas) {
    std::string text;
    const int lines = 40'000;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " of a file read ahead in blocks\n";
    ASSERT_GT(text.size(), 1u << 20);
    start_with({{"big.txt", text}}, {"big.txt"});
    EXPECT_TRUE(message_is("[Read 40000 lines]")) << s->dump();
    EXPECT_TRUE(row_is(0, "line 0 of a file read ahead in blocks")) << s->dump();
    auto shows_last_line = [&] {
        for (int r = 0; r + 2 < s->rows(); ++r)
            if (row_is(r, "line 39999 of a file read ahead in blocks")) return row_is(r + 1, "");
        return false;
    };
    ASSERT_TRUE(type_until(meta(">"), shows_last_line)) << s->dump();
    ASSERT_TRUE(type_until(meta("<") + "X", [&] { return row_is(0, "Xline 0 of a file read ahead in blocks"); }))
        << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 40000 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("big.txt")), "X" + text);
}

// A read-only file opens in VIEW mode and refuses typing. Root may write any
// file, so the editor runs as an unprivileged user then, in a directory that
// user can read.
TEST_F(FilesE2E, ReadOnlyFileOpensInViewModeAndRefusesTyping) {
    const char* setpriv = "/usr/bin/setpriv";
    bool as_root = geteuid() == 0;
    struct passwd* nobody = getpwnam("nobody");
    if (as_root && (!nobody || access(setpriv, X_OK) != 0))
        GTEST_SKIP() << "running as root without a user \"nobody\" and setpriv to drop to it";

    char pattern[] = "/tmp/tarnel-view-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    chmod(dir.c_str(), 0755);
    std::string file = dir + "/fixed.txt";
    write_file(file, "do not touch\n");
    chmod(file.c_str(), 0444);

    pty::Options o;
    o.cwd = dir;
    o.env["HOME"] = dir;
    if (as_root) {
        // A copy of the program in the shared directory: the build tree may lie
        // where that user cannot reach it (a checkout under /root).
        std::string program = dir + "/tarnel";
        std::filesystem::copy_file(pty::tarnel_binary(), program);
        chmod(program.c_str(), 0755);
        o.args = {"--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
                  "--clear-groups", program, "fixed.txt"};
        s = std::make_unique<pty::Session>(setpriv, o);
    } else {
        o.args = {"fixed.txt"};
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
    }
    bool started = s->start() && s->wait_for_text("Tarnel 4.00");
    s->wait_quiet();
    EXPECT_TRUE(started) << s->dump();
    if (started) {
        EXPECT_TRUE(row_is(0, "do not touch")) << s->dump();
        EXPECT_EQ(s->row(22), mode_line('=', false, "VIEW", "fixed.txt", "fixed.txt")) << s->dump();
        ASSERT_TRUE(type_until("x", [&] { return message_is("[Key illegal in VIEW mode]"); })) << s->dump();
        EXPECT_TRUE(row_is(0, "do not touch")) << s->dump();
        // A deletion is refused the same way.
        type(ctrl('g'));
        ASSERT_TRUE(type_until(ctrl('d'), [&] { return message_is("[Key illegal in VIEW mode]"); })) << s->dump();
        EXPECT_TRUE(row_is(0, "do not touch")) << s->dump();
        EXPECT_EQ(s->row(22), mode_line('=', false, "VIEW", "fixed.txt", "fixed.txt")) << s->dump();
    }
    s->kill_child();
    EXPECT_EQ(read_file(file), "do not touch\n");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
