/*
 * Sets out the mission's places, times, text numbers and models as compile-time tables and
 * declares the one script process that plays it. The process moves on by setting its next method
 * as the state, or by leaving that method as a callback on an area, a wait or a fade, so whatever
 * must outlast a step is kept in its fields. Crane cars are matched by index with their places,
 * arm windows and flags, and the dock yard is site 2. In the crane, the arm's angle together with
 * the carried and dropped flags decides which buttons answer.
 */
#pragma once
// JAO_B03, a rival's business wiped out against the clock: after the intro
// the player burns the four crates of the first yard, then, in any order,
// burns the crates of the second yard, drops the four cars of the dock yard
// into the water from the dock crane's control screen, and pushes the six
// cars of the dumping site into the water with its bulldozers. Six game
// hours after the quarter hour the clock started on the mission fails, and
// a player still in a box round an open site gets the police after him.
// The crates, cars and bulldozers are in JaoB03Parts.h, the intro in
// JaoB03Scenes.h; the crane's states are in JaoB03Crane.cpp.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB03Parts.h"
#include "missions/jao/JaoB03Scenes.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob03 {

// World units, as the fixed-point 4.12 the handles take.
constexpr int32_t Fx(double units) {
    // The half is added away from zero because the cast cuts towards zero, so together they round
    // to the nearest step. Fx(-0.547) is -2240.512, becomes -2241.012 and gives -2241; without the
    // half it would give -2240.
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Fx(x), Fx(y), Fx(z)}; }

inline constexpr uint32_t kMissionId = 966;
inline constexpr int32_t kDescriptor = 75;
inline constexpr int32_t kSites = 4;
inline constexpr int32_t kCrates = 4;
inline constexpr int32_t kCraneCars = 4;
inline constexpr int32_t kDumpCars = 6;
inline constexpr int32_t kBulldozers = 2;

inline constexpr int32_t kPoliceCarModel = 3;
inline constexpr int32_t kPoliceDriverType = 10;
inline constexpr int32_t kBulldozerModel = 33;
// The car model requests, in the order the cars take them from.
inline constexpr std::array<int32_t, 6> kCarModels{20, 2, 17, 16, 0, 22};
inline constexpr int32_t kMolotovPickup = 21;
inline constexpr int32_t kMolotovAmount = 12;

// 6.0 and 5.0 game hours.
inline constexpr int32_t kAllowedTime = 24576;
// Both times are 4.12 values as well: 24576 / 4096 = 6 and 20480 / 4096 = 5, which puts this mark
// one game hour before the limit.
inline constexpr int32_t kWarningTime = 20480;

inline constexpr uint16_t kSequenceText = 1327;
inline constexpr uint16_t kStartText = 1328;
inline constexpr uint16_t kDumpSiteText = 1329;
inline constexpr uint16_t kSitesLeftText = 1330;
inline constexpr uint16_t kDeadlineText = 1331;
inline constexpr uint16_t kCraneSiteText = 1332;
inline constexpr uint16_t kSecondYardText = 1333;
inline constexpr uint16_t kCraneCarDeadText = 1335;
inline constexpr uint16_t kLastSiteText = 1336;
inline constexpr uint16_t kWarningText = 1337;
inline constexpr uint16_t kCraneHelpText = 1338;
inline constexpr uint16_t kMagnetText = 1339;
inline constexpr uint16_t kSwingToWaterText = 1340;
inline constexpr uint16_t kReleaseText = 1341;
inline constexpr uint16_t kDroppedText = 1342;
inline constexpr uint16_t kLastCarText = 1343;
inline constexpr uint32_t kOutOfTimeText = 1344;
inline constexpr int32_t kRouteLabel = 1345;

struct sBox {
    sFixedVector centre;
    sFixedVector half;
};
// The row number is the site number: the crane's code tests siteAreas[2] for the dock yard and
// closes it with SiteFinished(2), so the order of the rows is fixed.
inline constexpr std::array<sBox, kSites> kSiteAreas{{
    {At(65.0, 125.0), At(55.0, 55.0)},
    {At(-450.0, -440.0), At(50.0, 50.0)},
    {At(-375.0, -547.5), At(75.0, 52.5)},
    {At(-370.0, -677.5), At(70.0, 62.5)},
}};
inline constexpr std::array<sFixedVector, kSites> kSiteBlips{
    At(70.0, 120.0), At(-445.0, -440.0), At(-340.0, -530.0), At(-340.0, -680.0)};
