#pragma once
// ZHO_B04, the construction site: after the intro the player is handed a
// car and, on the way to the site, a flamethrower; at the site's gate he
// leaves the car, smashes the gate lock in the lock game and, after the
// midtro, burns the eighteen stacks of building supplies while enemies come
// by car and on foot. A player who walks into the site before the lock is
// smashed skips the lock and the midtro.
//
//   zhob04::RegisterZhoB04Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB04Enemies.h"
#include "missions/zho/ZhoB04Scenes.h"
#include "missions/zho/ZhoB04Supplies.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob04 {

inline constexpr uint32_t kMissionId = 979;
inline constexpr int32_t kDescriptor = 89;

inline constexpr sFixedVector kSiteGate{-4587560, -6555361, 0};
inline constexpr sFixedVector kCarPoint{-4474101, -3401236, 0};
inline constexpr int32_t kCarHeading = 180;
inline constexpr sFixedVector kSiteCentre{-4587274, -6905569, 0};
inline constexpr sFixedVector kSiteHalf{281436, 344146, 0};
inline constexpr sFixedVector kSiteMarkerPoint{-4524400, -6537543, 0};
inline constexpr int32_t kSiteMarkerRadius = 20480;
inline constexpr sFixedVector kGateRingCentre{-4547706, -6546841, 0};
inline constexpr int32_t kGateRingRadius = 122880;
inline constexpr sFixedVector kLockAreaCentre{-4547706, -6542540, 0};
inline constexpr int32_t kLockAreaRadius = 6144;
inline constexpr sFixedVector kLockMarkerPoint{-4547706, -6532505, 0};
inline constexpr int32_t kLockHeading = 180;
inline constexpr sFixedVector kLockFacingPoint{-4547379, -6565765, 0};
inline constexpr sFixedVector kSuppliesCentre{-4587110, -6732062, 0};
inline constexpr sFixedVector kSuppliesHalf{327066, 576389, 0};
inline constexpr sFixedVector kCarCameraFrom{-4434903, -3340984, 102400};
inline constexpr sFixedVector kCarCameraTo{-4457349, -3379363, 0};

struct sPickupPlace {
    int32_t type;
    sFixedVector point;
};
inline constexpr std::array<sPickupPlace, 3> kSitePickups{{
    {2, {-4316979, -6610534, 0}},
    {1, {-4725514, -7229972, 0}},
    {1, {-4843233, -6678159, 0}},
}};

// The flamethrower the mission hands over, and the slot it sits in.
inline constexpr int32_t kMissionWeapon = 16;
inline constexpr int32_t kMissionAmmo = 3000;
inline constexpr int32_t kWeaponSlot = 6;
inline constexpr int32_t kLockGameApp = 68;

class cZHO_B04 : public cScriptProcess<cZHO_B04, 10> {
public:
    cZHO_B04() = default;
    ~cZHO_B04() override;
    cZHO_B04(const cZHO_B04&) = delete;
    cZHO_B04& operator=(const cZHO_B04&) = delete;

    ModelRequest enemyCarModel;
    ModelRequest playerCarModel;
    Marker siteMarker;
    Marker lockMarker;
    // Reused: a circle at the site marker, the ring about the gate, then
    // the supplies area.
    Area siteRing;
    Area lockArea;
    cMissionBuildingSuppliesManager supplies;
    cSiteEnemies enemies;
    int32_t savedWeapon = 0;
    int32_t savedAmmo = 0;
    uint8_t weaponSaved = 0;
    cCutscene_ZHO_B04_Intro intro;
    cCutscene_ZHO_B04_Midtro midtro;
    std::array<Pickup, 3> pickups{};
    // The weapon is dealt with: given, already held, or skipped with the
    // car lost.
    uint8_t weaponHandled = 0;
    uint8_t weaponGiven = 0;
    Vehicle car;
    Marker carBlip;
    cMissionAmmoChecker ammo;
    // Entered before the gate is open, it counts as entering the site.
    Area siteArea;

    void StartUp();
    void OnEnterState() override;

    // --- states and callbacks ---
    void SetStateToResourcesLoaded();
    void ResourcesLoaded();
    void SetStateToIntroCutsceneDone();
    void IntroCutsceneDone();
    void GetInCar();
    void PlayerEnteredVehicle();
    void SetStateToWaitBeforeCarDestroyed();
    void WaitBeforeCarDestroyed();
    void CarDestroyed();
    void SetStateToGoToConstructionSite();
    void GoToConstructionSite();
    void SetStateToCheckPlayerNotInVehicle();
    void CheckPlayerNotInVehicle();
    void SetStateToGoToGateLock();
    void GoToGateLock();
    void CheckGateLockHeading();
    void SmashLock();
    void SetStateToMiniGameFinished();
    void MiniGameFinished();
    void SetStateToStartMidtro();
    void StartMidtro();
    void SetStateToMidtroFinished();
    void MidtroFinished();
    void SetupDestroyBuildingSupplies();
    void SetStateToDestroyBuildingSupplies();
    void DestroyBuildingSupplies();
    void SetStateToReturnToConstructionSite();
    void ReturnToConstructionSite();
    void PlayerIllegallyEnteredConstructionSite();
    void SetStateToShortWait();
    void ShortWait();
    void ShortWaitOver();
    void Passed();
    void PlayerDeadOrBusted();
    void Failed();

private:
    void SetSiteGate(int32_t mode);
    void ShowSiteMarker();
    void ClearSiteMarker();
    void ShowCarBlip();
    void ClearCarBlip();
    void ClearLockMarker();
    void SetSiteArea();
    void Cleanup();
};

void RegisterZhoB04Module();

}  // namespace zhob04
