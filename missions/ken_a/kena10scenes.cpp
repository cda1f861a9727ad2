/*
 * Plays the mission's three cutscenes, each a script process that loads a sequence, hangs its own
 * methods on the sequence's numbered events and fires a handle to its owner when done. The played
 * end and the skipped end share one handler, so the steps after a shot have to work whichever
 * events did or did not arrive. Between shots a fade runs two callbacks, the first to set the
 * stage and the second to start the next sequence. While the midtro and the outro run, ambient
 * traffic and world settings are switched off, and their running flag tells Abandon whether there
 * is anything to put back.
 */
#include "missions/ken_a/kena10scenes.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/SequenceScreen.h"
#include "script/runtime/WorldStateCommands.h"

namespace kena10 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kResprayStyle = 3;
constexpr uint8_t kShotMode = 70;
constexpr int32_t kIntroAudio = 29;
constexpr int32_t kCueSound = 558;
constexpr int32_t kCueVolume = 127;
constexpr int32_t kCuePriority = 2;
constexpr int32_t kCuePan = 63;
constexpr int32_t kSirenSound = 624;
constexpr int32_t kSirenRange = 6000;
constexpr uint32_t kDriveFlags = 33;
constexpr int32_t kDriveSpeed = 40 * kFixedOne;
constexpr uint32_t kRouteDriveFlags = 0x20000060;
// Cars count a route point as reached from 5 units away, walkers from 2, so that a fast car need
// not pass exactly over the point.
constexpr int32_t kRouteArrival = 5 * kFixedOne;
constexpr int32_t kFootArrival = 2 * kFixedOne;
constexpr int32_t kNear = kFixedOne;
constexpr uint32_t kWalkFlags = 0xC00000;
constexpr int32_t kLingType = 6;
constexpr int32_t kLingVariant = 8;
constexpr int32_t kCopType = 10;
constexpr int32_t kChaseDriverType = 14;
constexpr int32_t kCopWeapon = 5;
constexpr int32_t kHandling = 13;
constexpr int32_t kCopDamagePercent = 200;
// The midtro uses one area, sceneArea, for several jobs in turn: 50 units wide in radius to clear
// the ground at Ling's point and at the takedown, and 5 units for the spot where the police car
// must stop.
constexpr int32_t kSceneRadius = 50 * kFixedOne;
constexpr int32_t kStopRadius = 5 * kFixedOne;
constexpr int32_t kOfficerAnim = 234;
constexpr int32_t kOfficerAIFlag = 13;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The validity test comes first, so IsAlive is asked only of a handle that holds an entity.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool PlayerUp() { return IsUp(Player()); }

// Brings a heading into 0 to 359, negative ones included: -90 % 360 stays -90 in C++, adding 360
// gives 270, and the last remainder leaves it at 270. A heading of 725 becomes 5, then 365, then 5
// again.
int32_t WholeDegrees(int32_t heading) { return ((heading % 360) + 360) % 360; }

}  // namespace

// True within 29 degrees of 90 or of 270. So 61 and 119 are sideways while 60 and 120 are not, and
// -90 counts because it is first turned into 270.
bool IsSidewaysHeading(int32_t degrees) {
    const int32_t h = WholeDegrees(degrees);
    return (h >= 61 && h <= 119) || (h >= 241 && h <= 299);
}

// --- cIntro -----------------------------------------------------------------

void cIntro::Begin() {
    // Cleared on every start, since End reads it to decide whether the owner still has to be told
    // to make the car.
    carEventCame = false;
    TakePlayerControl(1, 0);
    introSlot = LoadSequence(kScene, 0);
    SetSequenceCallback(introSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    SetSequenceCallback(introSlot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::CreateCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(introSlot, kPlayedEnd, end);
    SetSequenceCallback(introSlot, kSkippedEnd, end);
    SetSequenceAudio(introSlot, kIntroAudio);
    SetSequenceFlags(introSlot, false, false);
    // The player's running tasks are dropped before he is moved, so an old order does not carry on
    // from the new place.
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroPlayerStart, 1);
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, introSlot);
    bookend.AddBoxArea(kIntroClearCentre, kIntroClearHalfSizes);
    bookend.SetCarPoint(kIntroCarSpot, kIntroCarSpotHeading);
    // The sequence is loaded and its events are bound by now, but it starts only when the bookend
    // calls PlaySequenceNow.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, false);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(introSlot, kHeading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

void cIntro::WalkOut() {
    door.WalkOut(Player(), kIntroDoor, 0);
}

void cIntro::CreateCar() {
    // Set before the handle fires, so that End does not ask for the car a second time.
    carEventCame = true;
    createCarHandle.Fire();
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    ClearCallbacks();
    // A scene tapped away before its event 1, or one that never loaded,
    // made no car: the owner makes it now (it makes one only when none is
    // held).
    if (!carEventCame) createCarHandle.Fire();
    // The bookend is given up and control is restored before done fires, so the owner's next step
    // finds the player already free to move.
    bookendHold.Give();
    RestorePlayerControl(0, 0);
    doneHandle.Fire();
}

// --- cOutro -----------------------------------------------------------------

cOutro::~cOutro() { delete fade; }

// Tells whether the player has to be set up afresh for the outro. On foot, or in a car standing
// sideways, the answer is yes. Otherwise it depends on the car: with no mission car to compare
// against it is no, and with one it is yes only if he sits in a different vehicle. In the mission
// car at heading 10 the answer is no, at heading 90 it is yes.
bool cOutro::NeedsReposition(const Vehicle& car) {
    const Vehicle inside = Player().GetVehicle();
    if (!inside.IsValid()) return true;
    if (IsSidewaysHeading(inside.GetHeading())) return true;
    if (!car.IsValid()) return false;
    return !inside.Equals(car);
}

// Puts the world settings back when the outro is cut short. Clearing running first makes a second
// call do nothing.
void cOutro::Abandon() {
    if (!running) return;
    running = false;
    // The box is given its place only when the scene repositions the car, so there may be no area
    // here to switch back on.
    if (outroArea.IsValid()) {
        outroArea.SetNodesOff(false);
        outroArea.SetSpawningOff(false);
    }
    SetPlayerByteE(kFirstPlayer, 100);
    SetPlayerByteF(kFirstPlayer, 100);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
}

void cOutro::Begin() {
    running = true;
    carDriveDone = false;
    outroSlot = LoadSequence(kScene, kShotMode);
    SetSequenceCallback(outroSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CarDrive)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::AtSafehouseFinished));
    SetSequenceCallback(outroSlot, kPlayedEnd, end);
    SetSequenceCallback(outroSlot, kSkippedEnd, end);
    SetSequenceFlags(outroSlot, false, false);
    // With repositioning, OutroSetup moves the car and so runs inside a fade; until then the
    // player is held by the lighter locks set here, and TakePlayerControl follows in OutroSetup.
    // Without it nothing visibly jumps, and both steps run at once in this call, in the same
    // order.
    if (reposition) {
        Player().SetCutsceneMode(true);
        Player().SetControlLock(0, 1);
        Player().SetControlState(true, true);
        SetPdaInputAllowed(false);
        // The fade object is reused for each fade of this scene and is deleted by the destructor.
        StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::OutroSetup)),
                              MakeCallback(MVK_SCRIPT_FN(cOutro::OutroSetupFinished)), 0, 1, kFadeFrames);
        return;
    }
    TakePlayerControl(1, 0);
    OutroSetup();
    OutroSetupFinished();
}