inline constexpr std::array<sFixedVector, kSites> kSiteRoutes{
    At(110.0, 135.0), At(-444.8, -422.0), At(-344.1, -529.5), At(-337.0, -673.0)};
// Rows 1 and 2 lie at each other's site: each is tested against the done
// flag of its own row.
inline constexpr std::array<sBox, kSites> kPoliceAreas{{
    {At(80.0, 120.0), At(50.0, 40.0)},
    {At(-370.0, -555.0), At(70.0, 45.0)},
    {At(-445.0, -440.0), At(35.0, 40.0)},
    {At(-370.0, -680.0), At(50.0, 40.0)},
}};
inline constexpr sBox kBlockArea{At(-332.5, -587.5), At(12.5, 12.5)};

inline constexpr sFixedVector kShutGate = At(-352.5, -561.25);
// The same point as the crane's base; GiveCraneGateBack finds the gate by this position, so it has
// to stay on the gate.
inline constexpr sFixedVector kCraneGate = At(-355.0, -530.0);

struct sPlacing {
    sFixedVector position;
    int32_t heading;
};
inline constexpr std::array<sPlacing, kCrates> kFirstCrates{{
    {At(50.0, 123.0), 135}, {At(92.5, 103.25), 320}, {At(70.0, 117.0), 270}, {At(86.5, 111.25), 315}}};
inline constexpr std::array<sPlacing, kCrates> kSecondCrates{{
    {At(-450.0, -455.0), 0}, {At(-440.0, -447.5), 0}, {At(-455.0, -450.0), 90}, {At(-455.0, -426.75), 180}}};
inline constexpr sFixedVector kMolotovPoint = At(48.75, 108.75);

// The model must be one of kCarModels, since a crane car finds its model request by looking the
// number up there.
struct sCarPlacing {
    int32_t model;
    sFixedVector position;
    int32_t heading;
    int32_t colour;
};
inline constexpr std::array<sCarPlacing, kDumpCars> kDumpCarPlaces{{
    {17, At(-360.0, -688.75), 90, 3},
    {2, At(-360.0, -695.0), 180, 23},
    {20, At(-385.0, -695.0), 174, 9},
    {16, At(-390.0, -695.0), 5, 24},
    {0, At(-395.0, -677.5), 273, 17},
    {22, At(-395.0, -672.5), 94, 21},
}};
inline constexpr std::array<sPlacing, kBulldozers> kBulldozerPlaces{{{At(-342.0, -664.0), 180},
                                                                     {At(-376.25, -695.0), 350}}};

// The dock crane.
inline constexpr sFixedVector kCraneBase = At(-355.0, -530.0);
// Lifted 0.1 unit above the base, which is 410 in fixed point, and everything hung on the arm is
// lifted with it.
inline constexpr sFixedVector kCraneArm = At(-355.0, -530.0, 0.1);
inline constexpr int32_t kCraneBaseProp = 10;
inline constexpr int32_t kCraneArmProp = 11;
inline constexpr int32_t kMagnetProp = 12;
inline constexpr int32_t kCableProp = 16;
inline constexpr int32_t kCraneCableProp = 17;
inline constexpr int32_t kCraneHeading = 90;
// Measured from the arm: 27.5 units out along it and 10 up. The arm's length therefore decides
// which ground the magnet passes over, and the arm windows depend on it.
inline constexpr sFixedVector kMagnetOffset = At(-0.547, -27.5, 10.0);
inline constexpr sFixedVector kCableOffset = At(0.0, 0.0, 10.0);
inline constexpr sFixedVector kCarUnderMagnet = At(0.0, 0.0, -1.75);
inline constexpr sFixedVector kCraneMarker = At(-355.0, -535.5);
inline constexpr sFixedVector kCraneCab = At(-355.0, -531.4);
inline constexpr int32_t kCabRadius = Fx(3.0);
inline constexpr sFixedVector kCranePlayerSpot = At(-355.0, -534.25);
inline constexpr int32_t kCranePlayerHeading = 270;
// Only looked at while the player is being put into the cab: his own car is moved to kMovedCarSpot
// if it stands in this box.
inline constexpr sBox kCarClearBox{At(-355.0, -535.5), At(10.0, 10.0)};
inline constexpr sFixedVector kMovedCarSpot = At(-355.0, -539.5);
inline constexpr int32_t kMovedCarHeading = 270;
// Both camera points are offsets from the arm, so the view swings round with it.
inline constexpr sFixedVector kCameraFrom = At(11.4, 5.402, 28.706);
inline constexpr sFixedVector kCameraTo = At(1.176, -29.158, -48.529);

