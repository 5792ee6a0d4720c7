// A test fixture with a freshly reset editor on a fake terminal, and text helpers.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/editor_state.hpp"
#include "fake_terminal.hpp"

// Plays keys into the edit loop on the terminal until they are used up: the loop
// redisplays before each key, so the virtual screen must be open. The exit status
// when a key ended the loop first.
std::optional<int> play_keys(FakeTerminal& terminal, const std::vector<KeyCode>& keys);

class EditorTest : public ::testing::Test {
protected:
    FakeTerminal terminal{24, 80};

    void SetUp() override;
    void TearDown() override;

    // Replaces the current buffer's text (lines separated by '\n') without undo
    // records, and puts the dot at the start.
    void set_text(const std::string& text);
    // The same with the lines given one by one; none leaves the buffer empty.
    void set_lines(const std::vector<std::string>& lines);
    // The current buffer's text, lines joined by '\n'.
    static std::string buffer_text(const Buffer* bp = nullptr);
    // The dot as (line number, offset).
    static std::pair<int, int> dot();
    // Puts the dot at a 1-based line and an offset.
    static void put_dot(int line, int offset);
    static Line* line(int number);
    static std::string lastmesg() { return editor.message.lastmesg; }
};