void cOutro::OutroSetup() {
    if (reposition) {
        TakePlayerControl(1, 0);
        if (car.IsValid()) {
            car.SetPosition(kApartmentKerb, 0, 0);
            // Heading 0 also settles two later choices: OutroSetupFinished takes the walking
            // branch and CarDrive drives to kDriveOffA.
            car.SetHeading(0);
            const Vehicle inside = Player().GetVehicle();
            if (inside.IsValid() && !inside.Equals(car)) Player().WarpIntoVehicle(car, 0, 0);
        }
        outroArea.SetCentreSize(kOutroBoxCentre, kOutroBoxHalfSizes);
        outroArea.Clear(true, true, false, false, false);
        outroArea.SetNodesOff(true);
        outroArea.SetSpawningOff(true);
    }
    if (car.IsValid()) car.SetDriveSpeed(20);
    // These two values go back to 100 in SetupRespray, or in Abandon if the scene ends early.
    SetPlayerByteE(kFirstPlayer, 0);
    SetPlayerByteF(kFirstPlayer, 0);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
}

// Starts the sequence, then sends the player to a place from which he watches the car. The
// sequence plays even when the player is down, so its end still carries the outro on.
void cOutro::OutroSetupFinished() {
    PlaySequence(outroSlot, kHeading, kSceneStyle, true, false, true, true);
    if (!PlayerUp()) return;
    const int32_t h = car.IsValid() ? WholeDegrees(car.GetHeading()) : 0;
    // A car pointing within 59 degrees of 180 lets the player just step out and face it. For other
    // headings he walks through three points set relative to the car. At 180 he steps out, at 120
    // he walks; with no car the heading counts as 0 and he takes the walking branch.
    if (h >= 121 && h <= 239) {
        Player().ExitVehicle(true, false, 1);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::FaceCar)));
        return;
    }
    WalkTo(kWalkOffsets[0]);
    Player().OnNearPoint(waypoint, kNear, MakeCallback(MVK_SCRIPT_FN(cOutro::GotoWaypoint1)));
}

// Stores the target in waypoint because the caller arms its near-point callback on the same spot
// right afterwards; WalkTo must therefore come before OnNearPoint. Without a car the target is
// where the player already stands.
void cOutro::WalkTo(const sFixedVector& offset) {
    waypoint = car.IsValid() ? car.GetOffsetPosition(offset) : Player().GetPosition();
    Player().GoToOnFoot(waypoint, kWalkFlags);
}

void cOutro::SetSequenceScreenFlag() {
    // The screen's flag is the PDA's first one, read while it is current.
    if (Pda().GetCurrentAppId() == iSequenceScreen::kAppId) Pda().SetResetFlag(0, true);
}

void cOutro::GotoWaypoint1() {
    SetSequenceScreenFlag();
    // The previous leg's callback is dropped before the next one is armed, so a point already
    // passed cannot trigger again. If the player is down the walk ends here and the sequence's own
    // end takes over.
    ClearCallbacks();
    if (!PlayerUp()) return;
    WalkTo(kWalkOffsets[1]);
    Player().OnNearPoint(waypoint, kNear, MakeCallback(MVK_SCRIPT_FN(cOutro::GotoWaypoint2)));
}

void cOutro::GotoWaypoint2() {
    ClearCallbacks();
    if (!PlayerUp()) return;
    WalkTo(kWalkOffsets[2]);
    Player().OnNearPoint(waypoint, kNear, MakeCallback(MVK_SCRIPT_FN(cOutro::FaceCar)));
}

// Both ways out of OutroSetupFinished, the short exit and the walk, finish here. The player has
// left the car by now, which frees seat 0 for the driver who takes it away.
void cOutro::FaceCar() {
    SetSequenceScreenFlag();
    ClearCallbacks();
    if (PlayerUp() && car.IsValid()) {
        Player().AbortTasks();
        Player().TurnToFaceEntity(car);
    }
    // Made only when no driver is held, so coming here twice does not put a second one in.
    if (IsUp(car) && !driver.IsValid()) driver = creation::CreatePedInVehicle(kDriverType, car, 0, kFirstPlayer, 0);
}

// Sends the car off once, at the sequence's event 0 or at its end, whichever comes first. The flag
// is set before the car is tested, so a wrecked car is not tried again.
void cOutro::CarDrive() {
    if (carDriveDone) return;
    carDriveDone = true;
    if (!IsUp(car)) return;
    const int32_t h = WholeDegrees(car.GetHeading());
    // The first test spans the wrap at 360: headings 350 and 10 both drive to kDriveOffA, while
    // 180 drives to kDriveOffB. The limits 120 and 240 belong to the first group, matching the 121
    // to 239 band in OutroSetupFinished.
    const sFixedVector& target = (h <= 120 || h >= 240) ? kDriveOffA : kDriveOffB;
    car.DriveToPosition(target, true, false, kDriveFlags, kDriveSpeed, kFixedOne);
}

void cOutro::AtSafehouseFinished() {
    ClearCallbacks();
    if (PlayerUp()) Player().AbortTasks();
    // Covers a scene skipped before its event 0; if the car has already been sent off, this call
    // returns at once.
    CarDrive();
    SetState(MVK_SCRIPT_FN(cOutro::PlayRespray));
}

void cOutro::PlayRespray() {
    respraySlot = LoadSequence(kResprayScene, kShotMode);
    const sCallbackHandle text = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::ResprayText));
    // Events 0, 1 and 2 of the respray scene share one handler, which plays the same cue sound
    // each time.
    for (int32_t event = 0; event <= 2; ++event) SetSequenceCallback(respraySlot, event, text);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Finished));
    SetSequenceCallback(respraySlot, kPlayedEnd, end);
    SetSequenceCallback(respraySlot, kSkippedEnd, end);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::SetupRespray)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::PlayResprayNow)), 0, 1, kFadeFrames);
}

void cOutro::SetupRespray() {
    SetPlayerByteE(kFirstPlayer, 100);
    SetPlayerByteF(kFirstPlayer, 100);
    if (outroArea.IsValid()) {
        outroArea.SetNodesOff(false);
        outroArea.SetSpawningOff(false);
    }
    // The driver is deleted while his car still exists, and only then the car.
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Delete(0);
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().WarpOutOfVehicleTo(kResprayPoint, 1, 1);
    }
    SetGarageServicesDisabled(false, true);
}

void cOutro::PlayResprayNow() {
    SetSequenceFlags(respraySlot, false, false);
    PlaySequence(respraySlot, -1, kResprayStyle, true, false, true, true);
}

void cOutro::ResprayText() { PlaySound(kCueSound, kCueVolume, kCuePriority, false, 0, kCuePan); }

void cOutro::Finished() {
    // Has to come before the fade is started, because the fade's two callbacks are made on this
    // process and would be dropped with the rest.
    ClearCallbacks();
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::OutroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::OutroEndFinished)), 1, 1, kFadeFrames);
}

void cOutro::OutroEndSetup() {
    ClearAllObjectives();
    // A player who is down is not moved, but the fade's second callback is separate, so the outro
    // still reaches its done handle.
    if (!PlayerUp()) return;
    Player().WarpOutOfVehicleTo(kPlayerEndPoint, 1, 1);
    Player().SetHeading(kPlayerEndHeading);
}

void cOutro::OutroEndFinished() {
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    WaitFrames(kDoneDelay, MakeCallback(MVK_SCRIPT_FN(cOutro::CallDone)));
}

void cOutro::CallDone() {
    ClearCallbacks();
    running = false;
    doneHandle.Fire();
}

// --- cMidtro ----------------------------------------------------------------

cMidtro::~cMidtro() { delete fade; }

// Keeps pointers to the caller's model requests, so these must outlive the scene. A null police or
// chase model is allowed: the cars built from it are simply not made, and the later steps test
// each car before using it. The world switch set to 0 here returns to 1 in EndScene or in Abandon.
void cMidtro::Setup(const Vehicle& car, const ModelRequest* police, const ModelRequest* chase,
                    const ModelRequest* spare, const sCallbackHandle& doneHandle) {
    playerCar = car;
    policeModel = police;
    chaseModel = chase;
    spareModel = spare;
    done = doneHandle;
    running = true;
    SetWorldByteSwitch(0);
    SetState(MVK_SCRIPT_FN(cMidtro::BeginCutscene));
}

void cMidtro::BeginCutscene() {
    TakePlayerControl(1, 0);
    shot1Slot = LoadSequence(kShot1Scene, kShotMode);
    SetSequenceCallback(shot1Slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::LingRunTo)));
    SetSequenceCallback(shot1Slot, 7, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::LingFacePlayer)));
    SetSequenceCallback(shot1Slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::LingEnterVehicle)));
    SetSequenceCallback(shot1Slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CopsArrive)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SetStateToShot1End));
    SetSequenceCallback(shot1Slot, kPlayedEnd, end);
    SetSequenceCallback(shot1Slot, kSkippedEnd, end);
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid()) inside.BringToStop(true);
    PrepareScene();
    SetState(MVK_SCRIPT_FN(cMidtro::PreSceneSetup));
}

