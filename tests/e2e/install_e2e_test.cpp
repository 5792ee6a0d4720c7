// Installing into an empty folder puts the program, its help file and its
// manual page where the program looks for them, under any prefix.
#include <unistd.h>

#include <cstdlib>

#include "../files/temp_dir.hpp"
#include "scenario_support.hpp"

namespace {

class InstallE2E : public scenario::Scenario {
protected:
    TempDir scratch;
    const std::string prefix = scratch.path;
};

TEST_F(InstallE2E, TheInstalledProgramFindsItsHelpFile) {
    std::string command = std::string("'") + CMAKE_COMMAND_PATH + "' --install '" + TARNEL_BUILD_DIR +
                          "' --prefix '" + prefix + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string program = prefix + "/bin/tarnel";
    EXPECT_EQ(access(program.c_str(), X_OK), 0);
    EXPECT_EQ(scenario::read_file(prefix + "/share/tarnel/tarnel.hlp"),
              scenario::read_file(TARNEL_SOURCE_DIR "/doc/tarnel.hlp"));
    EXPECT_EQ(scenario::read_file(prefix + "/share/man/man1/tarnel.1"),
              scenario::read_file(TARNEL_SOURCE_DIR "/doc/tarnel.1"));

    // Nowhere along this PATH, nor in the session's folders, is a help file:
    // the program finds the one in share/tarnel/ beside its bin/.
    pty::Options o;
    o.env["PATH"] = "/usr/bin:/bin";
    s = std::make_unique<pty::Session>(program, o);
    ASSERT_TRUE(s->start()) << s->dump();
    ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
    s->wait_quiet();
    ASSERT_TRUE(type_until(scenario::meta("?"), [&] { return s->screen_contains("TARNEL 4.00 HELP"); }))
        << s->dump();
    EXPECT_TRUE(s->screen_contains("(VIEW) == tarnel.hlp == File: " + prefix + "/share")) << s->dump();
}

}  // namespace
