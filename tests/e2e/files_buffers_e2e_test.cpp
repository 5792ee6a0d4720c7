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
    // Starts another editor in the directory of the first, whose session stays
    // alive (the directory goes with it).
    void start_again(const std::vector<std::string>& args) {
        s->kill_child();
        pty::Options o;
        o.cwd = earlier.empty() ? s->directory() : earlier.front()->directory();
        o.env["HOME"] = o.cwd;
        earlier.push_back(std::move(s));
        start(args, o);
    }
    std::vector<std::unique_ptr<pty::Session>> earlier;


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

    // ^X^A adds the whole buffer to the end of a file; its own file is
    // untouched and stays its file, so the buffer is still changed.
    open_prompt(ctrl('x') + ctrl('a'), "Append file: [b.txt]:");
    answer("a.txt", "[Wrote 4 lines]");
    EXPECT_EQ(read_file(path("a.txt")), "one\ntwo\nalpha\none\ntwo\nbeta\n");
    EXPECT_EQ(read_file(path("b.txt")), "alpha\nbeta\n");
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "a.txt", "b.txt")) << s->dump();

    // ^XN gives the buffer another file, which the next save writes.
    open_prompt(ctrl('x') + "n", "Name:");
    ASSERT_TRUE(type_until("renamed.txt\r", [&] {
        return mode_row() == mode_line('=', true, "", "a.txt", "renamed.txt");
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

TEST_F(FilesBuffersE2E, ViewFileAndNewFiles) {
    start_with({{"a.txt", "look only\n"}}, {});

    // ^X^V opens the file in VIEW mode, where typing is refused.
    open_prompt(ctrl('x') + ctrl('v'), "View file:");
    answer("a.txt", "[Read 1 line]");
    EXPECT_TRUE(row_is(0, "look only")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "VIEW", "a.txt", "a.txt")) << s->dump();
    ASSERT_TRUE(type_until("x", [&] { return message_is("[Key illegal in VIEW mode]"); })) << s->dump();
    EXPECT_TRUE(row_is(0, "look only")) << s->dump();

    // Viewing a file that does not exist gives an empty buffer that may be edited.
    open_prompt(ctrl('x') + ctrl('v'), "View file[a.txt]:");
    answer("ghost.txt", "[New file]");
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "ghost.txt", "ghost.txt")) << s->dump();
    ASSERT_TRUE(type_until("boo", [&] { return row_is(0, "boo"); })) << s->dump();

    // So does finding one; saving it creates the file.
    open_prompt(ctrl('x') + ctrl('f'), "Find file[ghost.txt]:");
    answer("fresh.txt", "[New file]");
    EXPECT_TRUE(row_is(0, "")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "fresh.txt", "fresh.txt")) << s->dump();
    EXPECT_FALSE(std::filesystem::exists(path("fresh.txt")));
    ASSERT_TRUE(type_until("new", [&] { return row_is(0, "new"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 1 line]"); })) << s->dump();
    EXPECT_EQ(read_file(path("fresh.txt")), "new\n");
}

TEST_F(FilesBuffersE2E, FindingAFileWhoseNameIsTakenAsksForAnotherBufferName) {
    start_with({{"d1/notes", "first\n"}, {"d2/notes", "second\n"}, {"d3/notes", "third\n"}}, {"d1/notes"});
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "notes", "d1/notes")) << s->dump();

    // The proposal is the name made unique; Return takes it.
    open_prompt(ctrl('x') + ctrl('f'), "Find file[d1/notes]:");
    open_prompt("d2/notes\r", "Buffer name[notes0]:");
    answer("", "[Read 1 line]");
    EXPECT_TRUE(row_is(0, "second")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "notes0", "d2/notes")) << s->dump();

    // A taken name typed in is made unique and offered again; a free one is used.
    open_prompt(ctrl('x') + ctrl('f'), "Find file[d2/notes]:");
    open_prompt("d3/notes\r", "Buffer name[notes1]:");
    open_prompt("notes0\r", "Buffer name[notes1]:");
    answer("mine", "[Read 1 line]");
    EXPECT_TRUE(row_is(0, "third")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "mine", "d3/notes")) << s->dump();

    // The first file's buffer is still there, found by its file name.
    open_prompt(ctrl('x') + ctrl('f'), "Find file[d3/notes]:");
    answer("d1/notes", "[Old buffer]");
    EXPECT_TRUE(row_is(0, "first")) << s->dump();
}

