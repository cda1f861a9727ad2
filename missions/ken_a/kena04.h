#pragma once
// KEN_A04: after the intro the player fetches molotovs at a molotov
// station (skipped when he carries five), practises on two parked cars in
// a training area, then burns down a shop: each molotov that explodes at
// the shop lights one of nine fires, the fires feed a damage bar, a fire
// engine comes to put them out, and once the bar is full the outro plays
// and the mission passes. Blowing the station up fails it, as the
// player's death or arrest does.
//
//   RegisterKenA04Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena04fire.h"
#include "missions/ken_a/kena04scenes.h"
#include "missions/ken_a/kena04training.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena04 {

inline constexpr uint32_t kMissionId = 948;

// --- the mission's places ---
inline constexpr sFixedVector kStationPoint{848855, -690380, 0};
inline constexpr sFixedVector kStationRoutePoint{714301, -639959, 0};
inline constexpr sFixedVector kParkedCarPoint{846520, -621813, 0};
inline constexpr int32_t kParkedCarHeading = 350;
inline constexpr sFixedVector kTrainingGate{587980, 1264803, 0};
inline constexpr sFixedVector kGateMarkerPoint{444211, 1266892, 0};
inline constexpr sFixedVector kPickupNear{443064, 1240801, 0};
inline constexpr sFixedVector kPickupFar{449863, 1557299, 0};
inline constexpr sFixedVector kShopAreaCentre{593879, 1492663, 0};
inline constexpr sFixedVector kShopAreaHalfSizes{59064, 172646, 0};
inline constexpr sFixedVector kExplosionAreaCentre{673197, 1448407, 0};
inline constexpr sFixedVector kExplosionAreaHalfSizes{29757, 27422, 0};
inline constexpr sFixedVector kSpawnAreaCentre{648990, 1463460, 0};
inline constexpr sFixedVector kSpawnAreaHalfSizes{27750, 363806, 0};
inline constexpr sFixedVector kTrainingAreaCentre{450231, 1269883, 0};
inline constexpr sFixedVector kTrainingAreaHalfSizes{122470, 40550, 0};
struct sTargetCarPlace {
    sFixedVector point;
    int32_t heading;
};
inline constexpr std::array<sTargetCarPlace, 2> kTargetCars{{{{372162, 1294090, 0}, 90}, {{514744, 1293434, 0}, 111}}};

// --- the mission's texts ---
inline constexpr uint16_t kTextStationHelp = 1328;
inline constexpr uint16_t kTextGetMolotovs = 1330;
inline constexpr uint16_t kTextGoToShop = 1331;
inline constexpr uint16_t kTextBurnShop = 1332;
inline constexpr uint16_t kTextEngineComing = 1335;
inline constexpr uint16_t kTextBackToShop = 1339;
inline constexpr uint16_t kTextMoreMolotovs = 1340;
inline constexpr uint16_t kTextToTraining = 1341;
inline constexpr uint16_t kTextPickUpMolotovs = 1342;
inline constexpr uint16_t kTextDestroyCars = 1343;
inline constexpr uint16_t kTextOnFootAtGate = 1344;
inline constexpr uint16_t kTextGoInside = 1345;
inline constexpr uint16_t kTextOutOfMolotovs = 1346;
inline constexpr uint16_t kTextMarkShopTarget = 1347;
inline constexpr uint16_t kTextIntroCaption = 1349;
inline constexpr uint16_t kTextStationDestroyed = 1352;
inline constexpr uint16_t kTextStationRoute = 1353;
inline constexpr uint16_t kTextTrainingRoute = 1354;

class cKEN_A04 : public cScriptProcess<cKEN_A04, 10> {
public:
    static constexpr int32_t kMolotovSlot = 8;
    static constexpr int32_t kMolotovWeapon = 21;
    static constexpr int32_t kFullLoad = 5;
    static constexpr int32_t kEngineModel = 6;
    static constexpr int32_t kHeldModel = 67;
    static constexpr int32_t kParkedCarModel = 17;
    static constexpr int32_t kMaxFires = 9;
    static constexpr int32_t kEngineDamage = 25;
    static constexpr int32_t kHighWantedDamage = 75;
    static constexpr int32_t kOutroRange = 409600;

