#pragma once
// KEN_A10's three cut-scene processes: the intro (the player out through
// Vevar's door, the car brought into the world), the takedown midtro (Ling
// picked up, a police car arriving, a staged chase and takedown in two
// more shots) and the outro at the apartment with its respray scene.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/library/Route.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace kena10 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z = 0.0) { return {Units(x), Units(y), Units(z)}; }

inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedEnd = 28;

// --- the intro's places ---
inline constexpr sFixedVector kIntroPlayerStart = Point(325.98, -61.49);
inline constexpr sFixedVector kIntroDoor = Point(325.63, -59.60);
inline constexpr sFixedVector kIntroClearCentre = Point(351.00, -45.20);
inline constexpr sFixedVector kIntroClearHalfSizes = Point(27.62, 2.15);
inline constexpr sFixedVector kIntroCarSpot = Point(335.91, -55.24);
inline constexpr int32_t kIntroCarSpotHeading = -85;

// --- the outro's places ---
inline constexpr sFixedVector kApartmentKerb = Point(315.42, 25.03);
inline constexpr sFixedVector kOutroBoxCentre = Point(319.31, 38.48);
inline constexpr sFixedVector kOutroBoxHalfSizes = Point(8.87, 87.83);
inline constexpr sFixedVector kDriveOffA = Point(311.70, 64.70);
inline constexpr sFixedVector kDriveOffB = Point(307.44, -14.58);
inline constexpr sFixedVector kResprayPoint = Point(1082.75, -173.20);
inline constexpr sFixedVector kPlayerEndPoint = Point(320.18, 25.10);
inline constexpr int32_t kPlayerEndHeading = -90;
inline constexpr std::array<sFixedVector, 3> kWalkOffsets{Point(-3.0, 5.0), Point(3.0, 5.0), Point(3.0, 0.0)};

// --- the midtro's places ---
inline constexpr sFixedVector kLingPoint = Point(-49.58, -473.41);
inline constexpr sFixedVector kLingStart = Point(-50.34, -457.76);
inline constexpr sFixedVector kLingDoor = Point(-50.72, -460.20);
inline constexpr sFixedVector kMidtroCarSpot = Point(329.00, -44.97);
inline constexpr int32_t kMidtroCarSpotHeading = 274;
inline constexpr sFixedVector kPoliceCarStart = Point(-8.63, -497.14);
inline constexpr sFixedVector kPoliceCarStop = Point(-42.90, -491.20);
inline constexpr int32_t kPoliceCarHeading = -70;
inline constexpr sFixedVector kOfficer0Stand = Point(-45.38, -493.08);
inline constexpr sFixedVector kOfficer1Stand = Point(-38.99, -492.92);
inline constexpr sFixedVector kNoNodesCentre = Point(350.60, -718.72);
inline constexpr sFixedVector kNoNodesHalfSizes = Point(260.57, 487.42);
inline constexpr sFixedVector kShot2DriveOff = Point(186.78, -1008.11);
inline constexpr sFixedVector kTakedownClearCentre = Point(161.51, -643.61);

inline constexpr std::array<sFixedVector, 9> kChaseRoute{
    Point(569.80, -1070.46), Point(483.04, -1070.51), Point(471.67, -1070.22), Point(442.14, -1069.63),
    Point(424.75, -1072.50), Point(365.84, -1071.44), Point(310.08, -1071.54), Point(255.30, -1071.13),
    Point(207.92, -1071.98)};
inline constexpr std::array<sFixedVector, 9> kCopRouteA{
    Point(578.55, -1073.74), Point(492.72, -1073.37), Point(478.68, -1074.53), Point(448.40, -1072.75),
    Point(428.57, -1072.95), Point(371.74, -1072.75), Point(313.54, -1072.85), Point(259.78, -1072.87),
    Point(207.23, -1075.74)};