TEST_F(FilesBuffersE2E, ShowFilesListsADirectory) {
    start_with({{"a.txt", "x\n"}, {"sub/inner.txt", "y\n"}}, {});
    // The rows of a pop-up listing, up to its closing line of hyphens.
    auto listing = [&] {
        std::set<std::string> names;
        for (int r = 0; r < s->rows() - 2 && !row_is(r, std::string(42, '-')); ++r) names.insert(text(r));
        return names;
    };
    const std::string closing(42, '-');

    // An empty reply lists the current directory by bare names, directories
    // with a slash.
    open_prompt(meta("x") + "show-files\r", "Directory to show:");
    ASSERT_TRUE(type_until("\r", [&] { return s->screen_contains(closing); })) << s->dump();
    EXPECT_EQ(listing(), (std::set<std::string>{"./", "../", "a.txt", "sub/"})) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return !s->screen_contains(closing); })) << s->dump();

    // A directory part is kept in front of each entry.
    open_prompt(meta("x") + "show-files\r", "Directory to show:");
    ASSERT_TRUE(type_until("sub/\r", [&] { return s->screen_contains(closing); })) << s->dump();
    EXPECT_EQ(listing(), (std::set<std::string>{"sub/./", "sub/../", "sub/inner.txt"})) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return !s->screen_contains(closing); })) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "main")) << s->dump();
}

TEST_F(FilesBuffersE2E, ACryptBufferIsWrittenEncipheredAndReadBackWithTheKey) {
    start();
    ASSERT_TRUE(type_until("secret text", [&] { return row_is(0, "secret text"); })) << s->dump();
    open_prompt(ctrl('x') + "m", "Mode to add:");
    ASSERT_TRUE(type_until("crypt\r", [&] { return mode_row() == mode_line('=', true, "CRYPT", "main"); }))
        << s->dump();

    // The key is not echoed while it is typed, and the line is cleared after it.
    open_prompt(meta("e"), "Encryption String:");
    type("k3y");
    EXPECT_TRUE(message_is("Encryption String:")) << s->dump();
    ASSERT_TRUE(type_until("\r", [&] { return message_is(""); })) << s->dump();

    open_prompt(ctrl('x') + ctrl('w'), "Write file: :");
    answer("locked.txt", "[Wrote 1 line]");
    std::string on_disk = read_file(path("locked.txt"));
    ASSERT_EQ(on_disk.size(), 12u);
    EXPECT_NE(on_disk.substr(0, 11), "secret text");
    EXPECT_TRUE(std::all_of(on_disk.begin(), on_disk.end() - 1, [](char c) { return c >= 32 && c <= 126; }))
        << on_disk;
    EXPECT_EQ(on_disk.back(), '\n');

    // Read back with the key on the command line: the plain text, in CRYPT mode.
    start_again({"-kk3y", "locked.txt"});
    EXPECT_TRUE(row_is(0, "secret text")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "CRYPT", "locked.txt", "locked.txt")) << s->dump();

    // Without it the file is read as it stands.
    start_again({"locked.txt"});
    EXPECT_TRUE(row_is(0, pty::trim_right(on_disk.substr(0, 11)))) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "locked.txt", "locked.txt")) << s->dump();
}

