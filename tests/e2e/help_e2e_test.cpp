// The help command as a user meets it: M-? opens the help file in a window of
// its own, found beside the program wherever the program lies, and read once.
#include <filesystem>

#include "../files/temp_dir.hpp"
#include "scenario_support.hpp"

namespace fs = std::filesystem;

namespace {

class HelpE2E : public scenario::Scenario {
protected:
    // Nowhere along this PATH is there a help file.
    static pty::Options plain_path() {
        pty::Options o;
        o.env["PATH"] = "/usr/bin:/bin";
        return o;
    }

    // Starts the program at that path (not this build's) and waits for its mode line.
    void start_program(const std::string& program, pty::Options o = plain_path()) {
        s = std::make_unique<pty::Session>(program, o);
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }

    // The rows holding a mode line (the banner), from the top.
    std::vector<int> mode_rows() const {
        std::vector<int> found;
        for (int r = 0; r < s->rows() - 1; ++r)
            if (s->row(r).find("Tarnel 4.00 (") != std::string::npos) found.push_back(r);
        return found;
    }
    bool shows_help_title(int row) const { return text(row) == "                              TARNEL 4.00 HELP"; }
};

// A scratch folder holding a copy of this build's program, and nothing else.
struct ProgramCopy {
    TempDir dir;
    std::string folder = dir.path;
    ProgramCopy() { fs::copy_file(pty::tarnel_binary(), program()); }
    std::string program() const { return folder + "/tarnel"; }
};

TEST_F(HelpE2E, TheBuildTreesHelpFileOpensInAViewWindowAndASecondTimeTheSameBuffer) {
    start({}, plain_path());
    ASSERT_TRUE(type_until(scenario::meta("?"), [&] { return shows_help_title(0); })) << s->dump();
    ASSERT_EQ(mode_rows().size(), 2u) << s->dump();
    int help_mode_row = mode_rows()[0];
    EXPECT_NE(text(help_mode_row).find("(VIEW)"), std::string::npos) << s->dump();
    EXPECT_NE(text(help_mode_row).find(" tarnel.hlp "), std::string::npos) << s->dump();
    EXPECT_NE(text(mode_rows()[1]).find(" main"), std::string::npos) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // Typing in the help window is refused: it is in VIEW mode.
    type("x");
    EXPECT_TRUE(shows_help_title(0)) << s->dump();
    EXPECT_TRUE(message_is("[Key illegal in VIEW mode]")) << s->dump();

    ASSERT_TRUE(type_until(scenario::meta("?"), [&] { return mode_rows().size() == 3; })) << s->dump();
    std::vector<int> rows = mode_rows();
    EXPECT_NE(text(rows[0]).find(" tarnel.hlp "), std::string::npos) << s->dump();
    EXPECT_NE(text(rows[1]).find(" tarnel.hlp "), std::string::npos) << s->dump();
    EXPECT_TRUE(shows_help_title(0)) << s->dump();
}

TEST_F(HelpE2E, TheHelpTextIsReadOnceAndShownAgainFromItsBuffer) {
    ProgramCopy copy;
    scenario::write_file(copy.folder + "/tarnel.hlp", "First help text\n");
    start_program(copy.program());
    ASSERT_TRUE(type_until(scenario::meta("?"), [&] { return row_is(0, "First help text"); })) << s->dump();

    // A changed file on disk does not change what a second M-? shows.
    scenario::write_file(copy.folder + "/tarnel.hlp", "Second help text\n");
    ASSERT_TRUE(type_until(scenario::meta("?"), [&] { return mode_rows().size() == 3; })) << s->dump();
    EXPECT_FALSE(s->screen_contains("Second help text")) << s->dump();
    EXPECT_TRUE(row_is(0, "First help text")) << s->dump();
}

TEST_F(HelpE2E, WithNoHelpFileAnywhereTheWindowsStayAsTheyWere) {
    ProgramCopy copy;
    start_program(copy.program());
    ASSERT_TRUE(type_until(scenario::meta("?"), [&] { return message_is("[Help file is not online]"); }))
        << s->dump();
    EXPECT_EQ(mode_rows().size(), 1u) << s->dump();
}

}  // namespace
