#include "text/line.hpp"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/char_class.hpp"
#include "base/editor_state.hpp"
#include "base/message_line.hpp"
#include "text/allocator.hpp"
#include "text/kill_ring.hpp"
#include "text/line_number.hpp"
#include "text/undo.hpp"

namespace {

int rounded_capacity(int needed) { return (needed + 15) & ~15; }

bool in_view_mode() { return current_buffer->modes & MODE_VIEW; }

// Moves every mark of a window that lies on old_line through f(offset) -> offset,
// putting it on new_line.
template <typename F>
void move_marks(Window* wp, Line* old_line, Line* new_line, F f) {
    for (int i = 0; i < MARK_COUNT; ++i)
        if (wp->mark_line[i] == old_line) {
            wp->mark_line[i] = new_line;
            wp->mark_offset[i] = f(wp->mark_offset[i]);
        }
}

// Moves the saved point and marks of every buffer that no window shows from
// old_line to new_line through f(offset) -> offset. Needed wherever a line is
// freed: those saved copies are the only live positions of such a buffer.
template <typename F>
void move_saved_positions(Line* old_line, Line* new_line, F f) {
    for (Buffer* bp = buffer_list; bp; bp = bp->next) {
        if (bp->window_count != 0) continue;
        if (bp->dot_line == old_line) bp->dot_line = new_line, bp->dot_offset = f(bp->dot_offset);
        for (int i = 0; i < MARK_COUNT; ++i)
            if (bp->mark_line[i] == old_line) bp->mark_line[i] = new_line, bp->mark_offset[i] = f(bp->mark_offset[i]);
    }
}

// Whether a line break follows the line: true between two lines and for an
// empty last line, whose removal takes the final break with it.
bool line_break_after(Line* lp) {
    Line* header = current_buffer->header;
    return lp != header && (lp->next != header || lp->used == 0);
}

// The buffer whose ring holds lp. Usually the current one, but clearing a
// buffer frees the lines of a buffer no window shows; a neighbouring header
// identifies it cheaply, and the ring mutators cope with a line of unknown place.
Buffer* owner_of(Line* lp) {
    auto next_to_header = [lp](Buffer* bp) { return lp->prev == bp->header || lp->next == bp->header; };
    if (next_to_header(current_buffer)) return current_buffer;
    for (Buffer* bp = buffer_list; bp; bp = bp->next)
        if (next_to_header(bp)) return bp;
    return current_buffer;
}

void remove_from_line(Line* lp, int start, int n) {
    std::memmove(lp->text() + start, lp->text() + start + n, lp->used - start - n);
    lp->used -= n;
    auto fix = [start, n](int offset) {
        if (offset >= start + n) return offset - n;
        if (offset > start) return start;
        return offset;
    };
    for_each_window([&](Window* wp) {
        if (wp->dot_line == lp) wp->dot_offset = fix(wp->dot_offset);
        move_marks(wp, lp, lp, fix);
    });
}

}  // namespace

LineBlockTable& line_block_table = editor.text.line_blocks;

namespace {

// What a block holds; its header comes first, its lines follow.
enum class BlockKind : uint32_t { PACKED, EDIT, LARGE };

struct BlockHeader {
    uint32_t number;  // first, where LineLink looks for it
    BlockKind kind;
    int64_t count;    // PACKED: live lines carved from it; LARGE: the room of its one line
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* header_of(const Line* lp) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(lp) & ~(LINE_BLOCK_SIZE - 1));
}

// A numbered block of size bytes (a multiple of LINE_BLOCK_SIZE), or null with
// nothing reported. huge_pages: the block will be filled whole, soon.
char* new_block(size_t size, BlockKind kind, int64_t count, bool huge_pages = false) {
    TextState& t = editor.text;
    uint32_t number = t.free_block_hint;
    while (number < LINE_BLOCK_COUNT && t.line_blocks.base[number]) ++number;
    if (number >= LINE_BLOCK_COUNT) return nullptr;  // 16 GiB of lines: no link could reach more
    auto* block = static_cast<char*>(allocate_aligned(LINE_BLOCK_SIZE, size));
    if (!block) return nullptr;
    // Two MiB, the size of a huge page: where the system offers them, a block
    // faults in at once instead of page by page, which is most of the cost of
    // reading a large file. A hint: refusal changes nothing. Faulted in as it
    // is filled: a helper thread faulting blocks in ahead was measured slower,
    // the two contending for the process's memory map. Only for blocks that
    // fill: a huge page is zeroed whole, which a short file or a few edited
    // lines would pay for at every start.
    if (huge_pages) ::madvise(block, size, MADV_HUGEPAGE);
    t.line_blocks.base[number] = block;
    t.free_block_hint = number + 1;
    *reinterpret_cast<BlockHeader*>(block) = BlockHeader{number, kind, count};
    return block;
}