inline constexpr std::array<sFixedVector, 7> kCopRouteB{
    Point(310.08, -1008.45), Point(310.17, -1064.54), Point(302.85, -1068.55), Point(263.50, -1068.53),
    Point(200.52, -1067.61), Point(195.68, -1063.96), Point(195.14, -1035.21)};
inline constexpr std::array<sFixedVector, 8> kTakedownRoute{
    Point(188.55, -851.64), Point(188.32, -758.76), Point(187.70, -735.06), Point(191.54, -728.27),
    Point(194.18, -709.95), Point(186.69, -676.21), Point(179.12, -655.68), Point(183.59, -621.05)};
inline constexpr std::array<sFixedVector, 4> kTakedownRouteA{
    Point(193.16, -863.87), Point(191.02, -779.59), Point(191.95, -730.87), Point(208.78, -717.26)};
inline constexpr std::array<sFixedVector, 7> kTakedownRouteB{
    Point(184.67, -870.06), Point(185.59, -793.80), Point(184.59, -745.11), Point(182.88, -724.93),
    Point(182.62, -691.87), Point(177.45, -656.47), Point(161.51, -643.61)};
inline constexpr std::array<sFixedVector, 2> kCopPassengerRoute{Point(-40.65, -489.11), Point(-38.99, -492.92)};

// The car's heading bands that decide how the outro starts and ends.
bool IsSidewaysHeading(int32_t degrees);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A10_Intro.seq";
    static constexpr uint16_t kHeading = 1336;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void PlaySequenceNow();
    void WalkOut();
    void CreateCar();
    void SequenceEnd();
    void End();

    int32_t introSlot = -1;
    cCutsceneBookendHold bookendHold;
    cHeldCallbackHandle createCarHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    cDoorHandler door;
    // Event 1 came: the owner has made the car then.
    bool carEventCame = false;
};

class cOutro : public cScriptSequence<cOutro, 2u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A10_Outro.seq";
    static constexpr const char* kResprayScene = "CSS_KEN_A10_Respray.seq";
    static constexpr uint16_t kHeading = 1338;
    static constexpr int32_t kDriverType = 12;
    static constexpr int32_t kDoneDelay = 16;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // Whether the outro must fade and put the car at the kerb.
    static bool NeedsReposition(const Vehicle& car);

    // --- states ---
    void Begin();
    void OutroSetup();
    void OutroSetupFinished();
    void GotoWaypoint1();
    void GotoWaypoint2();
    void FaceCar();
    void CarDrive();
    void AtSafehouseFinished();
    void PlayRespray();
    void SetupRespray();
    // The fade's finished handle: the respray scene already loaded by
    // PlayRespray is only flagged and played here.
    void PlayResprayNow();
    void ResprayText();
    void Finished();
    void OutroEndSetup();
    void OutroEndFinished();
    void CallDone();

    int32_t outroSlot = -1;
    int32_t respraySlot = -1;
    cHeldCallbackHandle doneHandle{*this};
    Vehicle car;
    Ped driver;
    Area outroArea;
    bool carDriveDone = false;
    bool reposition = false;
    sFixedVector waypoint{};
    FadeOutAndFadeIn* fade = nullptr;
    bool running = false;

    // A mission ending inside the scene: what it turned off comes back on.
    void Abandon();

private:
    void SetSequenceScreenFlag();
    void WalkTo(const sFixedVector& offset);
};

class cMidtro : public cScriptSequence<cMidtro, 4u, 10u> {
public:
    static constexpr const char* kShot1Scene = "CSS_KEN_A10_Takedown0.seq";
    static constexpr const char* kShot2Scene = "CSS_KEN_A10_Takedown2.seq";
    static constexpr const char* kShot3Scene = "CSS_KEN_A10_Takedown3.seq";
    static constexpr uint16_t kShot1Heading = 1337;
    // The takedown clock's counts.
    static constexpr int32_t kFirstSiren = 100;
    static constexpr int32_t kFirstStop = 116;
    static constexpr int32_t kSecondSiren = 168;
    static constexpr int32_t kSecondStop = 180;
    static constexpr int32_t kClockStep = 2;
    static constexpr int32_t kShot2SoundOffset = 7000;

