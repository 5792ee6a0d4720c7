// Start-up files as a user meets them: the startup file in the home folder, a
// command file named with @ or -e in its place, and a startup file that someone
// else left in the folder the editor starts in.
#include <pwd.h>
#include <unistd.h>

#include "../files/temp_dir.hpp"
#include "scenario_support.hpp"

namespace {

// Each test writes its command files into the temporary home folder, the session's folder or both,
// starts the editor once, and judges by the screen which file ran. The files mostly insert a text
// of their own, so row 0 names the one that was run.
class StartupFilesE2E : public scenario::Scenario {
protected:
    TempDir home;  // apart from the session's folder, where the editor starts

    // Starts the editor in its session folder, after prepare has laid out files there.
    void start_in_session(const std::vector<std::string>& args, const std::function<void()>& prepare) {
        pty::Options o;
        o.args = args;
        // Points the editor at the test's own home, so a startup file of whoever runs the tests
        // plays no part.
        o.env["HOME"] = home.path;
        // The session is made before prepare runs, because the callbacks ask path() for names in
        // its folder. The start comes last, since the editor reads these files as it comes up.
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
        prepare();
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }
};

TEST_F(StartupFilesE2E, TheHomeFoldersStartupFileSetsAVariableAndABindingTheUserThenUses) {
    scenario::write_file(home.path + "/.tarnelrc",
                         "; greets on ^XT\n"
                         "set %greeting \"hello from the startup file\"\n"
                         "store-procedure greet\n"
                         "    insert-string %greeting\n"
                         "!endm\n"
                         "macro-to-key greet ^XT\n");
    start_in_session({}, [] {});
    // Storing and binding the procedure must not run it. With the row still empty here, the
    // greeting below can only come from the key.
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    ASSERT_TRUE(type_until(scenario::ctrl('x') + "t", [&] { return row_is(0, "hello from the startup file"); }))
        << s->dump();
}

TEST_F(StartupFilesE2E, AtProjRunsProjCmdFromTheCurrentFolderInsteadOfTheStartupFile) {
    // This file would leave its own text if it ran, which tells "instead of" from "as well as".
    scenario::write_file(home.path + "/.tarnelrc", "insert-string \"from the startup file\"\n");
    // The argument has no extension while the file on disk is proj.cmd, so the editor has to add
    // .cmd itself.
    start_in_session({"@proj"}, [&] { scenario::write_file(path("proj.cmd"), "insert-string \"from proj.cmd\"\n"); });
    EXPECT_TRUE(row_is(0, "from proj.cmd")) << s->dump();
    EXPECT_FALSE(s->screen_contains("from the startup file")) << s->dump();
}

TEST_F(StartupFilesE2E, DashERunsErrorCmdInsteadOfTheStartupFile) {
    scenario::write_file(home.path + "/.tarnelrc", "insert-string \"from the startup file\"\n");
    start_in_session({"-e"}, [&] { scenario::write_file(path("error.cmd"), "insert-string \"from error.cmd\"\n"); });
    EXPECT_TRUE(row_is(0, "from error.cmd")) << s->dump();
    EXPECT_FALSE(s->screen_contains("from the startup file")) << s->dump();
}

TEST_F(StartupFilesE2E, AStartupFileOwnedByAnotherUserIsNotRunAndTheMessageSaysWhy) {
    passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    start_in_session({}, [&] {
        // Nothing is written to the home folder in this test, so the only startup file laid out is
        // this one.
        scenario::write_file(path(".tarnelrc"), "insert-string \"planted\"\n");
        // Giving a file to another user normally takes root's rights on Linux.
        ASSERT_EQ(chown(path(".tarnelrc").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    });
    EXPECT_TRUE(message_is("[Not running " + path(".tarnelrc") + ": not owned by you]")) << s->dump();
    EXPECT_FALSE(s->screen_contains("planted")) << s->dump();
}

TEST_F(StartupFilesE2E, AVariableSetWithDashIIsThereWhenTheStartupFileRuns) {
    scenario::write_file(home.path + "/.tarnelrc", "insert-string %greeting\n");
    // The variable's name is joined to -i and its value is the next argument.
    start_in_session({"-i%greeting", "hello from -i"}, [] {});
    EXPECT_TRUE(row_is(0, "hello from -i")) << s->dump();
}

TEST_F(StartupFilesE2E, AKeySequenceAddedByTheStartupFileIsReadAsItsKey) {
    // F13 on this terminal, which the description does not name.
    scenario::write_file(home.path + "/.tarnelrc",
                         "set $palette \"KEYMAP FNX ~e[25~~\"\n"  // ~~ is a tilde
                         "bind-to-key end-of-line FNX\n");
    start_in_session({"text.txt"}, [&] { scenario::write_file(path("text.txt"), "abc\n"); });
    ASSERT_TRUE(cursor_at(0, 0)) << s->dump();
    // ~e stands for ESC and ~~ for one tilde, so the palette string comes to exactly these five
    // bytes. End of line on "abc" is column 3.
    ASSERT_TRUE(type_until("\x1b[25~", [&] { return cursor_at(0, 3); })) << s->dump();
    EXPECT_TRUE(row_is(0, "abc")) << s->dump();
}

TEST_F(StartupFilesE2E, ACommandFileWithDebugOnShowsEachLineAndWaitsForAKey) {
    start_in_session({"@trace"}, [&] {
        scenario::write_file(path("trace.cmd"), "set $debug TRUE\ninsert-string \"traced\"\nset $debug FALSE\n");
    });
    // The first line is not shown itself, as debugging was still off when it was read; only its
    // assignment is.
    EXPECT_TRUE(message_is("((($debug <- TRUE)))")) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return message_is("<<<trace.cmd:insert-string \"traced\">>>"); }))
        << s->dump();
    // A line is shown before it runs, so the insertion waits for the next key.
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return message_is("<<<trace.cmd:set $debug FALSE>>>"); })) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return row_is(0, "traced"); })) << s->dump();
}

}  // namespace
