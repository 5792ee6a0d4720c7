/*
 * Checks the first_file() and next_file() pair, which walks the entries whose names begin with the
 * last part of a path. The fixture builds a small tree under /tmp, and listing() runs the pair to
 * its null end and sorts what it got, so that no test depends on the order of the directory.
 * Directories come back with a trailing slash, and the directory part of the pattern stays in
 * front of each name. The open listing is state kept between calls, so TearDown closes it before
 * the tree is removed.
 */
#include "terminal/directory.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor_fixture.hpp"

namespace {

// A temporary directory holding src/main.c, src/man/, a FIFO and a dangling link.
class DirectoryTest : public EditorTest {
protected:
    std::string root;
    // Filled by the last step of SetUp; TearDown goes back here before deleting the tree, because
    // a test may have moved into it.
    char saved_cwd[4096] = "";

    void SetUp() override {
        EditorTest::SetUp();
        // A writable array, since mkdtemp puts the unique name over the X characters in place.
        char pattern[] = "/tmp/tarnel_dir_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        ASSERT_EQ(mkdir((root + "/src").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/src/man").c_str(), 0700), 0);
        std::ofstream(root + "/src/main.c") << "int main;\n";
        // The pipe matches the prefix "ma" and the link matches "m", so their absence from the
        // expected listings shows that entries are chosen by type as well as by name.
        ASSERT_EQ(mkfifo((root + "/src/mapipe").c_str(), 0600), 0);
        ASSERT_EQ(symlink("nowhere", (root + "/src/mlink").c_str()), 0);
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
    }
    void TearDown() override {
        close_directory();
        if (chdir(saved_cwd) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd;
        std::string command = "rm -rf '" + root + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << root;
        EditorTest::TearDown();
    }

    static std::vector<std::string> listing(const std::string& pattern) {
        std::vector<std::string> paths;
        for (const char* p = first_file(pattern.c_str()); p; p = next_file()) paths.push_back(p);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
};

TEST_F(DirectoryTest, ListsRegularFilesAndDirectoriesWithTheDirectoryPart) {
    std::string dir = root + "/src/";
    // The two dot entries are listed although they do not begin with "ma". "../" sorts before "./"
    // because '.' is 0x2E and '/' is 0x2F.
    EXPECT_EQ(listing(dir + "ma"), (std::vector<std::string>{dir + "../", dir + "./", dir + "main.c", dir + "man/"}));
}

TEST_F(DirectoryTest, PatternWithoutSlashListsTheCurrentDirectoryByBareNames) {
    ASSERT_EQ(chdir((root + "/src").c_str()), 0);
    EXPECT_EQ(listing("m"), (std::vector<std::string>{"../", "./", "main.c", "man/"}));
}

TEST_F(DirectoryTest, UnopenableDirectoryYieldsNothing) {
    EXPECT_TRUE(listing(root + "/nothing/here").empty());
    EXPECT_TRUE(listing(root + "/src/main.c/").empty());  // a file, not a directory
    // After a failed opening the walk is simply over: there is no earlier listing to go on with.
    EXPECT_EQ(next_file(), nullptr);
}

TEST_F(DirectoryTest, NewListingClosesOneLeftOpen) {
    // With a low descriptor limit, streams left open would soon make opening fail.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    int opened = 0;
    for (int i = 0; i < 200; ++i) opened += first_file((root + "/src/").c_str()) != nullptr;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(opened, 200);
    // The last of the 200 listings is still open here, and a new one must start afresh in its own
    // directory.
    std::vector<std::string> top = listing(root + "/");
    EXPECT_EQ(top, (std::vector<std::string>{root + "/../", root + "/./", root + "/src/"}));
}

TEST_F(DirectoryTest, DirectoryPartTooLongForThePathYieldsNothing) {
    std::string deep = "/" + std::string(300, 'd') + "/";
    EXPECT_EQ(first_file(deep.c_str()), nullptr);
}

}  // namespace
