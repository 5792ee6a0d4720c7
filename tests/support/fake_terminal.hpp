// A recording terminal for unit tests: keeps a character grid with reverse-video
// attributes, counts the bytes a real terminal would have been sent, and plays
// scripted keys.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "terminal/terminal.hpp"

class FakeTerminal : public Terminal {
public:
    // Thrown by get_key when the scripted keys have all been read.
    struct KeysExhausted {};

    explicit FakeTerminal(int lines = 24, int cols = 80);

    // Resizes the grid as a terminal of that many lines and columns.
    void set_size(int lines, int cols);
    void push_keys(const std::vector<KeyCode>& keys);
    void push_text(const std::string& text);  // one key per byte
    bool keys_left() const { return !keys_.empty(); }

    // Row r of the grid as text (trailing blanks kept; the second column of a
    // wide character adds nothing), and with '#' under reverse cells.
    std::string row(int r) const;
    // The bytes a cell shows ("" right of a wide character).
    std::string cell(int r, int c) const { return grid_.at(r).at(c); }
    std::string reverse_mask(int r) const;
    std::vector<std::string> screen() const;
    int cursor_row() const { return cur_row_; }
    int cursor_column() const { return cur_col_; }

    long bytes_sent = 0;
    int beeps = 0;
    int opened = 0;

    int open() override;
    void close() override {}
    void keypad_open() override {}
    void keypad_close() override {}
    KeyCode get_key() override;
    void put_char(int c) override;
    void put_character(const char* bytes, int length, int width) override;
    int flush() override { return 0; }
    void move(int row, int column) override;
    void erase_eol() override;
    void erase_eop() override;
    void clear_desktop() override { erase_eop(); }
    void beep() override;
    void reverse(int state) override;
    int resolution(int) override { return 0; }
    void set_foreground(int colour) override;
    void set_background(int colour) override;

private:
    int lines_, cols_;
    // Writes a cell's bytes at the cursor and moves it on, as a terminal does:
    // a wide character it overwrites half of loses its other half.
    void put_cell(const std::string& bytes, int width);
    std::vector<std::vector<std::string>> grid_;
    std::vector<std::string> attributes_;
    int cur_row_ = 0, cur_col_ = 0;
    bool reverse_ = false;
    int fg_ = -1, bg_ = -1;
    std::deque<KeyCode> keys_;
};
