// Per-buffer undo records and the undo commands.
#pragma once
#include <cstdint>

struct Buffer;

constexpr int UNDO_CMND = 1;
constexpr int UNDO_DELC = 2;
constexpr int UNDO_INSC = 3;
constexpr int UNDO_DSTR = 4;
constexpr int UNDO_ISTR = 5;
constexpr int UNDO_REPC = 6;
constexpr int UNDO_CPOS = 7;

// One elementary change. DSTR keeps the deleted bytes with their length, so a
// deleted NUL is restored like any other byte.
struct UndoRecord {
    UndoRecord* next;
    int32_t kind;
    int32_t line_number;
    int32_t line_offset;
    int32_t char_count;
    // Where an INSC run ends: only an insertion that continues it merges, so a
    // merged record always names one stretch of text.
    int32_t end_line;
    int32_t end_offset;
    char payload[1];  // the character, or char_count bytes of DSTR text and a NUL
};

// Records a change at the current window's dot. data is the character for
// DELC and REPC, ignored otherwise; text holds the DSTR bytes. Insertions of
// characters and line breaks go through record_insertion.
void record_undo(int kind, int count, int data, const char* text = nullptr);
// Records an INSC of count copies of c, or of count line breaks. It merges into
// the newest record when that is an INSC whose text ends at the dot.
void record_insertion(int count, int c, bool line_break);
int undo_one();
void discard_undo(Buffer* bp);
void discard_all_undo();
// Frees the oldest record of a buffer (the allocator's reclaiming step).
void discard_oldest_undo(Buffer* bp);

// The "[Undos]" listing: heading lines, then one line per record of source,
// newest first, numbered down from its undo_count.
constexpr int UNDO_LISTING_LINE_SIZE = 128;
void format_undo_record(char* out, int sequence, const UndoRecord* up);
int append_undo_listing(Buffer* listing, const Buffer* source);

