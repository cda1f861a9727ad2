#pragma once
// BIK_B01: the first job for the bikers. Under a five-hour game-clock
// deadline the player takes a marked bike, rides to the hangout, does a
// burnout, rides a marked route to a ramp jump, clears a compound, takes
// down rival riders, meets Lebrun for a bomb, makes a second jump, rides to
// the monument and plants the bomb there through a PDA game. The bike is
// watched all along: leaving it sends the player back to it (or only blips
// it where the stage goes on on foot), its loss or a trip into the water
// fails the mission. A player short of the buy-in sees a refusal instead.
//
//   RegisterBikB01Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb01globe.h"
#include "missions/bik_b/bikb01parts.h"
#include "missions/bik_b/bikb01people.h"
#include "missions/bik_b/bikb01scenes.h"
#include "missions/bik_b/bikb01sets.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

constexpr int32_t kBikB01Descriptor = 91;

namespace bikb01 {

// The mission's fixed places.
inline constexpr sFixedVector kBikeSpotCentre = Point(935.00, -271.00, 0.00);
inline constexpr sFixedVector kBikeSpotHalfSizes = Point(10.00, 16.00, 0.00);
inline constexpr sFixedVector kBikeFallback = Point(932.00, -261.00, 0.00);
inline constexpr int32_t kBikeFallbackHeading = 85;
inline constexpr sFixedVector kYardCentre = Point(882.50, 227.50, 0.00);
inline constexpr sFixedVector kYardHalfSizes = Point(7.50, 12.50, 0.00);
inline constexpr sFixedVector kYardTrigger = Point(875.00, 215.00, 0.00);
inline constexpr sFixedVector kHangoutPoint = Point(1142.00, 467.50, 0.00);
inline constexpr sFixedVector kLebrunPoint = Point(879.00, 225.00, 0.00);
inline constexpr sFixedVector kMonumentPoint = Point(670.00, 80.00, 13.34);
inline constexpr sFixedVector kBombDrop = Point(883.25, 216.05, 0.00);

// The route legs: their waypoints, then the point the last one looks at.
inline constexpr std::array<sFixedVector, 6> kLegA{Point(1064.55, 467.00, 0), Point(1008.95, 454.15, 0),
                                                   Point(1054.07, 439.40, 0), Point(1053.76, 411.13, 0),
                                                   Point(1022.06, 412.69, 0), Point(1005.74, 429.81, 0)};
inline constexpr sFixedVector kLegAFinal = Point(1002.60, 470.02, 0);
inline constexpr std::array<sFixedVector, 5> kLegB{Point(1000.42, 553.52, 0), Point(970.56, 543.98, 0),
                                                   Point(992.00, 410.00, 0), Point(1070.00, 392.00, 0),
                                                   Point(1060.00, 335.00, 0)};
inline constexpr sFixedVector kLegBFinal = Point(1035.57, 335.47, 0);
inline constexpr std::array<sFixedVector, 6> kLegC{Point(1000.00, 375.00, 0), Point(982.00, 410.00, 0),
                                                   Point(900.00, 394.00, 0), Point(900.00, 334.00, 0),
                                                   Point(910.00, 298.00, 0), Point(951.18, 286.00, 0)};
inline constexpr sFixedVector kLegCFinal = Point(948.65, 250.75, 0);

// The mission's texts (its own table) that the tests meet.
inline constexpr uint16_t kTextBuyInShort = 1014;
inline constexpr uint16_t kTextBuyInHelp = 329;
inline constexpr uint16_t kTextGoods = 1100;
inline constexpr uint16_t kTextBurnHelp = 1330;
inline constexpr uint16_t kTextFirstDeadline = 1342;
inline constexpr uint16_t kTextGetBike = 1343;
inline constexpr uint16_t kTextMeetBikers = 1344;
inline constexpr uint16_t kTextBackToBike = 1363;
inline constexpr uint16_t kTextClockWarning = 1364;
inline constexpr uint16_t kTextBikeDamaged = 1365;
inline constexpr uint16_t kTextBikeWrecked = 1366;
inline constexpr uint16_t kTextOutOfTime = 1368;
inline constexpr uint16_t kTextBikeLost = 1369;
inline constexpr uint16_t kTextDetected = 1370;

inline constexpr int32_t kAllowedTime = 20480;
inline constexpr int32_t kWarningTime = 16384;
inline constexpr int32_t kBuyInGoods = 1100;
inline constexpr int32_t kBuyInCost = 10;

// A stage's texts: the first time it is shown, and on a remount.
struct sStageTexts {
    uint16_t first;
    uint16_t reminder;
};
inline constexpr std::array<sStageTexts, 14> kStageTexts{{{1344, 0},
                                                          {0, 1345},
                                                          {1346, 0},
                                                          {1347, 1360},
                                                          {1348, 1361},
                                                          {1349, 1360},
                                                          {1350, 0},
                                                          {1351, 1360},
                                                          {1352, 0},
                                                          {1355, 1355},
                                                          {1353, 1353},
                                                          {1354, 1361},
                                                          {1356, 1362},
                                                          {1357, 0}}};

class cBIK_B01 : public cScriptProcess<cBIK_B01, 12> {
public:
    enum eFailKind : int32_t { kDeadOrBusted = 0, kOutOfTime = 1, kBikeLost = 2, kDetected = 3 };
    static constexpr int32_t kSpareModel = 97;
    static constexpr int32_t kBikeModel = 93;
    static constexpr int32_t kGangModel = 91;
    static constexpr int32_t kGoalRadius = 3 * kFixedOne;
    static constexpr int32_t kMonumentReach = 40 * kFixedOne;
    static constexpr int32_t kYardReach = 50 * kFixedOne;
    static constexpr int32_t kWaypointRadius = 6 * kFixedOne;
    static constexpr int32_t kWaypointReach = 30720;  // 7.5
    static constexpr int32_t kBombReach = 2 * kFixedOne;

