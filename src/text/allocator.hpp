// The recovering allocator: gives up undo history before an allocation fails.
#pragma once
#include <cstddef>
#include <new>

struct Buffer;

// A heap block, reclaiming undo records when the heap is exhausted; null when
// no buffer has undo records left to give up. Freed with std::free.
void* allocate(size_t size);
// Resizes a block (a null block behaves as allocate) with the same reclaiming.
void* reallocate(void* block, size_t size);
// An aligned block (alignment a power of two dividing size), with the same reclaiming.
void* allocate_aligned(size_t alignment, size_t size);
// A request served from storage already held (a line carved from a block)
// counts as one to the heap: the test hooks may refuse it, and a refusal gives
// up undo history until it is admitted. False when nothing is left to give up.
bool admit_request();
// The buffer with the smallest positive last_use, or null.
Buffer* least_recent_buffer();
// Gives up one undo record of the least recently used buffer; false when none is left.
bool reclaim_undo_memory();
// A copy of text (free with std::free), or null.
char* duplicate_text(const char* text);
// Makes operator new reclaim undo history before it throws std::bad_alloc.
void install_recovering_new_handler();

// Allocates and value-initialises a record through the recovering allocator.
template <typename T>
T* allocate_record() {
    void* p = allocate(sizeof(T));
    return p ? new (p) T{} : nullptr;
}