void free_block(char* block) {
    TextState& t = editor.text;
    uint32_t number = reinterpret_cast<BlockHeader*>(block)->number;
    t.line_blocks.base[number] = nullptr;
    if (number < t.free_block_hint) t.free_block_hint = number;
    std::free(block);
}

constexpr size_t LINE_CELL_PREFIX = 4;  // an edit line's room, in front of its record
constexpr int32_t LARGEST_CELL = 64 * 1024;
// What a free cell keeps readable: its room and the link to the next free cell.
constexpr size_t FREE_CELL_KEPT = LINE_CELL_PREFIX + sizeof(char*);

int cell_class(int32_t room) {
    if (room <= 1024) return room <= 16 ? 0 : (room - 1) / 16;
    int k = 64;
    for (int32_t size = 2048; size < room; size *= 2) ++k;
    return k;
}

int32_t class_room(int k) { return k < 64 ? (k + 1) * 16 : int32_t{2048} << (k - 64); }

Line* line_at(char* at, int size) {
    auto* lp = reinterpret_cast<Line*>(at);
    lp->next = lp->prev = nullptr;
    lp->used = size;
    return lp;
}

// A line with room for size bytes in a block of its own. All of the block is
// its room: typing into a long line then seldom moves it.
Line* large_line(int size) {
    size_t need = sizeof(BlockHeader) + sizeof(Line) + static_cast<size_t>(size);
    size_t bytes = (need + LINE_BLOCK_SIZE - 1) & ~(LINE_BLOCK_SIZE - 1);
    size_t room = std::min(bytes - sizeof(BlockHeader) - sizeof(Line), size_t{INT32_MAX});
    char* block = new_block(bytes, BlockKind::LARGE, static_cast<int64_t>(room));
    return block ? line_at(block + sizeof(BlockHeader), size) : nullptr;
}

// A line of the edit blocks with room for at least size bytes: a cell given
// back earlier, or one carved from the block being filled.
Line* cell_line(int size) {
    if (!admit_request()) return nullptr;
    TextState& t = editor.text;
    int k = cell_class(size);
    int32_t room = class_room(k);
    char* cell = t.free_cells[k];
    if (cell) {
        std::memcpy(&t.free_cells[k], cell + LINE_CELL_PREFIX, sizeof(char*));
        ASAN_UNPOISON_MEMORY_REGION(cell + FREE_CELL_KEPT, LINE_CELL_PREFIX + sizeof(Line) + room - FREE_CELL_KEPT);
    } else {
        size_t need = LINE_CELL_PREFIX + sizeof(Line) + static_cast<size_t>(room);
        if (!t.edit_block || t.edit_block_used + need > LINE_BLOCK_SIZE) {
            // The rest of a full block is left unused: the cells given back
            // from it stay in use through their classes.
            char* block = new_block(LINE_BLOCK_SIZE, BlockKind::EDIT, 0);
            if (!block) return nullptr;
            t.edit_block = block;
            t.edit_block_used = sizeof(BlockHeader);
        }
        cell = t.edit_block + t.edit_block_used;
        t.edit_block_used += need;
        std::memcpy(cell, &room, sizeof room);
    }
    return line_at(cell + LINE_CELL_PREFIX, size);
}

}  // namespace

Line* allocate_line(int size) {
    Line* lp = size < 0 ? nullptr : size <= LARGEST_CELL ? cell_line(size) : large_line(size);
    if (!lp) message_force("%%Out of memory");
    return lp;
}

Line* allocate_packed_line(int size) {
    size_t need = (sizeof(Line) + static_cast<size_t>(size) + 3) & ~size_t{3};
    if (size < 0 || need > LINE_BLOCK_SIZE / 8) return allocate_line(size);
    TextState& t = editor.text;
    if (!t.current_slab || t.current_slab_used + need > LINE_BLOCK_SIZE) {
        // The first block of packed lines may be all a short file needs;
        // past it, a large file is being read.
        char* block = new_block(LINE_BLOCK_SIZE, BlockKind::PACKED, 0, t.current_slab != nullptr);
        if (!block) {
            // Not from the edit blocks instead: the room left there is what
            // lets the user go on editing the part read.
            message_force("%%Out of memory");
            return nullptr;
        }
        char* old = t.current_slab;
        if (old && reinterpret_cast<BlockHeader*>(old)->count == 0) free_block(old);
        t.current_slab = block;
        t.current_slab_used = sizeof(BlockHeader);
    }
    char* at = t.current_slab + t.current_slab_used;
    t.current_slab_used += need;
    ++reinterpret_cast<BlockHeader*>(t.current_slab)->count;
    return line_at(at, size);
}

