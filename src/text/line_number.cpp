#include "text/line_number.hpp"

#include "text/records.hpp"

namespace {

void remember(Buffer* bp, Line* lp, int number) { bp->line_cache = {lp, number}; }

// Counts from the first line: the slow path, used only when nothing is cached.
int count_from_start(Buffer* bp, Line* lp) {
    int n = 1;
    for (Line* p = bp->header->next; p != bp->header; p = p->next, ++n)
        if (p == lp) return n;
    return n;  // the header, or a line not in the buffer
}

}  // namespace

int line_number_of(Buffer* bp, Line* lp) {
    Line* header = bp->header;
    Line* cached = bp->line_cache.line;
    if (lp == cached) return bp->line_cache.number;
    if (!cached) {
        int n = count_from_start(bp, lp);
        remember(bp, lp, n);
        return n;
    }
    // Walk outwards from the line: backwards until the cached line or the
    // header (whose distance gives the number), forwards until the cached line.
    Line* back = lp;
    Line* forward = lp;
    bool forward_open = lp != header;
    for (int k = 1;; ++k) {
        if (back) {
            back = back->prev;
            if (back == cached && back != header) {
                remember(bp, lp, bp->line_cache.number + k);
                return bp->line_cache.number + k;
            }
            if (back == header) {
                if (lp == header) {
                    // Walked the whole ring backwards without meeting the cache.
                    int n = k;
                    remember(bp, lp, n);
                    return n;
                }
                remember(bp, lp, k);
                return k;
            }
            if (back == lp || !back) back = nullptr;  // not in this buffer's ring
        }
        if (forward_open) {
            forward = forward->next;
            if (forward == cached) {
                remember(bp, lp, bp->line_cache.number - k);
                return bp->line_cache.number - k;
            }
            if (forward == header || !forward || forward == lp) forward_open = false;
        }
        if (!back && !forward_open) return line_number_of(bp, header);
    }
}

Line* line_at_number(Buffer* bp, int n) {
    Line* header = bp->header;
    if (n < 1) n = 1;
    const LineNumberCache& c = bp->line_cache;
    Line* lp = header->next;
    int at = 1;
    if (c.line && n >= c.number) {
        lp = c.line;
        at = c.number;
    } else if (c.line && c.number - n < n - 1) {
        lp = c.line;
        for (at = c.number; at > n; --at) lp = lp->prev;
    }
    while (at < n && lp != header) lp = lp->next, ++at;
    remember(bp, lp, at);
    return lp;
}

void link_line_before(Buffer* bp, Line* at, Line* lp) {
    lp->next = at;
    lp->prev = at->prev;
    at->prev->next = lp;
    at->prev = lp;
    LineNumberCache& c = bp->line_cache;
    if (c.line == at) c.line = lp;  // lp takes at's number; at moves down one
    else if (at != bp->header && c.line != lp->prev) c = {};
}

void unlink_line(Buffer* bp, Line* lp) {
    LineNumberCache& c = bp->line_cache;
    if (c.line == lp) c.line = lp->next;  // the next line takes its number
    else if (c.line == lp->next) --c.number;
    else if (c.line != lp->prev) c = {};
    lp->prev->next = lp->next;
    lp->next->prev = lp->prev;
}

void replace_line(Buffer* bp, Line* old_line, Line* new_line) {
    new_line->next = old_line->next;
    new_line->prev = old_line->prev;
    old_line->prev->next = new_line;
    old_line->next->prev = new_line;
    if (bp->line_cache.line == old_line) bp->line_cache.line = new_line;
}

void invalidate_line_numbers(Buffer* bp) { bp->line_cache = {}; }
