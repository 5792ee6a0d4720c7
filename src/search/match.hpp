// Matching: the character view of a buffer (line breaks read as 13), the
// skip-table scan, the backtracking matcher and the record of the last match.
#pragma once
#include <cstdint>

struct Line;
struct PatternElement;

constexpr int FORWARD = 0;
constexpr int REVERSE = 1;

// A place in the current buffer: before the byte at offset of line. The
// buffer's header line, offset 0, is the end of the buffer.
struct Position {
    Line* line = nullptr;
    int32_t offset = 0;
};

// Position of the current window's dot, and back.
Position dot_position();
void put_dot_position(const Position& pos);

// Searches from dot for the count-th match of the element array in the direction
// and moves dot: after the match when direction XOR leave_at_far_end is 1, else to
// the end where the scan met it. TRUE, FALSE (not found, dot unchanged) or ABORT.
int scan_for_match(PatternElement* pattern, int direction, int leave_at_far_end, int count);
// Equal characters; case-blind unless the current buffer is in EXACT mode.
int char_equal(int a, int b);
// The character in the direction, stepping the position over it; -1 where none
// exists (forward from the header, backward from the start of the first line).
int next_char(Position& pos, int direction);
// Whether the position is the last one of the buffer in the direction.
bool at_boundary(Line* line, int32_t offset, int direction);
// Compares text with the characters in the direction; on success moves pos past
// them and returns the text's length, else returns 0 and leaves pos.
long literal_equal(Position& pos, int direction, const char* text);
// Moves count characters (negative: backward); TRUE when that would leave the
// buffer, the position then being unchanged.
int move_position(long count, Position& pos);
// Copies the match and its groups into match_text and group_text; TRUE, or
// ABORT after "%%Out of memory".
int save_match();
// Takes the text between met (where a scan in the direction met it) and far
// (its far end) of length characters as the last match, with the first groups
// of the compiled pattern: marks 10 and 11 of the current window, the match
// record and its texts. TRUE, or ABORT after "%%Out of memory".
int record_match(const Position& met, const Position& far, int direction, long length, int groups);

// One-character test of an element.
int mceq(int c, const PatternElement& element);
// Matches the elements at pos; on success moves pos to the match's far end.
int match_here(PatternElement* elements, int direction, Position& pos);