// Readies the stop at Ling's point: player in his car, traffic off, ground cleared, Ling placed.
// What is switched off here has to be matched by both EndScene and Abandon.
void cMidtro::PrepareScene() {
    // The warp needs playerCar, so it precedes the Reset on the next line. From then on the steps
    // of the scene ask the player for his vehicle instead of using this handle.
    if (!Player().GetVehicle().IsValid() && playerCar.IsValid()) Player().WarpIntoVehicle(playerCar, 0, 0);
    if (playerCar.IsValid()) playerCar.Reset();
    SetPlayerByteE(kFirstPlayer, 0);
    SetPlayerByteF(kFirstPlayer, 0);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    noNodesBox.SetCentreSize(kNoNodesCentre, kNoNodesHalfSizes);
    noNodesBox.SetNodesOff(true);
    sceneArea.SetCentreRadius(kLingPoint, kSceneRadius);
    // The ground is cleared before Ling is created, so the clearing cannot take Ling away.
    sceneArea.Clear(true, true, false, false, false);
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid()) inside.SetDriverIdle();
    ling = creation::CreatePed(kLingType, kLingVariant, kFirstPlayer);
    if (ling.IsValid()) {
        ling.SetPosition(kLingStart, 1);
        ling.SetHeading(180);
    }
    TakePlayerControl(1, 0);
    ResetStripEffects();
    Player().SetWantedLevel(0, false, true, true);
    SetPlayerInputLocked(GetPlayer(kFirstPlayer), true, 2);
}

void cMidtro::PreSceneSetup() {
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, shot1Slot);
    bookend.SetCarPoint(kMidtroCarSpot, kMidtroCarSpotHeading);
    // Ling's mark: three units to the side of the player's car.
    const Vehicle inside = Player().GetVehicle();
    sFixedVector mark = Player().GetPosition();
    if (inside.IsValid()) {
        const sFixedVector at = inside.GetPosition();
        const sShortVector f = inside.GetForwardVector();
        // Swapping the forward vector's x and y and negating one gives the direction at right
        // angles to the car on the ground. A car facing along positive y, forward (0, 1, 0), puts
        // the mark at x + 3 with y unchanged. The z part follows the car's slope. With no vehicle
        // the mark stays at the player's own position.
        mark = {at.x + 3 * f.y, at.y - 3 * f.x, at.z + 3 * f.z};
    }
    if (ling.IsValid()) {
        bookend.AddDoorRecord(ling, mark, 0, false, kLingDoor, 180, cDoorHandler::kLeave);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cMidtro::LingFacePlayerWhenInPosition)), kBookendLimit, true, -1, false,
                  false, true);
}

void cMidtro::LingFacePlayerWhenInPosition() {
    if (IsUp(ling)) {
        ling.AbortTasks();
        ling.SetIdle(0, false);
        ling.TurnToFaceEntity(Player());
    }
    // Outside the test on purpose of order: shot 1 starts even when Ling could not be created or
    // is down.
    Shot0StartFinished();
}

void cMidtro::Shot0StartFinished() {
    SetSequenceFlags(shot1Slot, false, false);
    SetSequenceReturnApp(shot1Slot, iSequenceScreen::kAppId);
    PlaySequence(shot1Slot, kShot1Heading, kSceneStyle, true, false, true, true);
}

void cMidtro::LingRunTo() {}

void cMidtro::LingFacePlayer() {}

void cMidtro::LingEnterVehicle() {
    const Vehicle inside = Player().GetVehicle();
    // Seat 1, beside the driver's seat 0. If the shot is skipped before Ling has got in,
    // Shot2StartSetup warps Ling into the same seat.
    if (IsUp(ling) && inside.IsValid()) ling.EnterVehicle(inside, 1, true, true, 0, 0);
}

// Makes whatever is still lacking of the police car and its two officers, so it can be called
// again at no cost. CopsArrive calls it during shot 1 and PlaceOfficers before shot 3, which
// covers a shot 1 skipped before the car came.
void cMidtro::CreatePoliceCar() {
    if (!policeCar.IsValid() && policeModel != nullptr) {
        policeCar = creation::CreateVehicle(*policeModel, kFirstPlayer, 1, 0);
        if (policeCar.IsValid()) {
            policeCar.SetPosition(kPoliceCarStart);
            policeCar.SetHeading(kPoliceCarHeading);
            policeCar.SetSiren(true);
        }
    }
    const auto makeOfficer = [&](Ped& officer, int32_t seat) {
        if (officer.IsValid() || !policeCar.IsValid()) return;
        officer = creation::CreatePedInVehicle(kCopType, policeCar, seat, kFirstPlayer, 0);
        if (!officer.IsValid()) return;
        officer.GiveWeapon(kCopWeapon, -1, false);
        officer.ClearEnemies();
    };
    // Seat 0 is the officer called Ped0 in the method names, seat 1 is Ped1.
    makeOfficer(copDriver, 0);
    makeOfficer(copPassenger, 1);
}

void cMidtro::CopsArrive() {
    CreatePoliceCar();
    if (!IsUp(policeCar)) return;
    policeCar.SetDriveSpeed(30);
    const sShortVector f = policeCar.GetForwardVector();
    // Thirty times the forward vector gives the car its full speed of 30 along its own heading
    // from the first frame, instead of pulling away from a standstill.
    policeCar.SetVelocity({30 * f.x, 30 * f.y, 30 * f.z});
    policeCar.DriveToPosition(kPoliceCarStop, false, false, kDriveFlags, kDriveSpeed, kFixedOne);
    sceneArea.SetCentreRadius(kPoliceCarStop, kStopRadius);
    // From here the arrival runs as a chain of callbacks: entering the circle stops the car, then
    // the officers get out, take their places and crouch.
    policeCar.OnEnterArea(sceneArea, MakeCallback(MVK_SCRIPT_FN(cMidtro::SetStateToStopPoliceCar0)));
}

void cMidtro::SetStateToStopPoliceCar0() { SetState(MVK_SCRIPT_FN(cMidtro::StopPoliceCar0)); }

