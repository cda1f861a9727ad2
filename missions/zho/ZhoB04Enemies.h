#pragma once
// ZHO_B04's opposition while the building supplies burn. Cars of four
// armed men drive onto the construction site one after another, stop and
// let their crews out; each crewman walks a short route towards the
// player's part of the site, or attacks at once. Single extra enemies come
// on foot from spawn points out of the player's view, one at a time. Every
// enemy fights through its own super AI ped.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB04Supplies.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob04 {

inline constexpr int32_t kEnemyModel = 7;
inline constexpr int32_t kCrewWeapon = 8;
inline constexpr int32_t kExtraWeapon = 5;
inline constexpr int32_t kCarCount = 4;
inline constexpr int32_t kCrewCount = 4;
// The car enters from the far side while this point is in view.
inline constexpr sFixedVector kCarTestPoint{-4164976, -6511247, 0};
inline constexpr std::array<sFixedVector, 9> kExtraSpawns{{
    {-4762951, -6613401, 0},
    {-4591861, -6614712, 0},
    {-4417372, -6612664, 0},
    {-4754800, -6832005, 0},
    {-4420771, -6841589, 0},
    {-4586373, -6846955, 0},
    {-4587888, -7047004, 0},
    {-4691722, -7166484, 0},
    {-4487618, -7161978, 0},
}};

// Sets a fresh super AI ped up to fight: the weapon, the behaviour bits
// (plus the car crews' own), accuracy, burst and engage distance.
void ArmAttacker(cSuperAIPed& actor, int32_t weapon, uint32_t extraFlags);

class cMissionEnemy : public cScriptProcess<cMissionEnemy, 10u> {
public:
    static constexpr int32_t kRouteArrival = 12288;
    static constexpr int32_t kNearPlayer = 102400;

    cMissionEnemy() = default;
    cMissionEnemy(const cMissionEnemy&) = delete;
    cMissionEnemy& operator=(const cMissionEnemy&) = delete;

    cSuperAIPed actor;
    Area sectorA;
    Area sectorB;
    Area routeArea;
    int32_t routeIndex = 0;
    std::array<sFixedVector, 3> route{};

    bool IsUp() const;
    // Callbacks of the member and of its actor stop; its entities go.
    void Remove();
    // Out of the stopped car after the frames.
    void ExitAfter(int32_t frames);

    // --- states and callbacks ---
    void InCar();
    void ExitCarNow();
    void SetStateToCheckPlayerInSector();
    void CheckPlayerInSector();
    void FollowRoute();
    void SetStateToUpdateRoute();
    void UpdateRoute();
    void SetStateToAttack();
    void Attack();
};

class cMissionEnemyCar : public cScriptProcess<cMissionEnemyCar, 10u> {
public:
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kDriveSpeed = 30;
    static constexpr int32_t kRouteArrival = 40960;
    static constexpr int32_t kTestRadius = 12288;
    static constexpr int32_t kSpawnClearRadius = 81920;

    cMissionEnemyCar() = default;
    cMissionEnemyCar(const cMissionEnemyCar&) = delete;
    cMissionEnemyCar& operator=(const cMissionEnemyCar&) = delete;

    std::array<Vehicle, kCarCount> cars{};
    std::array<cMissionEnemy, kCrewCount> crew{};
    std::array<sFixedVector, 3> route{};
    int32_t heading = 0;
    int32_t routeIndex = 0;
    Area routeArea;
    int32_t carIndex = 0;
    ModelRequest carModel;
    int32_t deadCount = 0;
    // The crew members of this car that were made: the next car comes
    // when each of them is dead.
    int32_t crewMade = 0;
    uint8_t active = 0;
    Area spawnArea;
    int32_t carLimit = 0;

    void Shutdown();
    void RemoveCrew();

    void OnEnterState() override;

    // --- states and callbacks ---
    void CreateEnemyCar();
    void SetStateToCreateEnemyCar();
    void FollowRoute();
    void SetStateToUpdateRoute();
    void UpdateRoute();
    void TempAction();
    void SetStateToExitCar();
    void ExitCar();
    void EnemyDead();

private:
    const Vehicle& Car() const { return cars[carIndex]; }
    bool CarUp() const;
};

class cMissionExtraEnemies : public cScriptProcess<cMissionExtraEnemies, 10u> {
public:
    static constexpr int32_t kNoneChosen = 409595904;
    static constexpr int32_t kViewRadius = 20480;

    cMissionExtraEnemies() = default;
    cMissionExtraEnemies(const cMissionExtraEnemies&) = delete;
    cMissionExtraEnemies& operator=(const cMissionExtraEnemies&) = delete;

    cSuperAIPed actor;
    int32_t nearest = 0;
    sFixedVector chosen{};

    void Shutdown();

    // --- states and callbacks ---
    void CreateEnemy();
    void WaitBeforeCreatingAnotherEnemy();
    void StartCreatingExtraEnemies();
};

// The enemies as the building-supplies manager steps them.
class cSiteEnemies final : public iSuppliesEnemies {
public:
    void StartCars(const ModelRequest& model) override;
    void RaiseCarLimit() override { ++car.carLimit; }
    void StopCars() override { car.active = 0; }
    void StartExtras() override { extras.SetState(MVK_SCRIPT_FN(cMissionExtraEnemies::CreateEnemy)); }
    void StopExtras() override { extras.ClearCallbacks(); }
    void Shutdown() override;

    cMissionEnemyCar car;
    cMissionExtraEnemies extras;
};

}  // namespace zhob04
