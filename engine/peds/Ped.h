#pragma once
// A ped: what the engine reads of one so far - the vehicle it sits in and
// the direction its controls ask it to move in.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/world/SimpleMover.h"

// A horizontal direction, two 4.12 components.
struct sMoveDirection {
    int16_t x = 0;
    int16_t y = 0;
};

class cPed : public cSimpleMover {
public:
    static constexpr int32_t kTypeId = 53;

    // Peds belong to the peds' group and meet dummy physicals, props,
    // vehicles and world geometry, as a sphere of 1.25 units.
    static constexpr uint16_t kCollisionGroups = 0x2;
    static constexpr uint16_t kCollisionFlags = 0xF0D;
    static constexpr int32_t kCollisionRadius = 5120;

    cPed(uint8_t listIndex, uint8_t phaseCounter) : cSimpleMover(listIndex, phaseCounter) {
        AddCollisionGroups(kCollisionGroups);
        AddCollisionFlags(kCollisionFlags);
        SetCollisionSphere(kCollisionRadius);
    }

    int32_t GetTypeId() const override { return kTypeId; }

    // Null on foot.
    cEntity* GetVehicle() const { return mVehicle.Get<cEntity>(); }
    void SetVehicle(cEntity* vehicle) { mVehicle.Assign(vehicle); }

    const sMoveDirection& GetDesiredDirection() const { return mDesiredDirection; }
    void SetDesiredDirection(const sMoveDirection& direction) { mDesiredDirection = direction; }

    // The ped flag word; bit 6 lets the ped join a queue.
    uint32_t PedFlags() const { return mPedFlags; }
    void SetPedFlags(uint32_t flags) { mPedFlags = flags; }

    // The ped's row in the ped table and its variant of that row.
    int32_t GetPedType() const { return mPedType; }
    int32_t GetPedVariant() const { return mPedVariant; }
    void SetPedType(int32_t type, int32_t variant = 0) {
        mPedType = type;
        mPedVariant = variant;
    }

private:
    cWeakRef mVehicle;
    sMoveDirection mDesiredDirection;
    int32_t mPedType = 0;
    int32_t mPedVariant = 0;
    uint32_t mPedFlags = 0;
};

// One static flag per "Ped" pool slot; start-up and shutdown clear them all.
inline constexpr int32_t kPedStaticSlots = 20;
void ResetPedStatics();
// False for a slot outside 0..kPedStaticSlots - 1.
bool PedSlotFlag(int32_t slot);
void SetPedSlotFlag(int32_t slot, bool on);
