#pragma once
// KEN_A07's guards: the six who patrol the truck compound, three on the
// ground and three on the warehouse roof, with the manager that holds them
// and their cover fight; the two who hold the gate after the lock-in; and
// the contact's four men who wait at his garage. The mission's main process
// embeds them all and drives them through the operations below.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kena07 {

struct sPatrolPoint {
    sFixedVector position;
    // Whole degrees: the way a guard placed there faces.
    int32_t heading;
};

inline constexpr int32_t kPatrolPointCount = 14;
// Ground guards walk 0 to 7, roof guards 8 to 13 (the roof is 8 up).
inline constexpr std::array<sPatrolPoint, kPatrolPointCount> kPatrolPoints{{
    {{-1641308, 4588666, 0}, 270},
    {{-1637007, 4513341, 0}, 180},
    {{-1674731, 4512317, 0}, 270},
    {{-1687306, 4589731, 0}, 0},
    {{-1815347, 4615495, 0}, 0},
    {{-1815429, 4681850, 0}, 0},
    {{-1714872, 4682547, 0}, 90},
    {{-1698734, 4637696, 0}, 180},
    {{-1451909, 4707450, 32768}, 270},
    {{-1654415, 4714004, 32768}, 180},
    {{-1653964, 4667228, 32768}, 90},
    {{-1587527, 4664975, 32768}, 180},
    {{-1573560, 4601323, 32768}, 90},
    {{-1452646, 4603494, 32768}, 0},
}};
inline constexpr sFixedVector kRoofExit{-1686773, 4712079, 32768};
// The roof patrol point from which a running roof guard turns to the exit.
inline constexpr int32_t kRoofExitTurnPoint = 9;

struct sGuardCoverPoint {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
};
inline constexpr int32_t kGuardCoverPointCount = 8;
inline constexpr std::array<sGuardCoverPoint, kGuardCoverPointCount> kGuardCoverPoints{{
    {{-1815224, 4682096, 0}, {-1833861, 4683325, 0}, 0},
    {{-1782456, 4700487, 0}, {-1782292, 4684677, 0}, 270},
    {{-1900871, 4645888, 0}, {-1886003, 4645969, 0}, 0},
    {{-1863147, 4575805, 0}, {-1840455, 4578140, 0}, 0},
    {{-1710817, 4576378, 0}, {-1711226, 4588503, 0}, 270},
    {{-1731993, 4639375, 0}, {-1735188, 4613611, 0}, 270},
    {{-1700618, 4726292, 0}, {-1699225, 4696227, 0}, 270},
    {{-1643642, 4603535, 0}, {-1735475, 4680540, 0}, 270},
}};

inline constexpr int32_t kGuardCount = 6;
inline constexpr std::array<int32_t, kGuardCount> kGuardStartPoints{3, 5, 7, 8, 10, 12};
inline constexpr std::array<uint8_t, kGuardCount> kGuardRoofFlags{0, 0, 0, 1, 1, 1};
// The alarm's objective.
inline constexpr uint16_t kAlarmObjective = 1338;

// One compound guard: walks its patrol, pausing at each point, and looks
// ahead for the player while he is inside the compound.
class cGuardPed : public cScriptProcess<cGuardPed, 12u> {
public:
    static constexpr int32_t kPedModel = 8;
    static constexpr int32_t kRoofWeapon = 8;
    static constexpr int32_t kGroundWeapon = 5;
    static constexpr int32_t kArrival = 12288;
    static constexpr int32_t kLookAhead = 49152;
    static constexpr int32_t kLookRadius = 57344;
    static constexpr int32_t kPollFrames = 10;
    // RandomInt's range of a pause's frames.
    static constexpr int32_t kPauseMin = 15;
    static constexpr int32_t kPauseEnd = 45;

    cGuardPed() = default;
    cGuardPed(const cGuardPed&) = delete;
    cGuardPed& operator=(const cGuardPed&) = delete;