    cMidtro() = default;
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    // The owner's car, its model requests for the police car (18), the
    // chase car (94) and model 19, and the handle called at the end.
    void Setup(const Vehicle& car, const ModelRequest* police, const ModelRequest* chase, const ModelRequest* spare,
               const sCallbackHandle& doneHandle);
    // One step of the takedown clock at the count given.
    void ClockStep(int32_t count);
    // A mission ending inside the scene: the world's switches it turned off
    // come back on; the shared bookend goes back when this scene holds it.
    void Abandon();
    cCutsceneBookendHold bookendHold;
    bool running = false;

    // --- states ---
    void BeginCutscene();
    void PreSceneSetup();
    void LingFacePlayerWhenInPosition();
    void Shot0StartFinished();
    void LingRunTo();
    void LingFacePlayer();
    void LingEnterVehicle();
    void CopsArrive();
    void SetStateToStopPoliceCar0();
    void StopPoliceCar0();
    void PoliceCarHasStopped();
    void PoliceCarPed1ExitVehicle();
    void PoliceCarPed0ExitVehicle();
    void PoliceCarPed1OutOfVehicle();
    void PoliceCarPed0OutOfVehicle();
    void PoliceCarPed1Crouch();
    void PoliceCarPed0Crouch();
    void PauseBeforeCrouchPed1();
    void PauseBeforeCrouchPed0();
    void SetStateToShot1End();
    void DoShot2();
    void Shot2StartSetup();
    void Shot2StartFinished();
    void SetWantedLevelTo1();
    void SetWantedLevelTo2();
    void StartOffTakeDownBit();
    void QuickFadeOut();
    void QuickFadeIn();
    void StartSecondCOpCarOff();
    void Star_PlayerHandBrakeTrun();
    void Star_CopAHandBrakeTrun();
    void DriveOffAtEnd_Player();
    void DriveOffAtEnd_CopA();
    void StopPlayerTakedownCar();
    void ClearPickup();
    void FrameEventCounter();
    void SetStateToShot2End();
    void DoShot3();
    void Shot3StartSetup();
    void Shot3StartFinished();
    void SetStateToShot3End();
    void SceneOut_Finished();

    Area sceneArea;
    Vehicle chaseCar, copCarA, copCarB;
    Ped chaseDriver, copDriverA, copDriverB;
    cRoute chaseRoute, copRouteA, copRouteB;
    int32_t shot1Slot = -1, spareSlot = -1, shot2Slot = -1, shot3Slot = -1;
    cHeldCallbackHandle done{*this};
    const ModelRequest* policeModel = nullptr;
    const ModelRequest* chaseModel = nullptr;
    const ModelRequest* spareModel = nullptr;
    Vehicle policeCar;
    Ped copDriver, copPassenger;
    Ped ling;
    cRoute copPassengerRoute, spareRouteA, spareRouteB;
    int32_t frameCounter = 0;
    Area noNodesBox;
    Vehicle takedownCar, takedownCopA, takedownCopB;
    Ped takedownDriver, takedownCopDriverA, takedownCopDriverB;
    cRoute takedownRoute, takedownRouteA, takedownRouteB;
    Vehicle playerCar;
    FadeOutAndFadeIn* fade = nullptr;

private:
    void PrepareScene();
    void CreatePoliceCar();
    void PlaceOfficers();
    void EndScene();
    void StopTakedownCar(const Vehicle& car);
    // A car of the model at its route's first point with its driver.
    void MakeRouteCar(Vehicle& car, Ped& driver, const ModelRequest* model, const sFixedVector& at, int32_t heading,
                      int32_t driverType);
    void StartRoute(cRoute& route, const Vehicle& car, const sFixedVector* points, int32_t count,
                    const sCallbackHandle& onEnd, bool start);
    // Deleted, or released when the player sits in it.
    void RemoveCar(Vehicle& car);
};

}  // namespace kena10
