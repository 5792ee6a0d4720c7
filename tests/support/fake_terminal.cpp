/*
 * Models a screen as rows of cells, each holding the bytes of one character, with a parallel grid
 * that marks reverse cells. Output calls change both grids at the cursor and add to bytes_sent
 * what an xterm would have received, so a test can check the picture and its cost. Keys come from
 * a queue filled beforehand and read in order.
 */
#include "fake_terminal.hpp"

#include <string>

namespace {
// Byte counts of the xterm control strings the real driver would send.
int move_bytes(int row, int column) {
    // The four fixed bytes are ESC, '[', ';' and 'H'. Positions go out 1-based, so row 9, column 0
    // is sent as 10;1 and costs 4 + 2 + 1 = 7 bytes.
    return 4 + static_cast<int>(std::to_string(row + 1).size() + std::to_string(column + 1).size());
}
constexpr int ERASE_EOL_BYTES = 3;   // ESC [ K
constexpr int ERASE_EOP_BYTES = 7;   // ESC [ H ESC [ 2 J
constexpr int REVERSE_ON_BYTES = 4;  // ESC [ 7 m
constexpr int REVERSE_OFF_BYTES = 5; // ESC [ 2 7 m
}  // namespace

FakeTerminal::FakeTerminal(int lines, int cols) { set_size(lines, cols); }

void FakeTerminal::set_size(int lines, int cols) {
    lines_ = lines;
    cols_ = cols;
    // A 24-line terminal gives rows = 23, while the grid keeps all 24 lines. The two maxima below
    // only grow, so shrinking the terminal leaves them at the largest size seen.
    rows = lines - 1;
    columns = cols;
    max_rows = lines > max_rows ? lines : max_rows;
    max_columns = cols > max_columns ? cols : max_columns;
    grid_.assign(lines, std::vector<std::string>(cols, " "));
    attributes_.assign(lines, std::string(cols, ' '));
}

int FakeTerminal::open() {
    ++opened;
    return 0;
}

void FakeTerminal::push_keys(const std::vector<KeyCode>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

void FakeTerminal::push_text(const std::string& text) {
    // Control bytes become the control flag plus their letter: 0x18 + '@' is 'X'. The unsigned
    // loop variable keeps bytes from 0x80 up from turning negative and passing the test.
    for (unsigned char c : text) keys_.push_back(c < 0x20 ? (KEY_CTRL | (c + '@')) : c);
}

KeyCode FakeTerminal::get_key() {
    // Throwing instead of waiting lets a test get out of an edit loop that would ask for keys
    // forever.
    if (keys_.empty()) throw KeysExhausted{};
    KeyCode k = keys_.front();
    keys_.pop_front();
    return k;
}

void FakeTerminal::put_char(int c) {
    ++bytes_sent;
    if (c == '\a') return;
    if (c == '\n') {
        // On the last line the cursor stays where it is and nothing scrolls. The column is kept in
        // either case, as only '\r' resets it.
        cur_row_ = cur_row_ + 1 < lines_ ? cur_row_ + 1 : cur_row_;
        return;
    }
    if (c == '\r') {
        cur_col_ = 0;
        return;
    }
    if (c == '\b') {
        if (cur_col_ > 0) --cur_col_;
        return;
    }
    put_cell(std::string(1, static_cast<char>(c)), 1);
}

void FakeTerminal::put_character(const char* bytes, int length, int width) {
    bytes_sent += length;
    put_cell(std::string(bytes, static_cast<size_t>(length)), width);
}

void FakeTerminal::put_cell(const std::string& bytes, int width) {
    // A character that would not fit wholly inside the grid is not drawn, but the cursor below
    // still advances.
    if (cur_row_ >= 0 && cur_row_ < lines_ && cur_col_ >= 0 && cur_col_ + width <= cols_) {
        std::vector<std::string>& row = grid_[cur_row_];
        // An empty cell is the right half of a wide character. Writing at column 5 over one that
        // covers 4 and 5 blanks column 4; writing a narrow one at 4 blanks column 5.
        if (row[cur_col_].empty() && cur_col_ > 0) row[cur_col_ - 1] = " ";
        int after = cur_col_ + width;
        if (after < cols_ && row[after].empty()) row[after] = " ";
        row[cur_col_] = bytes;
        for (int i = 0; i < width; ++i) attributes_[cur_row_][cur_col_ + i] = reverse_ ? '#' : ' ';
        for (int i = 1; i < width; ++i) row[cur_col_ + i] = "";
    }
    // The cursor stops at the last column instead of wrapping: with 80 columns, a narrow character
    // at 79 leaves it at 79.
    cur_col_ = cur_col_ + width < cols_ ? cur_col_ + width : cols_ - 1;
}

void FakeTerminal::move(int row, int column) {
    bytes_sent += move_bytes(row, column);
    cur_row_ = row;
    cur_col_ = column;
}

void FakeTerminal::erase_eol() {
    bytes_sent += ERASE_EOL_BYTES;
    if (cur_row_ < 0 || cur_row_ >= lines_) return;
    // Erasing from the right half of a wide character also blanks its left half, which lies before
    // the cursor.
    if (cur_col_ > 0 && grid_[cur_row_][cur_col_].empty()) grid_[cur_row_][cur_col_ - 1] = " ";
    for (int c = cur_col_; c < cols_; ++c) {
        grid_[cur_row_][c] = " ";
        attributes_[cur_row_][c] = ' ';
    }
}

void FakeTerminal::erase_eop() {
    bytes_sent += ERASE_EOP_BYTES;
    // The whole grid is cleared wherever the cursor was, and the cursor goes home, matching the
    // counted string.
    for (int r = 0; r < lines_; ++r) {
        grid_[r].assign(cols_, " ");
        attributes_[r].assign(cols_, ' ');
    }
    cur_row_ = cur_col_ = 0;
}

void FakeTerminal::beep() {
    ++beeps;
    put_char('\a');
}

void FakeTerminal::reverse(int state) {
    bytes_sent += state ? REVERSE_ON_BYTES : REVERSE_OFF_BYTES;
    reverse_ = state != 0;
}

// xterm's description has no colour strings, so colour changes send nothing.
void FakeTerminal::set_foreground(int colour) { fg_ = colour; }
void FakeTerminal::set_background(int colour) { bg_ = colour; }

std::string FakeTerminal::row(int r) const {
    std::string out;
    for (const std::string& cell : grid_.at(r)) out += cell;
    return out;
}
std::string FakeTerminal::reverse_mask(int r) const { return attributes_.at(r); }
std::vector<std::string> FakeTerminal::screen() const {
    std::vector<std::string> out;
    for (int r = 0; r < lines_; ++r) out.push_back(row(r));
    return out;
}
