#pragma once
// JAO_B04, the two gang leaders and the sword: after the intro the player
// takes a sword out of a dumpster stash by the door, then kills the
// leaders of the train yard and the fairground with it, in either order,
// and searches each body. An e-mail then sends him back to Vuze, whose
// outro ends the mission.
// The sites are in JaoB04Trainyard.h and JaoB04Fairground.h, the body
// search and the streamed pickups in JaoB04Search.h, the scenes in
// JaoB04Scenes.h.

#include <array>
#include <cstdint>

#include "missions/jao/JaoB04Fairground.h"
#include "missions/jao/JaoB04Scenes.h"
#include "missions/jao/JaoB04Search.h"
#include "missions/jao/JaoB04Trainyard.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob04 {

inline constexpr uint32_t kMissionId = 967;
inline constexpr int32_t kDescriptor = 76;

inline constexpr int32_t kTripCarModel = 17;
inline constexpr sFixedVector kSwordSpot = At(-1449.0, -922.0);
inline constexpr sFixedVector kTripSkipPoint = At(206.110, -1058.110);
inline constexpr int32_t kTripSkipHeading = 90;
inline constexpr sFixedVector kTripCarSpot = At(211.620, -1055.030);
inline constexpr int32_t kTripCarHeading = 90;
inline constexpr sFixedVector kVuzeMarker = At(153.5, -1332.5);

inline constexpr int32_t kStashApp = 65;
inline constexpr int32_t kNoWeapon = 29;
inline constexpr int32_t kTripWeapon = 8;
inline constexpr int32_t kTripWeaponSlot = 4;
inline constexpr int32_t kTripWeaponAmmo = 100;

// Texts of the mission's own table; help 297 is the global table's.
inline constexpr uint16_t kFindSwordText = 1333;
inline constexpr uint16_t kSiteReachedText = 1334;
inline constexpr uint16_t kBackToVuzeText = 1335;
inline constexpr uint16_t kGetSwordObjective = 1336;
inline constexpr uint16_t kLeadersObjective = 1337;
inline constexpr uint16_t kTrainyardObjective = 1338;
inline constexpr uint16_t kFairgroundObjective = 1339;
inline constexpr uint16_t kOneDownObjective = 1344;
inline constexpr uint16_t kMeetVuzeObjective = 1345;
inline constexpr uint32_t kEscapedText = 1347;
inline constexpr uint32_t kWrongKillText = 1348;
inline constexpr uint16_t kReadMailObjective = 1349;
inline constexpr uint32_t kSwordLostText = 1350;
inline constexpr int32_t kMailSender = 931;
inline constexpr int32_t kMailSubject = 1370;
inline constexpr int32_t kMailBody = 1339;
inline constexpr uint16_t kReadMailHelp = 297;

class cJAO_B04 : public cScriptProcess<cJAO_B04, 10u> {
public:
    static constexpr uint32_t kFailDeadOrBusted = 0;
    static constexpr uint32_t kFailEscaped = 1;
    static constexpr uint32_t kFailWrongKill = 2;
    static constexpr uint32_t kFailSwordLost = 3;
    static constexpr int32_t kPickups = 8;

    cJAO_B04() = default;
    cJAO_B04(const cJAO_B04&) = delete;
    cJAO_B04& operator=(const cJAO_B04&) = delete;

    cCutscene_Intro intro;
    cCutscene_Outro outro;
    Vehicle tripCar;
    ModelRequest tripCarModel;
    Pickup swordPickup;
    Marker swordMarker;
    int32_t stashedWeapon = kNoWeapon;
    uint8_t stashedWasCurrent = 0;
    // A tazer keeps its charges through the stash screen.
    int32_t stashedAmmo = 0;
    std::array<cPickup, kPickups> pickups;
    cTrainyard trainyard;
    cFairground fairground;
    Marker vuzeMarker;
    uint8_t swordObjectiveShown = 0;
    int32_t targetsDone = 0;
    uint32_t failKind = kFailDeadOrBusted;

    void Setup();
    void OnEnterState() override;
    void SetupPickups();
    void Cleanup();

    void Callback_Intro();
    void Callback_Start();
    void State_FindSword();
    void Callback_CheckForSword();
    void CheckSword();
    void State_FindTarget();
    void NearTrainyard();
    void NearFairground();
    void State_Trainyard();
    void State_Fairground();
    void SuccessKill();
    void FailKill();
    void FailEscape();
    void NextTarget();
    void State_CheckEmail();
    void DisplayHelp();
    void CheckEmail();
    void State_ReturnToVuze();
    void Callback_FoundVuze();
    void State_Passed();
    void MissionPassed();
    void State_Failed();
    void Callback_DeadOrBusted();
    void Callback_TripSkip();
    void State_TripSkip();
    void FadeOut_TripSkip();
    void Callback_TripWait();
    void FadeIn_TripSkip();

private:
    void SiteReached();
    // The run's one report: nothing reports after the first.
    void Report(bool passed, uint32_t kind, uint32_t text);
};

// The module's row of the module table takes this module.
void RegisterJaoB04Module();

}  // namespace jaob04
