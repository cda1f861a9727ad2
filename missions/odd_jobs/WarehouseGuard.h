#pragma once
// A warehouse guard: walks its patrol route round the compound and, while
// the player is inside the compound, watches a circle of ground ahead of
// it. A guard that sees the player, is hurt or dies is alerted; the raid
// then hands every guard to the compound's cover fight.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace warehouseoj {

inline constexpr int32_t kPatrolPoints = 9;

struct sPatrolPoint {
    sFixedVector position;
    int32_t heading;  // whole degrees
};

// The ground route and the upper route (8 up, on the roof's walkway).
std::span<const sPatrolPoint, kPatrolPoints> PatrolRoute(bool upper);

// What a guard carries, by raids done.
struct sGuardEquipment {
    int32_t weapon;
    int32_t accuracy;
    int32_t burstLength;
    int32_t weaponSkill;
    int32_t damageMultiplier;
};
sGuardEquipment GuardEquipment(uint64_t raidsDone);

// The compound box (centre, half-size) every guard and the raid share.
inline constexpr sFixedVector kCompoundCentre{-1739776, 4618445, 0};
inline constexpr sFixedVector kCompoundHalfSize{182067, 128819, 0};

class cGuardPed : public cScriptProcess<cGuardPed, 10> {
public:
    static constexpr int32_t kPedModel = 8;
    static constexpr int32_t kLookAhead = 49152;     // 12 units
    static constexpr int32_t kVisionRadius = 57344;  // 14 units
    static constexpr int32_t kArrived = 12288;       // 3 units
    static constexpr int32_t kCheckFrames = 10;
    static constexpr int32_t kWaitFrames = 30;
    static constexpr int32_t kDeadFrames = 15;

    cGuardPed() = default;
    cGuardPed(const cGuardPed&) = delete;
    cGuardPed& operator=(const cGuardPed&) = delete;
    ~cGuardPed() override = default;

    void Setup(int32_t firstPoint, bool upper, uint64_t raids);
    void OnEnterState() override;
    // A blip on the guard, made once.
    void ShowBlip();
    // Back onto its current patrol point and walking again.
    void ReturnToPatrol();
    // The player stands in the circle ahead of the guard (only while he is
    // inside the compound and the guard is not alerted yet).
    bool SeesPlayer();
    const sFixedVector& PatrolPoint() const;

    // --- states ---
    void CheckPatrolNumber();
    void GoingToPatrolPoint();
    void Waiting();
    void IdleBeforeCover();
    void WaitGuardDead();
    void GuardDead();
    // --- events ---
    void GuardDamaged();
    void SetStateGoingToPatrolPoint();
    void SetStateWaiting();
    void SetStateWaitGuardDead();
    void SetStateGuardDead();

    Area visionArea;
    Area compoundArea;
    uint8_t playerInside = 0;
    uint8_t alerted = 0;
    uint8_t upperRoute = 0;
    uint8_t cleared = 0;
    int32_t waitUntil = 0;
    int32_t now = 0;
    int32_t patrolIndex = 0;
    int32_t firstPoint = 0;
    int32_t lastPoint = kPatrolPoints - 1;
    uint64_t raidsDone = 0;
    Marker blip;
    Ped ped;
    sFixedVector lookPoint{};
};

}  // namespace warehouseoj
