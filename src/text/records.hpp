// The records that hold all text and every view of it.
#pragma once
#include <cstddef>
#include <cstdint>

struct UndoRecord;

// One parameter of a stored procedure, written with its '%'.
struct ParameterName {
    ParameterName* next = nullptr;
    char name[16] = "";
};

struct Line;

// Lines live in blocks aligned to LINE_BLOCK_SIZE, numbered in a table, so that
// a link between lines is 32 bits: the block's number and the record's offset
// in it, in 4-byte units (a million lines of 84 bytes cost 12 bytes a line, not
// 24). The first word of every block holds its number; number 0 is never given,
// so link 0 is the null line. 2^13 blocks of 2 MiB hold 16 GiB of lines.
constexpr int LINE_BLOCK_SHIFT = 21;
constexpr size_t LINE_BLOCK_SIZE = size_t{1} << LINE_BLOCK_SHIFT;
constexpr int LINE_OFFSET_BITS = LINE_BLOCK_SHIFT - 2;
constexpr uint32_t LINE_BLOCK_COUNT = uint32_t{1} << (32 - LINE_OFFSET_BITS);

struct LineBlockTable {
    char* base[LINE_BLOCK_COUNT] = {};
};
// The table of the text state (editor.text.line_blocks), reached from here so
// that a link can be followed without the state's header.
extern LineBlockTable& line_block_table;

// A link to a line, used as a Line*: it converts to and from one, and -> follows it.
class LineLink {
public:
    LineLink() = default;
    LineLink(Line* lp) : handle_(encode(lp)) {}
    LineLink& operator=(Line* lp) {
        handle_ = encode(lp);
        return *this;
    }
    operator Line*() const { return decode(handle_); }
    Line* operator->() const { return decode(handle_); }

private:
    static uint32_t encode(const Line* lp) {
        if (!lp) return 0;
        auto address = reinterpret_cast<uintptr_t>(lp);
        uintptr_t base = address & ~(LINE_BLOCK_SIZE - 1);
        return *reinterpret_cast<const uint32_t*>(base) << LINE_OFFSET_BITS |
               static_cast<uint32_t>((address - base) >> 2);
    }
    static Line* decode(uint32_t handle) {
        // Block 0's base is null, so link 0 decodes to the null line.
        return reinterpret_cast<Line*>(line_block_table.base[handle >> LINE_OFFSET_BITS] +
                                       (size_t{handle & ((uint32_t{1} << LINE_OFFSET_BITS) - 1)} << 2));
    }
    uint32_t handle_;
};

// One line of text; the text bytes follow the record in the same block. Sizes
// are 32-bit so a line of any length read from a file is kept whole. How much
// text the line has room for the block knows (line_capacity in text/line.hpp).
struct Line {
    LineLink next;
    LineLink prev;
    int32_t used;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
};

constexpr int MARK_COUNT = 16;

// Buffer flags.
constexpr int BUFFER_INVISIBLE = 0x01;
constexpr int BUFFER_CHANGED = 0x02;
constexpr int BUFFER_TRUNCATED = 0x04;
constexpr int BUFFER_NARROWED = 0x08;

// Mode bits, in mode-table order.
constexpr int MODE_WRAP = 0x001;
constexpr int MODE_CMODE = 0x002;
constexpr int MODE_SPELL = 0x004;
constexpr int MODE_EXACT = 0x008;
constexpr int MODE_VIEW = 0x010;
constexpr int MODE_OVER = 0x020;
constexpr int MODE_MAGIC = 0x040;
constexpr int MODE_CRYPT = 0x080;
constexpr int MODE_ASAVE = 0x100;
constexpr int MODE_REP = 0x200;
constexpr int MODE_ABBREV = 0x400;
constexpr int MODE_COUNT = 11;
inline constexpr const char* mode_names[MODE_COUNT] = {
    "WRAP", "CMODE", "SPELL", "EXACT", "VIEW", "OVER", "MAGIC", "CRYPT", "ASAVE", "REP", "ABBREV"};
inline constexpr const char mode_letters[] = "WCSEVOMYARB";

