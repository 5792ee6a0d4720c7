/*
 * Walks the windows of the current screen and of the screens linked after it, then the buffers in
 * buffer_list, and returns the first broken rule as text. Inside, an empty string means that a
 * rule holds; the first non-empty one is handed straight up, so a second problem shows only once
 * the first is gone. The window walk also tallies how often each buffer is shown, which the buffer
 * walk then compares with window_count. The code here only reads the editor's state.
 */
#include "text/text_check.hpp"

#include <map>

#include "base/editor_state.hpp"
#include "text/line.hpp"

namespace {

// Whether lp is in the ring of bp (the header included).
bool in_ring(const Buffer* bp, const Line* lp) {
    if (lp == bp->header) return true;
    for (const Line* p = bp->header->next; p != bp->header; p = p->next)
        if (p == lp) return true;
    return false;
}

// A position: a line of the ring, an offset within it (0 on the header).
std::string check_position(const Buffer* bp, const Line* lp, int offset, const std::string& what, bool may_be_null) {
    if (!lp) return may_be_null ? "" : what + " is null";
    if (!in_ring(bp, lp)) return what + " is not a line of buffer " + bp->name;
    // An offset equal to used is valid, being the place after the last byte: a line with used 5
    // takes 0 to 5.
    if (offset < 0 || offset > lp->used)
        return what + " offset " + std::to_string(offset) + " outside 0.." + std::to_string(lp->used);
    // Reached with a nonzero offset only if the header's used is above 0; with used 0 the range
    // test has already refused it.
    if (lp == bp->header && offset != 0) return what + " on the header at offset " + std::to_string(offset);
    return "";
}

// Works on a Window or a Buffer alike, since both name their dot and mark fields the same. Marks
// may be unset (null), the dot may not.
template <class View>
std::string check_view(const Buffer* bp, const View* v, const std::string& who) {
    std::string e = check_position(bp, v->dot_line, v->dot_offset, who + " dot", false);
    for (int i = 0; i < MARK_COUNT && e.empty(); ++i)
        e = check_position(bp, v->mark_line[i], v->mark_offset[i], who + " mark " + std::to_string(i), true);
    return e;
}

// The link walk comes first because the later walks, in_ring among them, stop only on meeting the
// header again.
std::string check_ring(const Buffer* bp) {
    const std::string name = bp->name;
    const Line* header = bp->header;
    if (!header) return name + ": no header";
    if (header->used != 0) return name + ": header holds text";
    // With every link agreeing with its neighbour's and the first line's
    // leading back to the header, the walk cannot circle without the header:
    // it needs no bound, so a ring of any length passes.
    if (!header->next || header->next->prev != header) return name + ": header next does not lead back";
    int count = 0;
    for (const Line* lp = header->next;; lp = lp->next) {
        if (!lp || !lp->next || lp->next->prev != lp) return name + ": broken link after line " + std::to_string(count);
        if (lp->used < 0 || lp->used > line_capacity(lp))
            return name + ": line " + std::to_string(count + 1) + " used " + std::to_string(lp->used) + " of " +
                   std::to_string(line_capacity(lp));
        // Tested after the checks, so the header's own link and size are covered too, yet it is
        // not counted: an empty ring leaves count at 0.
        if (lp == header) break;
        ++count;
    }
    if (header->prev->next != header) return name + ": header prev does not lead back";
    // The line-number cache must agree with the ring it describes.
    const LineNumberCache& c = bp->line_cache;
    // A negative count means unknown and passes.
    if (c.line_count >= 0 && c.line_count != count)
        return name + ": line count " + std::to_string(c.line_count) + ", ring has " + std::to_string(count);
    for (int i = 0; i < LineNumberCache::SLOTS; ++i) {
        if (!c.line[i]) continue;
        int n = 1;
        const Line* lp = header->next;
        for (; lp != header && lp != c.line[i]; lp = lp->next) ++n;
        // Reaching the header means that the cached line was not met; a slot holding the header
        // itself ends here too.
        if (lp == header) return name + ": line cache holds a line not in the ring";
        if (n != c.number[i])
            return name + ": line cache says " + std::to_string(c.number[i]) + " for line " + std::to_string(n);
    }
    // The lines hidden by narrowing are chains ending in null, outside the ring.
    for (const Line* chain : {bp->narrow_top, bp->narrow_bottom}) {
        int n = 0;
        for (const Line* lp = chain; lp; lp = lp->next) {
            if (in_ring(bp, lp)) return name + ": a hidden line is in the ring";
            // Only next is followed here, with no prev comparison, so a chain that circles is
            // stopped by this limit.
            if (++n > 1000000) return name + ": hidden chain does not end";
        }
    }
    if (!(bp->flags & BUFFER_NARROWED) && (bp->narrow_top || bp->narrow_bottom))
        return name + ": hidden lines without BUFFER_NARROWED";
    return "";
}

std::string first_broken_invariant() {
    if (!current_window || current_buffer != current_window->buffer)
        return "current_buffer is not the current window's buffer";
    if (!current_screen || window_list != current_screen->first_window)
        return "window_list is not the current screen's first window";
    std::map<const Buffer*, int> shown;
    bool current_found = false;
    for (const Screen* sp = current_screen; sp; sp = sp->next)
        for (const Window* wp = sp->first_window; wp; wp = wp->next) {
            if (wp == current_window) current_found = true;
            const Buffer* bp = wp->buffer;
            std::string who = std::string("window at row ") + std::to_string(wp->top_row) + " on " + bp->name;
            ++shown[bp];
            if (std::string e = check_view(bp, wp, who); !e.empty()) return e;
            if (std::string e = check_position(bp, wp->top_line, 0, who + " top line", false); !e.empty()) return e;
        }
    if (!current_found) return "current_window is not on the current screen";
    for (const Buffer* bp = buffer_list; bp; bp = bp->next) {
        if (std::string e = check_ring(bp); !e.empty()) return e;
        // A buffer that no window showed gets a fresh 0 from the map, so its window_count must be
        // 0.
        if (bp->window_count != shown[bp])
            return std::string(bp->name) + ": window_count " + std::to_string(bp->window_count) + ", shown in " +
                   std::to_string(shown[bp]);
        // The buffer's own dot and marks are checked only while no window shows it; otherwise the
        // windows' copies were checked above.
        if (bp->window_count == 0 && bp->active)
            if (std::string e = check_view(bp, bp, std::string("saved view of ") + bp->name); !e.empty()) return e;
    }
    return "";
}

}  // namespace

std::optional<std::string> check_text_store() {
    std::string e = first_broken_invariant();
    if (e.empty()) return std::nullopt;
    return e;
}
