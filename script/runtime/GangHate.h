#pragma once
// The gang monitor's hate words as the gang commands lower them: one slot
// per hating gang, in the monitor's order. The main script's monitor
// answers once the game is wired; with none there are no slots and no gang
// hates.

#include <cstdint>

#include "engine/foundation/Seam.h"

// The slot of a gang without a hate word.
constexpr int32_t kNoGangSlot = -1;

class iGangHate {
public:
    virtual ~iGangHate() = default;
    virtual int32_t SlotCount() const { return 0; }
    // kNoGangSlot for a gang without a hate word.
    virtual int32_t SlotOf(int32_t /*gang*/) const { return kNoGangSlot; }
    virtual int32_t GangInSlot(int32_t /*slot*/) const { return 0; }
    virtual int32_t Hate(int32_t /*gang*/) const { return 0; }
    virtual void SetHate(int32_t /*gang*/, int32_t /*hate*/) {}
    virtual int32_t HateInSlot(int32_t /*slot*/) const { return 0; }
};

inline iGangHate& GangHate() { return cSeam<iGangHate>::Get(); }
