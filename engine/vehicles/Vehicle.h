#pragma once
// A vehicle: what the engine reads of one so far - its category (the first
// value of its information record) and its seats.

#include <array>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/world/SimpleMover.h"

class cSeats {
public:
    static constexpr int32_t kSeatCount = 4;
    // The driver is looked up only when kFlagNoDriverLookup is clear and one
    // of kFlagsWithDriver is set.
    static constexpr uint32_t kFlagNoDriverLookup = 0x100;
    static constexpr uint32_t kFlagsWithDriver = 0x110;

    uint32_t Flags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    // Null for an empty seat or a seat outside 0..3.
    cEntity* GetOccupant(int32_t seat) const {
        return seat >= 0 && seat < kSeatCount ? mOccupants[seat].Get<cEntity>() : nullptr;
    }
    void SetOccupant(int32_t seat, cEntity* ped) {
        if (seat >= 0 && seat < kSeatCount) mOccupants[seat].Assign(ped);
    }

private:
    uint32_t mFlags = 0;
    std::array<cWeakRef, kSeatCount> mOccupants;
};

class cVehicle : public cSimpleMover {
public:
    // Vehicle categories 2 and 3 are boats.
    static constexpr uint16_t kCategoryBoat = 2;
    static constexpr uint16_t kCategoryBoatLarge = 3;

    // typeId: 40 to 52, the vehicle's class.
    cVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId)
        : cSimpleMover(listIndex, phaseCounter), mTypeId(typeId) {}

    int32_t GetTypeId() const override { return mTypeId; }

    uint16_t GetVehicleCategory() const { return mCategory; }
    void SetVehicleCategory(uint16_t category) { mCategory = category; }
    bool IsBoat() const { return mCategory == kCategoryBoat || mCategory == kCategoryBoatLarge; }

    cSeats& Seats() { return mSeats; }
    const cSeats& Seats() const { return mSeats; }

    // The occupant of seat 0, when the seat flags say there is one to look up.
    cEntity* GetDriver() const override {
        const uint32_t flags = mSeats.Flags();
        if ((flags & cSeats::kFlagNoDriverLookup) != 0) return nullptr;
        if ((flags & cSeats::kFlagsWithDriver) == 0) return nullptr;
        return mSeats.GetOccupant(0);
    }

private:
    int32_t mTypeId;
    uint16_t mCategory = 0;
    cSeats mSeats;
};
