/*
 * Checks the tags support from the bottom up. The TagsReader tests take the reading apart:
 * splitting one line into file and pattern, indexing a tags file by first character, and finding
 * the lines for a word from an indexed position. The TagCommands tests then run the commands on
 * small source files in a temporary folder with a tags file beside them, and look at the current
 * file, the dot and the message. A jump remembers where it came from for back_from_tag_word, and
 * re_tag_word continues from the last entry found, so the order of calls within a test matters.
 */
#include "extras/tags.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "../files/temp_dir.hpp"
#include "command/loop.hpp"
#include "editor_fixture.hpp"
#include "extras/tag_commands.hpp"
#include "files/file_commands.hpp"
#include "text/line_number.hpp"

namespace {

// A tags file's bytes as a stream, the way the reader sees the file.
struct MemoryFile {
    // The stream reads straight from this string's buffer, so the string must stay unchanged while
    // the file is open. The destructor closes the stream before the string is destroyed.
    std::string bytes;
    FILE* file;
    explicit MemoryFile(std::string text) : bytes(std::move(text)) { file = fmemopen(bytes.data(), bytes.size(), "r"); }
    ~MemoryFile() { std::fclose(file); }
};

TEST(TagsReader, EntryFields) {
    struct {
        const char* line;
        const char* directory;
        TagEntryStatus status;
        const char* file;
        const char* pattern;
    } cases[] = {
        {"foo\tfoo.c\t/^int foo(void)$/", "src/", TAG_ENTRY_OK, "src/foo.c", "int foo(void)"},
        {"foo\tlib/foo.c\t/^int foo(void)$/", "src/", TAG_ENTRY_OK, "lib/foo.c", "int foo(void)"},
        {"foo\tfoo.c\t/^int foo(void)$/", "./", TAG_ENTRY_OK, "foo.c", "int foo(void)"},
        {"f\tf.c\t/^a\\/b\\\\c\\$d$/", "./", TAG_ENTRY_OK, "f.c", "a/b\\c$d"},
        {"f\tf.c\t/^int f(a)/", "./", TAG_ENTRY_OK, "f.c", "int f(a)"},
        {"f\tf.c\t/^int f()$/;\"\tf\tline:3", "./", TAG_ENTRY_OK, "f.c", "int f()"},
        {"f   f.c   /^x$/", "./", TAG_ENTRY_OK, "f.c", "x"},
        {"f\t/abs/f.c\t/^x$/", "d/", TAG_ENTRY_OK, "/abs/f.c", "x"},
        {"f\ta..b.c\t/^x$/", "./", TAG_ENTRY_OK, "a..b.c", "x"},
        {"f", "./", TAG_ENTRY_MALFORMED, "", ""},
        {"f\tf.c", "./", TAG_ENTRY_MALFORMED, "", ""},
        {"f\tf.c\t42;\"\tf", "./", TAG_ENTRY_MALFORMED, "", ""},
        {"f\tf.c\t/^$/", "./", TAG_ENTRY_MALFORMED, "", ""},
        {"f\tf.c\t/", "./", TAG_ENTRY_MALFORMED, "", ""},
        {"f\t../f.c\t/^x$/", "./", TAG_ENTRY_CLIMBS_OUT, "", ""},
        {"f\tsub/../../f.c\t/^x$/", "./", TAG_ENTRY_CLIMBS_OUT, "", ""},
        {"f\t/etc/..\t/^x$/", "./", TAG_ENTRY_CLIMBS_OUT, "", ""},
    };
    for (auto& c : cases) {
        TagEntry entry;
        EXPECT_EQ(parse_tag_line(c.line, c.directory, entry), c.status) << c.line;
        // The expected file and pattern are compared only for accepted lines; for the others just
        // the status counts.
        if (c.status != TAG_ENTRY_OK) continue;
        EXPECT_STREQ(entry.file, c.file) << c.line;
        EXPECT_STREQ(entry.pattern, c.pattern) << c.line;
    }
    TagEntry entry;
    // A pattern beyond the limit is cut and still accepted, whereas a path that does not fit is
    // refused, since a shortened path would name another file.
    std::string long_pattern = "f\tf.c\t/^" + std::string(100, 'p') + "$/";
    ASSERT_EQ(parse_tag_line(long_pattern.c_str(), "./", entry), TAG_ENTRY_OK);
    EXPECT_EQ(std::string(entry.pattern), std::string(TAG_PATTERN_LIMIT, 'p'));
    // Folder and name come to 201 + 60 = 261 characters together.
    std::string folder(200, 'd');
    folder += '/';
    std::string long_file = "f\t" + std::string(60, 'n') + "\t/^x$/";
    EXPECT_EQ(parse_tag_line(long_file.c_str(), folder.c_str(), entry), TAG_ENTRY_PATH_TOO_LONG);
}

TEST(TagsReader, IndexAndLookup) {
    MemoryFile tags(
        "!_TAG_FILE_FORMAT\t1\t/^x$/\n"
        "Zed\tz.c\t/^Zed$/\n"
        "_under\tu.c\t/^_under$/\n"
        "foo\ta.c\t/^foo a$/\n"
        "foo\tb.c\t/^foo b$/\n"
        "foobar\tc.c\t/^foobar$/\n"
        "zap\td.c\t/^zap$/\n");
    long index[TAG_INDEX_SLOTS];
    // Each slot receives the byte offset of the first line whose name starts with that character,
    // or -1 if there is none. For 'f' this is the first of the two "foo" lines.
    index_tags(tags.file, index);
    auto start_of = [&](const char* line) { return static_cast<long>(tags.bytes.find(line)); };
    EXPECT_EQ(index[tag_index_slot('Z')], start_of("Zed"));
    EXPECT_EQ(index[tag_index_slot('_')], start_of("_under"));
    EXPECT_EQ(index[tag_index_slot('f')], start_of("foo"));
    EXPECT_EQ(index[tag_index_slot('z')], start_of("zap"));
    EXPECT_EQ(index[tag_index_slot('a')], -1);
    // Characters that cannot begin a tag name have no slot at all, so a caller must check for -1
    // before using the result as a subscript.
    EXPECT_EQ(tag_index_slot('!'), -1);
    EXPECT_EQ(tag_index_slot('1'), -1);

    char line[TAG_LINE_LIMIT + 1];
    auto lookup = [&](const char* word) {
        // Does not test for -1, so it may be called only with words whose first letter has an
        // entry, here f and z.
        std::fseek(tags.file, index[tag_index_slot(word[0])], SEEK_SET);
        return next_tag_line(tags.file, word, line);
    };
    ASSERT_TRUE(lookup("foo"));
    EXPECT_STREQ(line, "foo\ta.c\t/^foo a$/");
    // Carries on from where the stream stands after the last match, without seeking, which is how
    // repeated definitions are found.
    ASSERT_TRUE(next_tag_line(tags.file, "foo", line));
    EXPECT_STREQ(line, "foo\tb.c\t/^foo b$/");
    // The next line is "foobar". The name must end in a tab right after "foo", so it does not
    // match.
    EXPECT_FALSE(next_tag_line(tags.file, "foo", line));
    EXPECT_FALSE(lookup("foob"));  // foobar has no tab after foob
    EXPECT_TRUE(lookup("foobar"));
    EXPECT_FALSE(lookup("zoo"));   // sorts after every z entry
    EXPECT_FALSE(lookup("fo"));
}

TEST(TagsReader, LongLineIsSkippedWhole) {
    // The tail of an over-long line must not pass for a line of its own.
    std::string first = "aaa\t" + std::string(TAG_LINE_LIMIT - 4, 'x') + "foo\tbad.c\t/^bad$/";
    MemoryFile tags(first + "\nfoo\tgood.c\t/^good$/\n");
    char line[TAG_LINE_LIMIT + 1];
    ASSERT_TRUE(next_tag_line(tags.file, "foo", line));
    EXPECT_STREQ(line, "foo\tgood.c\t/^good$/");
    // An entry line cut at the limit still yields its name, file and pattern text.
    MemoryFile cut("foo\tf.c\t/^" + std::string(400, 'q') + "$/\n");
    ASSERT_TRUE(next_tag_line(cut.file, "foo", line));
    // The limit counts characters without the terminating NUL, which is why the array has one
    // more.
    EXPECT_EQ(std::strlen(line), size_t(TAG_LINE_LIMIT));
    TagEntry entry;
    ASSERT_EQ(parse_tag_line(line, "./", entry), TAG_ENTRY_OK);
    EXPECT_EQ(std::string(entry.pattern), std::string(TAG_PATTERN_LIMIT, 'q'));
}

// Supplies a folder of sources whose tags file also holds entries that must fail: "missing" names
// a line that helper.c does not have, and "outside" leads out of the folder. The entries are in
// name order. Each test starts in main.c, which is opened last.
class TagCommands : public EditorTest {
protected:
    TempDir dir;