int line_capacity(const Line* lp) {
    const BlockHeader* h = header_of(lp);
    switch (h->kind) {
    case BlockKind::PACKED:
        // Carved to the next multiple of 4: a line that shrank may grow back
        // that far, never further than it was carved.
        return static_cast<int>(((sizeof(Line) + static_cast<size_t>(lp->used) + 3) & ~size_t{3}) - sizeof(Line));
    case BlockKind::EDIT: {
        int32_t room;
        std::memcpy(&room, reinterpret_cast<const char*>(lp) - LINE_CELL_PREFIX, sizeof room);
        return room;
    }
    case BlockKind::LARGE:
        return static_cast<int>(h->count);
    }
    return lp->used;
}

void release_line(Line* lp) {
    TextState& t = editor.text;
    BlockHeader* h = header_of(lp);
    char* block = reinterpret_cast<char*>(h);
    switch (h->kind) {
    case BlockKind::PACKED:
        // A released line is poisoned, so that the address sanitizer still
        // sees a use after release, as it would for a heap block.
        ASAN_POISON_MEMORY_REGION(lp, sizeof(Line) + line_capacity(lp));
        if (--h->count == 0 && block != t.current_slab) free_block(block);
        return;
    case BlockKind::EDIT: {
        char* cell = reinterpret_cast<char*>(lp) - LINE_CELL_PREFIX;
        int32_t room;
        std::memcpy(&room, cell, sizeof room);
        int k = cell_class(room);
        std::memcpy(cell + LINE_CELL_PREFIX, &t.free_cells[k], sizeof(char*));
        t.free_cells[k] = cell;
        ASAN_POISON_MEMORY_REGION(cell + FREE_CELL_KEPT, LINE_CELL_PREFIX + sizeof(Line) + room - FREE_CELL_KEPT);
        return;
    }
    case BlockKind::LARGE:
        free_block(block);
        return;
    }
}

void release_line_slabs() {
    TextState& t = editor.text;
    for (char*& block : t.line_blocks.base)
        if (block) std::free(block), block = nullptr;
    t.free_block_hint = 1;
    t.current_slab = t.edit_block = nullptr;
    t.current_slab_used = t.edit_block_used = 0;
    for (char*& cell : t.free_cells) cell = nullptr;
}

void free_line(Line* lp) {
    Line* next = lp->next;
    for_each_window([&](Window* wp) {
        if (wp->top_line == lp) wp->top_line = next;
        if (wp->dot_line == lp) wp->dot_line = next, wp->dot_offset = 0;
        move_marks(wp, lp, next, [](int) { return 0; });
    });
    move_saved_positions(lp, next, [](int) { return 0; });
    unlink_line(owner_of(lp), lp);
    release_line(lp);
}

void mark_changed(int window_flags) {
    if (current_buffer->window_count != 1) window_flags = WINDOW_HARD;
    if (!(current_buffer->flags & BUFFER_CHANGED)) {
        current_buffer->flags |= BUFFER_CHANGED;
        window_flags |= WINDOW_MODE;
    }
    for_each_window([&](Window* wp) {
        if (wp->buffer == current_buffer) wp->flags |= window_flags;
    });
}

