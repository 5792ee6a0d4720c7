/*
 * Runs the commands that pick, rename, unmark, delete and show buffers, and writes the buffer
 * listing. The commands that ask for a buffer offer the next visible one as default and return
 * ABORT when the prompt yields none. The listing is ordinary text: its buffer is emptied, headings
 * and one formatted line per buffer are appended, and only a complete result is shown. Failures
 * travel back as the status of the step that failed.
 */
#include "text/buffer_commands.hpp"

#include <cstdio>
#include <string>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "base/text_copy.hpp"
#include "interaction/buffer_operations.hpp"
#include "interaction/listing.hpp"
#include "interaction/prompts.hpp"
#include "text/buffer.hpp"
#include "text/column.hpp"
#include "text/line.hpp"
#include "windows/window.hpp"

namespace {

// The default offered by the buffer prompts.
const char* default_buffer_name() {
    Buffer* bp = next_visible_buffer();
    return bp ? bp->name : "main";
}

// Bit i selects mode_letters[i], and a clear bit still takes a dot, so the width stays the same:
// modes 5 shows letters 0 and 2 and dots elsewhere.
void append_mode_columns(std::string& line, int modes) {
    for (int i = 0; i < MODE_COUNT; ++i) line += (modes & (1 << i)) ? mode_letters[i] : '.';
}

// Text already at or past the column gets no padding, so callers that need a gap must add their
// own space first.
void pad_to(std::string& line, int column) {
    int used = text_columns(line.data(), static_cast<int>(line.size()));
    if (used < column) line.append(static_cast<size_t>(column - used), ' ');
}

// One buffer's line of the listing. Numbers wider than their columns are shown
// whole and push the rest of the line to the right.
std::string listing_line(const Buffer* bp) {
    std::string line;
    line += bp->active == 1 ? '@' : ' ';
    line += (bp->flags & BUFFER_CHANGED) ? '*' : ' ';
    line += (bp->flags & BUFFER_TRUNCATED) ? '#' : ' ';
    line += (bp->flags & BUFFER_NARROWED) ? '<' : ' ';
    line += ' ';
    append_mode_columns(line, bp->modes);
    long long size = 0;
    // The header closes the ring and holds no text. Each line counts one extra for its break, so
    // lines of 3 and 0 bytes give 5.
    for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next) size += lp->used + 1;
    char number[32];
    std::snprintf(number, sizeof number, " %7lld ", size);
    line += number;
    line += bp->name;
    line += ' ';
    if (bp->file_name[0]) {
        // Column 41 is where the File heading starts.
        pad_to(line, 41);
        line += bp->file_name;
    }
    if (settings.dispundo) {
        pad_to(line, 50);
        std::snprintf(number, sizeof number, "%5d%7d", bp->last_use, bp->undo_count);
        line += number;
    }
    return line;
}

}  // namespace

int build_buffer_listing(int all) {
    Buffer* list;
    int status = empty_listing_buffer("[Buffers]", &list);
    if (status != TRUE) return status;

    // Five blanks stand in for the four flag characters and the space after them, lining the
    // global modes up with those of the buffers.
    std::string global = "     ";
    append_mode_columns(global, settings.gmode);
    global += "         Global Modes";
    for (const char* text : {"ACTN   Modes        Size Buffer          File",
                             "---- ----------- ------- --------------- ----", global.c_str()})
        if (append_line(list, text) != TRUE) return FALSE;

    for (Buffer* bp = buffer_list; bp; bp = bp->next) {
        if ((bp->flags & BUFFER_INVISIBLE) && !all) continue;
        if (append_line(list, listing_line(bp).c_str()) != TRUE) return FALSE;
    }
    return TRUE;
}

int select_buffer(int flag, int count) {
    (void)count;
    Buffer* bp = prompt_buffer_name("Use buffer", default_buffer_name(), TRUE);
    if (!bp) return ABORT;
    // Once flagged, the buffer is passed over by next_visible_buffer and so is no longer offered
    // as a default.
    if (flag) bp->flags |= BUFFER_INVISIBLE;
    return switch_to_buffer(bp);
}

int next_buffer(int flag, int count) {
    if (!flag) count = 1;
    if (count <= 0) return FALSE;
    // Each step starts from the buffer the last one switched to; a failure midway leaves the
    // earlier switches in place.
    while (count-- > 0) {
        Buffer* bp = next_visible_buffer();
        if (!bp) return FALSE;
        int status = switch_to_buffer(bp);
        if (status != TRUE) return status;
    }
    return TRUE;
}

int delete_buffer(int flag, int count) {
    (void)flag, (void)count;
    Buffer* bp = prompt_buffer_name("Kill buffer", default_buffer_name(), TRUE);
    if (!bp) return ABORT;
    return delete_buffer_record(bp);
}

int name_buffer(int flag, int count) {
    (void)flag, (void)count;
    char name[NAME_SIZE];
    while (prompt_string("Change buffer name to: ", name, NAME_SIZE) == TRUE) {
        Buffer* other = find_buffer(name, FALSE, 0);
        // A name held by another buffer prompts again, while the buffer's own present name is
        // accepted.
        if (other && other != current_buffer) continue;
        // The buffer keeps its place in the list, which may then be out of order.
        copy_bounded(current_buffer->name, name, NAME_SIZE - 1);
        redraw_mode_lines();
        message_erase();
        return TRUE;
    }
    return FALSE;
}

int unmark_buffer(int flag, int count) {
    (void)flag, (void)count;
    // Nothing is written to disk; the next edit through mark_changed sets the flag again.
    current_buffer->flags &= ~BUFFER_CHANGED;
    redraw_mode_lines();
    return TRUE;
}

int list_buffers(int flag, int count) {
    (void)count;
    int status = build_buffer_listing(flag);
    if (status != TRUE) return status;
    return show_list_buffer(find_buffer("[Buffers]", FALSE, 0));
}

int pop_buffer(int flag, int count) {
    (void)count;
    Buffer* bp = prompt_buffer_name("Pop buffer", default_buffer_name(), TRUE);
    if (!bp) return ABORT;
    if (flag) bp->flags |= BUFFER_INVISIBLE;
    // The pop-up appends its closing line to the buffer it shows. A listing is
    // rebuilt each time, but this is the user's text, which a later save would
    // write with that line in it: take it out again.
    Line* last = bp->header->prev;
    int status = popup_buffer(bp);
    // In an empty buffer last is the header itself, and the test still holds. The added line
    // borders the header, which lets free_line find its owner even when the buffer is not current,
    // and positions on it move to the header.
    if (bp->header->prev != last) free_line(bp->header->prev);
    return status;
}