    // A new guard at the patrol point, of the ground or the roof patrol.
    void Start(int32_t pointIndex, bool roof);
    void CreateMarker();
    // The look: true once, the first time the player stands in the circle
    // ahead of an unalerted guard while he is inside the compound.
    bool CanSeePlayer();
    void OnEnterState() override;

    // --- states ---
    void CheckPatrolNumber();
    void GoingToPatrolPoint();
    void Waiting();
    void IdleBeforeCover();
    void RoofGuardGotToPatrol();
    void MakeGuardRunToExit();
    void GetToRoofExit();
    void GuardReachedRoofExit();
    void GuardDamaged();
    void GuardDead();

    Area visionArea;
    uint8_t playerInside = 0;
    uint8_t alerted = 0;
    uint8_t isRoofGuard = 0;
    uint8_t reachedExit = 0;
    uint8_t runToExit = 0;
    cHeldCallbackHandle exitHandle{*this};
    int32_t waitUntil = 0;
    int32_t currentPoint = 0;
    int32_t startPoint = 0;
    int32_t firstPoint = 0;
    int32_t lastPoint = 0;
    Marker marker;
    Ped ped;
    sFixedVector visionCentre{};
};

// The six guards, their alarm and the cover fight they join.
class cGuardManager : public cScriptProcess<cGuardManager, 10u> {
public:
    static constexpr int32_t kCoverKind = 1;
    static constexpr int32_t kCoverNear = 20480;
    static constexpr int32_t kCoverFar = 102400;
    static constexpr int32_t kNoCoverAction = 2;

    cGuardManager() = default;
    cGuardManager(const cGuardManager&) = delete;
    cGuardManager& operator=(const cGuardManager&) = delete;

    // The eight cover points (again on every call), the ground guards into
    // the fight; with alertNow the alarm for all and the fight begun.
    void SetUpCover(bool alertNow);
    void AlertGuards();
    // Polled while the player searches the yard: the first alerted guard
    // raises the alarm, once.
    void CheckAlerted();
    // Every living guard back at its start point, patrolling again.
    void RestartPatrols();
    void GuardMarkersMode2();
    void GuardMarkersMode0();
    void OnEnterState() override;

    // --- states ---
    void NoState();
    void GuardReachedRoofExit();

    std::array<cGuardPed, kGuardCount> guards;
    // The main process writes them; they start as the mission's own.
    std::array<int32_t, kGuardCount> startPoints{kGuardStartPoints};
    std::array<uint8_t, kGuardCount> roofFlags{kGuardRoofFlags};
    std::array<uint8_t, kGuardCount> inCover{};
    uint8_t alerted = 0;
    cCoverManager cover;

private:
    void ConfigureMarkers(int32_t displayMode);
    void JoinCover(int32_t guard);
};

// A guard who holds the gate after the lock-in.
class cGateGuard : public cScriptProcess<cGateGuard, 10u> {
public:
    static constexpr int32_t kPedModel = 8;

    cGateGuard() = default;
    cGateGuard(const cGateGuard&) = delete;
    cGateGuard& operator=(const cGateGuard&) = delete;

    void Start(const sFixedVector& at, int32_t heading);
    void OnEnterState() override;

    // --- states ---
    void NoState();
    void ReleaseGateGuard();

    int32_t heading = 0;
    Marker marker;
    Ped ped;
    sFixedVector position{};
};

// One of the contact's men waiting at his garage.
class cKenGuard : public cScriptProcess<cKenGuard, 10u> {
public:
    static constexpr int32_t kPedModel = 19;
    static constexpr int32_t kBlipScale = 2457;
    static constexpr int32_t kBlipColour = 9;
    static constexpr int32_t kBlipMode = 2;

    cKenGuard() = default;
    cKenGuard(const cKenGuard&) = delete;
    cKenGuard& operator=(const cKenGuard&) = delete;

    // A new man at the spot; a man started before is let go for him.
    void Start(const sFixedVector& at, int32_t heading);
    void OnEnterState() override;

    // --- states ---
    void WaitForCar();
    void KenGuardDead();

    int32_t heading = 0;
    Marker marker;
    Ped ped;
    sFixedVector position{};
};

}  // namespace kena07