namespace {

// Puts count bytes at the dot: copies of c (recorded as INSC), or the bytes
// themselves when given (recorded as ISTR).
//
// The primitives record undo and mark the buffer changed only once the line
// they need has been had: a record of a change that never happened would have
// undo delete text that was never inserted, or add a break never removed.
int insert_at_dot(int count, int c, const char* bytes) {
    Line* lp = current_window->dot_line;
    auto fill = [&](char* at) {
        if (bytes) std::memcpy(at, bytes, count);
        else std::memset(at, c, count);
    };
    auto record = [&] {
        if (bytes) {
            // At the end of the buffer the bytes go on a new last line, which undo removes too.
            record_undo(UNDO_ISTR, lp == current_buffer->header ? count + 1 : count, 0);
        } else {
            editor.text.undo_char = c;
            record_insertion(count, c, false);
        }
        mark_changed(WINDOW_EDIT);
    };
    if (lp == current_buffer->header) {
        Line* nl = allocate_line(rounded_capacity(count));
        if (!nl) return FALSE;
        record();
        nl->used = count;
        fill(nl->text());
        link_line_before(current_buffer, lp, nl);
        current_window->dot_line = nl;
        current_window->dot_offset = count;
        return TRUE;
    }

    int o = current_window->dot_offset;
    Line* target = lp;
    if (lp->used + count > line_capacity(lp)) {
        target = allocate_line(rounded_capacity(lp->used + count));
        if (!target) return FALSE;
    }
    record();
    if (target != lp) {
        target->used = lp->used + count;
        std::memcpy(target->text(), lp->text(), o);
        std::memcpy(target->text() + o + count, lp->text() + o, lp->used - o);
        replace_line(current_buffer, lp, target);
    } else {
        std::memmove(lp->text() + o + count, lp->text() + o, lp->used - o);
        lp->used += count;
    }
    fill(target->text() + o);

    // Another window's dot and every mark exactly at o stay in front of the text.
    auto shift = [o, count](int offset) { return offset > o ? offset + count : offset; };
    for_each_window([&](Window* wp) {
        if (wp->top_line == lp) wp->top_line = target;
        if (wp->dot_line == lp) {
            wp->dot_line = target;
            if (wp == current_window || wp->dot_offset > o) wp->dot_offset += count;
        }
        move_marks(wp, lp, target, shift);
    });
    if (target != lp) {
        move_saved_positions(lp, target, shift);
        release_line(lp);
    }
    return TRUE;
}

// Only the end of the buffer (the header) may be entered at offset 0 alone.
// Checked before anything is recorded, so a refusal changes nothing.
bool dot_is_insertable(int count) {
    Line* lp = current_window->dot_line;
    if (lp == current_buffer->header && current_window->dot_offset != 0) {
        message_write("bug: linsert");
        return false;
    }
    // A line longer than 32-bit sizes can hold is refused like an allocation
    // that cannot be had, rather than letting the sizes wrap.
    if (static_cast<int64_t>(lp->used) + count > INT32_MAX - 15) {
        message_force("%%Out of memory");
        return false;
    }
    return true;
}

}  // namespace

int linsert(int count, int c) {
    if (in_view_mode()) return refuse_in_view_mode();
    if (count == 0) return TRUE;
    if (count < 0) return FALSE;
    if (!dot_is_insertable(count)) return FALSE;
    return insert_at_dot(count, c, nullptr);
}

int insert_bytes(const char* bytes, int count) {
    if (in_view_mode()) return refuse_in_view_mode();
    if (count <= 0) return count == 0 ? TRUE : FALSE;
    if (!dot_is_insertable(count)) return FALSE;
    return insert_at_dot(count, 0, bytes);
}

int insert_newline() {
    if (in_view_mode()) return refuse_in_view_mode();
    Line* lp = current_window->dot_line;
    int o = current_window->dot_offset;
    Line* nl = allocate_line(o);
    if (!nl) return FALSE;
    editor.text.undo_char = LINE_BREAK;
    record_insertion(1, LINE_BREAK, true);
    mark_changed(WINDOW_HARD);
    std::memcpy(nl->text(), lp->text(), o);
    std::memmove(lp->text(), lp->text() + o, lp->used - o);
    lp->used -= o;
    link_line_before(current_buffer, lp, nl);

    auto split = [&](Line*& line, int32_t& offset) {
        if (line != lp) return;
        if (offset < o) line = nl;
        else offset -= o;
    };
    for_each_window([&](Window* wp) {
        if (wp->top_line == lp) wp->top_line = nl;
        split(wp->dot_line, wp->dot_offset);
        for (int i = 0; i < MARK_COUNT; ++i) split(wp->mark_line[i], wp->mark_offset[i]);
    });
    return TRUE;
}

