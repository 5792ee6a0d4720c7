// The mouse on a real terminal: xterm SGR reports written into the pty as a
// terminal sends them. A click sets the point, a drag with the region button
// copies and a click at its end cuts, a mode-line drag resizes two windows, a
// corner drag resizes the screen, and reporting is switched off again at exit.
#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;

// A report for a zero-based terminal position; the terminal counts from 1.
std::string report(int button, int row, int column, bool press) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
           (press ? "M" : "m");
}
constexpr int LEFT = 0, RIGHT = 2, DRAG = 32;
const std::string REPORTING_ON = "\x1b[?1002h\x1b[?1006h";
const std::string REPORTING_OFF = "\x1b[?1006l\x1b[?1002l";

class MouseE2E : public scenario::Scenario {
protected:
    void type_lines(const std::string& keys, int last_row, const std::string& last) {
        ASSERT_TRUE(type_until(keys, [&] { return row_is(last_row, last); })) << s->dump();
    }
};

TEST_F(MouseE2E, AClickPutsThePointUnderTheMouse) {
    start();
    type_lines("one\rtwo\rthree", 2, "three");
    ASSERT_TRUE(type_until(report(LEFT, 1, 2, true) + report(LEFT, 1, 2, false), [&] { return cursor_at(1, 2); }))
        << s->dump();
    ASSERT_TRUE(type_until("X", [&] { return row_is(1, "twXo"); })) << s->dump();
}

TEST_F(MouseE2E, ARegionDragCopiesAndAClickAtItsEndCuts) {
    start();
    type_lines("one\rtwo\rthree", 2, "three");
    // Press at "ne", drag, release after "tw": the text stays, the copy is yanked at the end.
    ASSERT_TRUE(type_until(report(RIGHT, 0, 1, true) + report(RIGHT | DRAG, 1, 1, true) + report(RIGHT, 1, 2, false),
                           [&] { return cursor_at(1, 2); }))
        << s->dump();
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"one", "two", "three"})) << s->dump();
    ASSERT_TRUE(type_until(meta(">") + ctrl('y'), [&] { return row_is(3, "ne"); })) << s->dump();
    EXPECT_TRUE(row_is(4, "tw")) << s->dump();
    ASSERT_TRUE(type_until(ctrl('_'), [&] { return row_is(3, ""); })) << s->dump();

    // A second drag, then a click where it ended, cuts the region.
    type(report(RIGHT, 0, 1, true) + report(RIGHT, 2, 2, false));
    ASSERT_TRUE(type_until(report(RIGHT, 2, 2, true) + report(RIGHT, 2, 2, false), [&] { return row_is(0, "oree"); }))
        << s->dump();
    EXPECT_TRUE(row_is(1, "")) << s->dump();
}

TEST_F(MouseE2E, DraggingTheModeLineBetweenTwoWindowsResizesThem) {
    start();
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows() == std::vector<int>{10, 22}; })) << s->dump();
    ASSERT_TRUE(type_until(report(LEFT, 10, 30, true) + report(LEFT | DRAG, 11, 30, true) + report(LEFT, 13, 30, false),
                           [&] { return mode_rows() == std::vector<int>{13, 22}; }))
        << s->dump();
    ASSERT_TRUE(type_until(report(LEFT, 13, 30, true) + report(LEFT, 8, 30, false),
                           [&] { return mode_rows() == std::vector<int>{8, 22}; }))
        << s->dump();
}

TEST_F(MouseE2E, DraggingTheBottomRightCornerResizesTheScreen) {
    start();
    ASSERT_TRUE(type_until(report(LEFT, 23, 79, true) + report(LEFT, 15, 59, false),
                           [&] { return mode_rows() == std::vector<int>{14}; }))
        << s->dump();
    EXPECT_EQ(s->row(14).find_last_not_of(' '), 59u) << s->dump();
}

TEST_F(MouseE2E, ReportingIsOnWhileTheEditorRunsAndOffAfterItLeaves) {
    start();
    const std::string& out = s->output();
    EXPECT_NE(out.find(REPORTING_ON), std::string::npos);
    type(ctrl('x') + ctrl('c'));
    ASSERT_TRUE(s->wait_exit()) << s->dump();
    s->wait_quiet();
    size_t last_on = out.rfind(REPORTING_ON), last_off = out.rfind(REPORTING_OFF);
    ASSERT_NE(last_off, std::string::npos);
    EXPECT_GT(last_off, last_on);
}

TEST_F(MouseE2E, TheEnvironmentCanKeepReportingOff) {
    pty::Options o;
    o.env["TARNEL_NOMOUSE"] = "1";
    start({}, o);
    EXPECT_EQ(s->output().find("\x1b[?1002h"), std::string::npos);
}

}  // namespace