struct sArmWindow {
    int32_t low;
    int32_t high;
};
inline constexpr std::array<sCarPlacing, kCraneCars> kCraneCarPlaces{{
    {16, At(-381.77, -540.72), 270, 7},
    {2, At(-375.9, -548.72), 50, 14},
    {17, At(-366.97, -555.11), 300, 21},
    {20, At(-356.7, -557.48), 180, 3},
}};
// Window i belongs to car i of kCraneCarPlaces and has to be worked out again if that car is
// moved. Car 0 stands 26.77 units along x and 10.72 along y from the crane's base, about 68
// degrees round from the arm's zero direction, which falls in 65 to 69. The windows don't overlap,
// so one angle can never pick out two cars.
inline constexpr std::array<sArmWindow, kCraneCars> kArmWindows{{{65, 69}, {44, 47}, {22, 25}, {0, 2}}};
// Starts well above the highest pickup window and runs up to the arm's last angle, so a car can't
// be released where another could be picked up.
inline constexpr sArmWindow kWaterWindow{85, 130};
// Has to equal kCraneHeading, the heading the arm is built with, or the arm would jump on its
// first step.
inline constexpr int32_t kCraneStartAngle = 90;
inline constexpr int32_t kCraneMinAngle = 0;
inline constexpr int32_t kCraneMaxAngle = 130;
// One degree above the highest pickup window, 65 to 69; coming down to it counts as having swung
// back to the cars.
inline constexpr int32_t kCraneNearAngle = 70;
// Added for each frame of turning, but only to measure how long the arm has been moving; the arm
// itself turns one degree a frame at any speed. Ten steps give 3070, two short of the shake speed,
// and eleven give 3377.
inline constexpr int32_t kCraneSpeedStep = 307;
inline constexpr int32_t kCraneSpeedMax = 4096;
// Reached after 11 frames of turning.
inline constexpr int32_t kCraneShakeSpeed = 3072;
inline constexpr int32_t kMagnetLow = 8192;
inline constexpr int32_t kMagnetHigh = 40960;
// A quarter of a unit a frame. A magnet starting at 41370, which is 10.1 units, passes kMagnetLow
// after 33 steps at 7578, and 33 steps up bring it back to 41370, just past kMagnetHigh.
inline constexpr int32_t kMagnetStep = 1024;

inline constexpr int32_t kClunkSound = 426;
inline constexpr int32_t kWinchSound = 427;
inline constexpr int32_t kMotorSound = 428;
inline constexpr int32_t kNoSound = -1;

bool InWindow(const sArmWindow& window, int32_t angle);

class cJAO_B03 : public cScriptProcess<cJAO_B03, 10u> {
public:
    cJAO_B03() = default;
    ~cJAO_B03() override;
    cJAO_B03(const cJAO_B03&) = delete;
    cJAO_B03& operator=(const cJAO_B03&) = delete;

