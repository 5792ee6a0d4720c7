#include "text/undo.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "base/editor_state.hpp"
#include "text/line.hpp"
#include "text/line_number.hpp"

namespace {

void free_record_list(UndoRecord* up) {
    while (up) {
        UndoRecord* next = up->next;
        std::free(up);
        up = next;
    }
}

bool recording() { return settings.undoflag != 0 && undo_suspended != 1; }

// Pushes a new record made at the dot; end is where an INSC run ends.
void push_record(int kind, int count, int data, const char* text, int line_number, int end_line, int end_offset) {
    Buffer* bp = current_buffer;
    size_t payload = kind == UNDO_DSTR ? static_cast<size_t>(count) + 1 : 1;
    // Undo records come from the plain heap: when it is exhausted the change goes unrecorded.
    auto* up = static_cast<UndoRecord*>(std::malloc(offsetof(UndoRecord, payload) + payload));
    if (!up) return;
    ++bp->undo_count;  // the list it joins: count and list never drift apart
    up->kind = kind;
    up->line_number = line_number;
    up->line_offset = current_window->dot_offset;
    up->char_count = count;
    up->end_line = end_line;
    up->end_offset = end_offset;
    if (kind == UNDO_DSTR) {
        std::memcpy(up->payload, text, count);
        up->payload[count] = '\0';
    } else {
        up->payload[0] = static_cast<char>(data);
    }
    up->next = bp->undo_list;
    bp->undo_list = up;
}

}  // namespace

void record_undo(int kind, int count, int data, const char* text) {
    if (!recording()) return;
    UndoRecord* newest = current_buffer->undo_list;
    if (newest && kind == UNDO_CMND && newest->kind == UNDO_CMND) return;
    int line_number = line_number_of(current_buffer, current_window->dot_line);
    push_record(kind, count, data, text, line_number, line_number, current_window->dot_offset);
}

void record_insertion(int count, int c, bool line_break) {
    if (!recording()) return;
    Buffer* bp = current_buffer;
    int line_number = line_number_of(bp, current_window->dot_line);
    int offset = current_window->dot_offset;
    int end_line = line_break ? line_number + count : line_number;
    int end_offset = line_break ? 0 : offset + count;
    // Characters put at the end of the buffer go on a new last line: undoing
    // them removes that line too, as though it were a break after them.
    if (!line_break && current_window->dot_line == bp->header) ++count;
    UndoRecord* newest = bp->undo_list;
    if (newest && newest->kind == UNDO_INSC && newest->end_line == line_number && newest->end_offset == offset) {
        newest->char_count += count;
        newest->end_line = end_line;
        newest->end_offset = end_offset;
        return;
    }
    push_record(UNDO_INSC, count, c, nullptr, line_number, end_line, end_offset);
}

namespace {

// Re-inserts count line breaks, or count copies of a character, one at a time;
// done counts those that went in.
int reinsert(int count, int c, int& done) {
    for (done = 0; done < count; ++done) {
        int status = c == LINE_BREAK ? insert_newline() : linsert(1, c);
        if (status != TRUE) return status;
    }
    return TRUE;
}

}  // namespace

