#pragma once
// HES_B02, the torpedo boat: after the intro the player goes to a jetty
// guarded by police, steals the torpedo boat moored there, hunts the
// fleeing target boat on the water (it circles, drops mines and is shot at
// with the boat's torpedoes) until it is crippled, watches it blow up in a
// short camera shot and, after an e-mail, sails to a second jetty, where a
// scene shows two men driving off in a van. The mission passes once the
// van and both men are dealt with; it fails when the torpedo boat is
// destroyed, the target boat reaches the docks or the van gets away.

#include <array>
#include <cstdint>

#include "missions/hes/hesb02parts.h"
#include "missions/hes/hesb02scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb02 {

inline constexpr uint32_t kMissionId = 986;
inline constexpr int32_t kDescriptor = 62;

inline constexpr int32_t kTorpedoBoatModel = 38;
inline constexpr int32_t kTargetBoatModel = 96;
inline constexpr int32_t kJettyCarModel = 18;
inline constexpr int32_t kVanModel = 9;
inline constexpr int32_t kParkedModel = 0;

inline constexpr sFixedVector kTorpedoBoatPoint = At(-1092.19, 1078.92, -10.0);
inline constexpr int32_t kJettyReach = 50;
inline constexpr sFixedVector kVanJettyCentre = At(-670.08, -424.76);
inline constexpr sFixedVector kVanJettyHalf = At(32.23, 53.92);
inline constexpr sFixedVector kVanJettyMarker = At(-624.46, -432.31, -5.5);

inline constexpr int32_t kTrafficAreas = 5;

class cHES_B02 : public cScriptProcess<cHES_B02, 10u> {
public:
    static constexpr uint16_t kBoatDestroyedText = 1342;
    static constexpr uint16_t kDocksText = 1341;
    static constexpr uint16_t kVanEscapedText = 1343;
    static constexpr int32_t kSender = 935;
    static constexpr int32_t kMailSubject = 1357;
    static constexpr int32_t kMailBody = 1336;

    cHES_B02() = default;
    cHES_B02(const cHES_B02&) = delete;
    cHES_B02& operator=(const cHES_B02&) = delete;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // --- states and callbacks ---
    void SetUpStuff();
    void STATE_PlayIntro();
    void EndIntro();
    void STATE_CreateStuff();
    void STATE_GetToJetty();
    void ReachedJetty();
    void STATE_StealTheBoat();
    void PlayerEnteredVehicle();
    void STATE_GetToTargetBoat();
    void ReachedTargetBoat();
    void STATE_SinkTheBoat();
    void PlayerLeftBoat();
    void SetStateCameraExplosion();
    void STATE_SetUpCameraExplosion();
    void ExplodeBoat();
    void CallBreathBeforeReturn();
    void BreathBeforeReturn();
    void WaitBeforeWaitBeforeResetStuff();
    void WaitBeforeResetStuff();
    void STATE_Waiting();
    void TargetBoatDestroyed();
    void SendEmail();
    void STATE_WaitBeforeJettyObjective();
    void SetStateSailToJetty();
    void SailToJetty();
    void ReachedVanJetty();
    void STATE_Midtro();
    void DriverToVan();
    void ShooterToVan();
    void VanDriveOff();
    void EndMidtro();
    void StopVan();
    void CanPass();
    void WaitBeforePassed();
    void Passed();
    void PlayerDead();
    void TorpedoBoatDestroyed();
    void BoatReachedDocks();
    void WaitFailed();
    void STATE_FadeOutFailed();
    void FailedCleanUp();
    void FadeInFailed();
    void Failed();

    void CleanUpMission();
    void SetTrafficOff(bool off);
    void AddTorpedoBoatBlip();
    void AddTargetBoatBlip();

    std::array<cScriptCop, 3> guards;
    std::array<Area, kTrafficAreas> trafficAreas;
    Area guardArea;
    Area vanJettyArea;
    uint8_t boatDone = 0;
    uint8_t reachedTargetBoat = 0;
    uint8_t boatReachedDocks = 0;
    uint8_t torpedoBoatDestroyed = 0;
    uint8_t vanEscaped = 0;
    cIntro intro;
    cMidtro midtro;
    cTargetBoat targetBoat;
    cShooter shooter;
    cHelpText helpText;
    cDadaBoatHealthMeter healthMeter;
    cTargetVan van;
    Marker torpedoBoatBlip;
    Marker destination;
    ModelRequest torpedoBoatModel;
    ModelRequest targetBoatModel;
    ModelRequest jettyCarModel;
    ModelRequest vanModel;
    ModelRequest parkedModel;
    Vehicle torpedoBoat;
    Vehicle mooredBoat;
    std::array<Vehicle, 2> jettyCars;

private:
    void StopGuards();
};

// The module's row of the module table takes this module.
void RegisterHesB02Module();

}  // namespace hesb02
