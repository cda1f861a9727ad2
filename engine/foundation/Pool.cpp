/*
 * Hands out equal-sized elements from one block of storage, chaining the free ones through their
 * own first bytes. Create allocates the block and Init borrows one; both pass through Build to
 * Reset, which links the chain. Alloc pops its head and Free pushes onto it, so the element freed
 * last is reused first.
 */
#include "engine/foundation/Pool.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/Trace.h"

namespace {

// Copied bytewise because a unit that is a multiple of 4 need not align a pointer.
void WriteLink(std::byte* element, uintptr_t link) { std::memcpy(element, &link, sizeof link); }

uintptr_t ReadLink(const std::byte* element) {
    uintptr_t link;
    std::memcpy(&link, element, sizeof link);
    return link;
}

}  // namespace

static_assert(sizeof(uintptr_t) <= cPool::kMinUnit);

void cPool::Create(std::string_view name, uint16_t count, uint32_t size) {
    // Rounds up to 4 bytes, so 13 becomes 16, and leaves room for a link.
    const uint32_t unit = std::max((size + 3) & ~3u, kMinUnit);
    mOwnedStorage = std::make_unique<std::byte[]>(static_cast<size_t>(unit) * count);
    Build(name, mOwnedStorage.get(), static_cast<uint16_t>(unit), count);
}

void cPool::Init(std::string_view name, void* storage, uint16_t unit, uint16_t count) {
    if (unit < kMinUnit) {
        FatalError("Pool %.*s: unit %u is below %u", static_cast<int>(name.size()), name.data(), unit,
                   kMinUnit);
    }
    mOwnedStorage.reset();
    Build(name, static_cast<std::byte*>(storage), unit, count);
}

void cPool::Build(std::string_view name, std::byte* storage, uint16_t unit, uint16_t count) {
    mName = name;
    mStorage = storage;
    mUnit = unit;
    mCapacity = count;
    // With 65536 added to 2^32, the rounded-down quotient stays above 2^32 / unit. Unit 32 gives
    // 0x8000800; times offset 64, its upper 32 bits are index 2.
    mReciprocal = static_cast<uint32_t>(0x100010000ull / unit);
    Reset();
}

void cPool::Reset() {
    // Without elements, the last link below would land before the storage.
    if (mCapacity == 0) {
        mHead = kEndOfChain;
        mFreeCount = 0;
        return;
    }
    std::memset(mStorage, 0, static_cast<size_t>(mUnit) * mCapacity);
    for (uint32_t i = 0; i + 1 < mCapacity; ++i) {
        WriteLink(mStorage + i * mUnit, reinterpret_cast<uintptr_t>(mStorage + (i + 1) * mUnit));
    }
    WriteLink(mStorage + (mCapacity - 1) * mUnit, kEndOfChain);
    mHead = reinterpret_cast<uintptr_t>(mStorage);
    mFreeCount = mCapacity;
}

void* cPool::Alloc() {
    // A pool that was never created has a null head.
    if (mHead == kEndOfChain || mHead == 0) {
        Trace("Pool %.*s is empty", static_cast<int>(mName.size()), mName.data());
        return nullptr;
    }
    auto* element = reinterpret_cast<std::byte*>(mHead);
    // The link is not wiped, so the caller gets an element whose first bytes still hold it.
    mHead = ReadLink(element);
    --mFreeCount;
    return element;
}

bool cPool::IsFree(const void* element) const {
    for (uintptr_t link = mHead; link != kEndOfChain && link != 0;
         link = ReadLink(reinterpret_cast<const std::byte*>(link))) {
        if (link == reinterpret_cast<uintptr_t>(element)) return true;
    }
    return false;
}

// The element must belong to this pool and be in use; IsFree can tell, at the cost of walking the
// chain.
void cPool::Free(void* element) {
    WriteLink(static_cast<std::byte*>(element), mHead);
    mHead = reinterpret_cast<uintptr_t>(element);
    ++mFreeCount;
}
