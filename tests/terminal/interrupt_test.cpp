#include "terminal/interrupt.hpp"

#include <unistd.h>

#include <string>

#include "../files/temp_dir.hpp"
#include "interaction/keys.hpp"
#include "editing/char_line_commands.hpp"
#include "editing/word_commands.hpp"
#include "editor_fixture.hpp"
#include "files/file_commands.hpp"
#include "files/file_io.hpp"
#include "search/pattern.hpp"
#include "search/replace_commands.hpp"
#include "search/search_commands.hpp"
#include "text/kill_ring.hpp"
#include "text/kill_ring_commands.hpp"
#include "text/line_number.hpp"

namespace {

const KeyCode ABORT_KEY = char_to_key(0x07);
int probes = 0;

// The keyboard as the fake terminal has it: keys left to play are typed ahead.
int keys_typed_ahead() { return static_cast<FakeTerminal*>(term)->keys_left() ? 1 : 0; }

// The keys arrive while the command works: the first look finds none and lets
// the poll interval pass, so that the command is well under way at the next.
int keys_arriving_later() {
    if (probes++ == 0) {
        usleep((INTERRUPT_POLL_MS + 5) * 1000);
        return 0;
    }
    return keys_typed_ahead();
}

class InterruptTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_plain_patterns();
        probes = 0;
        editor.terminal.typeahead_probe = keys_typed_ahead;
    }
    static int line_count() { return line_number_of(current_buffer, current_buffer->header) - 1; }
    void type(const std::string& text) { terminal.push_text(text); }
};

TEST_F(InterruptTest, AHugeRepeatStopsAndTheKeysTypedBeforeTheAbortKeyStillCome) {
    set_text("");
    editor.terminal.typeahead_probe = keys_arriving_later;
    terminal.push_keys({'x', 'y', ABORT_KEY});
    EXPECT_EQ(newline(TRUE, 163497085), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    // Stopped between two line breaks: every line whole and empty, dot on the last.
    const int lines = line_count();
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 100000);
    for (Line* lp = current_buffer->header->next; lp != current_buffer->header; lp = lp->next) ASSERT_EQ(lp->used, 0);
    EXPECT_EQ(dot(), std::make_pair(lines, 0));
    EXPECT_EQ(read_raw_key(), 'x');
    EXPECT_EQ(read_raw_key(), 'y');
    EXPECT_FALSE(terminal.keys_left());
}

TEST_F(InterruptTest, ALongReplaceStopsBetweenTwoReplacements) {
    std::string text = "cat";
    for (int i = 1; i < 5000; ++i) text += "\ncat";
    set_text(text);
    type("cat\x1b" "dog\x1b");
    terminal.push_keys({ABORT_KEY});
    editor.terminal.typeahead_probe = keys_arriving_later;
    EXPECT_EQ(replace_string(FALSE, 1), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    int replaced = 0;
    for (Line* lp = current_buffer->header->next; lp != current_buffer->header; lp = lp->next) {
        std::string line(lp->text(), lp->used);
        ASSERT_TRUE(line == "dog" || line == "cat") << line;
        if (line == "dog") ++replaced;
    }
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 5000);
    EXPECT_EQ(line_count(), 5000);
}

TEST_F(InterruptTest, ALongSearchStopsWithDotWhereItWas) {
    const char* patterns[] = {"zebra", "zeb[r]a", "[^y]*z"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        std::string text = "abc def";
        for (int i = 1; i < 20000; ++i) text += "\nabc def";
        set_text(text);
        current_buffer->modes = MODE_MAGIC;
        put_dot(3, 2);
        type(std::string(pattern) + "\x1b");
        terminal.push_keys({ABORT_KEY});
        // Each search starts as a new command would, a while after the last look.
        usleep((INTERRUPT_POLL_MS + 5) * 1000);
        probes = 0;
        editor.terminal.typeahead_probe = keys_arriving_later;
        EXPECT_EQ(search_forward(FALSE, 1), ABORT);
        EXPECT_EQ(lastmesg(), "[Aborted]");
        EXPECT_EQ(dot(), std::make_pair(3, 2));
    }
}

TEST_F(InterruptTest, FillStopsBeforeTheParagraphChanges) {
    std::string words;
    for (int i = 0; i < 2000; ++i) words += "word ";
    set_text(words);
    settings.fillcol = 20;
    terminal.push_keys({ABORT_KEY});
    EXPECT_EQ(fill_paragraph(FALSE, 1), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_EQ(buffer_text(), words);
    EXPECT_EQ(dot(), std::make_pair(1, 0));
}

// One kill as large as a file: its yank stops between two characters, and
// what went in is the yank that yank-pop would take back.
TEST_F(InterruptTest, AYankOfAHugeKillStopsPartWay) {
    set_text("");
    kill_start_new();
    const int killed = 4'000'000;
    for (int i = 0; i < killed; ++i) ASSERT_EQ(kill_append(i % 1000 == 999 ? LINE_BREAK : 'k'), TRUE);
    editor.terminal.typeahead_probe = keys_arriving_later;
    terminal.push_keys({ABORT_KEY});
    EXPECT_EQ(yank(FALSE, 1), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    const std::string text = buffer_text();
    EXPECT_GT(text.size(), 0u);
    EXPECT_LT(text.size(), static_cast<size_t>(killed));
    EXPECT_EQ(editor.text.last_yank_length, static_cast<int>(text.size()));
}

// Each step copies a long indentation: the keyboard is asked by the work
// done, not only every thousand steps.
TEST_F(InterruptTest, NewlineAndIndentUnderALongIndentationStopsSoon) {
    set_text(std::string(200'000, ' '));
    put_dot(1, 200'000);
    editor.terminal.typeahead_probe = keys_arriving_later;
    terminal.push_keys({ABORT_KEY});
    EXPECT_EQ(newline_and_indent(TRUE, 2000), ABORT);
    EXPECT_EQ(lastmesg(), "[Aborted]");
    EXPECT_LT(line_count(), 100);
}

TEST_F(InterruptTest, ReadingAFileStopsWithTheBufferMarkedTruncated) {
    // A small file and one large enough to be read ahead on another thread.
    for (int lines : {5000, static_cast<int>(READ_AHEAD_FROM / 5) + 5000}) {
        SCOPED_TRACE(lines);
        TempDir dir;
        std::string text;
        for (int i = 0; i < lines; ++i) text += "line\n";
        write_file(dir / "f", text);
        probes = 0;
        editor.terminal.last_interrupt_poll = 0;  // the abort key of the last size was seen just now
        editor.terminal.typeahead_probe = keys_arriving_later;
        terminal.push_keys({ABORT_KEY});
        EXPECT_EQ(read_into_buffer((dir / "f").c_str(), TRUE), ABORT);
        EXPECT_GT(line_count(), 0);
        EXPECT_LT(line_count(), lines);
        EXPECT_EQ(lastmesg(), "[ABORTED, Read " + std::to_string(line_count()) + " lines]");
        // The part read must not be taken for the whole file.
        EXPECT_TRUE(current_buffer->flags & BUFFER_TRUNCATED);
    }
}

}  // namespace
