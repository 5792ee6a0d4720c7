// Mutable state of the virtual screen and redisplay.
#pragma once
#include <cstdint>
#include <cstring>

// VideoRow flags.
constexpr int ROW_GARBAGE = 0x01;   // physical image: contents unknown, rewrite the whole row
constexpr int ROW_CHANGED = 0x02;   // virtual image: compare with the physical row and send
constexpr int ROW_EXTENDED = 0x04;  // virtual image: shows the dot line shifted sideways

constexpr int NO_HIGHLIGHT_START = 999;
constexpr int NO_HIGHLIGHT_END = 0;

// A cell of a row holds what one column shows. Its first byte is in the row's
// text, a byte per column, so that rows of ASCII compare as they always have;
// a cell whose text byte is 128 or more may have its bytes in the row's tail:
// a UTF-8 character with its combining marks, up to CELL_BYTES bytes, zero
// padded (an empty tail: the text byte alone is the cell).
constexpr int CELL_BYTES = 8;
// Text bytes no character is drawn as (128 and 129 always take the "^!" form):
// the column right of a wide character, and an ASCII character with combining
// marks, whose bytes are in the tail.
constexpr char CELL_CONTINUATION = '\x80';
constexpr char CELL_COMPOSED = '\x81';
// Whether a cell's text byte may have bytes in the tail.
inline bool is_high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// One row of either screen image; the text and then the tails follow the
// record in the same block.
struct VideoRow {
    int32_t flags;
    int32_t fg_color, bg_color;      // virtual image: colours the row was last sent with
    int32_t wanted_fg, wanted_bg;    // virtual image: colours the row should have
    int32_t highlight_start;         // [start, end) in reverse video
    int32_t highlight_end;
    int32_t columns;                 // cells allocated

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    char* tail(int column) { return text() + columns + static_cast<long>(column) * CELL_BYTES; }
    const char* tail(int column) const { return text() + columns + static_cast<long>(column) * CELL_BYTES; }
    // A tail is looked at only behind a text byte of 128 or more.
    bool same_cell(const VideoRow& other, int column) const {
        char c = text()[column];
        return c == other.text()[column] &&
               (!is_high(c) || std::memcmp(tail(column), other.tail(column), CELL_BYTES) == 0);
    }
};

struct DisplayState {
    VideoRow** virtual_rows = nullptr;
    VideoRow** physical_rows = nullptr;
    int image_rows = 0;     // rows and columns both images were allocated for
    int image_columns = 0;
    VideoRow* scratch_row = nullptr;  // for trying out shifts without allocating

    int write_row = 0;
    int write_column = 0;   // may be negative: text left of the screen is counted, not stored
    int tab_offset = 0;
    int dot_row = 0;
    int dot_column = 0;
    int left_bound = 0;

    char mode_line_time[6] = "";  // the clock text the mode lines last showed

    // Test hook: when set, asked instead of the tty whether keys are waiting.
    int (*typeahead_probe)() = nullptr;
};

// Frees both screen images.
void release_screen_images();
