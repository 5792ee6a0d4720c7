// Matching: the character view of a buffer (line breaks read as 13), the
// skip-table scan, the scan for the count-th match and the record of the last
// match (the matcher itself is thread_matcher.hpp).
#pragma once
#include <cstdint>

#include "text/records.hpp"

struct Line;
struct PatternElement;
struct SkipTable;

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
// the end where the scan met it. TRUE, FALSE (not found, dot unchanged) or ABORT
// (out of memory, or stopped by the user).
int scan_for_match(PatternElement* pattern, int direction, int leave_at_far_end, int count);
// Equal characters; case-blind unless the current buffer is in EXACT mode.
int char_equal(int a, int b);
// The character in the direction, stepping the position over it; -1 where none
// exists (forward from the header, backward from the start of the first line).
int next_char(Position& pos, int direction);
// next_char in the buffer whose header is head.
inline int step_char(Position& pos, int direction, const Line* head) {
    if (direction == FORWARD) {
        if (pos.line == head) return -1;
        if (pos.offset == pos.line->used) {
            pos.line = pos.line->next;
            pos.offset = 0;
            return LINE_BREAK;
        }
        return static_cast<unsigned char>(pos.line->text()[pos.offset++]);
    }
    // The header position is the end of the buffer, just after the last line's
    // break: backward from it comes that break, and nothing precedes the first
    // line (reading a break there would put a match's start on the end of the buffer).
    if (pos.offset == 0) {
        if (pos.line->prev == head) return -1;
        pos.line = pos.line->prev;
        pos.offset = pos.line->used;
        return LINE_BREAK;
    }
    return static_cast<unsigned char>(pos.line->text()[--pos.offset]);
}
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

// Whether no match starts at pos in the direction: forward at the end of the
// last line and at the header, backward at the start of the first line.
bool at_scan_end(const Position& pos, int direction);
// at_scan_end in the buffer whose header is head.
inline bool scan_ends_at(const Position& pos, int direction, const Line* head) {
    if (direction == FORWARD) return pos.line == head || (pos.offset == pos.line->used && pos.line->next == head);
    return pos.offset == 0 && pos.line->prev == head;
}
// The nearest place at or beyond pos in the direction where the table's text
// starts, found with the skip table: start is there and pos past the text.
// The text's length, 0 when the buffer runs out first, or SCAN_ABORTED when the
// user stops the scan.
constexpr long SCAN_ABORTED = -1;
long find_literal(const SkipTable& table, int direction, Position& pos, Position& start);

// One-character test of an element.
int mceq(int c, const PatternElement& element);