void cMidtro::StopPoliceCar0() {
    if (!IsUp(policeCar)) return;
    policeCar.Reverse(2, 12);
    // The wait is as long as the 12 given to Reverse, so the two numbers should change together.
    WaitFrames(12, MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarHasStopped)));
}

void cMidtro::PoliceCarHasStopped() {
    if (!IsUp(policeCar)) return;
    policeCar.BringToStop(false);
    // The passenger gets out 15 frames after the stop and the driver at 45, so they leave the car
    // 30 frames apart.
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarPed1ExitVehicle)));
    WaitFrames(45, MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarPed0ExitVehicle)));
}

void cMidtro::PoliceCarPed1ExitVehicle() {
    if (!IsUp(copPassenger) || !copPassenger.GetVehicle().IsValid()) return;
    // The callback is armed before the order to leave is given, so the exit cannot be missed. An
    // officer already on foot is left alone.
    copPassenger.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarPed1OutOfVehicle)));
    copPassenger.ExitVehicle(true, false, 1);
}

void cMidtro::PoliceCarPed0ExitVehicle() {
    if (!IsUp(copDriver) || !copDriver.GetVehicle().IsValid()) return;
    copDriver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarPed0OutOfVehicle)));
    copDriver.ExitVehicle(true, false, 1);
}

void cMidtro::PoliceCarPed1OutOfVehicle() {
    if (!IsUp(copPassenger)) return;
    cRoute& route = copPassengerRoute;
    route.onFoot = 1;
    route.ped = copPassenger;
    // The route keeps a pointer to the points, not a copy, so the array must live as long as the
    // route runs.
    route.points = kCopPassengerRoute.data();
    route.pointCount = static_cast<int32_t>(kCopPassengerRoute.size());
    route.waitAtPoints = 0;
    route.arrivalRadius = kFootArrival;
    route.giveOrders = 1;
    route.direction = 1;
    route.currentPoint = 0;
    route.onEnd = MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarPed1Crouch));
    route.running = 1;
    route.ended = 0;
    // Update starts reading the fields, so it becomes the route's state only after all of them are
    // filled in.
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

void cMidtro::PoliceCarPed0OutOfVehicle() {
    if (!IsUp(copDriver)) return;
    copDriver.GoToOnFoot(kOfficer0Stand, 0);
    // The driver's walk is a single order timed at 20 frames, whereas the passenger crouches when
    // his route reports its end.
    WaitFrames(20, MakeCallback(MVK_SCRIPT_FN(cMidtro::PoliceCarPed0Crouch)));
}

void cMidtro::PoliceCarPed1Crouch() {
    if (!IsUp(copPassenger)) return;
    copPassenger.AbortTasks();
    copPassenger.SetIdle(0, false);
    copPassenger.TurnToFaceEntity(Player());
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cMidtro::PauseBeforeCrouchPed1)));
}

void cMidtro::PoliceCarPed0Crouch() {
    if (!IsUp(copDriver)) return;
    copDriver.AbortTasks();
    copDriver.SetIdle(0, false);
    copDriver.TurnToFaceEntity(Player());
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cMidtro::PauseBeforeCrouchPed0)));
}

// Gives the final pose without relying on the steps before it, since PlaceOfficers also calls it
// directly for shot 3.
void cMidtro::PauseBeforeCrouchPed1() {
    if (!IsUp(copPassenger)) return;
    copPassenger.TurnToFaceEntity(Player());
    copPassenger.PlayAnimation(1, kOfficerAnim, 1);
    copPassenger.CrouchOrStand(true);
}

void cMidtro::PauseBeforeCrouchPed0() {
    if (!IsUp(copDriver)) return;
    copDriver.TurnToFaceEntity(Player());
    copDriver.PlayAnimation(1, kOfficerAnim, 1);
    copDriver.CrouchOrStand(true);
}

void cMidtro::SetStateToShot1End() { SetState(MVK_SCRIPT_FN(cMidtro::DoShot2)); }

void cMidtro::DoShot2() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::Shot2StartSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::Shot2StartFinished)), 0, 1, kFadeFrames);
}

