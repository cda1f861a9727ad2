#pragma once
// Counts every allocation of the program, so that a benchmark can show that
// its loop makes none. Included by exactly one file of each benchmark
// program: it replaces the global operator new and delete. The replacements
// pair malloc with free themselves, which the compiler cannot see through.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace allocation_count {
inline uint64_t gAllocations = 0;
}  // namespace allocation_count

// Allocations made since the program started.
inline uint64_t AllocationCount() { return allocation_count::gAllocations; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocation_count::gAllocations;
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
// The nothrow forms too: left to the runtime, they would hand out blocks that
// the replaced delete below cannot free (std::stable_sort's buffer is one).
// The array forms stay the runtime's, which pairs them with its own delete[].
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocation_count::gAllocations;
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop
