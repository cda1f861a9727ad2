#pragma once
// A named array of equal-size elements with an intrusive free list. Pools
// never grow: their capacities are the limits the rest of the game keeps to.
// The first 8 bytes of a free element link it to the next free one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class cPool {
public:
    // The value the last free element holds in place of a link.
    static constexpr uintptr_t kEndOfChain = 0xFFFFFFFFu;
    static constexpr uint32_t kMinUnit = 8;

    constexpr cPool() = default;
    cPool(const cPool&) = delete;
    cPool& operator=(const cPool&) = delete;

    // The name only labels the pool (trace lines); it must outlive it, as
    // literals do.
    // Storage of count elements of size rounded up to a multiple of 4 (and
    // to at least kMinUnit), zero-filled and owned by the pool.
    void Create(std::string_view name, uint16_t count, uint32_t size);
    // The same over storage of count x unit bytes that the caller keeps alive.
    void Init(std::string_view name, void* storage, uint16_t unit, uint16_t count);
    // Zero-fills the storage and frees every element again.
    void Reset();

    // Null (and a trace line) when no element is free.
    void* Alloc();
    void Free(void* element);

    uint16_t FreeCount() const { return mFreeCount; }
    uint16_t Unit() const { return mUnit; }
    uint16_t Capacity() const { return mCapacity; }
    std::string_view Name() const { return mName; }

    // (element - storage) / unit by a 64-bit multiply with the reciprocal.
    uint32_t IndexOf(const void* element) const {
        const uint64_t offset = static_cast<uint64_t>(static_cast<const std::byte*>(element) - mStorage);
        return static_cast<uint32_t>((offset * mReciprocal) >> 32);
    }
    void* ElementAt(uint32_t index) const { return mStorage + static_cast<size_t>(index) * mUnit; }
    // On the free list: a walk along it, for readers that look at the
    // elements in use now and then (a diagnostic, a test), not per frame.
    bool IsFree(const void* element) const;

private:
    void Build(std::string_view name, std::byte* storage, uint16_t unit, uint16_t count);

    uintptr_t mHead = 0;
    uint16_t mFreeCount = 0;
    uint16_t mUnit = 0;
    std::byte* mStorage = nullptr;
    uint32_t mReciprocal = 0;
    uint16_t mCapacity = 0;
    std::string_view mName = "";
    std::unique_ptr<std::byte[]> mOwnedStorage;
};

// A pool for a global that other statics use while the program exits (weak
// references released by their owners' destructors): it is never destroyed,
// so those late releases still find its storage.
union uPermanentPool {
    constexpr uPermanentPool() : pool() {}
    ~uPermanentPool() {}
    uPermanentPool(const uPermanentPool&) = delete;
    uPermanentPool& operator=(const uPermanentPool&) = delete;

    cPool pool;
};
