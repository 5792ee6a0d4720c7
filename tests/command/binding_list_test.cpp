/*
 * Checks the text that describe-bindings and apropos write into the buffer "Binding list".
 * listing() copies that buffer into strings, and index_of() finds a whole line in them. A
 * command's name is padded to 25 columns and followed by its first key; its further keys stand on
 * lines of their own, indented by the same 25 columns. Commands come first, then an empty line,
 * then the procedure buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/bindings.hpp"
#include "command/command_table.hpp"
#include "display/redisplay.hpp"
#include "editor_fixture.hpp"
#include "text/buffer.hpp"

namespace {

class BindingList : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        init_virtual_screen();
        settings.popwait = 0;  // the pop-up does not wait for a key
    }

    // The lines of the listing, without the pop-up's closing rule.
    static std::vector<std::string> listing() {
        std::vector<std::string> lines;
        Buffer* bp = find_buffer("Binding list", FALSE, 0);
        if (!bp) return lines;
        for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) lines.emplace_back(lp->text(), lp->used);
        // The closing rule is dropped where there is one, so that the last element is the last
        // real entry. A listing that was never made gives an empty vector.
        if (!lines.empty() && lines.back().rfind("-----", 0) == 0) lines.pop_back();
        return lines;
    }

    // Compares whole lines, padding included. The number of lines stands for "not found", so tests
    // compare the result with lines.size().
    static size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return i;
        return lines.size();
    }
};

TEST_F(BindingList, DescribeBindingsListsEveryCommandWithItsKeys) {
    EXPECT_EQ(describe_bindings(0, 1), TRUE);
    std::vector<std::string> lines = listing();
    EXPECT_EQ(lines.front(), "abort-command            ^G");
    size_t i = index_of(lines, "forward-character        ^F");
    // Stops the test if the line is missing or is the last one, because the next check reads the
    // element after it.
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], std::string(25, ' ') + "FNF");
    EXPECT_NE(index_of(lines, "delete-previous-character^H"), lines.size());  // 25 characters: no padding
    EXPECT_NE(index_of(lines, "nop"), lines.size());                          // no key: the name alone

    // Every buffer named in brackets is listed as a procedure, after one empty line.
    size_t blank = index_of(lines, "");
    ASSERT_LT(blank + 3, lines.size());
    EXPECT_EQ(lines[blank + 1], "[Buffers]");
    EXPECT_EQ(lines[blank + 2], "[Screens]");
    EXPECT_EQ(lines[blank + 3], "[Undos]");
    // The three bracketed buffers are all that follows the empty line, so the listing ends 4 lines
    // after it starts.
    EXPECT_EQ(blank + 4, lines.size());
}

TEST_F(BindingList, KeysFollowTheTableOrderAfterAnUnbind) {
    // The last binding moves into the slot of a removed one.
    bind_key(0x4041, BINDING_COMMAND, command_by_name("forward-character"), nullptr);
    remove_binding(0x146);  // ^F: the new key moves into its slot
    bind_key(0x146, BINDING_COMMAND, command_by_name("forward-character"), nullptr);
    describe_bindings(0, 1);
    std::vector<std::string> lines = listing();
    // The keys of one command appear in table order. A-A, bound last, moved into the slot that ^F
    // left, FNF stayed where it was, and ^F was then added at the end; hence A-A, FNF, ^F.
    size_t i = index_of(lines, "forward-character        A-A");
    ASSERT_LT(i + 2, lines.size());
    EXPECT_EQ(lines[i + 1], std::string(25, ' ') + "FNF");
    EXPECT_EQ(lines[i + 2], std::string(25, ' ') + "^F");
}

TEST_F(BindingList, AproposListsMatchingNamesOnly) {
    Buffer* proc = find_buffer("[window-proc]", TRUE, BUFFER_INVISIBLE);
    // 0x4050 is the A- prefix 0x4000 plus 'P' (0x50), which the listing writes as A-P.
    bind_key(0x4050, BINDING_PROCEDURE, nullptr, proc);
    terminal.push_text("window\r");
    EXPECT_EQ(apropos(0, 1), TRUE);
    std::vector<std::string> lines = listing();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // Lines that start with a blank carry further keys of the name above, and the empty line
        // separates the procedures; neither holds a name to check.
        if (!line.empty() && line[0] != ' ') {
            EXPECT_NE(line.find("window"), std::string::npos) << line;
        }
    }
    EXPECT_NE(index_of(lines, "delete-window            ^X0"), lines.size());
    EXPECT_EQ(index_of(lines, "[Buffers]"), lines.size());
    EXPECT_EQ(lines.back(), "[window-proc]            A-P");
    // The procedure part keeps its empty line even when one procedure is all that matches.
    EXPECT_EQ(lines[lines.size() - 2], "");
}

}  // namespace