    cIntro intro;
    int32_t sitesDone = 0;
    uint8_t missionOver = 0;
    cScriptClock clock;
    uint8_t clockRunning = 0;
    ModelRequest policeCarModel;
    Vehicle policeCar;
    Ped policeDriver;
    std::array<Area, kSites> policeAreas;
    std::array<uint8_t, kSites> siteDone{};
    cCamHelp camHelp;
    std::array<cGoods, kCrates> firstCrates;
    int32_t firstCratesBurnt = 0;
    std::array<cGoods, kCrates> secondCrates;
    int32_t secondCratesBurnt = 0;
    // Lies parallel to kCarModels: request i is for the model in place i.
    std::array<ModelRequest, kCarModels.size()> carModels;
    std::array<cMissionCar, kCraneCars> craneCars;
    std::array<cMissionCar, kDumpCars> dumpCars;
    int32_t dumpCarsInWater = 0;
    ModelRequest bulldozerModel;
    std::array<cMissionBulldozer, kBulldozers> bulldozers;
    Pickup molotovPickup;
    std::array<Marker, kSites> siteBlips;
    std::array<Area, kSites> siteAreas;
    Area blockArea;
    // Kept from CraneSetup, which sets the level to 0, until CraneFinishedSetup gives it back.
    int32_t savedWantedLevel = 0;
    // The car the player last sat in while he was awaited at the crane; not valid if he came on
    // foot.
    Vehicle playerCar;
    DynamicProp craneBase;
    DynamicProp craneArm;
    DynamicProp craneCable;
    DynamicProp craneMagnet;
    // Whole degrees, held between 0 and 130 by the two turn steps; the heading of the arm prop is
    // set from it.
    int32_t craneAngle = kCraneStartAngle;
    // Set only with the prompt to switch the magnet on, so that leaving a pickup window clears
    // that prompt and no other.
    uint8_t promptShown = 0;
    int32_t cableAngle = kCraneStartAngle;
    int32_t craneSpeed = 0;
    sFixedVector cablePosition{};
    // This and cablePosition are read when the two props are taken off the arm, and place them
    // until they are hung on it again.
    sFixedVector magnetPosition{};
    Marker craneEntryMarker;
    Area carClearBox;
    // Set from the moment the magnet starts down until its car is dropped; meanwhile the pickup
    // button isn't offered.
    uint8_t magnetCycle = 0;
    std::array<uint8_t, kCraneCars> carried{};
    // Brought up to date only when the lever stops during a magnet cycle, so it can still be set
    // from an earlier drop.
    uint8_t overWater = 0;
    uint8_t motorSoundOn = 0;
    // A latch, cleared after a drop: prompts and targets are left alone until the arm is back at
    // 70 degrees or less.
    uint8_t armWithin70 = 0;
    uint8_t craneFinished = 0;
    int32_t motorSound = kNoSound;
    int32_t winchSound = kNoSound;
    int32_t carsDropped = 0;
    int32_t craneCarsInWater = 0;
    // Let go by the magnet, which is not yet in the water; craneCarCounted keeps track of that.
    std::array<uint8_t, kCraneCars> dropped{};
    uint8_t carsPhase = 0;
    // Tells CraneFinishedTimerOver whether there is a cab, a camera and a control screen to take
    // the player out of.
    uint8_t inCrane = 0;
    // A crane car counted in the water, or one that was never there or is
    // gone: it counts once.
    std::array<uint8_t, kCraneCars> craneCarCounted{};

    void Setup();
    void OnEnterState() override;
    void Cleanup();

    // --- the flow ---
    void LoadedResources();
    void Intro();
    void IntroSetup();
    void IntroEnded();
    void DestroyGoods();
    void GoodsDead();
    void SetupCheckRemainingAreas();
    void CheckRemainingAreas();
    void SetupEnteringGoods2();
    void EnteringGoods2();
    void DestroyGoods2();
    void GoodsDead2();
    void SetupEnteringCars2();
    void EnteringCars2();
    void DestroyCars2();
    void InWater2();
    void StartPassedTimer();
    void ResetPassedTimer();
    void Passed();
    void DeadOrBusted();
    void OutOfTime();
    void Failed();

    // --- the crane ---
    void SetupEnteringCars();
    void SetupCheckForLeaveBlockArea();
    void CheckForLeaveBlockArea();
    void ReCheckBlockArea();
    void EnteringCars();
    void SetupCraneChevrons();
    void PlayerEnteringCrane();
    void CheckSpeedAndHeading();
    void PlayerEnteredCrane();
    void CraneMiniGameStart();
    void CraneSetup();
    void CraneStart();
    void SetupCraneMovingLeft();
    void SetupCraneMovingRight();
    void CraneMoveLeft();
    void CraneMoveRight();
    void SetStart();
    void CheckRelease();
    void StartMagnet();
    void StartedMagnet();
    void MagnetPickup();
    void MagnetUpDelay();
    void MagnetUp();
    void DropCar();
    void DroppedCar();
    void CarDead();
    void CarInWater();
    void CraneFinishedBackUpTimer();
    void CraneFinishedDelayTimer();
    void CraneFinishedTimerOver();
    void CraneFinishedSetup();
    void CraneComplete();
    void FailedInCrane();
    void EndCraneBeforeFail();
    void SetupFadeIn();
    void FailedCleanUp();

    void TurnCraneLeftStep();
    void TurnCraneRightStep();
    void UpdateCraneTargets();

private:
    void SiteFinished(int32_t site);
    void DropOpenSiteBlips();
    void BuildCrane();
    void RemoveCrane();
    void GiveCraneGateBack();
    // What working the crane took from the player and the PDA comes back.
    void LeaveCrane();
    void CraneCamera(int32_t blend);
    void TurnEnd(bool left);
    void AfterLeverStop();
    void ClearPromptOutsideWindows();
    void FillLeverSlots();
    void MoveCable(int32_t step);
    void StopMotor();
    void StopWinch();
    void Report(bool passed, uint32_t kind, uint32_t text);

};

// The module's row of the module table takes this module.
void RegisterJaoB03Module();

}  // namespace jaob03
