// The command-file search in its order, and the running of startup files.
#include "command/command_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../files/temp_dir.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "macro/variables.hpp"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the test's length.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not stay
        // valid after the change.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again, not left behind as an empty string.
    ~ScopedVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Folders home/, work/ (the current folder), p1/ and p2/ (PATH) in a scratch folder.
class CommandFiles : public EditorTest {
protected:
    TempDir dir;
    std::string saved_cwd = fs::current_path();
    // A second emplace within a test first destroys the old object, which puts the earlier value
    // back, and only then saves and sets, so the value restored at the end is still the one from
    // before the test. Declared after dir, both are destroyed before it.
    std::optional<ScopedVariable> home, path;

    void SetUp() override {
        EditorTest::SetUp();
        for (const char* folder : {"home", "work", "p1", "p2"}) fs::create_directory(dir / folder);
        home.emplace("HOME", dir / "home");
        path.emplace("PATH", (dir / "p1") + ":" + (dir / "p2"));
        fs::current_path(dir / "work");
    }
    void TearDown() override {
        // The process has to leave work/ here, before dir is destroyed together with the fixture.
        fs::current_path(saved_cwd);
        EditorTest::TearDown();
    }

    // The place found for name, or "none".
    static std::string found(const char* name, int use_home) {
        // The buffer starts uninitialised, so it is read only when the search reports success.
        char path[256];
        return find_command_file(name, use_home, path) ? path : "none";
    }
};

