#pragma once
// The convoy's attackers in BIK_B04: fifteen gunmen on foot (the waves'
// peds at their spawn points, made once the player comes near one, the
// road block's four that go for him), the enemy bikes and the road block,
// all in one manager; and two small managers of their own, one sending
// three gunmen at the lead truck whenever the player leaves it behind, one
// keeping a gunman coming from behind the convoy through the road-block
// fight. An armed gunman goes when he dies or gets 125.0 from the player.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "missions/bik_b/bikb04bikes.h"
#include "missions/bik_b/bikb04roadblock.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb04 {

inline constexpr std::array<sFixedVector, 15> kPedSpawns{
    Point(322.14, 638.17, 0),  Point(332.17, 622.86, 0),  Point(317.18, 473.10, 0), Point(349.50, 421.68, 0),
    Point(381.22, 436.93, 0),  Point(557.00, 297.03, 0),  Point(708.07, 279.09, 0), Point(705.00, 285.00, 0),
    Point(710.53, 282.00, 0),  Point(711.07, 285.77, 0),  Point(992.49, 402.09, 0), Point(1031.90, 417.53, 0),
    Point(742.85, 400.72, 0),  Point(1061.64, 402.12, 0), Point(874.96, 417.93, 0),
};
inline constexpr int32_t kFirstRoadBlockPed = 6;
inline constexpr int32_t kEndRoadBlockPed = 10;

class cMissionEnemyPed : public cScriptProcess<cMissionEnemyPed, 10> {
public:
    enum eMode : int32_t { kBesideLeadTruck = 0, kBehindLeadTruck = 1, kAtSpawnPoint = 2 };
    static constexpr int32_t kPedType = 5;
    static constexpr int32_t kWeapon = 8;
    static constexpr int32_t kSpawnRange = 100 * kFixedOne;
    static constexpr int32_t kFarRange = 125 * kFixedOne;
    static constexpr int32_t kHiddenRadius = 5 * kFixedOne;
    static constexpr int32_t kSideOffset = 4 * kFixedOne;
    static constexpr int32_t kViewRange = 40;
    static constexpr int32_t kPalette = 53;
    static constexpr int32_t kHuntFlagA = 13;
    static constexpr int32_t kHuntFlagB = 12;

    bool IsRoadBlockPed() const { return index >= kFirstRoadBlockPed && index < kEndRoadBlockPed; }
    bool IsUpPed() const { return IsUp(actor.actor.ped); }
    // Both truck copies and the mode, with the far clean-up armed.
    void Prepare(int32_t slot, int32_t placeMode, const Vehicle& lead, const Vehicle& following);

    void Start();
    void OnEnterState() override;
    void Cleanup(bool remove);
    void ArmFarCleanup();

    // --- states ---
    void CreateEnemyPed();
    void Attack() {}
    void SetStateToCleanup() { Cleanup(false); }

    cSuperAIPed actor;
    Vehicle leadTruck;
    Vehicle followingTruck;
    int32_t index = 0;
    int32_t mode = kAtSpawnPoint;
    cHeldCallbackHandle createdHandle{*this};
    bool farCleanup = false;

private:
    void AddHuntFlag(int32_t flag);
};

class cMissionEnemiesManager : public cScriptProcess<cMissionEnemiesManager, 10> {
public:
    static constexpr int32_t kPeds = 15;
    static constexpr int32_t kBikes = 8;
    static constexpr int32_t kNone = -1;

    void Setup(const ModelRequest& requestA, const ModelRequest& requestB, const Vehicle& lead,
               const Vehicle& following);
    // Half-open ranges; -1 skips one.
    void CreateEnemies(int32_t firstPed, int32_t endPed, int32_t firstBike, int32_t endBike);
    void Cleanup(bool remove, bool releaseTrucks);

    // --- the road block (its own file) ---
    void SetupRoadBlock();
    // A road-block vehicle destroyed or gone before the fight counts as
    // dead at once.
    void StartRoadBlockFight(const sCallbackHandle& destroyed);
    void CleanupRoadBlock();

    // --- states and callbacks ---
    void EnemyCreated();
    void IncrementRoadBlockEntitiesDead();
    void RoadBlockFell();
    void BarrelDestroyed();

    std::array<cMissionEnemyPed, kPeds> peds;
    std::array<cMissionEnemyCar, kBikes> bikes;
    Vehicle leadTruck;
    Vehicle followingTruck;
    cHeldCallbackHandle firstEnemyHandle{*this};
    cHeldCallbackHandle roadBlockDestroyedHandle{*this};
    int32_t enemyCreated = 0;
    ModelRequest modelA;
    ModelRequest modelB;
    int32_t roadBlockDeaths = 0;
    std::array<DynamicProp, kRoadBlockProps.size()> roadBlockProps;
    std::array<cMissionRoadBlockVehicle, 2> roadBlockVehicles;
};

class cMissionExtraEnemiesManager : public cScriptProcess<cMissionExtraEnemiesManager, 10> {
public:
    static constexpr int32_t kAbandonRange = 125 * kFixedOne;
    static constexpr int32_t kReturnRange = 90 * kFixedOne;
    static constexpr int32_t kReturnFrames = 90;

    // Released (or removed) with their trucks' copies let go.
    void Stop(bool remove);

    // --- states ---
    void CheckPlayerDistance();
    void PlayerAbandonedTruck();
    void CheckPlayerReturningToTruck();
    void SetStateToCheckPlayerDistance();

    std::array<cMissionEnemyPed, 3> peds;
    Vehicle leadTruck;
    Vehicle followingTruck;
    cHeldCallbackHandle firstEnemyHandle{*this};
};

class cMissionExtraRoadBlockEnemyManager : public cScriptProcess<cMissionExtraRoadBlockEnemyManager, 10> {
public:
    static constexpr int32_t kRetryFrames = 120;

    void Stop();

    // --- states ---
    void AttemptToCreateExtraEnemy();
    void SetStateToAttemptToCreateExtraEnemy();

    cMissionEnemyPed ped;
    Vehicle leadTruck;
    Vehicle followingTruck;
};

}  // namespace bikb04
