#pragma once
// The sort records of the ped draw list: 512 of them, made with the program
// in one static pool beside three list heads and a count of the records in
// use. A record is keyed by two 16-bit halves and compared under a mask.

#include <array>
#include <cstdint>

#include "engine/foundation/ListNode.h"

class cComparable : public cListNode<cComparable, cEmptyBase> {
public:
    virtual ~cComparable() = default;
    // Zeroes the key and what follows it.
    virtual void Clear() = 0;
    virtual void SetKey(uint16_t high, uint16_t low) = 0;
    virtual bool IsLess(const cComparable* other, uint32_t mask) const = 0;
};

class cPedPrim final : public cComparable {
public:
    void Clear() override;
    void SetKey(uint16_t high, uint16_t low) override;
    // (key AND mask) < (other's key AND mask), unsigned; other is a cPedPrim.
    bool IsLess(const cComparable* other, uint32_t mask) const override;

    uint32_t Key() const { return static_cast<uint32_t>(mKeyHigh) << 16 | mKeyLow; }

    uint16_t mKeyLow = 0;
    uint16_t mKeyHigh = 0;
    uint32_t mValue = 0;
    uint32_t mFlags = 0;
    const void* mFrame = nullptr;
    const void* mPart = nullptr;
};

struct sPedPrimPool {
    static constexpr int32_t kCount = 512;
    static constexpr int32_t kLists = 3;

    sPedPrimPool() {
        for (cListLink<cComparable>& list : lists) list.MakeEmpty();
    }
    // The list heads point at themselves.
    sPedPrimPool(const sPedPrimPool&) = delete;
    sPedPrimPool& operator=(const sPedPrimPool&) = delete;

    std::array<cPedPrim, kCount> prims;
    std::array<cListLink<cComparable>, kLists> lists;
    int32_t used = 0;
};

sPedPrimPool& PedPrims();
// The next unused record, cleared and unlinked; null when all are in use.
cPedPrim* TakePedPrim();
// Every record unused again and the lists empty.
void ResetPedPrims();