// Creates a car at a point with a driver in seat 0, which leaves seat 1 free for the player. If
// the model is null or the car cannot be made, the driver is not created either; callers find out
// by testing the car's handle.
void cMidtro::MakeRouteCar(Vehicle& car, Ped& driver, const ModelRequest* model, const sFixedVector& at,
                           int32_t heading, int32_t driverType) {
    if (model == nullptr) return;
    car = creation::CreateVehicle(*model, kFirstPlayer, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(at);
    car.SetHeading(heading);
    driver = creation::CreatePedInVehicle(driverType, car, 0, kFirstPlayer, 0);
}

// Fills in a driving route from its first point. With start false, or without a car, the route is
// only prepared and does not run; the second police car uses this and is set going later by
// StartSecondCOpCarOff. The points are kept by pointer, and an empty onEnd means nobody is told of
// the end.
void cMidtro::StartRoute(cRoute& route, const Vehicle& car, const sFixedVector* points, int32_t count,
                         const sCallbackHandle& onEnd, bool start) {
    route.onFoot = 0;
    route.vehicle = car;
    route.points = points;
    route.pointCount = count;
    route.waitAtPoints = 0;
    route.arrivalRadius = kRouteArrival;
    route.driveFlags = kRouteDriveFlags;
    route.giveOrders = 1;
    route.currentPoint = 0;
    route.direction = 1;
    route.loop = 0;
    route.onEnd = onEnd;
    route.running = 1;
    route.ended = 0;
    if (start && car.IsValid()) route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

void cMidtro::Shot2StartSetup() {
    shot2Slot = LoadSequence(kShot2Scene, kShotMode);
    SetSequenceCallback(shot2Slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SetWantedLevelTo1)));
    SetSequenceCallback(shot2Slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SetWantedLevelTo2)));
    SetSequenceCallback(shot2Slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::StartOffTakeDownBit)));
    SetSequenceCallback(shot2Slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::QuickFadeOut)));
    SetSequenceCallback(shot2Slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::QuickFadeIn)));
    SetSequenceCallback(shot2Slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::StartSecondCOpCarOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SetStateToShot2End));
    SetSequenceCallback(shot2Slot, kPlayedEnd, end);
    SetSequenceCallback(shot2Slot, kSkippedEnd, end);
    if (IsUp(policeCar)) policeCar.SetSiren(false);
    // Read before the player is moved to the chase car below, while this is still the car he
    // arrived in. Ling has to be put into it now, because Shot3StartSetup finds the way back to
    // that car by asking which vehicle Ling sits in.
    const Vehicle inside = Player().GetVehicle();
    if (IsUp(ling) && !ling.GetVehicle().IsValid() && inside.IsValid()) ling.WarpIntoVehicle(inside, 1, 0);
    SetPositionalSoundOffset(kShot2SoundOffset);

    MakeRouteCar(chaseCar, chaseDriver, chaseModel, kChaseRoute[0], 270, kChaseDriverType);
    if (chaseCar.IsValid()) {
        chaseCar.SetVelocity({0, 33 * kFixedOne, 0});
        chaseCar.SetDriveSpeed(42);
        // The player rides as a passenger while the scene's own driver follows the route.
        Player().WarpIntoVehicle(chaseCar, 1, 0);
    }
    MakeRouteCar(copCarA, copDriverA, policeModel, kCopRouteA[0], 270, kCopType);
    if (copCarA.IsValid()) {
        copCarA.SetVelocity({0, 33 * kFixedOne, 0});
        copCarA.SetDriveSpeed(42);
        copCarA.SetSiren(true);
        copCarA.SetDamagePercent(kCopDamagePercent);
    }
    MakeRouteCar(copCarB, copDriverB, policeModel, kCopRouteB[0], 180, kCopType);
    if (copCarB.IsValid()) {
        copCarB.SetDriveSpeed(45);
        copCarB.SetSiren(true);
        copCarB.SetDamagePercent(kCopDamagePercent);
    }
    SetPlayerInputLocked(GetPlayer(kFirstPlayer), true, 4);
    for (const Vehicle* v : {&chaseCar, &copCarA, &copCarB}) {
        if (v->IsValid()) v->SetHandling(kHandling);
    }
    StartRoute(chaseRoute, chaseCar, kChaseRoute.data(), static_cast<int32_t>(kChaseRoute.size()),
               MakeCallback(MVK_SCRIPT_FN(cMidtro::Star_PlayerHandBrakeTrun)), true);
    StartRoute(copRouteA, copCarA, kCopRouteA.data(), static_cast<int32_t>(kCopRouteA.size()),
               MakeCallback(MVK_SCRIPT_FN(cMidtro::Star_CopAHandBrakeTrun)), true);
    StartRoute(copRouteB, copCarB, kCopRouteB.data(), static_cast<int32_t>(kCopRouteB.size()), {}, false);
}

void cMidtro::Shot2StartFinished() {
    SetSequenceFlags(shot2Slot, false, false);
    PlaySequence(shot2Slot, -1, kSceneStyle, true, false, true, true);
}

void cMidtro::SetWantedLevelTo1() {
    PlaySound(kCueSound, kCueVolume, kCuePriority, false, 0, kCuePan);
    Player().SetWantedLevel(1, false, true, true);
}

void cMidtro::SetWantedLevelTo2() {
    PlaySound(kCueSound, kCueVolume, kCuePriority, false, 0, kCuePan);
    Player().SetWantedLevel(2, false, true, true);
}

void cMidtro::StartOffTakeDownBit() {
    // The shot 2 route ends die here; the sequence's event handles, made on
    // its event handler, stay.
    ClearCallbacks();
    // A second set of three cars replaces the chase cars for the takedown, and the player changes
    // over to the new one as a passenger.
    MakeRouteCar(takedownCar, takedownDriver, chaseModel, kTakedownRoute[0], 0, kChaseDriverType);
    if (takedownCar.IsValid()) {
        takedownCar.SetVelocity({0, 40 * kFixedOne, 0});
        takedownCar.SetDriveSpeed(40);
        Player().WarpIntoVehicle(takedownCar, 1, 0);
    }
    MakeRouteCar(takedownCopA, takedownCopDriverA, policeModel, kTakedownRouteA[0], 0, kCopType);
    if (takedownCopA.IsValid()) {
        takedownCopA.SetVelocity({0, 45 * kFixedOne, 0});
        takedownCopA.SetDriveSpeed(45);
        takedownCopA.SetSiren(true);
        takedownCopA.SetDamagePercent(kCopDamagePercent);
    }
    MakeRouteCar(takedownCopB, takedownCopDriverB, policeModel, kTakedownRouteB[0], 0, kCopType);
    if (takedownCopB.IsValid()) {
        takedownCopB.SetVelocity({0, 35 * kFixedOne, 0});
        takedownCopB.SetDriveSpeed(41);
        takedownCopB.SetSiren(true);
        takedownCopB.SetDamagePercent(kCopDamagePercent);
    }
    Player().SetWantedLevel(2, false, true, true);
    for (const Vehicle* v : {&takedownCar, &takedownCopA, &takedownCopB}) {
        if (v->IsValid()) v->SetHandling(kHandling);
    }
    Player().SetWantedLevel(2, false, true, true);
    sceneArea.SetCentreRadius(kTakedownClearCentre, kSceneRadius);
    Player().OnEnterArea(sceneArea, MakeCallback(MVK_SCRIPT_FN(cMidtro::ClearPickup)));
    StartRoute(takedownRoute, takedownCar, kTakedownRoute.data(), static_cast<int32_t>(kTakedownRoute.size()),
               MakeCallback(MVK_SCRIPT_FN(cMidtro::StopPlayerTakedownCar)), true);
    StartRoute(takedownRouteA, takedownCopA, kTakedownRouteA.data(), static_cast<int32_t>(kTakedownRouteA.size()),
               {}, true);
    StartRoute(takedownRouteB, takedownCopB, kTakedownRouteB.data(), static_cast<int32_t>(kTakedownRouteB.size()),
               {}, true);
    // The chase cars are only halted here; Shot3StartSetup deletes them together with the takedown
    // cars.
    for (const Vehicle* v : {&chaseCar, &copCarA, &copCarB}) {
        if (v->IsValid()) v->BringToStop(false);
    }
    // The takedown clock starts at zero, and its first tick comes after one full step.
    frameCounter = 0;
    WaitFrames(kClockStep, MakeCallback(MVK_SCRIPT_FN(cMidtro::FrameEventCounter)));
}

