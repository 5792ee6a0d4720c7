// Mutable state of the virtual screen and redisplay.
#pragma once
#include <cstdint>

// VideoRow flags.
constexpr int ROW_GARBAGE = 0x01;   // physical image: contents unknown, rewrite the whole row
constexpr int ROW_CHANGED = 0x02;   // virtual image: compare with the physical row and send
constexpr int ROW_EXTENDED = 0x04;  // virtual image: shows the dot line shifted sideways

constexpr int NO_HIGHLIGHT_START = 999;
constexpr int NO_HIGHLIGHT_END = 0;

// One row of either screen image; the text follows the record in the same block.
struct VideoRow {
    int32_t flags;
    int32_t fg_color, bg_color;      // virtual image: colours the row was last sent with
    int32_t wanted_fg, wanted_bg;    // virtual image: colours the row should have
    int32_t highlight_start;         // [start, end) in reverse video
    int32_t highlight_end;

    char* text() { return reinterpret_cast<char*>(this + 1); }
};

struct DisplayState {
    VideoRow** virtual_rows = nullptr;
    VideoRow** physical_rows = nullptr;
    int image_rows = 0;     // rows and columns both images were allocated for
    int image_columns = 0;
    char* scratch_text = nullptr;  // one row's text, for trying out shifts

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