TEST_F(FilesBuffersE2E, SelectingPoppingRenamingUnmarkingAndDeletingBuffers) {
    start_with({{"a.txt", "one\n"}, {"b.txt", "two\n"}, {"c.txt", "three\n"}}, {"a.txt", "b.txt", "c.txt"});

    // ^XB offers the next buffer; Return takes it.
    open_prompt(ctrl('x') + "b", "Use buffer[b.txt]:");
    answer("", "[Read 1 line]");
    EXPECT_TRUE(row_is(0, "two")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "b.txt", "b.txt")) << s->dump();

    // ^XX steps through the visible buffers and wraps round.
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return row_is(0, "three"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return row_is(0, "one"); })) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "a.txt", "a.txt")) << s->dump();

    // pop-buffer shows another buffer over the window until a blank; the buffer
    // itself is left as it was.
    open_prompt(meta("x") + "pop-buffer\r", "Pop buffer[b.txt]:");
    ASSERT_TRUE(type_until("\r", [&] { return row_is(1, std::string(42, '-')); })) << s->dump();
    EXPECT_TRUE(row_is(0, "two")) << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return row_is(0, "one") && row_is(1, ""); })) << s->dump();
    open_prompt(ctrl('x') + "b", "Use buffer[b.txt]:");
    ASSERT_TRUE(type_until("\r", [&] { return row_is(0, "two"); })) << s->dump();
    EXPECT_TRUE(row_is(1, "")) << s->dump();
    ASSERT_TRUE(type_until("B", [&] { return row_is(0, "Btwo"); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + ctrl('s'), [&] { return message_is("[Wrote 1 line]"); })) << s->dump();
    EXPECT_EQ(read_file(path("b.txt")), "Btwo\n");

    // M-^N asks again, with no message, while the name belongs to another buffer.
    open_prompt(meta(ctrl('n')), "Change buffer name to:");
    open_prompt("a.txt\r", "Change buffer name to:");
    ASSERT_TRUE(type_until("bee\r", [&] { return mode_row() == mode_line('=', false, "", "bee", "b.txt"); }))
        << s->dump();
    EXPECT_TRUE(message_is("")) << s->dump();

    // M-~ forgets a change.
    ASSERT_TRUE(type_until("x", [&] { return mode_row() == mode_line('=', true, "", "bee", "b.txt"); }))
        << s->dump();
    ASSERT_TRUE(type_until(meta("~"), [&] { return mode_row() == mode_line('=', false, "", "bee", "b.txt"); }))
        << s->dump();

    // Killing a changed buffer asks first; no keeps it, yes lets it go.
    open_prompt(ctrl('x') + "b", "Use buffer[c.txt]:");
    ASSERT_TRUE(type_until("\r", [&] { return row_is(0, "three"); })) << s->dump();
    ASSERT_TRUE(type_until("Z", [&] { return row_is(0, "Zthree"); })) << s->dump();
    open_prompt(ctrl('x') + "b", "Use buffer[a.txt]:");
    ASSERT_TRUE(type_until("bee\r", [&] { return row_is(0, "Bxtwo"); })) << s->dump();
    open_prompt(ctrl('x') + "k", "Kill buffer[c.txt]:");
    open_prompt("\r", "Discard changes [y/n]?");
    type("n");
    open_prompt(ctrl('x') + "k", "Kill buffer[c.txt]:");
    open_prompt("\r", "Discard changes [y/n]?");
    type("y");
    open_prompt(ctrl('x') + "b", "Use buffer[a.txt]:");
    type(ctrl('g'));

    // Nothing changed is left, so ^X^C leaves without a question; the files
    // are as they were saved.
    s->send(ctrl('x') + ctrl('c'));
    auto e = s->wait_exit();
    ASSERT_TRUE(e) << s->dump();
    EXPECT_TRUE(e->exited);
    EXPECT_EQ(e->code, 0);
    EXPECT_EQ(read_file(path("b.txt")), "Btwo\n");
    EXPECT_EQ(read_file(path("c.txt")), "three\n");
}

TEST_F(FilesBuffersE2E, StartUpOptionsPlaceTheCursorAndSetTheModes) {
    const std::string lines = "line one\nline two\nline three\nline four\n";
    struct Case {
        std::vector<std::string> args;
        int row, column;
        std::string modes, message;
    };
    const Case cases[] = {
        {{"a.txt"}, 0, 0, "", "[Read 4 lines]"},
        {{"-v", "a.txt"}, 0, 0, "VIEW", "[Read 4 lines]"},
        {{"-c", "a.txt"}, 0, 0, "", "[Read 4 lines]"},
        {{"+3", "a.txt"}, 2, 0, "", "[Read 4 lines]"},
        {{"-g2", "-p3", "a.txt"}, 1, 2, "", "[Read 4 lines]"},
        {{"-p4", "a.txt"}, 0, 3, "", "[Read 4 lines]"},
        {{"-g0", "a.txt"}, 0, 0, "", "[Bogus goto argument]"},
        {{"-g2", "-sthree", "a.txt"}, 0, 0, "", "[Can not search and goto at the same time!]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        start_with({{"a.txt", lines}}, c.args);
        EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"line one", "line two"})) << s->dump();
        EXPECT_EQ(mode_row(), mode_line('=', false, c.modes, "a.txt", "a.txt")) << s->dump();
        EXPECT_TRUE(message_is(c.message)) << s->dump();
        EXPECT_TRUE(cursor_at(c.row, c.column)) << s->dump();
        s->kill_child();
        EXPECT_EQ(s->sanitizer_reports(), "");
    }
}