int undo_one() {
    if (settings.undoflag == 0) return FALSE;
    Buffer* bp = current_window->buffer;
    UndoRecord* up = bp->undo_list;
    if (!up) return FALSE;
    // Taken off the list before the replay: an allocation during the replay may
    // reclaim undo records and must not free this one under our feet.
    bp->undo_list = up->next;
    --bp->undo_count;
    int saved_suspended = undo_suspended;
    undo_suspended = 1;
    Window* wp = current_window;
    Line* lp = line_at_number(bp, up->line_number);
    if (lp != wp->dot_line) wp->flags |= WINDOW_MOVE;
    wp->dot_line = lp;
    // A record older than later edits may name an offset past today's line end.
    wp->dot_offset = up->line_offset <= lp->used ? up->line_offset : lp->used;

    int status;
    switch (up->kind) {
    case UNDO_CMND:
    case UNDO_CPOS:
        status = TRUE;
        break;
    case UNDO_INSC:
    case UNDO_ISTR:
        status = delete_chars(up->char_count, FALSE);
        break;
    case UNDO_DSTR:
        // The deleted text lay within one line: every byte goes back as it was,
        // NULs and carriage returns included.
        status = insert_bytes(up->payload, up->char_count);
        break;
    case UNDO_REPC:
        // The replaced character stood within a line: a carriage return among
        // the text goes back as that byte, not as a line break. The old one
        // goes in before the new one goes, so that no memory failure loses both.
        status = linsert(up->char_count, static_cast<unsigned char>(up->payload[0]));
        if (status == TRUE) status = delete_chars(1, FALSE);
        break;
    case UNDO_DELC: {
        int done = 0;
        status = reinsert(up->char_count, static_cast<unsigned char>(up->payload[0]), done);
        up->char_count -= done;  // copies of one character: the rest go in the same place
        break;
    }
    default:
        status = FALSE;
    }
    // Text that could not be put back for want of memory stays on the list, so
    // that a later undo can still bring it back.
    bool keep = status != TRUE && (up->kind == UNDO_DSTR || up->kind == UNDO_DELC || up->kind == UNDO_REPC);
    if (keep) {
        up->next = bp->undo_list;
        bp->undo_list = up;
        ++bp->undo_count;
    } else {
        std::free(up);
    }
    undo_suspended = saved_suspended;
    return status;
}

void discard_undo(Buffer* bp) {
    free_record_list(bp->undo_list);
    bp->undo_list = nullptr;
    bp->undo_count = 0;
}

void discard_all_undo() {
    for (Buffer* bp = buffer_list; bp; bp = bp->next) discard_undo(bp);
}

void discard_oldest_undo(Buffer* bp) {
    UndoRecord** link = &bp->undo_list;
    if (!*link) return;
    while ((*link)->next) link = &(*link)->next;
    std::free(*link);
    *link = nullptr;
    --bp->undo_count;
}

void format_undo_record(char* out, int sequence, const UndoRecord* up) {
    static constexpr const char* names[] = {"CMND", "DELC", "INSC", "DSTR", "ISTR", "REPC", "CPOS"};
    const char* name = up->kind >= UNDO_CMND && up->kind <= UNDO_CPOS ? names[up->kind - 1] : "????";
    int n = std::snprintf(out, UNDO_LISTING_LINE_SIZE, "%7d %7d/%-6d %-3d %s  ", sequence, up->line_number,
                          up->line_offset, up->char_count, name);
    char* p = out + n;
    switch (up->kind) {
    case UNDO_DELC:
    case UNDO_INSC:
    case UNDO_REPC:
        // Raw bytes, as for every listing line; a NUL simply ends the line.
        *p++ = up->payload[0];
        break;
    case UNDO_DSTR: {
        int shown = static_cast<int>(strnlen(up->payload, up->char_count < 19 ? up->char_count : 19));
        *p++ = '"';
        std::memcpy(p, up->payload, shown);
        p += shown;
        if (up->char_count >= 19) *p++ = '+';
        *p++ = '"';
        break;
    }
    default:
        break;
    }
    *p = '\0';
}

int append_undo_listing(Buffer* listing, const Buffer* source) {
    if (!append_line(listing, "           Line/Pos  REP   Type  Data") ||
        !append_line(listing, "           --------  ---   ----  ----"))
        return FALSE;
    char text[UNDO_LISTING_LINE_SIZE];
    int sequence = source->undo_count;
    for (const UndoRecord* up = source->undo_list; up; up = up->next) {
        format_undo_record(text, sequence--, up);
        if (!append_line(listing, text)) return FALSE;
    }
    return TRUE;
}
