#include "text/allocator.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/editor_state.hpp"
#include "text/undo.hpp"

namespace {

bool request_fails(int& failing_requests) {
    TextState& t = editor.text;
    ++t.requests_made;
    if (t.exhaustion_countdown == 1) return true;
    if (t.exhaustion_countdown > 1) --t.exhaustion_countdown;
    if (failing_requests > 0) {
        --failing_requests;
        return true;
    }
    return false;
}

bool heap_request_fails() { return request_fails(editor.text.failing_heap_requests); }

void recovering_new_handler() {
    if (!reclaim_undo_memory()) throw std::bad_alloc();
}

}  // namespace

Buffer* least_recent_buffer() {
    Buffer* best = nullptr;
    for (Buffer* bp = buffer_list; bp; bp = bp->next)
        if (bp->last_use > 0 && (!best || bp->last_use < best->last_use)) best = bp;
    return best;
}

bool reclaim_undo_memory() {
    for (;;) {
        Buffer* bp = least_recent_buffer();
        if (!bp) return false;
        if (bp->undo_count == 0 || !bp->undo_list) {
            // Not chosen again until it becomes current. The list is tested too:
            // a count out of step with it must not make this loop spin.
            bp->undo_count = 0;
            bp->last_use = 0;
            continue;
        }
        if (bp == editor.text.undo_replay_buffer && bp->undo_count <= editor.text.undo_replay_left) {
            // An undo in progress still needs these records: none is given up,
            // and the buffer is passed over until the undo is done.
            bp->last_use = 0;
            continue;
        }
        discard_oldest_undo(bp);
        return true;
    }
}

void* allocate(size_t size) {
    for (;;) {
        void* p = heap_request_fails() ? nullptr : std::malloc(size ? size : 1);
        if (p) return p;
        if (!reclaim_undo_memory()) return nullptr;
    }
}

bool admit_request() {
    for (;;) {
        if (!heap_request_fails()) return true;
        if (!reclaim_undo_memory()) return false;
    }
}

void* allocate_aligned(size_t alignment, size_t size) {
    for (;;) {
        void* p = heap_request_fails() ? nullptr : std::aligned_alloc(alignment, size);
        if (p) return p;
        if (!reclaim_undo_memory()) return nullptr;
    }
}

void* reallocate(void* block, size_t size) {
    if (!block) return allocate(size);
    for (;;) {
        void* p = heap_request_fails() ? nullptr : std::realloc(block, size ? size : 1);
        if (p) return p;
        if (!reclaim_undo_memory()) return nullptr;
    }
}

void install_recovering_new_handler() { std::set_new_handler(recovering_new_handler); }

char* duplicate_text(const char* text) {
    size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(allocate(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

// The standard containers allocate through these. They are replaced only so that a
// test can make a request fail; otherwise they behave as the library's own: retry
// through the new handler, and throw std::bad_alloc once it has none to give.
void* operator new(size_t size) {
    for (;;) {
        if (!request_fails(editor.text.failing_new_requests))
            if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

// The rest of the family follows, so that no block is taken from one allocator
// and given back to another (an instrumented build has its own).
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
