#pragma once
// The warehouse raid: a heist at the one warehouse compound. The player
// smashes the gate's electronic lock, gets past (or fights) the guards,
// steals the drug van, hot-wires it and drives it to the nearest safehouse
// with chase cars after him, where he cuts the load out of it. The raid is
// no launcher job: the warehouse manager loads and unloads its module, and
// the raid marks itself as the running side activity from the opened gate
// to its end, showing its own result. Each completed raid is counted, and
// the count sets the next one (guards, their weapons, chase cars, the
// van).
// What a raid count gives and the load's choice are free functions, so
// that they can be checked without the game.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/odd_jobs/WarehouseChaseCar.h"
#include "missions/odd_jobs/WarehouseCoverCar.h"
#include "missions/odd_jobs/WarehouseGuard.h"
#include "script/library/CoverManager.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace warehouseoj {

inline constexpr int32_t kDescriptor = 32;
inline constexpr int32_t kMaxGuards = 8;
inline constexpr int32_t kMaxChaseCars = 3;
inline constexpr int32_t kCoverCars = 3;
inline constexpr int32_t kProps = 5;
inline constexpr int32_t kAreas = 6;
inline constexpr uint32_t kTitleMission = 842;

// Texts of the raid's table and the two global ones of its results.
enum eRaidText : uint16_t {
    kTextGetVan = 1327,
    kTextComeBack = 1328,
    kTextAlarm = 1329,
    kTextToSafehouse = 1330,
    kTextBackInVan = 1331,
    kTextChased = 1332,
    kTextVanDestroyed = 1334,
    kTextRanAway = 1335,
    kTextPassed = 1336,
    kTextSafehouseRoute = 1337,
    kTextResultPassed = 93,
    kTextResultFailed = 92,
};

// The points of the compound (world units in 4.12).
inline constexpr sFixedVector kGatePoint{-1907220, 4748615, 0};
inline constexpr sFixedVector kGateMarkerPoint{-1907835, 4768236, 0};
inline constexpr sFixedVector kCompoundGate{-1864622, 4746076, 0};
inline constexpr sFixedVector kVanPoint{-1606042, 4509123, 0};
inline constexpr int32_t kGateRadius = 12288;        // 3 units
inline constexpr int32_t kSafehouseRadius = 20480;  // 5 units

// What a raid count gives the raid.
struct sRaidSetUp {
    int32_t guardCount;
    int32_t chaseCarCount;
    int32_t innerGuards;
    // The van's share of the damage it takes, and what hot-wiring it takes.
    int32_t vanDamagePercent;
    int32_t vanHotwireLevel;
};
sRaidSetUp RaidSetUp(uint64_t raidsDone);

// The load of a draw r of RandomInt (0, 5) and the quantity drawn after it.
struct sLoad {
    int32_t drugType;
    bool large;
    int32_t lowest;
    int32_t highest;  // inclusive
};
sLoad LoadOfDraw(int32_t r);

// On foot, within 3 units of the gate point and facing 180 degrees within
// less than 60 either side (heading in whole degrees, any turn).
bool IsAtGate(bool onFoot, const sFixedVector& position, int32_t heading);

class cWHouseOJ : public cScriptProcess<cWHouseOJ, 10> {
public:
    cWHouseOJ() = default;
    cWHouseOJ(const cWHouseOJ&) = delete;
    cWHouseOJ& operator=(const cWHouseOJ&) = delete;
    ~cWHouseOJ() override = default;

    void Init();
    void OnEnterState() override;

    // --- states ---
    void SetStateGetToGate();
    void GetToGate();
    void CheckSpeedAndHeading();
    void Reset();
    void TriggerLockSmashing();
    void SetStateLockSmashingComplete();
    void LockSmashingComplete();
    void GetToTruck();
    void TriggerHotwiring();
    void HotwiringComplete();
    void PlayerLeftHotwiring();
    void TakeVanToSafehouse();
    void PlayerLeftVan();
    void GetBackInVan();
    void CheckPlayerVehicle();
    void VanInSafehouse();
    void StartSlashing();
    void DoneSlashing();
    void WaitForSave();
    void Passed();
    void GetBackToWarehouse();
    void PlayerComingBack();
    void PlayerRanAway();
    void TruckHasBeenDestroyed();
    void WaitBeforeFailed();
    void Failed();
    void PlayerDead();
    void PlayerIsInside();
    void PlayerIsOutside();
    void MakeChaseCars();
    // --- forwarders of the waits ---
    void RecheckTruck();
    void SetStateWaitForSave();
    void SetStatePassed();
    void SetStateFailed();
    void SetStatePlayerComingBack();

    // --- what the raid holds, for its tests ---
    int32_t guardCount = 0;
    std::array<cGuardPed, kMaxGuards> guards;
    std::array<int32_t, kMaxGuards> patrolStart{};
    std::array<cCoverCar, kCoverCars> coverCars;
    std::array<DynamicProp, kProps> props;
    std::array<cChaseCar, kMaxChaseCars> chaseCars;
    std::array<sFixedVector, kMaxChaseCars> chaseOffsets{};
    std::array<Area, kAreas> areas;
    uint8_t guardsAlerted = 0;
    uint8_t playerInside = 0;
    uint8_t vanDestroyed = 0;
    uint8_t ranAway = 0;
    uint8_t vanTaken = 0;
    uint8_t chaseCarsMade = 0;
    uint8_t largeLoad = 0;
    cCoverManager coverManager;
    int32_t innerGuards = 0;
    int32_t chaseCarCount = 0;
    int32_t drugType = 0;
    int32_t drugQuantity = 0;
    uint64_t raidsDone = 0;
    Marker destinationMarker;
    Marker vanMarker;
    Marker returnMarker;
    sFixedVector safehousePoint{};
    Vehicle van;
    std::array<ModelRequest, 4> models;
    // Passed or Failed ran: the raid waits with nothing armed for its
    // unload.
    uint8_t ended = 0;

private:
    Area& CompoundArea() { return areas[0]; }
    Area& OuterArea() { return areas[1]; }
    Area& ReturnArea() { return areas[4]; }
    Area& GateCircle() { return areas[5]; }
    void ChooseLoad();
    void CreateGateMarker();
    void PlaceCoverCars();
    void PlaceProps();
    void PlaceVan();
    void SetUpCover(bool startFighting);
    bool AtGate() const;
    void AlertCheck();
    void MarkVan();
    void MarkGateForReturn();
    void SetSafehouseDestination();
    void ReleaseGuards();
    void ReleaseCoverCars();
    void ReleaseProps();
    void RecallChaseCars();
    void ShowGuardBlips();
    void MarkGuards();
    bool PlayerInVan() const;
    void RestoreTuning() const;
};

// The module of descriptor 32.
Script& WarehouseRaidModule();

}  // namespace warehouseoj

// Puts the warehouse raid's module into its row of the module table.
void RegisterWarehouseRaidModule();
