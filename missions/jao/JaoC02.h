#pragma once
// JAO_C02's first module: after the intro the player and the two allied
// triads fight through the yard by the water to the warehouse door. The
// door ends this module without a report: the warehouse's doors open, its
// interior comes on and the second module (971) takes over, told how many
// triads are still alive. Only failures report from here: death or
// arrest, and a player who left the yard and did not come back in time.

#include <cstdint>

#include "missions/jao/JaoC02Common.h"
#include "missions/jao/JaoC02Parts.h"
#include "missions/jao/JaoC02Scenes.h"
#include "script/library/CoverManager.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoc02 {

inline constexpr uint32_t kMissionId = 970;
inline constexpr uint32_t kNextPartId = 971;
inline constexpr int32_t kDescriptor = 80;

inline constexpr int32_t kTriadsCarModel = 19;
inline constexpr sFixedVector kTriadsCarSpot = At(-268.2, -862.47);
inline constexpr sFixedVector kGeneratorAreaCentre = At(-357.5, -620.0);
inline constexpr sFixedVector kGeneratorAreaHalf = At(12.5, 35.0);
inline constexpr sFixedVector kGeneratorTrigger = At(-370.0, -655.0);
inline constexpr int32_t kGeneratorRadius = Fx(50.0);
inline constexpr sFixedVector kNearWarehouse = At(-330.0, -589.5);
inline constexpr int32_t kNearWarehouseRadius = Fx(15.0);
inline constexpr sFixedVector kDoorMarkerSpot = At(-322.15, -589.84);
inline constexpr sFixedVector kWarehouseDoor = At(-320.15, -589.84);
inline constexpr int32_t kDoorRadius = Fx(7.5);
inline constexpr sFixedVector kInsideDoor = At(-314.68, -589.36);
inline constexpr sFixedVector kDoorCameraFrom = At(-335.15, -589.84, 30.0);
inline constexpr sFixedVector kDoorCameraTo = At(-322.05, -589.84);
inline constexpr int32_t kWarehouseGroup = 11;
inline constexpr int32_t kHandOverFrames = 30;

inline constexpr int32_t kGrenadeType = 15;
inline constexpr int32_t kGrenadeValue = 300;
inline constexpr sFixedVector kGrenadeOffset = At(0.0, -6.0);
inline constexpr int32_t kUziType = 20;
inline constexpr int32_t kUziValue = 6;
inline constexpr sFixedVector kUziOffset = At(3.0, -7.0);

inline constexpr uint16_t kIntroEndText = 1329;
inline constexpr uint16_t kAttackText = 1331;
inline constexpr uint16_t kWarehouseText = 1332;
inline constexpr uint16_t kWarningText = 1339;

class cJAO_C02 : public cScriptProcess<cJAO_C02, 11u> {
public:
    cJAO_C02() = default;
    cJAO_C02(const cJAO_C02&) = delete;
    cJAO_C02& operator=(const cJAO_C02&) = delete;

    cCutscene_Intro intro;
    cCoverManager coverManager;
    cGoonManager goonManager;
    cJaoC02PickupManager pickupManager;
    cPropManager propManager;
    cVehicleManager vehicleManager;
    cCarMonitor carMonitor;
    cSeaMonitor seaMonitor;
    Area generatorArea;
    Vehicle triadsCar;
    ModelRequest triadsCarModel;
    Pickup grenadePickup;
    Pickup uziPickup;
    ModelRequest boatModel;
    ModelRequest chaseCarModel;
    cTriadTeam triadTeam;
    Marker doorMarker;

    void Setup();
    void OnEnterState() override;
    void ArmMonitors();
    void ArmGoonReports();
    void ArmPickupCallbacks();
    void SetupTriads(int32_t variant);
    void AddCoverPoints();
    void SetupPickups();
    void Cleanup();
    // The triads whose peds are alive: what the second module is told.
    int32_t LivingTriads() const;

    void Callback_StartIntro();
    void Callback_IntroDone();
    void State_AttackGoons();
    void DisableGen();
    void Callback_GoonsDead();
    void Callback_ResetThreats();
    void Callback_GrenadePickup();
    void Callback_UziPickup();
    void State_NearWarehouse();
    void Callback_AtWarehouse();
    void EndOfPartOne();
    void Callback_DeadOrBusted();
    void State_FailGeneric();
    void Callback_Warning();
    void State_FailEscaped();
    void Callback_ClearBlips();
    void Callback_ShowBlips();

private:
    void ArmPlayerLoss();
    void ArmWarehouseApproach();
};

// The module's row of the module table takes this module.
void RegisterJaoC02Module();

}  // namespace jaoc02
