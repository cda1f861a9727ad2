#pragma once
// KEN_A10: after the intro the player takes Vevar's car, learns to set a
// GPS route on the PDA map, drives across town to pick Ling up, watches
// the police takedown (the midtro), shakes the police off and drives to an
// apartment, where the outro and its respray scene play. The player's
// death or arrest, or Vevar's car destroyed or sunk, fails it. On the way
// to Ling a convoy of four cars may be met.
//
//   RegisterKenA10Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/ken_a/kena10scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

constexpr int32_t kKenA10Descriptor = 52;

namespace kena10 {

// --- the mission's places ---
inline constexpr int32_t kLingHeading = 180;
inline constexpr sFixedVector kLingStop = Point(-49.35, -470.36);
inline constexpr sFixedVector kLingRoutePoint = Point(-35.29, -492.08);
inline constexpr sFixedVector kApartment = Point(315.42, 25.03);
inline constexpr sFixedVector kCarStart = Point(327.64, -44.60);
inline constexpr int32_t kCarStartHeading = 275;
inline constexpr sFixedVector kNoTrafficCentre = Point(313.13, 44.71);
inline constexpr sFixedVector kNoTrafficHalfSizes = Point(62.65, 45.21);

// --- the convoy's route: the start point, then the six driven ---
inline constexpr std::array<sFixedVector, 7> kConvoyRoute{
    Point(168.17, -125.33), Point(168.73, -199.94), Point(168.78, -267.45), Point(168.15, -334.54),
    Point(168.87, -408.48), Point(168.90, -495.24), Point(167.41, -574.57)};
inline constexpr std::array<sFixedVector, 4> kConvoyStarts{Point(168.17, -125.33), Point(168.17, -116.33),
                                                           Point(168.17, -106.33), Point(168.17, -95.33)};

// --- the mission's texts ---
inline constexpr uint16_t kTextShakeHelp = 343;
inline constexpr uint16_t kTextApartmentShort = 1327;
inline constexpr uint16_t kTextSteeringHelp = 1328;
inline constexpr uint16_t kTextPdaBriefHelp = 1332;
inline constexpr uint16_t kTextFlashingBlueHelp = 1334;
inline constexpr uint16_t kTextIntroDone = 1339;
inline constexpr uint16_t kTextMidtroDone = 1340;
inline constexpr uint16_t kTextApartment = 1341;
inline constexpr uint16_t kTextLingRoute = 1342;
inline constexpr uint16_t kTextApartmentRoute = 1343;
inline constexpr uint16_t kTextCarRoute = 1344;
inline constexpr uint16_t kTextEnterCar = 1345;
inline constexpr uint16_t kTextDriveToLing = 1346;
inline constexpr uint16_t kTextBackInCar = 1347;
inline constexpr uint16_t kTextLoseCops = 1348;
inline constexpr uint16_t kTextGoToApartment = 1349;
inline constexpr uint16_t kTextLoseCopsAgain = 1350;
inline constexpr uint16_t kTextCarLostBefore = 1351;
inline constexpr uint16_t kTextCarLostAfter = 1352;

// The GPS tutorial is done once the route's destination lies this close to
// Ling's point, in raw units.
inline constexpr int64_t kGpsTutorialRange = 204799;

// The square root of the sum of the squared raw differences, truncated.
int64_t RawDistance(const sFixedVector& a, const sFixedVector& b);

// Shows help 1334 once per request, retried every 5 frames.
class cMissionFlashingBlueHelpText : public cScriptProcess<cMissionFlashingBlueHelpText, 10u> {
public:
    static constexpr int32_t kRetryFrames = 5;

    cMissionFlashingBlueHelpText() = default;
    cMissionFlashingBlueHelpText(const cMissionFlashingBlueHelpText&) = delete;
    cMissionFlashingBlueHelpText& operator=(const cMissionFlashingBlueHelpText&) = delete;

    // --- states ---
    void SetStateToDisplayHelpText();
    void DisplayHelpText();
    void End();

    bool shown = false;
};

// Four locked cars of one colour driving a fixed route in a column; damage
// to any breaks the column up.
class cMissionIncidentalEvent : public cScriptProcess<cMissionIncidentalEvent, 10u> {
public:
    static constexpr int32_t kCars = 4;
    static constexpr int32_t kTriggerRange = 150 * kFixedOne;
    static constexpr int32_t kClearRange = 30 * kFixedOne;
    static constexpr int32_t kWaypointRange = 5 * kFixedOne;
    static constexpr uint32_t kWanderMode = 0x20006021;
    static constexpr int32_t kDriverType = 11;
    static constexpr int32_t kLastIndex = 7;

    cMissionIncidentalEvent() = default;
    ~cMissionIncidentalEvent() override;
    cMissionIncidentalEvent(const cMissionIncidentalEvent&) = delete;
    cMissionIncidentalEvent& operator=(const cMissionIncidentalEvent&) = delete;