void cMidtro::QuickFadeOut() {
    // Fades out only if the screen is not already faded, and QuickFadeIn fades in only if it is,
    // so a repeated event changes nothing.
    if (!IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
    }
}

void cMidtro::QuickFadeIn() {
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
    }
}

void cMidtro::StartSecondCOpCarOff() {
    if (!copCarB.IsValid()) return;
    copRouteB.currentPoint = 0;
    copRouteB.direction = 1;
    copRouteB.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

void cMidtro::Star_PlayerHandBrakeTrun() {
    if (!IsUp(chaseCar)) return;
    chaseCar.Reverse(3, 20);
    WaitFrames(20, MakeCallback(MVK_SCRIPT_FN(cMidtro::DriveOffAtEnd_Player)));
}

void cMidtro::Star_CopAHandBrakeTrun() {
    if (!IsUp(copCarA)) return;
    copCarA.Reverse(3, 20);
    // Five frames longer than the player's car waits after the same Reverse, so the police car
    // sets off behind it.
    WaitFrames(25, MakeCallback(MVK_SCRIPT_FN(cMidtro::DriveOffAtEnd_CopA)));
}

void cMidtro::DriveOffAtEnd_Player() {
    if (IsUp(chaseCar)) chaseCar.DriveToPosition(kShot2DriveOff, false, false, kDriveFlags, kDriveSpeed, kFixedOne);
}

void cMidtro::DriveOffAtEnd_CopA() {
    if (IsUp(copCarA)) copCarA.DriveToPosition(kShot2DriveOff, false, false, kDriveFlags, kDriveSpeed, kFixedOne);
}

void cMidtro::StopPlayerTakedownCar() {
    if (takedownCar.IsValid()) takedownCar.BringToStop(true);
}

void cMidtro::ClearPickup() { sceneArea.Clear(false, false, true, false, false); }

// Halts a police car of the takedown and empties it: the driver is idled, the car is brought to
// rest, and only then are the occupants ordered out.
void cMidtro::StopTakedownCar(const Vehicle& car) {
    if (!IsUp(car)) return;
    car.SetDriverIdle();
    car.BringToStop(false);
    car.SetDriveSpeed(0);
    car.ReportTakenByPlayer(kFirstPlayer);
    car.OrderOccupantsOut(true, true);
}

// Acts only when the count equals one of the constants exactly, so each constant has to be a
// multiple of kClockStep. With a step of 5, for instance, the counts run 5, 10, 15 and a constant
// of 12 would never be met.
void cMidtro::ClockStep(int32_t count) {
    switch (count) {
        case kFirstSiren:
            if (takedownCopA.IsValid()) {
                PlaySoundAtPosition(kSirenSound, kCueVolume, kSirenRange, takedownCopA.GetPosition(), false);
            }
            break;
        case kFirstStop: StopTakedownCar(takedownCopA); break;
        case kSecondSiren:
            if (takedownCopB.IsValid()) {
                PlaySoundAtPosition(kSirenSound, kCueVolume, kSirenRange, takedownCopB.GetPosition(), false);
            }
            break;
        case kSecondStop: StopTakedownCar(takedownCopB); break;
        default: break;
    }
}

void cMidtro::FrameEventCounter() {
    // Adds the frames just waited, so the counter holds the frames passed since
    // StartOffTakeDownBit.
    frameCounter += kClockStep;
    ClockStep(frameCounter);
    // Re-armed as a wait, not a state: the scene's other handles stay.
    WaitFrames(kClockStep, MakeCallback(MVK_SCRIPT_FN(cMidtro::FrameEventCounter)));
}

void cMidtro::SetStateToShot2End() { SetState(MVK_SCRIPT_FN(cMidtro::DoShot3)); }

void cMidtro::DoShot3() {
    // Takes back the sound offset that Shot2StartSetup applied for shot 2.
    SetPositionalSoundOffset(0);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::Shot3StartSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::Shot3StartFinished)), 0, 1, kFadeFrames);
}

void cMidtro::RemoveCar(Vehicle& car) {
    if (!car.IsValid()) return;
    // Ling gone, the player was not moved back to Vevar's car: the car he
    // sits in is his, not the scene's to delete.
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid() && inside.Equals(car)) {
        car.Reset();
        return;
    }
    car.Delete(0);
}

