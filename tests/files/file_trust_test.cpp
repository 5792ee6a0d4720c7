// Which files found by the default search may run: the user's or root's, and
// written by no one else.
#include "files/file_trust.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "temp_dir.hpp"

namespace {

TEST(FileTrust, OwnerAndWriteBitsDecide) {
    TempDir dir;
    std::string rc = dir / ".tarnelrc";
    write_file(rc, "set $fillcol 60\n");
    struct Case {
        mode_t mode;
        const char* reason;
    } cases[] = {{0644, nullptr}, {0600, nullptr}, {0664, "writable by others"}, {0646, "writable by others"}};
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(rc.c_str(), c.mode), 0);
        const char* reason = distrust_reason(rc.c_str());
        EXPECT_STREQ(reason ? reason : "", c.reason ? c.reason : "") << std::oct << c.mode;
    }
}

TEST(FileTrust, AnotherUsersFileIsRefusedAndAMissingOneToo) {
    TempDir dir;
    std::string rc = dir / ".tarnelrc";
    write_file(rc, "set $fillcol 60\n");
    passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // The tests run as root, the owner that is always trusted: a file given away
    // to nobody belongs to neither the user nor root.
    ASSERT_EQ(chown(rc.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_STREQ(distrust_reason(rc.c_str()), "not owned by you");
    EXPECT_STREQ(distrust_reason((dir / "missing").c_str()), "cannot be examined");
}

TEST(FileTrust, ALinkIsJudgedByTheFileItLeadsTo) {
    TempDir dir;
    std::string target = dir / "theirs";
    write_file(target, "shell-command \"rm -rf ~\"\n");
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(symlink(target.c_str(), (dir / ".tarnelrc").c_str()), 0);
    EXPECT_STREQ(distrust_reason((dir / ".tarnelrc").c_str()), "writable by others");
}

}  // namespace