constexpr int NAME_SIZE = 128;       // buffer names, keys, patterns: 127 characters
constexpr int FILE_NAME_SIZE = 256;  // file names: 255 characters

// Lines whose numbers line_number_of found lately, most recent first, and the
// number of lines in the ring (-1 when unknown). Kept exact by the ring mutators
// of line_number.hpp, so asking for a number near a known line is cheap.
struct LineNumberCache {
    static constexpr int SLOTS = 4;
    Line* line[SLOTS] = {};
    int32_t number[SLOTS] = {};
    int32_t line_count = 0;
};

// How the buffer's file stood on disk when it was last read or written, so
// that a change made by another program since is noticed.
struct FileStamp {
    bool taken = false;    // false: no file read or written through the buffer yet
    bool existed = false;  // the file was there then
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified_seconds = 0;
    int64_t modified_nanoseconds = 0;
};

struct Buffer {
    Buffer* next = nullptr;
    Line* dot_line = nullptr;
    int32_t dot_offset = 0;
    Line* mark_line[MARK_COUNT] = {};
    int32_t mark_offset[MARK_COUNT] = {};
    int32_t first_column = 0;
    Line* header = nullptr;
    Line* narrow_top = nullptr;
    Line* narrow_bottom = nullptr;
    uint8_t active = 1;
    int32_t window_count = 0;
    int32_t exec_count = 0;
    uint8_t flags = 0;
    int32_t modes = 0;
    char file_name[FILE_NAME_SIZE] = {};
    uint32_t file_mode = 0;  // permission bits file_name had when read; 0: none read
    FileStamp disk_stamp;    // file_name as it was on disk when last read or written
    char name[NAME_SIZE] = {};
    char crypt_key[NAME_SIZE] = {};
    int32_t parameter_count = -1;
    ParameterName* parameter_names = nullptr;
    UndoRecord* undo_list = nullptr;
    int32_t undo_count = 0;
    int32_t last_use = 0;
    LineNumberCache line_cache;
};

// Window flags: redisplay requests, cleared once served.
constexpr int WINDOW_FORCE = 0x01;
constexpr int WINDOW_MOVE = 0x02;
constexpr int WINDOW_EDIT = 0x04;
constexpr int WINDOW_HARD = 0x08;
constexpr int WINDOW_MODE = 0x10;
constexpr int WINDOW_COLOR = 0x20;

// Row fields are 32-bit so terminals of any height work.
struct Window {
    Window* next = nullptr;
    Buffer* buffer = nullptr;
    Line* top_line = nullptr;
    Line* dot_line = nullptr;
    int32_t dot_offset = 0;
    Line* mark_line[MARK_COUNT] = {};
    int32_t mark_offset[MARK_COUNT] = {};
    int32_t top_row = 0;
    int32_t rows = 0;
    int32_t reframe_row = 0;
    uint8_t flags = 0;
    uint8_t fg_color = 7;
    uint8_t bg_color = 0;
    int32_t first_column = 0;
};

// Hands the dot, the marks and the horizontal scroll from one view to another:
// window to buffer when a window stops showing it, buffer to window when one
// starts, window to window when a window is split or copies another's place.
template <class To, class From>
void copy_positions(To* to, const From* from) {
    to->dot_line = from->dot_line;
    to->dot_offset = from->dot_offset;
    for (int i = 0; i < MARK_COUNT; ++i) {
        to->mark_line[i] = from->mark_line[i];
        to->mark_offset[i] = from->mark_offset[i];
    }
    to->first_column = from->first_column;
}

struct Screen {
    Screen* next = nullptr;
    Window* first_window = nullptr;
    Window* current_window = nullptr;
    char* name = nullptr;
    int32_t row_origin = 0;
    int32_t column_origin = 0;
    int32_t rows = 0;
    int32_t columns = 0;
};

// Command-chaining bits of this_command_flags / last_command_flags.
constexpr int COMMAND_LINE_MOTION = 0x01;
constexpr int COMMAND_KILL = 0x02;
constexpr int COMMAND_SEARCH = 0x04;
constexpr int COMMAND_YANK = 0x08;

constexpr char LINE_BREAK = '\r';  // a line break inside strings that cross lines
