#pragma once
// Marking memory that a heap of our own holds but nobody may touch, so that
// an AddressSanitizer build reports a read or write of it. In other builds
// the calls cost nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define MVK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MVK_ASAN 1
#endif
#endif

#if defined(MVK_ASAN)
#include <sanitizer/asan_interface.h>
// For the few functions that walk bookkeeping kept inside poisoned memory.
#define MVK_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define MVK_NO_ASAN
#endif

// The sanitizer works in 8-byte granules: regions should start and end on
// one.
inline void PoisonMemory(const void* start, std::size_t bytes) {
#if defined(MVK_ASAN)
    __asan_poison_memory_region(start, bytes);
#else
    (void)start;
    (void)bytes;
#endif
}

inline void UnpoisonMemory(const void* start, std::size_t bytes) {
#if defined(MVK_ASAN)
    __asan_unpoison_memory_region(start, bytes);
#else
    (void)start;
    (void)bytes;
#endif
}

// Whether any byte of the region is poisoned; always false without the
// sanitizer.
inline bool IsAnyPoisoned(const void* start, std::size_t bytes) {
#if defined(MVK_ASAN)
    return __asan_region_is_poisoned(const_cast<void*>(start), bytes) != nullptr;
#else
    (void)start;
    (void)bytes;
    return false;
#endif
}

// Whether every granule of the region is poisoned; always false without the
// sanitizer.
inline bool IsAllPoisoned(const void* start, std::size_t bytes) {
#if defined(MVK_ASAN)
    const auto* bytePointer = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += 8) {
        if (__asan_address_is_poisoned(bytePointer + offset) == 0) return false;
    }
    return bytes != 0;
#else
    (void)start;
    (void)bytes;
    return false;
#endif
}