int delete_chars(long count, int kill) {
    if (in_view_mode()) return refuse_in_view_mode();
    if (count == 0) return TRUE;
    Window* wp = current_window;
    while (count > 0) {
        Line* lp = wp->dot_line;
        if (lp == current_buffer->header) return FALSE;
        int o = wp->dot_offset;
        long n = count < lp->used - o ? count : lp->used - o;
        if (n == 0) {
            mark_changed(WINDOW_HARD);
            bool removes_break = line_break_after(lp);
            // The break goes into the kill ring before it leaves the buffer, so
            // that memory running out cannot lose it (at worst both hold it).
            if (kill && removes_break && !kill_append(LINE_BREAK)) return FALSE;
            if (!join_line()) return FALSE;
            // At the end of a non-empty last line every further step would do
            // nothing again: stop, rather than spin through a huge count.
            if (!removes_break) return TRUE;
            --count;
            continue;
        }
        mark_changed(WINDOW_EDIT);
        editor.text.undo_char = static_cast<unsigned char>(lp->text()[o]);
        // The kill ring is fed before the undo record is made: a kill that fails
        // removes nothing and must leave no record that undo would replay.
        if (kill)
            for (long i = 0; i < n; ++i)
                if (!kill_append(static_cast<unsigned char>(lp->text()[o + i]))) return FALSE;
        if (settings.undoflag == 1) record_undo(UNDO_DSTR, n, 0, lp->text() + o);
        remove_from_line(lp, o, n);
        count -= n;
    }
    while (count < 0) {
        Line* lp = wp->dot_line;
        int o = wp->dot_offset;
        if (lp == current_buffer->header->next && o == 0) return FALSE;
        long n = o < -count ? o : -count;
        if (n == 0) {
            mark_changed(WINDOW_HARD);
            wp->dot_line = lp->prev;
            wp->dot_offset = lp->prev->used;
            bool removes_break = line_break_after(lp->prev);
            if (kill && removes_break && !kill_prepend(LINE_BREAK)) return FALSE;
            if (!join_line()) return FALSE;
            ++count;
            continue;
        }
        mark_changed(WINDOW_EDIT);
        editor.text.undo_char = static_cast<unsigned char>(lp->text()[o - n]);
        if (kill)
            for (long i = 1; i <= n; ++i)
                if (!kill_prepend(static_cast<unsigned char>(lp->text()[o - i]))) return FALSE;
        wp->dot_offset = o - n;  // the record names the start of the removed text
        if (settings.undoflag == 1) record_undo(UNDO_DSTR, n, 0, lp->text() + o - n);
        remove_from_line(lp, o - n, n);
        count += n;
    }
    return TRUE;
}

int join_line() {
    if (in_view_mode()) return refuse_in_view_mode();
    Line* a = current_window->dot_line;
    Line* b = a->next;
    // After a non-empty last line (and at the end) there is no line break to
    // remove: nothing is recorded, so undoing cannot add a break never deleted.
    if (!line_break_after(a)) return TRUE;
    bool fits = b == current_buffer->header || line_capacity(a) - a->used >= b->used;
    if (!fits && static_cast<int64_t>(a->used) + b->used > INT32_MAX) {
        // Joined, the line would be longer than its 32-bit size can say.
        message_force("%%Out of memory");
        return FALSE;
    }
    Line* nl = fits ? nullptr : allocate_line(a->used + b->used);
    if (!fits && !nl) return FALSE;
    editor.text.undo_char = LINE_BREAK;
    // The break lies at the end of the line, wherever on it the dot is: record
    // it there, so that undoing puts it back in its place.
    int dot_offset = current_window->dot_offset;
    current_window->dot_offset = a->used;
    record_undo(UNDO_DELC, 1, LINE_BREAK);
    current_window->dot_offset = dot_offset;
    if (b == current_buffer->header) {
        free_line(a);  // an empty last line
        return TRUE;
    }
    int a_used = a->used;
    if (fits) {
        std::memcpy(a->text() + a->used, b->text(), b->used);
        for_each_window([&](Window* wp) {
            if (wp->top_line == b) wp->top_line = a;
            if (wp->dot_line == b) wp->dot_line = a, wp->dot_offset += a_used;
            move_marks(wp, b, a, [a_used](int offset) { return offset + a_used; });
        });
        move_saved_positions(b, a, [a_used](int offset) { return offset + a_used; });
        a->used += b->used;
        unlink_line(current_buffer, b);
        release_line(b);
        return TRUE;
    }
    std::memcpy(nl->text(), a->text(), a->used);
    std::memcpy(nl->text() + a->used, b->text(), b->used);
    replace_line(current_buffer, a, nl);
    unlink_line(current_buffer, b);
    for_each_window([&](Window* wp) {
        if (wp->top_line == a || wp->top_line == b) wp->top_line = nl;
        if (wp->dot_line == a) wp->dot_line = nl;
        else if (wp->dot_line == b) wp->dot_line = nl, wp->dot_offset += a_used;
        move_marks(wp, a, nl, [](int offset) { return offset; });
        move_marks(wp, b, nl, [a_used](int offset) { return offset + a_used; });
    });
    move_saved_positions(a, nl, [](int offset) { return offset; });
    move_saved_positions(b, nl, [a_used](int offset) { return offset + a_used; });
    release_line(a);
    release_line(b);
    return TRUE;
}