TEST_F(CommandFiles, TheSearchTakesTheFirstPlaceInItsOrder) {
    struct Case {
        std::vector<std::string> files;  // relative to the scratch folder
        int use_home;
        std::string expected;            // relative to it too, or as returned
    } cases[] = {
        {{"home/x", "work/x", "p1/x"}, 1, "home/x"},
        {{"home/x", "work/x", "p1/x"}, 0, "x"},  // the name itself: the current folder
        {{"p1/x", "p2/x"}, 1, "p1/x"},
        {{"p2/x"}, 1, "p2/x"},
        {{}, 1, "none"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case wrote; fs::remove does not fail on a file that is absent.
        for (const char* f : {"home/x", "work/x", "p1/x", "p2/x"}) fs::remove(dir / f);
        for (const std::string& f : c.files) write_file(dir / f, "");
        std::string expected = c.expected == "x" || c.expected == "none" ? c.expected : dir / c.expected;
        EXPECT_EQ(found("x", c.use_home), expected) << c.expected;
    }
}

TEST_F(CommandFiles, APathElementEndingInASlashGetsNoSecondOne) {
    path.emplace("PATH", (dir / "p2") + "/");
    write_file(dir / "p2/x", "");
    EXPECT_EQ(found("x", 1), (dir / "p2") + "/x");
}

TEST_F(CommandFiles, ANameWithASeparatorIsTriedOnlyAsItStands) {
    // home/sub is a decoy: a search that dropped the part before the slash or the colon would find
    // it for the last two names.
    write_file(dir / "home/sub", "");
    write_file(dir / "work/x", "");
    EXPECT_EQ(found("./x", 1), "./x");
    EXPECT_EQ(found("nowhere/sub", 1), "none");
    EXPECT_EQ(found("a:sub", 1), "none");
}

TEST_F(CommandFiles, ACandidateTooLongForThePathBufferIsSkippedNotCut) {
    // HOME + "/x" cut to the buffer's 255 characters would name this file.
    std::string cut = dir.path + "/" + std::string(254 - dir.path.size(), 't');
    ASSERT_EQ(cut.size(), 255u);
    write_file(cut, "");
    // The home candidate is now 255 + 4 + 2 = 261 characters, and its first 255 name an existing
    // file.
    home.emplace("HOME", cut + "/sub");
    EXPECT_EQ(found("x", 1), "none");
    // Skipping the long candidate does not end the search: the PATH folders are still tried.
    write_file(dir / "p2/x", "");
    EXPECT_EQ(found("x", 1), dir / "p2/x");
}

TEST_F(CommandFiles, AStartupNameWithoutADotGetsCmd) {
    write_file(dir / "work/proj.cmd", "set %ran proj.cmd\n");
    write_file(dir / "work/proj.rc", "set %ran proj.rc\n");
    // Each file stores its own name in %ran, so the variable tells which one ran. This one would
    // win if the name were tried without its ending.
    write_file(dir / "work/proj", "set %ran proj\n");
    char refusal[REFUSAL_SIZE] = "";
    EXPECT_EQ(run_startup_file("proj", refusal), TRUE);
    EXPECT_EQ(read_user_variable("ran"), "proj.cmd");
    EXPECT_EQ(run_startup_file("proj.rc", refusal), TRUE);
    EXPECT_EQ(read_user_variable("ran"), "proj.rc");
    // Found nowhere: nothing runs, and that is no failure.
    EXPECT_EQ(run_startup_file("absent", refusal), TRUE);
    EXPECT_EQ(read_user_variable("ran"), "proj.rc");
    write_file(dir / "work/bad.cmd", "no-such-command\n");
    // A failing command makes the result FALSE but leaves the refusal text empty; that text is for
    // a file that was not run at all.
    EXPECT_EQ(run_startup_file("bad", refusal), FALSE);
    EXPECT_STREQ(refusal, "");
}

TEST_F(CommandFiles, TheDefaultStartupFileRunsOnlyWhenItIsTheUsersOwn) {
    write_file(dir / "work/.tarnelrc", "set %ran work\n");
    // chmod sets the exact mode whatever the umask is. Write permission for the group alone is
    // enough for the refusal.
    chmod((dir / "work/.tarnelrc").c_str(), 0664);
    char refusal[REFUSAL_SIZE] = "";
    EXPECT_EQ(run_startup_file("", refusal), TRUE);
    // "ERROR" is what a variable that was never set reads as, so no line of the file ran, although
    // the status was TRUE.
    EXPECT_EQ(read_user_variable("ran"), "ERROR");
    const std::string message = "[Not running " + (dir / "work/.tarnelrc") + ": writable by others]";
    EXPECT_EQ(lastmesg(), message);
    EXPECT_EQ(refusal, message);

    // The home folder's comes first, and the user's own runs.
    write_file(dir / "home/.tarnelrc", "set %ran home\n");
    EXPECT_EQ(run_startup_file("", refusal), TRUE);
    EXPECT_EQ(read_user_variable("ran"), "home");

    // A file named by the user runs whoever may write it.
    chmod((dir / "work/.tarnelrc").c_str(), 0666);
    // The leading ./ keeps the search to the current folder; the home folder now holds a file of
    // the same name.
    EXPECT_EQ(run_startup_file("./.tarnelrc", refusal), TRUE);
    EXPECT_EQ(read_user_variable("ran"), "work");
}

TEST_F(CommandFiles, ACommandFileRunAtStartUpStandsInForTheStartupFile) {
    init_virtual_screen();
    write_file(dir / "home/.tarnelrc", "set %rc ran\n");
    write_file(dir / "work/proj.cmd", "set %at proj\n");
    write_file(dir / "work/error.cmd", "set %err ran\n");
    write_file(dir / "work/bad.cmd", "no-such-command\n");
    struct Case {
        std::vector<std::string> args;
        const char* rc;
        const char* at;
        const char* err;
    } cases[] = {
        {{}, "ran", "-", "-"},
        {{"@proj"}, "-", "proj", "-"},
        {{"@absent"}, "-", "-", "-"},  // found nowhere counts as run
        {{"@bad"}, "ran", "-", "-"},   // a failing one does not
        {{"-e"}, "-", "-", "ran"},
        {{"-E", "@proj"}, "-", "proj", "ran"},
    };
    for (const Case& c : cases) {
        // The variables outlive a case, so each starts again at "-", which then means that its
        // file did not run.
        for (const char* name : {"%rc", "%at", "%err"}) assign_variable(resolve_variable(name, RESOLVE_CREATE_GLOBAL), "-");
        std::vector<std::string> args{"tarnel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The pointers lead into the strings of args, so they are taken only once args is
        // complete: a later insertion could move the strings.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        process_arguments(static_cast<int>(argv.size()), argv.data());
        std::string label = c.args.empty() ? "no arguments" : c.args[0];
        EXPECT_EQ(read_user_variable("rc"), c.rc) << label;
        EXPECT_EQ(read_user_variable("at"), c.at) << label;
        EXPECT_EQ(read_user_variable("err"), c.err) << label;
    }
}

}  // namespace
