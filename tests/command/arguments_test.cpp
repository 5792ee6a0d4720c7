/*
 * Hands argument vectors to process_arguments and checks the editor state they leave: which buffer
 * is shown, which buffers exist with what modes and keys, where the dot is, and the last message.
 * The tests go through run(), which passes pointers into its own strings and returns those
 * strings, so a change made in the argument text itself can be seen. SetUp writes two small files
 * for the tests that read text. Names such as x.txt need no file behind them, because with the
 * first-file flag off a named file just gets an unread buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../files/temp_dir.hpp"
#include "command/startup.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "files/crypt.hpp"
#include "files/file_commands.hpp"
#include "macro/variables.hpp"
#include "text/buffer.hpp"

namespace {

class Arguments : public EditorTest {
protected:
    TempDir dir;

    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        editor.display.typeahead_probe = [] { return 0; };
        write_file(dir / "a.txt", "one\ntwo words\nthree\n");
        write_file(dir / "b.txt", "bee\n");
    }

    // Returns the argument vector as processing left it.
    std::vector<std::string> run(std::vector<std::string> args) {
        // The program name takes index 0, so the first option of a test is element 1 of the
        // returned vector. It goes in before the pointers are collected, since inserting moves the
        // strings.
        args.insert(args.begin(), "tarnel");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        process_arguments(static_cast<int>(argv.size()), argv.data());
        return args;
    }
};

TEST_F(Arguments, FirstFileIsShownAndMainDiscarded) {
    run({dir / "a.txt", dir / "b.txt"});
    EXPECT_STREQ(current_buffer->name, "a.txt");
    EXPECT_EQ(current_window->buffer, current_buffer);
    EXPECT_EQ(buffer_text(), "one\ntwo words\nthree");
    EXPECT_EQ(find_buffer("main", FALSE, 0), nullptr);
    Buffer* b = find_buffer("b.txt", FALSE, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->active, 0);  // read when first shown
    EXPECT_EQ(b->file_name, dir / "b.txt");
}

TEST_F(Arguments, WithoutTheFirstFileFlagEditingStartsInMain) {
    // Clears every start-up flag, the one for showing the first file among them. The mode below is
    // set after the fixture is ready, so main has to take it up during processing.
    settings.gflags = 0;
    settings.gmode = MODE_WRAP;
    run({dir / "a.txt"});
    EXPECT_STREQ(current_buffer->name, "main");
    EXPECT_TRUE(current_buffer->modes & MODE_WRAP);
    Buffer* a = find_buffer("a.txt", FALSE, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->active, 0);
}

TEST_F(Arguments, ViewAndCryptApplyToTheFilesNamedAfterThem) {
    settings.gflags = 0;
    // Options act from their place onward: x.txt comes before any and gets neither mode, y.txt
    // follows -V and is view only. By z.txt, -c and the key have replaced view with crypt, so its
    // two mode bits equal MODE_CRYPT alone.
    run({"x.txt", "-V", "y.txt", "-c", "-ksecret", "z.txt", "-r", "-unknown"});
    EXPECT_EQ(find_buffer("x.txt", FALSE, 0)->modes & (MODE_VIEW | MODE_CRYPT), 0);
    EXPECT_EQ(find_buffer("y.txt", FALSE, 0)->modes & (MODE_VIEW | MODE_CRYPT), MODE_VIEW);
    Buffer* z = find_buffer("z.txt", FALSE, 0);
    EXPECT_EQ(z->modes & (MODE_VIEW | MODE_CRYPT), MODE_CRYPT);
    EXPECT_NE(z->crypt_key[0], '\0');
    EXPECT_STRNE(z->crypt_key, "secret");  // kept only in its enciphered form
    EXPECT_EQ(editor.command.restricted_mode, 1);
}

TEST_F(Arguments, AKeyOptionReadsAnEncipheredFirstFile) {
    set_text("plain words\nsecond line");
    current_buffer->modes |= MODE_CRYPT;
    prepare_key_from_text(current_buffer->crypt_key, "swordfish");
    ASSERT_EQ(write_buffer_to_file((dir / "c.txt").c_str(), "w"), TRUE);
    // Mode and text are cleared again, so the crypt mode and the text checked at the end must come
    // from the key option and the file.
    current_buffer->modes &= ~MODE_CRYPT;
    set_text("");
    // Proves that the file on disk is enciphered; without this, a plain file could pass the
    // reading test.
    ASSERT_EQ(read_file(dir / "c.txt").find("plain"), std::string::npos);

    std::vector<std::string> left = run({"-kswordfish", dir / "c.txt"});
    // The key "swordfish" has 9 characters, each overwritten with a zero byte. The string keeps
    // its length of 11, because processing writes through the pointer and can't shorten it.
    EXPECT_EQ(left[1], std::string("-k") + std::string(9, '\0'));  // the key is gone from the arguments
    EXPECT_STREQ(current_buffer->name, "c.txt");
    EXPECT_TRUE(current_buffer->modes & MODE_CRYPT);
    EXPECT_EQ(buffer_text(), "plain words\nsecond line");
    EXPECT_EQ(lastmesg(), "[Read 2 lines]");
}

TEST_F(Arguments, SameFileNameTwiceGetsAUniqueBufferName) {
    settings.gflags = 0;
    // Both paths end in a.txt. The first takes that name, and the second gets a digit added to
    // stay distinct: a.txt0.
    run({dir / "a.txt", "other/a.txt"});
    EXPECT_TRUE(find_buffer("a.txt", FALSE, 0));
    EXPECT_TRUE(find_buffer("a.txt0", FALSE, 0));
}

TEST_F(Arguments, VariableOptionAssignsItsValue) {
    settings.gflags = 0;
    // -i joins the variable name to the option and takes the next argument as the value, so v.txt
    // must not become a buffer while w.txt must.
    run({"-i%name", "v.txt", "w.txt"});
    EXPECT_EQ(find_buffer("v.txt", FALSE, 0), nullptr);
    EXPECT_TRUE(find_buffer("w.txt", FALSE, 0));
    EXPECT_EQ(read_user_variable("name"), "v.txt");
}

TEST_F(Arguments, AnUnknownVariableLeavesTheNextArgumentAFile) {
    settings.gflags = 0;
    run({"-i$nosuch", "v.txt"});
    EXPECT_EQ(lastmesg(), "%No such variable as '$nosuch'");
    EXPECT_TRUE(find_buffer("v.txt", FALSE, 0));
}

TEST_F(Arguments, GotoLineAndPosition) {
    struct {
        std::vector<std::string> options;
        std::pair<int, int> dot;
        const char* message;
    } cases[] = {
        {{"+2"}, {2, 0}, nullptr},
        {{"-g2", "-p4"}, {2, 3}, nullptr},
        {{"-P2"}, {1, 1}, nullptr},
        {{"-g2", "-p99"}, {0, 0}, "[Bogus goto argument]"},
        {{"-g2", "-sword"}, {1, 0}, "[Can not search and goto at the same time!]"},
    };
    for (auto& c : cases) {
        // Every row starts from a fresh set-up. The framework also calls SetUp before the loop and
        // TearDown after it, so both must bear running twice in a row.
        SetUp();
        std::vector<std::string> args = c.options;
        args.push_back(dir / "a.txt");
        run(args);
        if (c.message) {
            EXPECT_EQ(lastmesg(), c.message) << args[0];
        }
        if (c.dot.first) {
            EXPECT_EQ(dot(), c.dot) << args[0];
        }
        TearDown();
    }
}

// -s<text>: the text becomes $search (127 characters at most), and the first
// file shown is searched for it.
TEST_F(Arguments, SearchOptionFindsItsTextInTheFirstFile) {
    struct {
        std::string option;
        std::string pattern;
        std::pair<int, int> dot;
        const char* message;
    } cases[] = {
        {"-swor", "wor", {2, 7}, "[Read 3 lines]"},  // "two" is passed over
        {"-SWOR", "WOR", {2, 7}, "[Read 3 lines]"},
        {"-snothing", "nothing", {1, 0}, "Not found "},
        {"-s", "", {1, 0}, "No pattern set"},
        {"-s" + std::string(200, 'x'), std::string(127, 'x'), {1, 0}, "Not found "},
    };
    for (auto& c : cases) {
        SetUp();
        run({c.option, dir / "a.txt"});
        EXPECT_STREQ(current_buffer->name, "a.txt") << c.option;
        EXPECT_EQ(editor.search.search_pattern, c.pattern) << c.option;
        // The table prepared for searching must hold the same text as the pattern, also when that
        // text is empty or was cut to 127 characters.
        EXPECT_EQ(editor.search.forward_skip_table.text, c.pattern) << c.option;
        EXPECT_EQ(dot(), c.dot) << c.option;
        EXPECT_EQ(lastmesg(), c.message) << c.option;
        TearDown();
    }
}

}  // namespace
