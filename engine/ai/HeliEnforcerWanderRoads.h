#pragma once
// The police helicopter that hunts a wanted target: it flies after it leg by
// leg with the driving dispatcher, never lower than a little above it, and
// after its first leg puts one marksman on board who fires at the target.
// It leaves once the target is no longer wanted or a leg fails.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"

class cPed;
class cVehicle;

class cHeliEnforcerWanderRoads : public tTaggedTask<kTaskTypeOther, 23> {
public:
    enum eState : uint8_t {
        kStatePursue = 0,
        kStateSettle = 1,
        kStateBoardGunner = 3,
        kStateLeave = 4,
    };

    // The pursuit legs end this far from the target.
    static constexpr int32_t kStandOff = 20 * kFixedOne;
    // While lower than this above the target the helicopter is lifted by
    // kLiftSpeed of vertical speed every step.
    static constexpr int32_t kHeightFloor = 5 * kFixedOne;
    static constexpr int32_t kLiftSpeed = kFixedOne;
    // The spawn form puts the helicopter this high over the road.
    static constexpr int32_t kSpawnHeight = 7 * kFixedOne;
    static constexpr int32_t kSpawnCruiseLevel = 4;
    // Frames the helicopter settles after its first leg before a gunner
    // boards.
    static constexpr uint8_t kSettleFrames = 60;
    static constexpr uint32_t kPursuitOptions = 0x20000020;
    // The gunner's attack: no cover, no bumps, no detours, never chase,
    // persistent.
    static constexpr uint32_t kGunnerKillOptions = 0x50D00000;
    static constexpr int32_t kGunnerPedType = 10;
    static constexpr int32_t kGunnerModel = 3;
    static constexpr int32_t kGunnerWeapon = 8;
    static constexpr uint16_t kGunnerCollisionFlags = 0x190F;
    static constexpr int32_t kGunnerHealth = 100;
    static constexpr uint8_t kGunnerArmour = 100;
    static constexpr int16_t kGunnerWeaponSkill = 2730;
    static constexpr uint8_t kGunnerAttachMode = 1;
    // In the helicopter's frame: right, forward, up.
    static constexpr sFixedVector kGunnerOffset{0, 3 * kFixedOne, -2 * kFixedOne};

    cHeliEnforcerWanderRoads(cEntity* target, uint32_t options);
    // The spawn form: the helicopter starts over the road link (a, b) at
    // fraction (4.12 from a to b), facing the target, at the top cruise
    // level.
    cHeliEnforcerWanderRoads(cEntity* target, cVehicle& heli, AINodeRef a, AINodeRef b, int32_t fraction,
                             uint32_t options = kTaskOptionsCommon);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    bool IsTargeting(const cEntity& entity) const override;

    // Puts the gunner on board: armed, attached below the nose and given
    // its attack on the target. False when its holder refuses the attack;
    // the gunner is then deleted at once.
    bool Board(cVehicle& heli, cPed& gunner);

    const sAITarget& Target() const { return mTarget; }
    cPed* Gunner() const;
    uint8_t State() const { return mState; }
    uint8_t WaitFrames() const { return mWaitFrames; }

private:
    void Pursue(sTaskContext& context, sTaskResult& result);
    void Settle(const cVehicle& heli);
    void BoardGunner(cVehicle& heli);
    // Queued for removal unless it is already.
    void RemoveGunnerFromWorld();

    sAITarget mTarget;
    cWeakRef mGunner;
    uint8_t mState = kStatePursue;
    uint8_t mWaitFrames = 0;
    // A gunner was made: a helicopter boards one only, whatever became of
    // it.
    uint8_t mGunnerMade = 0;
};
static_assert(sizeof(cHeliEnforcerWanderRoads) <= iAITask::kMaxTaskBytes);