int insert_text(const char* text) { return text ? insert_text_bytes(text, std::strlen(text)) : TRUE; }

int insert_text_bytes(const char* text, size_t length, size_t* inserted) {
    if (inserted) *inserted = 0;
    if (length == 0) return TRUE;
    if (in_view_mode()) return refuse_in_view_mode();  // before a record is made
    UndoRecord* before = current_buffer->undo_list;
    // At the end of the buffer the first character that is not a line break
    // starts a new last line; undo removes it too, as a break after the text.
    bool at_end = current_window->dot_line == current_buffer->header;
    auto undo_length = [&](const char* to) {
        bool makes_line = at_end && std::find_if(text, to, [](char c) { return c != LINE_BREAK; }) != to;
        return static_cast<int>(to - text) + makes_line;
    };
    record_undo(UNDO_ISTR, undo_length(text + length), 0);
    UndoRecord* record = current_buffer->undo_list != before ? current_buffer->undo_list : nullptr;
    int saved = undo_suspended;
    undo_suspended = 1;
    int status = TRUE;
    // Whole runs between line breaks go in at once: one move of the line's tail each.
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        const void* found = std::memchr(p, LINE_BREAK, static_cast<size_t>(end - p));
        size_t run = static_cast<size_t>((found ? static_cast<const char*>(found) : end) - p);
        status = run ? insert_bytes(p, static_cast<int>(run)) : insert_newline();
        if (status != TRUE) {
            message_write("%%Can not insert string");
            // The record must cover only what went in, or undoing it would
            // delete the text after it. It is still the newest unless the
            // allocator gave it up, which leaves the list empty.
            if (record && current_buffer->undo_list == record) record->char_count = undo_length(p);
            break;
        }
        p += run ? run : 1;
        if (inserted) *inserted = static_cast<size_t>(p - text);
    }
    undo_suspended = saved;
    return status;
}

int overwrite_char(int c) {
    Window* wp = current_window;
    Line* lp = wp->dot_line;
    if (lp != current_buffer->header && wp->dot_offset < lp->used) {
        int hardtab = settings.hardtab;
        bool keeps_tab = lp->text()[wp->dot_offset] == '\t' && hardtab != 0 &&
                         wp->dot_offset % hardtab != hardtab - 1;
        if (!keeps_tab) {
            int status = delete_chars(1, 0);
            if (status != TRUE) return status;
        }
    }
    return linsert(1, c);
}

int overwrite_text(const char* text) {
    if (!text) return TRUE;
    for (const char* p = text; *p; ++p) {
        int status = *p == LINE_BREAK ? insert_newline() : overwrite_char(static_cast<unsigned char>(*p));
        if (status != TRUE) {
            message_write("%%Out of memory while overwriting");
            return status;
        }
    }
    return TRUE;
}

int append_line(Buffer* bp, const char* text) {
    int length = static_cast<int>(std::strlen(text));
    Line* lp = allocate_line(length);
    if (!lp) return FALSE;
    std::memcpy(lp->text(), text, length);
    link_line_before(bp, bp->header, lp);
    if (bp->dot_line == bp->header) bp->dot_line = lp;
    return TRUE;
}

void dot_line_text(char* destination) {
    Line* lp = current_window->dot_line;
    int n = lp->used < 127 ? lp->used : 127;
    std::memcpy(destination, lp->text(), n);
    destination[n] = '\0';
}

// Trimming shortens the line in place with no undo record. Older records may
// then name offsets past the new end: the undo replay clamps a record's offset
// to its line's length and deletion stops at line ends, so no replay reads or
// writes outside a line. Offsets of other windows' dots and marks on the line
// are clamped here for the same reason.
void trim_line(Line* lp, int keep) {
    int end = lp->used;
    while (end > keep && is_blank(lp->text()[end - 1])) --end;
    if (end == lp->used) return;
    lp->used = end;
    for_each_window([&](Window* wp) {
        if (wp->dot_line == lp && wp->dot_offset > end) wp->dot_offset = end;
        for (int i = 0; i < MARK_COUNT; ++i)
            if (wp->mark_line[i] == lp && wp->mark_offset[i] > end) wp->mark_offset[i] = end;
    });
}
