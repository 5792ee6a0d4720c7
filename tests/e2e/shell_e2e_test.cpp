// Shell commands on a real terminal: a pipe into the VIEW buffer "command", a
// second pipe replacing it, a filter sorting the buffer and undone, a failing
// filter, the pause after a shell command, restricted mode, and a filter run
// in a current folder no one may write to.
#include <filesystem>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::mode_line;
using scenario::read_file;

class ShellE2E : public scenario::Scenario {
protected:
    // The files in the session's folder.
    std::vector<std::string> folder_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(s->directory()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Types a prompted command and its reply, waiting for the prompt in between.
    bool run(const std::string& keys, const std::string& prompt, const std::string& reply,
             const std::function<bool()>& done) {
        if (!type_until(keys, [&] { return message_is(prompt); })) return false;
        return type_until(reply + "\r", done);
    }
};

TEST_F(ShellE2E, PipeShowsTheListingInAViewBufferAndASecondPipeReplacesIt) {
    start_with({{"notes.txt", "n\n"}}, {});
    ASSERT_TRUE(run(ctrl('x') + "@", "@", "ls", [&] { return mode_rows().size() == 2 && s->screen_contains("notes.txt"); }))
        << s->dump();
    EXPECT_EQ(s->row(mode_rows()[0]), mode_line('=', false, "VIEW", "command")) << s->dump();
    EXPECT_EQ(folder_files(), std::vector<std::string>{"notes.txt"});
    ASSERT_TRUE(type_until("x", [&] { return message_is("[Key illegal in VIEW mode]"); })) << s->dump();

    // Run again from the window that shows it, the new output takes its place.
    ASSERT_TRUE(run(ctrl('x') + "@", "@", "echo second", [&] { return s->screen_contains("second"); }))
        << s->dump();
    EXPECT_FALSE(s->screen_contains("notes.txt")) << s->dump();
    EXPECT_EQ(mode_rows().size(), 2u) << s->dump();
    EXPECT_EQ(folder_files(), std::vector<std::string>{"notes.txt"});
}

TEST_F(ShellE2E, FilterSortsTheBufferKeepsItsFileAndUndoBringsTheTextBack) {
    start_with({{"list.txt", "pear\napple\nfig\n"}}, {"list.txt"});
    ASSERT_TRUE(run(ctrl('x') + "#", "#", "sort", [&] { return rows(0, 2) == std::vector<std::string>{"apple", "fig", "pear"}; }))
        << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "list.txt", "list.txt")) << s->dump();
    EXPECT_EQ(read_file(path("list.txt")), "pear\napple\nfig\n");
    EXPECT_EQ(folder_files(), std::vector<std::string>{"list.txt"});

    ASSERT_TRUE(type_until(ctrl('_'), [&] { return rows(0, 2) == std::vector<std::string>{"pear", "apple", "fig"}; }))
        << s->dump();

    // A command that fails leaves the text, and says so once the screen is back.
    ASSERT_TRUE(run(ctrl('x') + "#", "#", "sort; exit 3", [&] { return message_is("[Execution failed]"); }))
        << s->dump();
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"pear", "apple", "fig"})) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "list.txt", "list.txt")) << s->dump();
}

TEST_F(ShellE2E, ShellCommandShowsEndAndWaitsForAKeyThatIsThenDropped) {
    start();
    ASSERT_TRUE(run(ctrl('x') + "!", "!", "echo hello-from-shell", [&] { return message_is("[End]"); }))
        << s->dump();
    // The command's output stays until a key is pressed.
    s->wait_quiet(300);
    EXPECT_TRUE(row_is(22, "hello-from-shell")) << s->dump();
    EXPECT_TRUE(message_is("[End]")) << s->dump();
    ASSERT_TRUE(type_until("x", [&] { return mode_rows() == std::vector<int>{22}; })) << s->dump();
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    EXPECT_FALSE(s->screen_contains("hello-from-shell")) << s->dump();
}

TEST_F(ShellE2E, RestrictedModeRefusesEveryShellKey) {
    start({"-r"});
    for (const char* keys : {"!", "@", "#", "$", "c"}) {
        type(ctrl('g'));
        ASSERT_TRUE(type_until(ctrl('x') + keys, [&] { return message_is("[That command is RESTRICTED]"); }))
            << keys << "\n" << s->dump();
    }
}

// /proc takes no new files, not even from root, so this holds where the tests
// run as root too: the filter's files must live elsewhere.
TEST_F(ShellE2E, FilterWorksInACurrentFolderNoOneCanWriteTo) {
    char scratch[] = "/tmp/tarnel_filter_XXXXXX";
    ASSERT_TRUE(mkdtemp(scratch));
    std::string file = std::string(scratch) + "/list.txt";
    scenario::write_file(file, "b\na\n");
    pty::Options o;
    o.cwd = "/proc";
    start({file}, o);
    ASSERT_TRUE(row_is(0, "b")) << s->dump();
    EXPECT_TRUE(run(ctrl('x') + "#", "#", "sort", [&] { return rows(0, 1) == std::vector<std::string>{"a", "b"}; }))
        << s->dump();
    std::filesystem::remove_all(scratch);
}

TEST_F(ShellE2E, ThePrivateFolderIsRemovedWhenTheEditorLeaves) {
    char scratch[] = "/tmp/tarnel_tmpdir_XXXXXX";
    ASSERT_TRUE(mkdtemp(scratch));
    pty::Options o;
    o.env["TMPDIR"] = scratch;
    start({}, o);
    ASSERT_TRUE(run(ctrl('x') + "@", "@", "echo made", [&] { return s->screen_contains("made"); })) << s->dump();
    std::vector<std::filesystem::path> made(std::filesystem::directory_iterator(scratch), {});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(std::filesystem::status(made[0]).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(made[0]));
    type(ctrl('x') + ctrl('c'));
    ASSERT_TRUE(s->wait_exit()) << s->dump();
    EXPECT_TRUE(std::filesystem::is_empty(scratch));
    std::filesystem::remove_all(scratch);
}

}  // namespace
