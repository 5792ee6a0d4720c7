#include "text/line_number.hpp"

#include <cstdlib>

#include "text/records.hpp"

namespace {

using Cache = LineNumberCache;

void clear_entries(Cache& c) {
    for (int i = 0; i < Cache::SLOTS; ++i) c.line[i] = nullptr;
}

// Puts (lp, number) in front, dropping lp's older entry or else the oldest one.
void remember(Buffer* bp, Line* lp, int number) {
    Cache& c = bp->line_cache;
    int i = 0;
    while (i < Cache::SLOTS - 1 && c.line[i] != lp) ++i;
    for (; i > 0; --i) {
        c.line[i] = c.line[i - 1];
        c.number[i] = c.number[i - 1];
    }
    c.line[0] = lp;
    c.number[0] = number;
}

// The cached number of lp, or 0.
int cached_number(const Cache& c, const Line* lp) {
    if (!lp) return 0;
    for (int i = 0; i < Cache::SLOTS; ++i)
        if (c.line[i] == lp) return c.number[i];
    return 0;
}

// Lines in the ring; counted once when unknown (after a splice of whole chains).
int line_count(Buffer* bp) {
    Cache& c = bp->line_cache;
    if (bp->header->next == bp->header) {
        // An emptied ring is recognised whoever emptied it.
        clear_entries(c);
        c.line_count = 0;
    } else if (c.line_count < 0) {
        int n = 0;
        for (Line* lp = bp->header->next; lp != bp->header; lp = lp->next) ++n;
        c.line_count = n;
    }
    return c.line_count;
}

// The number lp has (or, for a line about to be linked before `at`, will have)
// when a cached line or the header next to it proves where it is; 0 otherwise.
int known_number(Buffer* bp, Line* lp) {
    const Cache& c = bp->line_cache;
    if (int n = cached_number(c, lp)) return n;
    if (lp->prev == bp->header) return 1;
    if (int n = cached_number(c, lp->prev)) return n + 1;
    if (lp->next == bp->header && c.line_count >= 0) return c.line_count;
    if (int n = cached_number(c, lp->next)) return n - 1;
    return 0;
}

void shift_entries_from(Cache& c, int first, int delta) {
    for (int i = 0; i < Cache::SLOTS; ++i)
        if (c.line[i] && c.number[i] >= first) c.number[i] += delta;
}

}  // namespace

int line_number_of(Buffer* bp, Line* lp) {
    Line* header = bp->header;
    int count = line_count(bp);
    if (lp == header) return count + 1;
    Cache& c = bp->line_cache;
    if (int n = cached_number(c, lp)) {
        remember(bp, lp, n);
        return n;
    }
    // Walk outwards from the line until a cached line or the header is met on
    // either side: the cost is the distance to the nearest known line. Edits
    // and searches mostly move forward, so the nearest known line is usually
    // behind: a few steps are taken backward alone before both ways.
    constexpr int BACKWARD_FIRST = 16;
    Line* back = lp;
    Line* forward = lp;
    int back_steps = 0, forward_steps = 0;
    auto step_back = [&] {
        back = back->prev;
        ++back_steps;
        if (back == header) return back_steps;
        if (int n = cached_number(c, back)) return n + back_steps;
        if (!back || back == lp) back = nullptr;  // not on this ring
        return 0;
    };
    auto step_forward = [&] {
        forward = forward->next;
        ++forward_steps;
        if (forward == header) return count + 1 - forward_steps;
        if (int n = cached_number(c, forward)) return n - forward_steps;
        if (!forward || forward == lp) forward = nullptr;
        return 0;
    };
    int number = 0;
    while (!number && back && back_steps < BACKWARD_FIRST) number = step_back();
    while (!number && (back || forward)) {
        if (back) number = step_back();
        if (!number && forward) number = step_forward();
    }
    if (!number) return count + 1;  // a line of no ring of this buffer
    remember(bp, lp, number);
    return number;
}

Line* line_at_number(Buffer* bp, int n) {
    Line* header = bp->header;
    int count = line_count(bp);
    if (n < 1) n = 1;
    if (n > count) return header;
    // Start from the nearest known line: the first, the last or a cached one.
    Line* lp = header->next;
    int at = 1;
    if (count - n < n - 1) lp = header->prev, at = count;
    const Cache& c = bp->line_cache;
    for (int i = 0; i < Cache::SLOTS; ++i)
        if (c.line[i] && std::abs(c.number[i] - n) < std::abs(at - n)) lp = c.line[i], at = c.number[i];
    for (; at < n; ++at) lp = lp->next;
    for (; at > n; --at) lp = lp->prev;
    remember(bp, lp, n);
    return lp;
}

void link_line_before(Buffer* bp, Line* at, Line* lp) { link_lines_before(bp, at, lp, lp, 1); }

void link_lines_before(Buffer* bp, Line* at, Line* first, Line* last, int count) {
    Cache& c = bp->line_cache;
    int lines = line_count(bp);
    int k = at == bp->header ? lines + 1 : known_number(bp, at);
    first->prev = at->prev;
    last->next = at;
    at->prev->next = first;
    at->prev = last;
    if (k) shift_entries_from(c, k, count);
    else clear_entries(c);
    // Callers always link into the buffer they name, so the count stays exact.
    c.line_count += count;
}

void unlink_line(Buffer* bp, Line* lp) {
    Cache& c = bp->line_cache;
    line_count(bp);
    int k = known_number(bp, lp);
    lp->prev->next = lp->next;
    lp->next->prev = lp->prev;
    if (k) {
        for (int i = 0; i < Cache::SLOTS; ++i)
            if (c.line[i] == lp) c.line[i] = nullptr;
        shift_entries_from(c, k + 1, -1);
        --c.line_count;
    } else {
        // Place unknown: the cached numbers may be off, the count is not
        // (callers name the buffer whose ring holds the line).
        clear_entries(c);
        --c.line_count;
    }
}

void replace_line(Buffer* bp, Line* old_line, Line* new_line) {
    new_line->next = old_line->next;
    new_line->prev = old_line->prev;
    old_line->prev->next = new_line;
    old_line->next->prev = new_line;
    Cache& c = bp->line_cache;
    for (int i = 0; i < Cache::SLOTS; ++i)
        if (c.line[i] == old_line) c.line[i] = new_line;
}

void invalidate_line_numbers(Buffer* bp) {
    clear_entries(bp->line_cache);
    bp->line_cache.line_count = -1;
}
