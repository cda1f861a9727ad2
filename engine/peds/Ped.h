#pragma once
// A ped: what the engine reads of one so far - the vehicle it sits in, the
// direction its controls ask it to move in, its ped type and model with its
// own hostile and friendly kind sets, and its listener.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/PedInfo.h"
#include "engine/world/SimpleMover.h"

class cPedListener;
struct sCallbackHandle;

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
    // The second ped flag word.
    static constexpr uint16_t kFlags2HitFromFront = 1u << 4;
    static constexpr uint16_t kFlags2Wounded = 1u << 7;
    uint16_t PedFlags2() const { return mPedFlags2; }
    void SetPedFlags2(uint16_t flags) { mPedFlags2 = flags; }

    // The ped's kind: its ped type and model in the ped type table.
    int32_t GetPedType() const { return mPedType; }
    int32_t GetPedModel() const { return mPedModel; }
    int32_t GetPedVariant() const { return mPedVariant; }
    // Takes the kind and copies its hostile and friendly sets. A pair
    // outside the loaded table is refused (logged; false, nothing changed).
    // While no table is loaded (a world built without one) the pair is
    // taken with empty sets.
    bool SetPedType(int32_t type, int32_t model = 0);

    // The ped's own kind sets, edited by scripts apart from the table's.
    tKindSet& HostileKinds() { return mHostileKinds; }
    const tKindSet& HostileKinds() const { return mHostileKinds; }
    tKindSet& FriendlyKinds() { return mFriendlyKinds; }
    const tKindSet& FriendlyKinds() const { return mFriendlyKinds; }
    bool HasHostileKinds() const { return HasAnyKind(mHostileKinds); }

    // --- listener ---
    // A cPedListener from the listener heap.
    cEntityListener* CreateListener() override;
    // Null until the first subscription.
    cPedListener* GetPedListener() const;
    cPedListener& GetOrCreateListener();
    bool SubscribeFired(const sCallbackHandle& handle);
    bool SubscribeOutOfAmmo(const sCallbackHandle& handle);
    bool SubscribeEnteredVehicle(const sCallbackHandle& handle);
    bool SubscribeLeftVehicle(const sCallbackHandle& handle);
    bool SubscribeKnockedDown(const sCallbackHandle& handle);
    bool SubscribeSawTarget(const sCallbackHandle& handle);
    bool SubscribeSetOnFire(const sCallbackHandle& handle);
    bool SubscribeWord13(const sCallbackHandle& handle);
    bool SubscribeMoveFinished(const sCallbackHandle& handle);
    bool SubscribeCollisionThreat(const sCallbackHandle& handle);
    bool SubscribeThreatened(const sCallbackHandle& handle);
    // Posts one of the ped's words (ePedEvent); nothing, and nothing made,
    // while the ped has no listener.
    void PostPedEvent(uint8_t word);

private:
    bool SubscribePedEvent(uint8_t word, const sCallbackHandle& handle);

    cWeakRef mVehicle;
    sMoveDirection mDesiredDirection;
    int32_t mPedType = 0;
    int32_t mPedModel = 0;
    int32_t mPedVariant = 0;
    uint32_t mPedFlags = 0;
    uint16_t mPedFlags2 = 0;
    tKindSet mHostileKinds{};
    tKindSet mFriendlyKinds{};
};

// Posted by the task AI, the sensor cone and nearby projectiles and
// explosions; nothing when the ped has no listener.
void PostKnockedDown(cPed& ped);
void PostSawTarget(cPed& ped);
void PostThreatened(cPed& ped);

// One static flag per "Ped" pool slot; start-up and shutdown clear them all.
inline constexpr int32_t kPedStaticSlots = 20;
void ResetPedStatics();
// False for a slot outside 0..kPedStaticSlots - 1.
bool PedSlotFlag(int32_t slot);
void SetPedSlotFlag(int32_t slot, bool on);