TEST_F(FilesBuffersE2E, FilesAfterTheFirstAreReadWhenFirstShownWithTheModesGivenBeforeThem) {
    start_with({{"a.txt", "alpha\n"}, {"b.txt", "beta\n"}, {"c.txt", "gamma\n"}},
               {"-v", "a.txt", "b.txt", "-c", "c.txt"});
    EXPECT_TRUE(row_is(0, "alpha")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "VIEW", "a.txt", "a.txt")) << s->dump();

    // b.txt changes on disk before it is shown: what is shown is the new text.
    write_file(path("b.txt"), "beta\nrevised\n");
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return message_is("[Read 2 lines]"); })) << s->dump();
    EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"beta", "revised"})) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "VIEW", "b.txt", "b.txt")) << s->dump();

    // -c ended VIEW for the files after it.
    ASSERT_TRUE(type_until(ctrl('x') + "x", [&] { return message_is("[Read 1 line]"); })) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', false, "", "c.txt", "c.txt")) << s->dump();
    ASSERT_TRUE(type_until("!", [&] { return row_is(0, "!gamma"); })) << s->dump();
}

TEST_F(FilesBuffersE2E, RestrictedModeRefusesTheFileCommands) {
    start_with({{"a.txt", "alpha\n"}}, {"-r", "a.txt"});
    ASSERT_TRUE(type_until("x", [&] { return row_is(0, "xalpha"); })) << s->dump();
    for (const std::string& keys : {ctrl('x') + ctrl('f'), ctrl('x') + ctrl('r'), ctrl('x') + ctrl('i'),
                                   ctrl('x') + ctrl('v'), ctrl('x') + ctrl('w'), ctrl('x') + ctrl('a'),
                                   ctrl('x') + "n"}) {
        type(ctrl('l'));
        ASSERT_TRUE(message_is("")) << s->dump();
        EXPECT_TRUE(type_until(keys, [&] { return message_is("[That command is RESTRICTED]"); })) << s->dump();
    }
    // The buffer is untouched and still belongs to its file, which nothing wrote.
    EXPECT_TRUE(row_is(0, "xalpha")) << s->dump();
    EXPECT_EQ(mode_row(), mode_line('=', true, "", "a.txt", "a.txt")) << s->dump();
    EXPECT_EQ(read_file(path("a.txt")), "alpha\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s->directory()), {}), 1);
}

TEST_F(FilesBuffersE2E, ScrollingTheOtherWindowRememberingAWindowAndResizingOne) {
    std::string sixty;
    for (int i = 1; i <= 60; ++i) sixty += "line " + std::to_string(i) + "\n";
    start_with({{"n.txt", sixty}}, {"n.txt"});
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows() == std::vector<int>{10, 22}; })) << s->dump();

    // M-^V pages the lower window by its 11 rows less the overlap of 2, M-^Z
    // back; the cursor stays in the upper window, which stays current.
    ASSERT_TRUE(type_until(meta(ctrl('v')), [&] { return row_is(11, "line 10"); })) << s->dump();
    EXPECT_TRUE(row_is(21, "line 20")) << s->dump();
    EXPECT_TRUE(row_is(0, "line 1")) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();
    EXPECT_EQ(s->row(10), mode_line('=', false, "", "n.txt", "n.txt")) << s->dump();
    ASSERT_TRUE(type_until(meta("3") + meta(ctrl('z')), [&] { return row_is(11, "line 7"); })) << s->dump();
    EXPECT_TRUE(cursor_at(0, 0)) << s->dump();

    // save-window remembers the upper window; restore-window comes back to it.
    named_command("save-window");
    ASSERT_TRUE(type_until(ctrl('x') + "o", [&] { return cursor_at(11, 0); })) << s->dump();
    named_command("restore-window");
    EXPECT_TRUE(s->wait_for([&] { return cursor_at(0, 0); })) << s->dump();
    EXPECT_EQ(s->row(10), mode_line('=', false, "", "n.txt", "n.txt")) << s->dump();
    EXPECT_EQ(s->row(22), mode_line(' ', false, "", "n.txt", "n.txt")) << s->dump();

    // Once the remembered window is gone there is nothing to come back to.
    ASSERT_TRUE(type_until(ctrl('x') + "o", [&] { return cursor_at(11, 0); })) << s->dump();
    named_command("save-window");
    ASSERT_TRUE(type_until(ctrl('x') + "o", [&] { return cursor_at(0, 0); })) << s->dump();
    ASSERT_TRUE(type_until(ctrl('x') + "1", [&] { return mode_rows() == std::vector<int>{22}; })) << s->dump();
    named_command("restore-window");
    EXPECT_TRUE(s->wait_for([&] { return message_is("[No such window exists]"); })) << s->dump();

    // ^XW gives the current window the number of rows asked for, when the
    // other window can spare them.
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows() == std::vector<int>{10, 22}; })) << s->dump();
    ASSERT_TRUE(type_until(meta("5") + ctrl('x') + "w", [&] { return mode_rows() == std::vector<int>{5, 22}; }))
        << s->dump();
    EXPECT_TRUE(row_is(6, "line 1")) << s->dump();
    ASSERT_TRUE(type_until(meta("2") + "5" + ctrl('x') + "w", [&] { return message_is("Impossible change"); }))
        << s->dump();
    type(ctrl('x') + "w");
    EXPECT_EQ(mode_rows(), (std::vector<int>{5, 22})) << s->dump();
}

