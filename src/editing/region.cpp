/*
 * Finds the text between the dot and mark 0 and serves it as a line count or as a string.
 * get_region puts the region in buffer order, whichever end the dot is on, as a starting line, an
 * offset and a size in bytes with one for each line break. The other functions build on that form,
 * and a missing mark reaches them as a status other than TRUE.
 */
#include "editing/region.hpp"

#include <cstring>

#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "text/line_number.hpp"

int get_region(Region* region) {
    Window* wp = current_window;
    Line* mark_line = wp->mark_line[0];
    if (!mark_line) {
        message_write("No mark set in this window");
        return FALSE;
    }
    Line* dot_line = wp->dot_line;
    int dot_offset = wp->dot_offset;
    int mark_offset = wp->mark_offset[0];
    if (mark_line == dot_line) {
        region->line = dot_line;
        region->offset = dot_offset < mark_offset ? dot_offset : mark_offset;
        region->size = dot_offset < mark_offset ? mark_offset - dot_offset : dot_offset - mark_offset;
        return TRUE;
    }
    // Search outwards in both directions at once, so a nearby mark is found quickly.
    Line* header = current_buffer->header;
    Line* forward = dot_line;
    Line* backward = dot_line;
    // With "abc" above "de", the dot on "b" and the mark on "e", this starts at 3 for "bc" and its
    // break, and the mark's offset 1 makes 4. With the two exchanged, the backward size is 1 + 4,
    // less the mark's offset 1, again 4.
    long forward_size = dot_line->used - dot_offset + 1;
    long backward_size = dot_offset;
    while (forward != header || backward->prev != header) {
        if (forward != header) {
            forward = forward->next;
            if (forward == mark_line) {
                region->line = dot_line;
                region->offset = dot_offset;
                region->size = forward_size + mark_offset;
                return TRUE;
            }
            forward_size += forward->used + 1;
        }
        if (backward->prev != header) {
            backward = backward->prev;
            backward_size += backward->used + 1;
            if (backward == mark_line) {
                region->line = mark_line;
                region->offset = mark_offset;
                region->size = backward_size - mark_offset;
                return TRUE;
            }
        }
    }
    message_write("Bug: lost mark");
    return FALSE;
}

int region_line_count() {
    Region region;
    if (get_region(&region) != TRUE) return 0;
    // Adding the offset measures from the start of the first line. A region that ends just after a
    // line break brings the sum to exactly 0 there, so the line below is not counted.
    long sum = region.size + region.offset;
    int count = 0;
    for (const Line* lp = region.line; sum > 0; lp = lp->next) {
        sum -= lp->used + 1;
        ++count;
    }
    // The dot moves to the start of the region, so a caller can go down the counted lines from
    // there.
    current_window->dot_line = region.line;
    current_window->dot_offset = region.offset;
    return count;
}

// The destination needs room for region.size bytes and the closing NUL.
char* region_to_text(char* destination, const Region& region) {
    char* p = destination;
    for_each_region_char(region, [&](int c) {
        *p++ = static_cast<char>(c);
        return true;
    });
    *p = '\0';
    return destination;
}

char* region_value(char* destination) {
    Region region;
    if (get_region(&region) != TRUE) {
        std::strcpy(destination, "ERROR");
        return destination;
    }
    // The cut keeps the result within 128 bytes, NUL included.
    if (region.size > 127) region.size = 127;
    return region_to_text(destination, region);
}
