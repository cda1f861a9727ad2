#pragma once
// KEN_A01, the opening mission of a new game: the flight, the landing, the
// airport ambush and the opening movie, then the escape from the car
// sinking in the harbour, the swim ashore, a car to steal (hot-wired or
// not), a police chase crossing the way, the scene at Vevar's place and the
// drive to the first safehouse, whose tutorial ends the mission. Death or
// arrest anywhere, drowning in the sinking car included, fails it; the
// director then starts it again by itself, past its opening.
//
//   RegisterKenA01Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_a/kena01arrival.h"
#include "missions/ken_a/kena01chase.h"
#include "missions/ken_a/kena01scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/VehicleHandle.h"

namespace kena01 {

inline constexpr uint32_t kMissionId = 945;
inline constexpr const char* kIntroSpriteSet = "SS_Intro.bin";

// The mission's texts (its own table) and the global hand-brake help.
inline constexpr uint16_t kTextGetToShore = 1338;
inline constexpr uint16_t kTextFirstFindCar = 1339;
inline constexpr uint16_t kTextFindCar = 1341;
inline constexpr uint16_t kTextGoToKenzos = 1342;
inline constexpr uint16_t kTextGoToSafehouse = 1343;
inline constexpr uint16_t kTextEscape = 1346;
inline constexpr uint16_t kTextAshore = 1347;
inline constexpr uint16_t kTextAtKenzos = 1348;
inline constexpr uint16_t kTextKenzosRoute = 1349;
inline constexpr uint16_t kTextSafehouseRoute = 1350;
inline constexpr uint16_t kHandbrakeHelp = 335;
// The saved game's flag of the once-per-game hand-brake help.
inline constexpr uint32_t kHandbrakeFlag = 53;

// --- the mission's places ---
inline constexpr sFixedVector kIntroPlayer{2969600, -1830912, 0};
inline constexpr sFixedVector kIntroCarPoint{2651873, -936509, 0};
inline constexpr sFixedVector kRelaunchPlayer{-1207255, 128778, 0};
inline constexpr sFixedVector kDockCentre{-1790627, -13127, 0};
inline constexpr sFixedVector kDockHalfSizes{1436119, 1212231, 0};
inline constexpr sFixedVector kKenzosNodesCentre{1471918, -205762, 0};
inline constexpr sFixedVector kKenzosNodesHalfSizes{180695, 56545, 0};
inline constexpr sFixedVector kCarToStealPoint{-1154170, -264192, 0};
inline constexpr sFixedVector kShorePoint{-1260503, -164044, -26624};
inline constexpr sFixedVector kSafehouseLockup{1555210, 131768, 0};
inline constexpr sFixedVector kKenzosMarker{1334722, -235888, 0};
inline constexpr sFixedVector kSafehouseCircle{1491271, 102481, 0};
inline constexpr sFixedVector kHandbrakeCentre{1271889, 96952, 0};
inline constexpr int32_t kDestinationRadius = 20480;
inline constexpr int32_t kHandbrakeRadius = 204800;
inline constexpr int32_t kKenzosSpotRadius = 2048;

class cKEN_A01 : public cScriptProcess<cKEN_A01, 10u> {
public:
    static constexpr int32_t kIntroCarModel = 21;
    static constexpr int32_t kSecondIntroModel = 18;
    static constexpr int32_t kCarToStealModel = 5;
    static constexpr int32_t kIntroDriverModel = 1;

    cKEN_A01() = default;
    cKEN_A01(const cKEN_A01&) = delete;
    cKEN_A01& operator=(const cKEN_A01&) = delete;

    // The mission's start.
    void Launch();
    void OnEnterState() override;

    // --- the opening ---
    void FadedInit();
    void DoPlaneIntro();
    void DonePlaneIntro();
    void DoLandingIntro();
    void DoneLandingIntro();
    void WaitAfterLanding();
    void DoneWaitingAfterLanding();
    void DoPortIntro();
    void DonePortIntro();
    void StartIntro();
    void NextPartStartIntro();
    void WaitUntilPreviousSequenceOver();
    void WaitedUntilPreviousSequenceOver();
    void SHITFADEOUTDELAY();
    void WaitBeforeEndingCredits();
    void DoneIntroMakeSureFaded();
    void UnloadDrivingSequence();
    void DoneIntro();
    void Callback_FadedOutInit();
    void Setup();

    // --- the escape from the sinking car and the swim ---
    void EscapeCar();
    void EscapeCarPause();
    void WaitToFadeIn();
    void PlayerSurfaces();
    void CallPlayLeavingCarSequence();
    void PlayLeavingCarSequence();
    void GetToShorePause();
    void GetToShore();
    void LeftWater();
    void BackInWater();
    void OutOfWaterInHalo();
    void PlayLeftWaterSequence();
    void LeftWaterWaitForFade();
    void PlayedWaterSequence();
    void WaitBeforeGetToShoreComplete();
    void WaitedBeforeGetToShoreComplete();
    void GetToShoreComplete();

    // --- a car, Vevar's place and the safehouse ---
    void FindACar();
    void FindACarComplete();
    void CheckForHotwiring();
    void HotwiringComplete();
    void HotwiringFailed();
    void GetToKenzos();
    void SetupEnteredKenzosCallback();
    void GetToKenzosCheckCar();
    void GetToKenzosComplete();
    void DoneCutsceneAtKenzos();
    void CutsceneAtKenzosDoFadeIn();
    void CutsceneAtKenzosComplete();
    void GoToSafehouse();
    void DoHandbrakeEnteredVehicle();
    void DoHandbrakeHelp();
    void ParkAtSafehouseComplete();
    void StartSafehouseCutscene();
    void SafehouseDoor();
    void CutsceneAtSafehouseComplete();
    void GoToPassed();

    // --- the ends ---
    void PlayerDead();
    void PlayerBusted();
    void Failed();
    void Passed();

    cPlaneLand planeLand;
    Vehicle introCar;
    Ped introDriver;
    cIntroDrive introDrive;
    Marker doorMarker;
    std::array<Vehicle, 1> carToSteal{};
    Marker carMarker;
    ModelRequest carToStealModel;
    int32_t carToStealIndex = 0;
    ModelRequest introCarModel;
    ModelRequest secondIntroModel;
    Area destinationArea;
    Marker destinationMarker;
    Area handbrakeHelpArea;
    Area dockArea;
    Area kenzosNodesArea;
    cCarToSteal carWatcher;
    cInWaterHelpText inWaterHelp;
    cFindCarHelpText findCarHelp;
    cSecondHelpText secondHelp;
    cPoliceChase policeChase;
    cCutscene_AtSafehouse_Sequence safehouseScene;
    cCutscene_AtKenzos kenzosScene;
    bool findCarHelpStarted = false;
    bool firstCarObjectiveShown = false;
    bool hotwiringFailed = false;
    cPreIntro preIntro;
    cKenA01Intro portIntro;
    cCarInWater carInWater;
    cLeaveWater leaveWater;
    // The opening's sprite set, loaded into this process.
    cScriptSpriteSet introSprites;

private:
    Vehicle& CarToSteal() { return carToSteal[static_cast<size_t>(carToStealIndex)]; }
    void StartLeaveWater();
    void StopInWaterHelp();
    void ClearDestination();
    // The harbour's traffic back on, and its box let go.
    void RestoreDock();
    void GiveBackThePlayer();
};

}  // namespace kena01

// The module of row 43.
using CKEN_A01 = cScriptModule<kena01::cKEN_A01, &kena01::cKEN_A01::Launch>;

extern CKEN_A01 gKEN_A01;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA01Module();
