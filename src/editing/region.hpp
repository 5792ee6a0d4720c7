// Regions: the text between dot and mark 0.
#pragma once
#include <cstdint>

#include "base/status.hpp"
#include "text/records.hpp"

struct Region {
    Line* line = nullptr;  // where the region starts: the earlier of dot and mark 0
    int32_t offset = 0;    // 32-bit like line sizes, so regions start anywhere in a long line
    long size = 0;         // characters, each line break counting one
};

// Calls f(c) for each character of the region, a line break reading as 13;
// FALSE as soon as f returns false.
template <typename F>
inline int for_each_region_char(const Region& region, F f) {
    const Line* lp = region.line;
    int o = region.offset;
    for (long n = region.size; n > 0; --n) {
        int c;
        if (o >= lp->used) {
            c = LINE_BREAK;
            lp = lp->next;
            o = 0;
        } else {
            c = static_cast<unsigned char>(lp->text()[o++]);
        }
        if (!f(c)) return FALSE;
    }
    return TRUE;
}

// TRUE and fills the region, or FALSE after a message.
int get_region(Region* region);
// The lines the region touches, with the dot moved to its start; 0 on failure.
int region_line_count();
// Copies the region's text (line breaks as 13) and a NUL: destination holds size + 1.
char* region_to_text(char* destination, const Region& region);
// The value of $region: "ERROR" without a region, else its first 127 characters.
char* region_value(char* destination);

