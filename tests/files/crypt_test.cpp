/*
 * Checks the cipher on its own and then through the file layer. The calls have a fixed order:
 * prepare_key_from_text turns a clear key into its stored form, seed_crypt_with_key starts the
 * cipher state from that form, and crypt_text changes the bytes in place while the state moves on.
 * Since that state is shared between calls, text must be deciphered from a fresh seeding with the
 * key that enciphered it.
 */
#include "files/crypt.hpp"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "files/file_io.hpp"
#include "temp_dir.hpp"

namespace {

const std::string fixture_path =
    (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "crypt_tarnel-key.txt").string();

// The clear text of the fixture, enciphered with the key "tarnel-key".
const std::vector<std::string> fixture_lines = {
    "The quick brown fox jumps over the lazy dog.",
    "\tTabs\tstay, and so do bytes \xe4\xf6\xfc.",
    "",
    "~!@#$%^&*()_+{}|:\"<>? 0123456789",
};

// Seeds anew on each call, so a second call with the same key undoes the first. The text is taken
// by value because crypt_text works in place and the callers still need the original.
std::string crypt_with_key(const char* clear_key, std::string text) {
    char key[NAME_SIZE];
    prepare_key_from_text(key, clear_key);
    seed_crypt_with_key(key);
    crypt_text(text.data(), static_cast<int>(text.size()));
    return text;
}

using CryptTest = EditorTest;

TEST_F(CryptTest, DecipheringWithTheSameKeyGivesTheTextBack) {
    const std::string text = "Attack at dawn; bring 42 lanterns ~ and {braces}.";
    std::string secret = crypt_with_key("k3y", text);
    EXPECT_NE(secret, text);
    EXPECT_EQ(crypt_with_key("k3y", secret), text);
    EXPECT_NE(crypt_with_key("other", secret), text);
}

TEST_F(CryptTest, OnlyPrintableCharactersChangeAndTheyStayPrintable) {
    std::string text;
    for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
    // Doubled to 512 bytes, so that each character is enciphered at two different points of the
    // stream.
    text += text;
    std::string secret = crypt_with_key("key", text);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i], o = secret[i];
        if (c < 32 || c > 126) EXPECT_EQ(o, c) << i;
        else EXPECT_TRUE(o >= 32 && o <= 126) << i;
    }
    // Control bytes do not move the state: the printable stream is the same without them.
    std::string printable, secret_printable;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= 32 && text[i] <= 126) printable += text[i], secret_printable += secret[i];
    EXPECT_EQ(crypt_with_key("key", printable), secret_printable);
}

TEST_F(CryptTest, StoredKeyIsEncipheredAndSeedingLeavesItUnchanged) {
    char key[NAME_SIZE];
    prepare_key_from_text(key, "tarnel-key");
    EXPECT_STRNE(key, "tarnel-key");
    EXPECT_EQ(std::strlen(key), std::strlen("tarnel-key"));
    std::string before = key;
    seed_crypt_with_key(key);
    EXPECT_EQ(before, key);

    // A key text of 200 characters is cut to 127.
    std::string long_text(200, 'k');
    prepare_key_from_text(key, long_text.c_str());
    EXPECT_EQ(std::strlen(key), 127u);
}

// The fixture was written with the cipher's constants; a change to any of them
// breaks reading files written before it.
TEST_F(CryptTest, ReadsAndWritesTheStoredFixture) {
    char key[NAME_SIZE];
    prepare_key_from_text(key, "tarnel-key");
    seed_crypt_with_key(key);
    editor.files.crypt_active = 1;
    ASSERT_EQ(file_open_read(fixture_path.c_str()), FILE_OK);
    std::vector<std::string> lines;
    int length;
    while (file_read_line(&length) == FILE_OK) lines.emplace_back(editor.files.line_text, length);
    file_close();
    EXPECT_EQ(lines, fixture_lines);

    TempDir dir;
    // Reading has moved the cipher state on, so it is seeded again to write from the start of the
    // stream. crypt_active is still set from above.
    seed_crypt_with_key(key);
    ASSERT_EQ(file_open_write((dir / "out").c_str(), "w", 0666), FILE_OK);
    for (const std::string& l : fixture_lines) file_write_line(l.data(), static_cast<int>(l.size()));
    ASSERT_EQ(file_close(), FILE_OK);
    EXPECT_EQ(read_file(dir / "out"), read_file(fixture_path));
}

}  // namespace