    cBIK_B01() = default;
    ~cBIK_B01() override;
    cBIK_B01(const cBIK_B01&) = delete;
    cBIK_B01& operator=(const cBIK_B01&) = delete;

    // The mission's start.
    void Init();
    void OnEnterState() override;

    // --- states and callbacks ---
    void Callback_SetupMission();
    void SetupBike();
    void IntroDone();
    void State_GetMissionBike();
    void Callback_CheckMissionBike();
    void LeftBike();
    void SmallBlipOn();
    void SmallBlipOff();
    void BikeDamaged();
    void State_MeetBikers();
    void Cleanup_MeetBikers();
    void Callback_MeetBikers();
    void Callback_DoneHangout();
    void State_Burnout();
    void BurnHelp();
    void BurnoutActive();
    void ReleaseAccel();
    void DoneBurnout();
    void State_FollowRoute();
    void CleanupRoute();
    void Callback_AtWaypoint();
    void State_PerformStunt();
    void CleanupStunt();
    void Callback_StuntCompleted();
    void State_ClearCompound();
    void Callback_ClearCompound();
    void State_RivalTakedown();
    void Cleanup_RivalTakedown();
    void Callback_RivalTakedown();
    void State_MeetLebrun();
    void Cleanup_MeetLebrun();
    void Callback_NearLebrun();
    void CheckCarGen();
    void SetupBomb();
    void DoneMidtro();
    void State_CollectBomb();
    void Cleanup_CollectBomb();
    void Callback_BombCollected();
    void State_GoToMonument();
    void Cleanup_GoToMonument();
    void Callback_AtMonument();
    void State_PlantBomb();
    void PlantedBomb();
    void Callback_DoneGlobe();
    void SetStateToOutro();
    void State_Outro();
    void WaitForAutoSave();
    void SetStateToPassed();
    void State_Passed();
    void DeadOrBusted();
    void OutOfTime();
    void OnRespray();
    void BikeDead();
    void Detected();
    void SetStateToFailed();
    void State_Failed();
    void ShortWaitForCutsceneToEnd();
    void BuyInNotSuccessful();
    void BuyInNotSuccessfulEndMission();

    cCutscene_Intro intro;
    cCutscene_Hangout hangoutScene;
    cCutscene_Lebrun lebrunScene;
    cCutscene_Globe globeScene;
    cCutscene_Outro outroScene;
    cBuyInFailCutscene buyInScene;
    cMissionArea1 area1;
    cMissionArea2 area2;
    cMissionBomb bomb;
    cMissionStunt stunt;
    cScriptClock clock;
    cCrowdManager crowd;
    Vehicle bike;
    Marker bikeBlip;
    Area bikeSpot;
    ModelRequest spareModel;
    ModelRequest bikeModel;
    ModelRequest gangModel;
    cAIGang gang;
    Marker goalMarker;
    Marker waypointMarker;
    Marker nextWaypointMarker;
    sFixedVector waypoint{};
    int32_t waypointIndex = 0;
    Area yard;
    DynamicProp bombProp;
    Marker bombBlip;
    DynamicProp globeProp;
    uint8_t bikeDamagedTwice = 0;
    uint8_t bikeDamagedOnce = 0;
    int32_t stage = 0;
    uint8_t newStage = 0;
    uint8_t routeRestart = 0;
    int32_t failKind = kDeadOrBusted;
    uint8_t resprayed = 0;

    // Whether the leg is finished.
    bool AdvanceWaypoint();

private:
    // The stage's first-time text with the new-stage flag, else its
    // reminder.
    void ShowStageObjective();
    void WatchBike();
    void PlaceRouteMarkers();
    void ArmWaypointTrigger();
    void RunWaypointEvent();
    void MissionCleanup(bool passed);
    void GiveSceneBack();
    bool IsPlayerOnBike() const;
    void RemoveBikeBlip();
    void ShowBikeBlip(int32_t type, int32_t size);
    void EndBombGame();
    void RemoveMarker(Marker& marker);
};

}  // namespace bikb01

// The module of row 91.
using CBIK_B01 = cScriptModule<bikb01::cBIK_B01, &bikb01::cBIK_B01::Init>;

extern CBIK_B01 gBIK_B01;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterBikB01Module();