TEST_F(FilesBuffersE2E, RenamingListingDeletingAndResizingScreens) {
    start();
    ASSERT_TRUE(type_until("hello", [&] { return row_is(0, "hello"); })) << s->dump();

    // A screen name in use, the current one's included, is refused.
    open_prompt(meta("x") + "rename-screen\r", "Change screen name to:");
    answer("MAIN", "[Screen name already in use]");
    open_prompt(meta("x") + "rename-screen\r", "Change screen name to:");
    answer("FIRST", "");
    open_prompt(meta("x") + "find-screen\r", "Find Screen:");
    answer("AVERYLONGSCREENNAME", "[Switched to screen AVERYLONGSCREENNAME]");
    ASSERT_TRUE(type_until(ctrl('x') + "2", [&] { return mode_rows() == std::vector<int>{10, 22}; })) << s->dump();

    // The listing has the current screen first, each name cut to 15
    // characters, and a buffer for each window.
    named_command("list-screens");
    ASSERT_TRUE(s->wait_for([&] { return row_is(4, std::string(42, '-')); })) << s->dump();
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{"Screen         Buffers", "------         -------",
                                                     "AVERYLONGSCREENmain main", "FIRST          main"}))
        << s->dump();
    ASSERT_TRUE(type_until(" ", [&] { return row_is(0, "hello") && row_is(11, "hello"); })) << s->dump();

    open_prompt(meta("x") + "delete-screen\r", "Delete Screen:");
    answer("AVERYLONGSCREENNAME", "%Can't delete current screen");
    open_prompt(meta("x") + "delete-screen\r", "Delete Screen:");
    answer("NOPE", "[No such screen]");

    // A 12-row terminal keeps the upper window; the message line moves up to
    // the last of its rows.
    ASSERT_TRUE(type_until(meta("1") + "2" + meta("x") + "change-screen-size\r",
                           [&] { return mode_rows() == std::vector<int>{10}; }))
        << s->dump();
    EXPECT_EQ(s->row(10), mode_line('=', true, "", "main")) << s->dump();
    // The full redraw keeps the message line's text: the echoed command name.
    EXPECT_TRUE(row_is(11, ": change-screen-size")) << s->dump();
    EXPECT_EQ(rows(12, 23), std::vector<std::string>(12, "")) << s->dump();
    ASSERT_TRUE(type_until(meta("x"), [&] { return row_is(11, ":"); })) << s->dump();
    type(ctrl('g'));

    // The other screen kept its own size; without an argument the size is
    // the terminal's again, one window taking it all.
    named_command("cycle-screens");
    EXPECT_TRUE(s->wait_for([&] { return mode_rows() == std::vector<int>{22}; })) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', true, "", "main")) << s->dump();
    named_command("cycle-screens");
    EXPECT_TRUE(s->wait_for([&] { return mode_rows() == std::vector<int>{10}; })) << s->dump();
    named_command("change-screen-size");
    EXPECT_TRUE(s->wait_for([&] { return mode_rows() == std::vector<int>{22}; })) << s->dump();
    EXPECT_EQ(s->row(22), mode_line('=', true, "", "main")) << s->dump();

    // A 40-column width draws the mode line to column 40 only.
    type(meta("4") + "0" + meta("x") + "change-screen-width\r");
    const std::string narrow = mode_line('=', true, "", "main", "", 40) + std::string(40, ' ');
    EXPECT_TRUE(s->wait_for([&] { return s->row(22) == narrow; })) << s->dump();
    EXPECT_TRUE(row_is(0, "hello")) << s->dump();
    type(meta("5") + meta("x") + "change-screen-width\r");
    EXPECT_TRUE(s->wait_for([&] { return message_is("%Screen width out of range"); })) << s->dump();
    named_command("change-screen-width");
    EXPECT_TRUE(s->wait_for([&] { return s->row(22) == mode_line('=', true, "", "main"); })) << s->dump();
}

}  // namespace