    cKEN_A04() = default;
    ~cKEN_A04() override;
    cKEN_A04(const cKEN_A04&) = delete;
    cKEN_A04& operator=(const cKEN_A04&) = delete;

    // The mission's start.
    void Launch();
    void OnEnterState() override;
    void OnExplosion(const sExplosionReport& explosion) override;

    // --- always-on callbacks ---
    void PlayerDead();
    void PlayerBusted();
    void LimitWantedLevel();
    void CheckPlayerVehicle();
    void MakesFiresNormal();
    void ExplosionDataEvent();

    // --- states: set-up, station and training ---
    void ShowIntro();
    void SetUpMission();
    void MakeFirstMolotovs();
    void PlayerCloseToStation();
    void TurnOffGasBlipHelp();
    void GarageDestroyed();
    void WaitBeforeMissionFail();
    void SetStateMissionFailed();
    void PlayedMiniGame();
    void WaitAfterMiniGame();
    void SetStateMolotovMiniGameDone();
    void MolotovMiniGameDone();
    void GetCloseToTrainingArea();
    void SetUpTrainingArea();
    void GetToTrainingArea();
    void PlayerAtGate();
    void WaitBeforeReturningControl();
    void SetStateCheckLeftCar();
    void CheckLeftCar();
    void GetInsideTrainingArea();
    void PlayerJumpedIn();
    void WaitAfterJumpingIn();
    void SetStatePlayerInsideTrainingArea();
    void PlayerInsideTrainingArea();
    void CollectBombPickup();
    void WaitAfterCollectingBombPickup();
    void CollectedBombPickup();
    void CarZeroDead();
    void CarOneDead();
    void DestroyTrainingCars();
    void WaitMakeMoreBombPickups();
    void MakeMoreBombPickups();
    // --- states: the shop and the end ---
    void GetToShop();
    void BurnShop();
    void CollectMoreMolotovs();
    void StartOutro();
    void WaitBeforeMissionPassed();
    void SetStateMissionPassed();
    void Passed();
    void Failed();

    std::array<cTargetCar, 2> targetCars;
    Area shopArea;
    Area explosionArea;
    Area spawnArea;
    Area trainingArea;
    bool shopPhase = false;
    bool helpStarted = false;
    bool engineDispatched = false;
    bool firesStarted = false;
    bool shopSettings = false;
    bool reachedShop = false;
    bool stationDestroyed = false;
    bool stationHelpOff = false;
    cFireEngine fireEngine;
    cShopFire shopFire;
    cHelpText helpText;
    cIntro intro;
    cOutro outro;
    int32_t fireCount = 0;
    cHeldCallbackHandle explosionData{*this};
    // Explosion-data posts not yet delivered.
    int32_t postedFires = 0;
    Marker gateMarker;
    Marker pickupMarker;
    Marker shopMarker;
    Ped stationPed;
    Pickup molotovPickup;
    ModelRequest engineModel;
    ModelRequest heldModel;
    Vehicle parkedCar;
    ModelRequest carModel;
    ModelRequest targetCarModel;

private:
    // --- routines ---
    static bool HasMolotovs(int32_t least = 1);
    void UpdateFireCount();
    void DispatchFireEngine();
    // The shop's steps: the outro once it has burnt down, the fire's upkeep
    // while molotovs last, the way back to the pickup once they run out.
    bool OutroIfShopBurnt();
    void TendShopFire(const sCallbackHandle& next);
    void SendForMoreMolotovs(uint16_t objective, bool logged);
    void HeadForTraining();
    void MarkTrainingArea();
    void MarkTrainingGate();
    void MarkShop();
    void CreateMolotovPickup(const sFixedVector& at);
    void MarkLiveTargetCars();
    void ClearTargetMarkers();
    void CreateStationPed();
    void CreateTargetCars();

    // The first fire: spawning off over the shop, the damage meter, the
    // night's time-cycle set pending.
    void FirstFireCheck();
    // The options the mission set, back as the world had them.
    void RestoreWorld();
    bool IsTargetCarDestroyed(size_t car) const;
};

}  // namespace kena04

using CKEN_A04 = kena::tModule<kena04::cKEN_A04>;
extern CKEN_A04 gKEN_A04;
// The running mission's main process; null while the module is not loaded.
kena04::cKEN_A04* KenA04Process();
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA04Module();
