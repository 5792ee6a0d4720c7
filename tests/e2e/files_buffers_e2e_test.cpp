// File, buffer, window and screen commands on a real terminal: reading,
// inserting, viewing and appending files, renaming a buffer's file, the
// directory listing, buffer-name clashes, an enciphered file and its key, the
// buffer commands, the start-up options, restricted mode, scrolling the other
// window, remembering a window, and renaming, listing and resizing screens.
#include <algorithm>
#include <set>

#include "scenario_support.hpp"

namespace {

using scenario::ctrl;
using scenario::meta;
using scenario::mode_line;
using scenario::read_file;
using scenario::write_file;

class FilesBuffersE2E : public scenario::Scenario {
protected:
    // Starts the editor on files made in its session directory before it runs.
    void start_with(const std::vector<std::pair<std::string, std::string>>& files,
                    const std::vector<std::string>& args, pty::Options o = {}) {
        o.args = args;
        s = std::make_unique<pty::Session>(pty::tarnel_binary(), o);
        for (const auto& [name, content] : files) {
            std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
            write_file(path(name), content);
        }
        ASSERT_TRUE(s->start()) << s->dump();
        ASSERT_TRUE(s->wait_for_text("Tarnel 4.00")) << s->dump();
        s->wait_quiet();
    }

    std::string mode_row() const { return s->row(s->rows() - 2); }
    bool message_starts(const std::string& t) const { return message().rfind(t, 0) == 0; }

    // Sends keys that open a prompt and waits for its text on the message line.
    void open_prompt(const std::string& keys, const std::string& prompt) {
        ASSERT_TRUE(type_until(keys, [&] { return message_is(prompt); })) << s->dump();
    }
    // Answers the open prompt and waits for the message that follows.
    void answer(const std::string& reply, const std::string& expected_message) {
        ASSERT_TRUE(type_until(reply + "\r", [&] { return message_is(expected_message); })) << s->dump();
    }
};

TEST_F(FilesBuffersE2E, ReadInsertAppendAndRenameTheFileOfABuffer) {
    start_with({{"a.txt", "one\ntwo\n"}, {"b.txt", "alpha\nbeta\n"}}, {"a.txt"});

    // ^X^R replaces the text of the buffer, which keeps its name and takes the
    // new file.
    open_prompt(ctrl('x') + ctrl('r'), "Read file[a.txt]:");
    answer("b.txt", "[Read 2 lines]");
    EXPECT_EQ(rows(0, 2), (std::vector<std::string>{"alpha", "beta", ""})) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "a.txt", "b.txt")) << s->dump();

    // A file that does not exist leaves the buffer empty, named after it.
    open_prompt(ctrl('x') + ctrl('r'), "Read file[b.txt]:");
    answer("none.txt", "[New file]");
    EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"", ""})) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "a.txt", "none.txt")) << s->dump();
    open_prompt(ctrl('x') + ctrl('r'), "Read file[none.txt]:");
    answer("b.txt", "[Read 2 lines]");

    // ^X^I puts the file's lines in front of the dot's line and leaves the dot
    // at the start of that line; the buffer is changed.
    ASSERT_TRUE(type_until(ctrl('n') + ctrl('f'), [&] { return cursor_at(1, 1); })) << s->dump();
    open_prompt(ctrl('x') + ctrl('i'), "Insert file[b.txt]:");
    answer("a.txt", "[Inserted 2 lines]");
    EXPECT_EQ(rows(0, 4), (std::vector<std::string>{"alpha", "one", "two", "beta", ""})) << s->dump();
    EXPECT_TRUE(cursor_at(3, 0)) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "a.txt", "b.txt")) << s->dump();
    open_prompt(ctrl('x') + ctrl('i'), "Insert file[b.txt]:");
    answer("missing.txt", "[No such file]");
    EXPECT_EQ(rows(0, 4), (std::vector<std::string>{"alpha", "one", "two", "beta", ""})) << s->dump();

    // ^X^A adds the whole buffer to the end of a file; the buffer counts as
    // saved, its own file is untouched and stays its file.
    open_prompt(ctrl('x') + ctrl('a'), "Append file: [b.txt]:");
    answer("a.txt", "[Wrote 4 lines]");
    EXPECT_EQ(read_file(path("a.txt")), "one\ntwo\nalpha\none\ntwo\nbeta\n");
    EXPECT_EQ(read_file(path("b.txt")), "alpha\nbeta\n");
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "a.txt", "b.txt")) << s->dump();

    // ^XN gives the buffer another file, which the next save writes.
    open_prompt(ctrl('x') + "n", "Name:");
    ASSERT_TRUE(type_until("renamed.txt\r", [&] {
        return mode_row() == mode_line('=', false, "", "a.txt", "renamed.txt");
    })) << s->dump();
    ASSERT_TRUE(type_until("!", [&] { return row_is(3, "!beta"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 4 lines]"); })) << s->dump();
    EXPECT_EQ(read_file(path("renamed.txt")), "alpha\none\ntwo\n!beta\n");
    EXPECT_EQ(read_file(path("b.txt")), "alpha\nbeta\n");

    // An empty name leaves the buffer without a file: saving has nowhere to go.
    open_prompt(ctrl('x') + "n", "Name:");
    ASSERT_TRUE(type_until("\r", [&] { return mode_row() == mode_line('=', false, "", "a.txt"); })) << s->dump();
    ASSERT_TRUE(type_until("?", [&] { return row_is(3, "!?beta"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("No file name"); })) << s->dump();
    EXPECT_EQ(read_file(path("renamed.txt")), "alpha\none\ntwo\n!beta\n");
}

}  // namespace
