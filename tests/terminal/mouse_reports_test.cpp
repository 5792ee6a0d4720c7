/*
 * Feeds scripted bytes to the key-sequence reader and checks which keys it queues. The mouse
 * introducer is registered as a sequence like that of an arrow key, so the reader recognises it
 * first and then takes in the rest of the report. Coordinates in a report count from one, those in
 * the keys from zero.
 */
#include "terminal/mouse_reports.hpp"

#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "scripted_bytes.hpp"

namespace {

using MouseReportTest = EditorTest;

std::vector<int> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Five codes make one mouse key: a leading 0, the flags without their low eight bits, column, row
// and a letter for the event.
std::vector<KeyCode> mouse_key(int flags, int column, int row, int character) {
    return {0, (KEY_MOUSE | flags) >> 8, column, row, character};
}

TEST_F(MouseReportTest, ReportsBecomeMouseKeysInTheExtendedForm) {
    ASSERT_EQ(add_sequence(MOUSE_REPORT_INTRODUCER, MOUSE_REPORT), TRUE);
    ASSERT_EQ(add_sequence("\x1b[A", 0x850), TRUE);
    // In the first number of a report 4 adds shift, 8 meta, 16 control, 32 motion and 64 the
    // wheel. So 54 is 32 + 16 + 4 + 2, a drag with shift and control held.
    struct Case {
        const char* what;
        std::string report;
        std::vector<KeyCode> keys;
    } cases[] = {
        {"left press", "\x1b[<0;5;3M", mouse_key(0, 4, 2, 'a')},
        {"left release", "\x1b[<0;5;3m", mouse_key(0, 4, 2, 'b')},
        {"middle press is the region button", "\x1b[<1;1;1M", mouse_key(0, 0, 0, 'e')},
        {"right release", "\x1b[<2;80;24m", mouse_key(0, 79, 23, 'f')},
        {"drag with the left button", "\x1b[<32;7;2M", mouse_key(0, 6, 1, 'm')},
        {"drag with shift and control", "\x1b[<54;7;2M", mouse_key(KEY_SHIFT | KEY_CTRL, 6, 1, 'm')},
        {"press with meta", "\x1b[<8;2;2M", mouse_key(KEY_ALT, 1, 1, 'a')},
        {"wheel up and down", "\x1b[<64;3;4M\x1b[<65;3;4M", []{
             auto k = mouse_key(0, 2, 3, 'u');
             auto v = mouse_key(0, 2, 3, 'v');
             k.insert(k.end(), v.begin(), v.end());
             return k;
         }()},
        {"a column beyond 255", "\x1b[<0;300;2M", mouse_key(0, 299, 1, 'a')},
        {"motion without a button, sideways wheel: nothing", "\x1b[<35;1;1M\x1b[<66;1;1M", {}},
        {"a report cut off is dropped", "\x1b[<0;5", {}},
        {"other sequences still work", "\x1b[A", {0x850}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(bytes(c.report)), c.keys) << c.what;
    // The timed read gives up inside the report, so its bytes are lost and x is read as a fresh
    // key.
    EXPECT_EQ(keys_of({0x1b, '[', '<', '0', ';', PAUSE, 'x'}), std::vector<KeyCode>{'x'});
}

}  // namespace
