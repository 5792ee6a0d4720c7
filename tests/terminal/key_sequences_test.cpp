/*
 * Checks the decoder that turns terminal bytes into key codes by means of a tree of stored
 * sequences. A test fills the tree with add_sequence() and then plays bytes through keys_of(),
 * where PAUSE stands for a gap in the typing, and compares the keys that come out. Bytes that
 * complete no sequence must come out in their order with none lost, except that a complete but
 * unknown control sequence is swallowed with a beep. The tree, the key queue and the paste text
 * are kept in editor.terminal, so they last from one call to the next within a test.
 */
#include "terminal/key_sequences.hpp"

#include <string>
#include <vector>

#include "base/status.hpp"
#include "base/key_code.hpp"
#include "editor_fixture.hpp"
#include "scripted_bytes.hpp"

namespace {

using KeySequenceTest = EditorTest;

constexpr int ESC = 0x1B;

TEST_F(KeySequenceTest, SequencesBecomeOneKeyAndEverythingElseArrivesByteByByte) {
    // The first two sequences part at their last byte and the third parts from them at its second,
    // so the lookup has to try siblings at both levels.
    ASSERT_EQ(add_sequence("\x1b[A", 0x850), TRUE);
    ASSERT_EQ(add_sequence("\x1b[B", 0x84E), TRUE);
    ASSERT_EQ(add_sequence("\x1bOP", 0x831), TRUE);
    struct Case {
        const char* what;
        std::vector<int> bytes;
        std::vector<KeyCode> keys;
    } cases[] = {
        {"complete sequence", {ESC, '[', 'A'}, {0x850}},
        {"sibling at the second level", {ESC, '[', 'B'}, {0x84E}},
        {"sibling at the first level", {ESC, 'O', 'P'}, {0x831}},
        {"ESC alone, then a pause", {ESC, PAUSE, '[', 'A'}, {ESC, '[', 'A'}},
        {"pause in the middle", {ESC, '[', PAUSE, 'A'}, {ESC, '[', 'A'}},
        {"ESC and a byte that continues nothing", {ESC, 'f'}, {ESC, 'f'}},
        {"mismatch at the last byte", {ESC, 'O', 'x'}, {ESC, 'O', 'x'}},
        {"plain bytes", {'a', 0x7F, 0xE9}, {'a', 0x7F, 0xE9}},
        {"NUL gives the three-code form", {0}, {0, 0x01, 0x20}},
        {"NUL inside a sequence keeps that form", {ESC, 0, 'a'}, {ESC, 0, 0x01, 0x20, 'a'}},
        {"a byte 0xFF inside a sequence is a key, not a time-out", {ESC, 0xFF, 'a'}, {ESC, 0xFF, 'a'}},
        {"two sequences in a row", {ESC, '[', 'A', ESC, 'O', 'P'}, {0x850, 0x831}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.bytes), c.keys) << c.what;
}

// The bytes between the paste sequences are the paste's text, escapes and
// all; a long pause ends a paste whose end never comes.
TEST_F(KeySequenceTest, ABracketedPasteIsOneKeyWithItsText) {
    add_sequence("\x1b[200~", KEY_PASTE);
    add_sequence("\x1b[A", 0x850);
    editor.terminal.paste_end = "\x1b[201~";
    std::vector<int> script;
    // The same bytes ESC [ A occur twice: inside the paste they are text, and after its end they
    // are the key 0x850. The second paste has no end, so the pause closes it and 'z' is an
    // ordinary key again.
    for (char c : std::string("\x1b[200~a\x1b[Ab\r\n\x1b[201~\x1b[Aq\x1b[200~cut")) script.push_back(c);
    script.push_back(PAUSE);
    script.push_back('z');
    EXPECT_EQ(keys_of(script), (std::vector<KeyCode>{KEY_PASTE, 0x850, 'q', KEY_PASTE, 'z'}));
    // Only the latest paste is kept, so "cut" has replaced the first text. That text is checked
    // below by playing its paste alone.
    EXPECT_EQ(editor.terminal.paste_text, "cut");
    EXPECT_EQ(keys_of([] {
                  std::vector<int> bytes;
                  for (char c : std::string("\x1b[200~a\x1b[Ab\r\n\x1b[201~")) bytes.push_back(c);
                  return bytes;
              }()),
              std::vector<KeyCode>{KEY_PASTE});
    EXPECT_EQ(editor.terminal.paste_text, "a\x1b[Ab\r\n");
}

// The keys of an xterm in keypad-transmit mode, as its description lists them.
void add_xterm_keys() {
    // Holds no modified form and no cursor key in its ESC [ letter form, so the decoder has to
    // derive those from the entries here.
    const std::pair<const char*, KeyCode> keys[] = {
        {"\x1bOA", 0x850}, {"\x1bOB", 0x84E},    {"\x1bOC", 0x846},    {"\x1bOD", 0x842}, {"\x1bOH", 0x83C},
        {"\x1bOF", 0x83E}, {"\x1b[3~", 0x844}, {"\x1b[15~", 0x835}, {"\x1bOP", 0x831}};
    for (const auto& [text, key] : keys) ASSERT_EQ(add_sequence(text, key), TRUE) << text;
}

// Makes one int of each char. The texts passed in are plain ASCII; a byte above 0x7F would come
// out negative where char is signed.
std::vector<int> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(KeySequenceTest, ModifiedAndOtherFormsOfKeysBecomeTheirKeys) {
    add_xterm_keys();
    // The number after the semicolon is 1 plus the modifier bits: Shift 1, Alt 2, Ctrl 4. So 5 is
    // 1+4, Ctrl alone, and 8 is 1+1+2+4, all three. The key itself comes from the final letter, or
    // from the first number when the sequence ends in '~'.
    struct Case {
        const char* what;
        std::string bytes;
        KeyCode key;
    } cases[] = {
        {"Ctrl+Left", "\x1b[1;5D", KEY_CTRL | 0x842},
        {"Ctrl+Right", "\x1b[1;5C", KEY_CTRL | 0x846},
        {"Shift+Up", "\x1b[1;2A", KEY_SHIFT | 0x850},
        {"Alt+Down", "\x1b[1;3B", KEY_META | 0x84E},
        {"Ctrl+Alt+Shift+End", "\x1b[1;8F", KEY_SHIFT | KEY_META | KEY_CTRL | 0x83E},
        {"Ctrl+Delete", "\x1b[3;5~", KEY_CTRL | 0x844},
        {"Ctrl+F5", "\x1b[15;5~", KEY_CTRL | 0x835},
        {"Shift+F1", "\x1b[1;2P", KEY_SHIFT | 0x831},
        {"Home as CSI H", "\x1b[H", 0x83C},
        {"End as CSI F", "\x1b[F", 0x83E},
        {"Home as CSI 1 ~", "\x1b[1~", 0x83C},
        {"End as CSI 4 ~", "\x1b[4~", 0x83E},
        {"Home as SS3 H", "\x1bOH", 0x83C},
        {"End as SS3 F", "\x1bOF", 0x83E},
        {"Left in normal cursor mode", "\x1b[D", 0x842},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(bytes_of(c.bytes)), std::vector<KeyCode>{c.key}) << c.what;
    // None of these forms may be taken for an unknown sequence, which would beep.
    EXPECT_EQ(terminal.beeps, 0);
}

TEST_F(KeySequenceTest, OtherCompleteControlSequencesAreSwallowedWithABeep) {
    add_xterm_keys();
    // Each one is well formed but names no key here: an unused number, a terminal's reply, an
    // unknown final letter, a first number other than 1 before a cursor letter, a modifier out of
    // range, a paste start that this test never stored, and a run of forty digits.
    const char* sequences[] = {"\x1b[99~", "\x1b[?1;2c", "\x1b[1;5x", "\x1b[2;5D", "\x1b[1;99D",
                               "\x1b[200~", "\x1b[0123456789012345678901234567890123456789m"};
    int beeps = 0;
    for (const char* text : sequences) {
        // The sequence leaves nothing; the key typed after it arrives as typed.
        EXPECT_EQ(keys_of(bytes_of(std::string(text) + "a")), std::vector<KeyCode>{'a'}) << text + 1;
        // Exactly one beep for each sequence, however long it is. The message skips the ESC so
        // that it prints cleanly.
        EXPECT_EQ(terminal.beeps, ++beeps) << text + 1;
    }
    // An unfinished one is the keys typed: ESC, then the rest.
    EXPECT_EQ(keys_of({ESC, '[', '1', ';', PAUSE, 'x'}), (std::vector<KeyCode>{ESC, '[', '1', ';', 'x'}));
}

TEST_F(KeySequenceTest, DuplicatesShortTextsAndOverlapsDoNotChangeTheTree) {
    ASSERT_EQ(add_sequence("\x1b[A", 0x850), TRUE);
    int used = editor.terminal.sequence_nodes_used;
    // A duplicate counts as success although the new key is ignored, as the last check of this
    // test shows by still getting 0x850.
    EXPECT_EQ(add_sequence("\x1b[A", 0x841), TRUE);  // first key kept
    EXPECT_EQ(add_sequence("x", 0x841), FALSE);
    EXPECT_EQ(add_sequence("", 0x841), FALSE);
    EXPECT_EQ(add_sequence(nullptr, 0x841), FALSE);
    EXPECT_EQ(lastmesg(), "");  // all of those silently
    // A refused text must not leave its first byte marked as the start of a sequence.
    EXPECT_FALSE(editor.terminal.sequence_start['x']);

    // A prefix of a stored sequence, and a stored sequence extended, are refused.
    EXPECT_EQ(add_sequence("\x1b[", 0x841), FALSE);
    EXPECT_EQ(lastmesg(), "%Key sequence overlaps an existing one");
    // A stored sequence gives its key at its last byte, so a longer one beginning with it could
    // never be completed.
    EXPECT_EQ(add_sequence("\x1b[AB", 0x841), FALSE);
    EXPECT_EQ(editor.terminal.sequence_nodes_used, used);
    EXPECT_EQ(keys_of({ESC, '[', 'A'}), std::vector<KeyCode>{0x850});
}

TEST_F(KeySequenceTest, PoolHoldsThreeHundredCharacters) {
    // 150 two-character sequences with distinct first bytes fill the pool.
    for (int i = 1; i <= 150; ++i) {
        // No first byte repeats, so each text takes two nodes and 150 of them take 300. From 128
        // on the byte is negative in a signed char; playing byte 150 below checks that it is still
        // found.
        char text[3] = {static_cast<char>(i), 'z', 0};
        ASSERT_EQ(add_sequence(text, 0x800 | i), TRUE) << i;
    }
    EXPECT_EQ(editor.terminal.sequence_nodes_used, SEQUENCE_POOL_SIZE);
    EXPECT_EQ(lastmesg(), "");
    EXPECT_EQ(add_sequence("\x01y", 0x841), FALSE);  // shares a prefix, needs one node
    EXPECT_EQ(lastmesg(), "No more room for key entries.");
    EXPECT_EQ(add_sequence("\x01z", 0x841), TRUE);  // stored already: no room needed
    EXPECT_EQ(keys_of({150, 'z', 1, 'z'}), (std::vector<KeyCode>{0x800 | 150, 0x801}));
}

TEST_F(KeySequenceTest, RefusalForLackOfRoomLeavesPartialPathsUntouched) {
    for (int i = 1; i <= 149; ++i) {  // first bytes 0x20 to 0xB4, clear of ESC
        char text[3] = {static_cast<char>(0x1F + i), 'z', 0};
        ASSERT_EQ(add_sequence(text, 0x800 | i), TRUE);
    }
    // Two nodes left: a three-character sequence must not be half stored.
    EXPECT_EQ(add_sequence("\x1b[A", 0x850), FALSE);
    EXPECT_EQ(editor.terminal.sequence_nodes_used, 298);
    // The room must be checked before anything is stored: a marked ESC with no complete path
    // behind it would change how typed keys are read.
    EXPECT_FALSE(editor.terminal.sequence_start[ESC]);
    // As ESC starts no stored sequence here, these bytes arrive as typed instead of being
    // swallowed as an unknown control sequence.
    EXPECT_EQ(keys_of({ESC, '[', 'A'}), (std::vector<KeyCode>{ESC, '[', 'A'}));
}

TEST_F(KeySequenceTest, FullQueueDropsKeysWithABeep) {
    // Two keys more than the queue holds. The newest are the ones dropped, so the loop below finds
    // the first KEY_QUEUE_SIZE letters in the order they were queued.
    for (int i = 0; i < KEY_QUEUE_SIZE + 2; ++i) queue_key('a' + i % 26);
    EXPECT_EQ(terminal.beeps, 2);
    int taken = 0;
    while (!key_queue_empty()) {
        EXPECT_EQ(take_queued_key(), 'a' + taken % 26);
        ++taken;
    }
    EXPECT_EQ(taken, KEY_QUEUE_SIZE);
    // Drained: the queue starts again from its beginning.
    EXPECT_EQ(editor.terminal.key_queue_write, 0);
    queue_key('q');
    EXPECT_EQ(take_queued_key(), 'q');
}

}  // namespace