    void SetUp() override {
        EditorTest::SetUp();
        write_file(dir / "main.c", "int main(void)\n{\n    return helper() + twice();\n}\n");
        write_file(dir / "helper.c", "/* helper */\nint helper(void)\n{\n    return 1;\n}\n");
        // The file holds two backslashes between the quotes. The tags entry for it holds four, as
        // each one is escaped there.
        write_file(dir / "odd.c", "char *odd[] = { \"\\\\\" };\n");
        write_file(dir / "twice.c", "int twice(void) { return 2; }\nint twice(void) { return 3; }\n");
        write_file(dir / "tags",
                   "helper\thelper.c\t/^int helper(void)$/\n"
                   "main\tmain.c\t/^int main(void)$/\n"
                   "missing\thelper.c\t/^int missing(void)$/\n"
                   "odd\todd.c\t/^char *odd[] = { \"\\\\\\\\\" };$/\n"
                   "outside\t../secret.c\t/^x$/\n"
                   "twice\ttwice.c\t/^int twice(void) { return 2; }$/\n"
                   "twice\ttwice.c\t/^int twice(void) { return 3; }$/\n");
        open((dir / "main.c").c_str());
    }
    // An ASSERT needs a function returning void. Its failure leaves this helper only, and the
    // calling test goes on.
    void open(const char* path) { ASSERT_EQ(find_file_buffer(path, FALSE), TRUE); }
    std::string file() const { return current_buffer->file_name; }
    // tag-word with the dot off any word, so that it asks.
    int tag(const std::string& word) {
        // The reply must be queued before the command runs, because the command reads it while it
        // asks for the word.
        terminal.push_text(word + "\r");
        return tag_word(FALSE, 1);
    }
};

TEST_F(TagCommands, JumpsToAnotherFileAndBack) {
    // Offsets 11 to 16 hold "helper", so 14 is in its middle and the whole word must be picked up
    // around the dot.
    put_dot(3, 14);  // inside "helper"
    EXPECT_EQ(tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(file(), dir / "helper.c");
    EXPECT_EQ(dot(), std::make_pair(2, 4));  // on the name in its definition
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(file(), dir / "main.c");
    EXPECT_EQ(dot(), std::make_pair(3, 14));
    // Nothing more to go back to.
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(file(), dir / "main.c");
}

TEST_F(TagCommands, SameFileJumpSetsTheMarkToReturnTo) {
    // After the closing brace, where there is no word to pick up.
    put_dot(4, 1);
    EXPECT_EQ(tag("main"), TRUE);
    EXPECT_EQ(file(), dir / "main.c");
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(4, 1));
}

TEST_F(TagCommands, RepeatedDefinitions) {
    put_dot(2, 0);
    EXPECT_EQ(tag("twice"), TRUE);
    EXPECT_EQ(dot(), std::make_pair(1, 4));
    EXPECT_EQ(re_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(dot(), std::make_pair(2, 4));
    EXPECT_EQ(re_tag_word(FALSE, 1), FALSE);
    EXPECT_EQ(lastmesg(), "[No additional tag entry for 'twice' found]");
}

// Each failure must leave the user where they were. "mai" is only the beginning of a name, "zoo"
// has a first letter without entries, and "1abc" starts with a character that has no index slot.
// "missing" gets furthest: its file exists, but the pattern is not found in it.
TEST_F(TagCommands, Failures) {
    struct {
        const char* word;
        const char* message;
    } cases[] = {
        {"nothing", "[No tag entry for 'nothing' found]"},
        {"mai", "[No tag entry for 'mai' found]"},
        {"zoo", "[No tag entry for 'zoo' found]"},
        {"1abc", "[No tag entry for '1abc' found]"},
        {"outside", "[Tag entry for 'outside' names a file outside the tags folder]"},
        {"missing", "[Failed to tag 'missing']"},
    };
    for (auto& c : cases) {
        // Puts the dot on the brace, so that tag_word asks for the word instead of taking one from
        // the text.
        put_dot(2, 0);
        EXPECT_EQ(tag(c.word), FALSE) << c.word;
        EXPECT_EQ(lastmesg(), c.message);
        EXPECT_EQ(file(), dir / "main.c") << c.word;
        EXPECT_EQ(dot(), std::make_pair(2, 0)) << c.word;
    }
    // After a failed lookup there is no next definition to go to.
    EXPECT_EQ(re_tag_word(FALSE, 1), FALSE);
}

TEST_F(TagCommands, SearchSettingsAreLeftAsTheyWere) {
    std::strcpy(editor.search.search_pattern, "before");
    Buffer* helper_buffer = nullptr;
    // Opened beforehand, so that its buffer can be given MAGIC mode before the jump and the same
    // buffer must be found again.
    open((dir / "helper.c").c_str());
    helper_buffer = current_buffer;
    helper_buffer->modes |= MODE_MAGIC;
    open((dir / "main.c").c_str());
    put_dot(2, 0);
    EXPECT_EQ(tag("helper"), TRUE);
    EXPECT_EQ(current_buffer, helper_buffer);
    // The mask covers EXACT as well, so a mode switched on for the search and left behind would
    // show up just like a MAGIC mode that was lost.
    EXPECT_EQ(current_buffer->modes & (MODE_MAGIC | MODE_EXACT), MODE_MAGIC);
    EXPECT_STREQ(editor.search.search_pattern, "before");
}

TEST_F(TagCommands, PatternIsPlainTextEvenInMagicMode) {
    // Read as a regular expression the defining line would not even compile;
    // its backslashes come escaped in the tags file.
    open((dir / "odd.c").c_str());
    current_buffer->modes |= MODE_MAGIC;
    open((dir / "main.c").c_str());
    put_dot(2, 0);
    EXPECT_EQ(tag("odd"), TRUE);
    EXPECT_EQ(file(), dir / "odd.c");
    EXPECT_EQ(dot(), std::make_pair(1, 6));
}

TEST_F(TagCommands, NoTagsFileAndNothingToRepeat) {
    // With no jump made yet, repeating fails, while going back succeeds and does nothing.
    EXPECT_EQ(re_tag_word(FALSE, 1), FALSE);
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    // The parent folder does have a tags file. Not finding one here shows that the search does not
    // climb to it.
    std::filesystem::create_directory(dir / "empty");
    write_file(dir / "empty/a.c", "a\n");
    open((dir / "empty/a.c").c_str());
    EXPECT_EQ(tag("a"), FALSE);
    EXPECT_EQ(lastmesg(), "[Sorry, can't find any 'tags']");
    EXPECT_EQ(editor.extras.current_tags_file, nullptr);
}

TEST_F(TagCommands, RefusedWhenRestricted) {
    editor.command.restricted_mode = 1;
    for (auto command : {tag_word, re_tag_word, back_from_tag_word}) {
        EXPECT_EQ(run_command(command, FALSE, 1), FALSE);
        EXPECT_EQ(lastmesg(), "[That command is RESTRICTED]");
    }
    // The refusal comes before any work: no tags file was loaded on the way.
    EXPECT_EQ(editor.extras.tags_files, nullptr);
}

}  // namespace
