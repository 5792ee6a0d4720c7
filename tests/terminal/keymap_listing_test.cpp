// list-keymappings: the stored sequences, depth first, key names at offset 20.
#include <string>

#include "base/status.hpp"
#include "editor_fixture.hpp"
#include "terminal/key_sequences.hpp"
#include "terminal/keymap_commands.hpp"
#include "text/buffer.hpp"

namespace {

using KeymapListingTest = EditorTest;

TEST_F(KeymapListingTest, ListsEverySequenceWithItsKey) {
    add_sequence("\x1b[A", 0x850);
    add_sequence("\x1b[B", 0x84E);
    add_sequence("\x1bOP", 0x831);
    add_sequence("\x1b[0123456789abcdefghij", 0x2832);  // longer than the name column
    terminal.push_text("          ");  // whatever the listing display reads
    try {
        EXPECT_EQ(list_keymappings(FALSE, 1), TRUE);
    } catch (const FakeTerminal::KeysExhausted&) {
    }
    Buffer* bp = find_buffer("Key sequence list", FALSE, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_TRUE(bp->flags & BUFFER_INVISIBLE);
    std::string text = buffer_text(bp);
    EXPECT_EQ(text.substr(0, text.find("\n-")),  // a pop-up may close the list with hyphens
              "\"\x1b[A\"               FNP\n"
              "\"\x1b[B\"               FNN\n"
              "\"\x1b[0123456789abcdefgS-FN2\n"
              "\"\x1bOP\"               FN1");
}

}  // namespace
