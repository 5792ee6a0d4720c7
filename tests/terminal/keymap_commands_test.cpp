// add-keymap and the KEYMAP form of $palette.
#include <string>
#include <vector>

#include "base/status.hpp"
#include "editor_fixture.hpp"
#include "scripted_bytes.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/keymap_commands.hpp"

namespace {

using KeymapTest = EditorTest;

TEST_F(KeymapTest, PaletteKeymapAddsASequence) {
    palette_command("KEYMAP FN1 \x1bOq");
    palette_command("KEYMAP S-FN2 \x1b[24~");
    EXPECT_EQ(keys_of({0x1B, 'O', 'q', 0x1B, '[', '2', '4', '~'}), (std::vector<KeyCode>{0x831, 0x2832}));
    // Malformed values and other keywords do nothing.
    int used = editor.terminal.sequence_nodes_used;
    for (const char* value : {"KEYMAP FN3", "KEYMAP FN3 ", "KEYMAP", "keymap FN3 \x1bOr", "XKEYMAP FN3 \x1bOr", ""})
        palette_command(value);
    EXPECT_EQ(editor.terminal.sequence_nodes_used, used);
}

TEST_F(KeymapTest, AddKeymapReadsTheSequenceAndTheKeyName) {
    terminal.push_text("\x1b[Z\rFNZ\r");
    EXPECT_EQ(add_keymap(FALSE, 1), TRUE);
    EXPECT_EQ(keys_of({0x1B, '[', 'Z'}), std::vector<KeyCode>{0x85A});
    // The name, ending, clears the line; the key it became is shown after that.
    EXPECT_EQ(terminal.row(23).substr(0, 4), "FNZ ");

    // The quote key makes a Return part of the sequence.
    terminal.push_text("\x1b\x11\r\rFNA\r");
    EXPECT_EQ(add_keymap(FALSE, 1), TRUE);
    EXPECT_EQ(keys_of({0x1B, '\r'}), std::vector<KeyCode>{0x841});
}

TEST_F(KeymapTest, AbortingEitherReplyBeepsAndFails) {
    terminal.push_text("\x1b[\x07");
    EXPECT_EQ(add_keymap(FALSE, 1), FALSE);
    EXPECT_EQ(terminal.beeps, 1);
    terminal.push_text("\x1b[Y\r\x07");
    EXPECT_EQ(add_keymap(FALSE, 1), FALSE);
    EXPECT_GE(terminal.beeps, 2);
    EXPECT_EQ(editor.terminal.sequence_nodes_used, 0);
}

}  // namespace