    // The four models' requests are held here from now on; the trigger is
    // armed.
    void Setup(const std::array<int32_t, kCars>& modelIds);
    // Gives the cars and drivers back to the world as traffic.
    void Release();

    // --- states ---
    void SetStateToStartIncidentalEvent();
    void StartIncidentalEvent();
    void FollowRoute();
    void UpdateRoute();
    void StopDriving();
    void SetStateToStartWandering();
    void StartWandering();

    std::array<ModelRequest, kCars> models;
    std::array<Vehicle, kCars> cars;
    std::array<Ped, kCars> drivers;
    std::array<int32_t, kCars> followOffsets{};
    Area triggerArea;
    Area waypointArea;
    int32_t waypointIndex = 0;
};

class cKEN_A10 : public cScriptProcess<cKEN_A10, 10u> {
public:
    static constexpr int32_t kModelCount = 8;
    static constexpr std::array<int32_t, kModelCount> kModels{101, 18, 65, 66, 82, 84, 94, 19};
    static constexpr int32_t kHelpRetryFrames = 10;
    static constexpr int32_t kCarLossFrames = 30;
    static constexpr int32_t kPassFrames = 60;
    static constexpr int32_t kFadedUpFrames = 30;
    static constexpr int32_t kSkipFrames = 30;

    cKEN_A10() = default;
    ~cKEN_A10() override;
    cKEN_A10(const cKEN_A10&) = delete;
    cKEN_A10& operator=(const cKEN_A10&) = delete;

    void Init();
    void OnEnterState() override;

    // --- states and callbacks ---
    void SetStateToResourcesLoaded();
    void ResourcesLoaded();
    void CreateKenzosCar();
    void SetStateToIntroCutsceneDone();
    void IntroCutsceneDone();
    void EnterCar();
    void CheckIfProperCar1();
    void StartGPSTutorial();
    void SetStateToCheckGPSTutorialDone();
    void CheckGPSTutorialDone();
    void WaitUntilFadedUp();
    void SetStateToDriveToLing();
    void DriveToLing();
    void ClearEntitiesAroundLing();
    void DisplaySteeringAssistHelp();
    void SetStateToStartMidtroCutscene();
    void StartMidtroCutscene();
    void SetStateToDoMidtroCutscene();
    void DoMidtroCutscene();
    void SetStateToMidtroCutsceneDone();
    void MidtroCutsceneDone();
    void LoseCops();
    void WaitForWantedLevelChange();
    void IsWantedLevelClean();
    void DisplayFlashingBlueHelpText();
    void SetStateToWantedStarsFlashing();
    void WantedStarsFlashing();
    void SetStateToShortWaitBeforeProgressing();
    void ShortWaitBeforeProgressing();
    void SetStateToGoToApartment();
    void GoToApartment();
    void DisplayPDABriefHelp();
    void SetStateToLoseCopsAgain();
    void LoseCopsAgain();
    void CheckPlayerLostCopsAgain();
    void SetStateToGetBackIntoCar();
    void GetBackIntoCar();
    void CheckIfProperCar2();
    void SetStateToStartOutroCutscene();
    void StartOutroCutscene();
    void DoOutroCutscene();
    void SetStateToOutroCutsceneDone();
    void OutroCutsceneDone();
    void SetStateToPassed();
    void Passed();
    void PlayerDeadOrBusted();
    void SetStateToWaitBeforeCarDestroyed();
    void WaitBeforeCarDestroyed();
    void SetStateToCarDestroyed();
    void CarDestroyed();
    void Failed();
    void SetStateToFadeOutForTripSkip();
    void FadeOutForTripSkip();
    void SetStateToDoTripSkip();
    void DoTripSkip();

    std::array<ModelRequest, kModelCount> models;
    Vehicle car;
    Marker carBlip, lingBlip, apartmentBlip;
    Area destinationArea;
    bool midtroDone = false;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    cMissionFlashingBlueHelpText helpText;
    cMissionIncidentalEvent convoy;
    bool convoyStarted = false;
    bool steeringHelpShown = false;
    bool copsGiven = false;
    bool gpsTutorialActive = false;
    bool pdaBriefHelpShown = false;
    Area lingArea;
    bool tripSkipArmed = false;
    bool apartmentTextShown = false;
    Area noTrafficArea;
    int32_t failKind = 0;
    int32_t stage = 0;

    // The car is there, alive and drivable.
    bool IsCarOk() const;
    bool IsPlayerInCar() const;

private:
    void AddCarBlip();
    void AddLingBlip();
    void AddApartmentBlip();
    static void RemoveBlip(Marker& blip);
    void ClearMissionHud();
    void MissionCleanup();
    void AddTripSkipPoint();
};

}  // namespace kena10

// The module of row 52.
using CKEN_A10 = cScriptModule<kena10::cKEN_A10, &kena10::cKEN_A10::Init>;

extern CKEN_A10 gKEN_A10;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA10Module();