// Clears away shot 2 and restores the stop for shot 3. The player goes back into Ling's car first,
// because he may still be sitting in one of the cars deleted below.
void cMidtro::Shot3StartSetup() {
    if (IsUp(ling)) {
        const Vehicle lingCar = ling.GetVehicle();
        if (IsUp(lingCar)) Player().WarpIntoVehicle(lingCar, 0, 0);
    }
    Player().SetWantedLevel(0, false, true, true);
    // The route is ended before its driver and car go, so it gives no more orders to them. Cars
    // that were never made, as when the shot is skipped before the takedown, have invalid handles
    // and are passed over.
    const auto removeShot = [&](cRoute& route, Ped& driver, Vehicle& car) {
        route.End();
        if (driver.IsValid()) driver.Delete(0);
        RemoveCar(car);
    };
    removeShot(takedownRoute, takedownDriver, takedownCar);
    removeShot(chaseRoute, chaseDriver, chaseCar);
    removeShot(takedownRouteA, takedownCopDriverA, takedownCopA);
    removeShot(copRouteA, copDriverA, copCarA);
    removeShot(takedownRouteB, takedownCopDriverB, takedownCopB);
    removeShot(copRouteB, copDriverB, copCarB);
    // Comes after the player has been moved, since the officers are turned to face him.
    PlaceOfficers();
    shot3Slot = LoadSequence(kShot3Scene, 0);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SetStateToShot3End));
    SetSequenceCallback(shot3Slot, kPlayedEnd, end);
    SetSequenceCallback(shot3Slot, kSkippedEnd, end);
}

// Puts the police car and officers where shot 1 would have left them, however far it got. If it
// was skipped at once, the car and both officers are created here, moved to the stopping place,
// taken out of the car and posed.
void cMidtro::PlaceOfficers() {
    CreatePoliceCar();
    if (policeCar.IsValid()) {
        policeCar.SetPosition(kPoliceCarStop);
        policeCar.SetHeading(kPoliceCarHeading);
        policeCar.SetSiren(true);
    }
    if (IsUp(copDriver)) {
        copDriver.WarpOutOfVehicleTo(kOfficer0Stand, 1, 1);
        copDriver.TurnToFaceEntity(Player());
        PauseBeforeCrouchPed0();
    }
    if (IsUp(copPassenger)) {
        copPassenger.WarpOutOfVehicleTo(kOfficer1Stand, 1, 1);
        copPassenger.TurnToFaceEntity(Player());
        PauseBeforeCrouchPed1();
    }
}

void cMidtro::Shot3StartFinished() {
    SetSequenceFlags(shot3Slot, false, false);
    PlaySequence(shot3Slot, -1, kSceneStyle, true, false, true, true);
}

void cMidtro::SetStateToShot3End() {
    ClearCallbacks();
    EndScene();
    SetState(MVK_SCRIPT_FN(cMidtro::SceneOut_Finished));
}

// The way out when the mission ends during the scene. The bookend is given back even if running is
// already false; the world settings are restored only while it is true. Cars and peds are not
// touched, and done does not fire.
void cMidtro::Abandon() {
    bookendHold.Give();
    if (!running) return;
    running = false;
    SetPositionalSoundOffset(0);
    if (noNodesBox.IsValid()) {
        noNodesBox.SetNodesOff(false);
        noNodesBox.Release();
    }
    SetPlayerByteE(kFirstPlayer, 100);
    SetPlayerByteF(kFirstPlayer, 100);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    SetPlayerInputLocked(GetPlayer(kFirstPlayer), false, 0);
    SetWorldByteSwitch(1);
}

// The regular ending: removes Ling, turns the officers and their car loose and undoes the settings
// made in PrepareScene. Clearing running first means a later Abandon will not restore them again.
void cMidtro::EndScene() {
    running = false;
    bookendHold.Give();
    Player().SetWantedLevel(2, false, true, true);
    SetPlayerInputLocked(GetPlayer(kFirstPlayer), true, 2);
    ClearAllObjectives();
    ClearObjective();
    Player().SetWantedLevel(0, false, true, true);
    if (playerCar.IsValid()) playerCar.Reset();
    if (ling.IsValid()) ling.Delete(0);
    // The passenger's route is ended before his tasks are cleared, so it cannot hand him a new
    // walking order.
    copPassengerRoute.End();
    spareRouteA.End();
    spareRouteB.End();
    for (Ped* officer : {&copDriver, &copPassenger}) {
        if (IsUp(*officer)) {
            officer->ClearTasks();
            officer->AbortTasks();
            officer->TurnToFaceEntity(Player());
            // Living officers are made ready to act on their own after the scene, with a burst
            // length drawn between 8 and 22 and an accuracy between 15 and 35, so the two do not
            // fight alike.
            officer->SetAIFlag(kOfficerAIFlag);
            officer->SetBurstLength(RandomInt(8, 22));
            officer->SetAccuracy(RandomInt(15, 35));
        }
        // Reset lets go of the officer without deleting him, so he stays in the world. It has to
        // be last, as the settings above need the handle.
        if (officer->IsValid()) officer->Reset();
    }
    if (policeCar.IsValid()) policeCar.Reset();
    if (noNodesBox.IsValid()) {
        noNodesBox.SetNodesOff(false);
        noNodesBox.Release();
    }
    SetPlayerByteE(kFirstPlayer, 100);
    SetPlayerByteF(kFirstPlayer, 100);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    SetPlayerInputLocked(GetPlayer(kFirstPlayer), false, 0);
    SetWorldByteSwitch(1);
    RestorePlayerControl(0, 0);
}

void cMidtro::SceneOut_Finished() {
    ClearCallbacks();
    // Fired last, when the world and the player's control are already restored, because the owner
    // carries the mission on from here.
    done.Fire();
}

}  // namespace kena10
