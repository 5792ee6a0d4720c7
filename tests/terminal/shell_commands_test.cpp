/*
 * Runs the shell commands with real child shells and checks what they leave in buffers, windows,
 * the message line and the file system. Each reply is queued as typed keys before the command is
 * called, because the command reads its prompt from that queue. The current folder and environment
 * variables belong to the whole process, so the fixture and the tests reset what they change.
 */
#include "terminal/shell_commands.hpp"

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../display/display_fixture.hpp"
#include "../files/temp_dir.hpp"
#include "command/loop.hpp"
#include "pty_harness.hpp"
#include "terminal/shell_folder.hpp"
#include "terminal/tty.hpp"
#include "text/buffer.hpp"
#include "text/undo_commands.hpp"
#include "windows/screen.hpp"
#include "windows/window.hpp"
#include "windows/window_commands.hpp"

namespace {

// The commands hand a real tty back and forth (a pseudo-terminal here) and run
// in a scratch current folder, which must stay empty.
class ShellTest : public DisplayTest {
protected:
    TempDir folder;
    std::filesystem::path previous = std::filesystem::current_path();
    int master = -1, slave = -1;

    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        // Has to come before tty_open, which works on this descriptor.
        editor.terminal.input_fd = slave;
        ASSERT_EQ(tty_open(), 0);
        std::filesystem::current_path(folder.path);
    }
    void TearDown() override {
        // Leaves the scratch folder while it still exists, since the TempDir member is destroyed
        // only after TearDown. tty_close then needs the slave still open to put its modes back.
        std::filesystem::current_path(previous);
        tty_close();
        ::close(master);
        ::close(slave);
        DisplayTest::TearDown();
    }
    bool current_folder_empty() const { return std::filesystem::is_empty(folder.path); }
    // The files of the private folder (it holds none between commands).
    static int private_files() {
        // The name is arbitrary, as only the parent folder matters. Asking for a path also creates
        // the folder if there is none, so the iterator has something to open.
        std::string path = shell_file_path("x");
        auto dir = std::filesystem::path(path).parent_path();
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

TEST_F(ShellTest, RestrictedModeRefusesEveryCommandBeforeItAsks) {
    editor.command.restricted_mode = 1;
    // No reply is queued, so a command that prompted before checking the mode would find no key to
    // read. The message is cleared each time so that an earlier refusal cannot pass for this one.
    for (CommandFunction command : {i_shell, shell_command, execute_program, pipe_command, filter_buffer}) {
        editor.message.lastmesg[0] = '\0';
        EXPECT_EQ(run_command(command, FALSE, 1), FALSE);
        EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    }
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(ShellTest, FilterReplacesTheTextAsOneUndoableChangeAndKeepsTheFileName) {
    set_text("pear\napple\nfig");
    std::strcpy(current_buffer->file_name, "fruit.txt");
    terminal.push_text("sort\r");
    EXPECT_EQ(filter_buffer(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "apple\nfig\npear");
    EXPECT_TRUE(current_buffer->flags & BUFFER_CHANGED);
    EXPECT_STREQ(current_buffer->file_name, "fruit.txt");
    EXPECT_EQ(dot(), std::make_pair(1, 0));
    EXPECT_EQ(private_files(), 0);
    EXPECT_TRUE(current_folder_empty());

    // A single undo has to bring back all three lines. The second half relies on it too: sorting
    // text that was already sorted would prove nothing.
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "pear\napple\nfig");

    // An enciphered buffer goes through the command as plain text and stays CRYPT.
    current_buffer->modes |= MODE_CRYPT;
    // Sorting enciphered bytes would not give these lines in this order, so the result shows that
    // the command saw plain text.
    std::strcpy(current_buffer->crypt_key, "secret");
    terminal.push_text("sort\r");
    EXPECT_EQ(filter_buffer(FALSE, 1), TRUE);
    EXPECT_EQ(buffer_text(), "apple\nfig\npear");
    EXPECT_TRUE(current_buffer->modes & MODE_CRYPT);
}

TEST_F(ShellTest, FilterOutputMayBeEmptyOrLongerAndEveryPartOfACompoundReplyIsRedirected) {
    // Each reply would break a simpler way of adding redirections. With them on the last command
    // only, cat would lose its input and its output; added on the same line after a comment, they
    // would be swallowed by it. Empty output is a valid result, and a leading newline stays as an
    // empty first line.
    struct Case {
        const char* reply;
        const char* text;
    } cases[] = {
        {"cat; echo tail", "one\ntwo\ntail"},
        {"tr a-z A-Z # a comment", "ONE\nTWO"},
        {"grep -c o", "2"},
        {"cat >/dev/null", ""},
        {"printf '\\nx'", "\nx"},
    };
    for (const Case& c : cases) {
        set_text("one\ntwo");
        terminal.push_text(std::string(c.reply) + "\r");
        EXPECT_EQ(filter_buffer(FALSE, 1), TRUE) << c.reply;
        EXPECT_EQ(buffer_text(), c.text) << c.reply;
    }
}

TEST_F(ShellTest, AFailingFilterLeavesTheTextAndSaysSoAfterTheRedraw) {
    // The second reply prints sorted text before it fails, so the exit status decides, not whether
    // there was output. The third hides the shell's own complaint about the unknown command.
    for (const char* reply : {"exit 3", "sort; exit 1", "no-such-command-here 2>/dev/null"}) {
        set_text("b\na");
        terminal.push_text(std::string(reply) + "\r");
        EXPECT_EQ(filter_buffer(FALSE, 1), FALSE) << reply;
        EXPECT_EQ(buffer_text(), "b\na") << reply;
        EXPECT_FALSE(current_buffer->flags & BUFFER_CHANGED) << reply;
        EXPECT_EQ(lastmesg(), "[Execution failed]") << reply;
        // The screen is redrawn before the message, which the next update leaves.
        update(TRUE);
        EXPECT_EQ(pty::trim_right(terminal.row(0)), "b") << reply;
        // The rows are numbered from 0 and terminal.rows leaves out the message line, so this
        // index is the message line itself.
        EXPECT_EQ(pty::trim_right(terminal.row(terminal.rows)), "[Execution failed]") << reply;
    }
    EXPECT_TRUE(current_folder_empty());
}

TEST_F(ShellTest, FilterRefusesAViewBufferAndARepliesTooLongForTheRedirections) {
    set_text("x");
    current_buffer->modes |= MODE_VIEW;
    EXPECT_EQ(run_command(filter_buffer, FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[Key illegal in VIEW mode]");
    current_buffer->modes &= ~MODE_VIEW;

    // The reply fits the 255-character field, the redirections no longer do.
    terminal.push_text("echo " + std::string(240, 'y') + "\r");
    // The reply is 5 + 240 = 245 characters, ten short of the field's limit, so it is the added
    // redirections that make it too long.
    EXPECT_EQ(filter_buffer(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "%Command too long");
    EXPECT_EQ(buffer_text(), "x");

    terminal.push_text("\r");  // an empty reply runs nothing
    EXPECT_EQ(filter_buffer(FALSE, 1), FALSE);
    // Cancelling the prompt gives ABORT, which callers can tell from the FALSE of an empty reply.
    terminal.push_keys({KEY_CTRL | 'G'});
    EXPECT_EQ(pipe_command(FALSE, 1), ABORT);
}

TEST_F(ShellTest, PipeShowsTheOutputInAViewBufferInANewWindowAndLeavesNoFile) {
    set_text("text");
    terminal.push_text("printf 'a\\nb\\n'\r");
    EXPECT_EQ(pipe_command(FALSE, 1), TRUE);
    EXPECT_EQ(window_count(), 2);
    EXPECT_STREQ(current_buffer->name, "command");
    EXPECT_TRUE(current_buffer->modes & MODE_VIEW);
    EXPECT_STREQ(current_buffer->file_name, "");
    // The newline that ends the output closes line b and does not add an empty third line.
    EXPECT_EQ(buffer_text(), "a\nb");
    EXPECT_EQ(private_files(), 0);
    EXPECT_TRUE(current_folder_empty());

    // From the window that shows it, the next output replaces it there.
    terminal.push_text("echo c\r");
    EXPECT_EQ(pipe_command(FALSE, 1), TRUE);
    EXPECT_EQ(window_count(), 2);
    EXPECT_EQ(buffer_text(), "c");

    // From another window the old buffer goes with its window and a new one is split off.
    next_window(FALSE, 1);
    // The rest of this step is only meaningful from a window that does not show the output.
    ASSERT_STREQ(current_buffer->name, "main");
    terminal.push_text("echo d\r");
    EXPECT_EQ(pipe_command(FALSE, 1), TRUE);
    // Two windows less the old output window, plus the one split off, makes two again.
    EXPECT_EQ(window_count(), 2);
    EXPECT_STREQ(current_buffer->name, "command");
    EXPECT_EQ(buffer_text(), "d");
    EXPECT_EQ(buffer_text(find_buffer("main", FALSE, 0)), "text");

    // Shown on another screen, the old buffer cannot go: nothing runs.
    ASSERT_TRUE(create_screen("OTHER", current_buffer));
    next_window(FALSE, 1);
    terminal.push_text("echo e\r");
    EXPECT_EQ(pipe_command(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "Buffer is being displayed");
    EXPECT_EQ(buffer_text(find_buffer("command", FALSE, 0)), "d");

    // A failing command leaves everything as it was.
    next_window(FALSE, 1);
    terminal.push_text("exit 1\r");
    EXPECT_EQ(pipe_command(FALSE, 1), FALSE);
    EXPECT_STREQ(current_buffer->name, "main");
}

TEST_F(ShellTest, ShellCommandPausesForOneKeyAndGivesTheCommandsStatus) {
    // The q answers the pause after the command. If it were still queued afterwards, the command
    // would not have waited.
    terminal.push_text("exit 0\rq");
    EXPECT_EQ(shell_command(FALSE, 1), TRUE);
    EXPECT_EQ(lastmesg(), "[End]");
    EXPECT_FALSE(terminal.keys_left());
    // A failing command has to pause as well, or its error output would vanish with the redraw.
    terminal.push_text("exit 4\rq");
    EXPECT_EQ(execute_program(FALSE, 1), FALSE);
    EXPECT_FALSE(terminal.keys_left());

    // These programs exit at once with status 1 and 0, so an interactive shell is not needed to
    // see the status passed on.
    setenv("SHELL", "false", 1);
    EXPECT_EQ(i_shell(FALSE, 1), FALSE);
    setenv("SHELL", "true", 1);
    EXPECT_EQ(i_shell(FALSE, 1), TRUE);
    unsetenv("SHELL");
}

TEST_F(ShellTest, ThePrivateFolderIsTheUsersAloneAndGoesAway) {
    std::string path = shell_file_path(CAPTURE_FILE);
    auto dir = std::filesystem::path(path).parent_path();
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(shell_file_path(FILTER_INPUT_FILE), dir.string() + "/fltinp");  // made once
    // Removal has to cope with a folder that is not empty.
    write_file(path, "left over");
    remove_shell_folder();
    EXPECT_FALSE(std::filesystem::exists(dir));

    // A TMPDIR the shell could read as syntax is passed over.
    setenv("TMPDIR", (folder.path + "/a b;").c_str(), 1);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // path begins with this prefix.
    EXPECT_EQ(shell_file_path(CAPTURE_FILE).rfind("/tmp/tarnel-", 0), 0u);
    setenv("TMPDIR", folder.path.c_str(), 1);
    // The folder is made once and then reused, so a new TMPDIR takes effect only after the old
    // folder is gone.
    remove_shell_folder();
    EXPECT_EQ(shell_file_path(CAPTURE_FILE).rfind(folder.path + "/tarnel-", 0), 0u);
    // Done while the scratch folder still exists, because the private folder now lies inside it.
    remove_shell_folder();
    unsetenv("TMPDIR");
}

}  // namespace
