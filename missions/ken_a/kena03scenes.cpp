/*
 * Plays three cut-scenes and runs their two helpers: a wall camera that tracks a ped, and the
 * police cars of the last scene. Each scene loads a sequence into its slot, hooks callbacks to
 * that slot, plays it, and fires done once the player has control again. A sequence played out and
 * one skipped share an end handler, so the clean-up has to cope with actors that were not yet
 * made. The police cars run as processes of their own: IntroSetup starts them while the scene is
 * prepared, and FinishedDone later moves them on to the attack.
 */
#include "missions/ken_a/kena03scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace kena03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kSceneAudio = 29;
constexpr int32_t kHeadingStyle = 7;
// Each of the three scenes hooks the same handler to slots 27 and 28. A scene that hooked just one
// would never reach its end state after the other kind of ending, and the player would stay
// without control.
constexpr int32_t kScenePlayedEnd = 27;
constexpr int32_t kSceneSkippedEnd = 28;
constexpr int32_t kIntroHeading = 1334;
constexpr int32_t kMidtro1Heading = 1335;
constexpr int32_t kMidtro2Heading = 1336;
constexpr uint8_t kMidtro1CameraMode = 70;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kHudWaitFrames = 10;
constexpr uint32_t kRunFlags = 0x20000000;
constexpr uint8_t kSwitchedOff = 0;
constexpr uint8_t kSwitchedOn = 100;
// The pad buttons either of which sets the officers on.
constexpr int32_t kAttackButtonA = 2;
constexpr int32_t kAttackButtonB = 4;
constexpr int32_t kPointAnimSet = 1;
constexpr int32_t kPointAnim = 234;
constexpr int32_t kDriveTaskSpeed = 163840;
constexpr int32_t kDriveSpeed = 60;
constexpr int32_t kArrivalRadius = 65536;
constexpr int32_t kFootRadius = 4096;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity comes first, so an empty handle is not asked whether it is alive.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The two player switches the mid-mission scenes turn off while they play.
void SetSceneSwitches(uint8_t value) {
    SetPlayerByteE(kFirstPlayer, value);
    SetPlayerByteF(kFirstPlayer, value);
}

}  // namespace

// --- cIntro -----------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    // Read once and used for every player command in this method; the scene itself is played
    // whether or not the player is alive.
    const bool up = IsAlive(Player());
    if (up) {
        Player().AbortTasks();
        Player().SetPosition(kPlayerStart, 1);
    }
    // With the screen already visible there is nothing to fade, so the sequence plays at once.
    // Otherwise the fade-in runs first and its callback, ReadyToPlaySequence, starts the same
    // sequence.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > FadeOutAndFadeIn::kVisibleAbove) {
        if (up) Player().SetHeading(0);
        PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
        return;
    }
    if (up) {
        Player().SetHeading(180);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false,
           true);
}

void cIntro::ReadyToPlaySequence() { PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true); }

void cIntro::WalkOut() {
    door.WalkOut(Player(), kDoor, 0);
}

// The callback only changes state; the work of ending the scene is done in End.
void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cSecCamera -------------------------------------------------------------

int32_t cSecCamera::HeadingOfAngle(int32_t a) {
    // Turns a 16-bit angle into whole degrees, 65536 being a full turn. A quarter turn, 16384, is
    // halved to 8192, and 8192 * 11523 >> 20 gives 90, so the heading is 180 - 90 = 90.
    const int32_t turn = a & 0xFFFF;
    const int32_t degrees = static_cast<int32_t>((static_cast<int64_t>(turn >> 1) * 11523) >> 20);
    // Negative angles wrap to the upper half turn and need another 360 added. For -16384 the turn
    // is 49152, or 270 degrees, giving 540 - 270 = 270. The bound -32594 is the first angle that
    // comes to 181 degrees (540 - 181 = 359); one below it still comes to 180 and takes the other
    // branch to 0. The result thus stays within 0 to 359.
    return (a >= -32594 && a <= -1) ? 540 - degrees : 180 - degrees;
}

void cSecCamera::Start(const Ped& watched) {
    // Target and prop must both be set before the state change: Animate gives up for good when it
    // finds either invalid.
    target = watched;
    prop = creation::CreateDynamicProp(kPropClass, kFirstPlayer);
    prop.SetPosition(kPosition, 0, 0);
    prop.SetHeading(0);
    prop.SetMass(0);
    prop.SetDamagedBy(1);
    prop.SetHealth(127);
    SetState(MVK_SCRIPT_FN(cSecCamera::Animate));
}

void cSecCamera::Animate() {
    // Returning without a new wait ends the tracking; nothing here starts it again short of
    // another Start.
    if (!target.IsValid() || !prop.IsValid()) return;
    const sFixedVector at = prop.GetPosition();
    const sFixedVector seen = target.GetPosition();
    const int32_t dx = at.x - seen.x;
    const int32_t dy = seen.y - at.y;
    // The angle as a signed 16-bit turn.
    const int32_t a = static_cast<int16_t>(FixedAtan2(dx, dy) & 0xFFFF);
    prop.SetHeading(HeadingOfAngle(a));
    // Waits a single frame and calls itself again, so the camera follows a moving target without a
    // state change.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSecCamera::Animate)));
}

// --- cMidtro1 ---------------------------------------------------------------

cMidtro1::~cMidtro1() { delete fade; }

void cMidtro1::CreateWatchedPed() {
    walker = creation::CreatePedDefault(kWalkerModel, kFirstPlayer);
    walker.SetPosition(kWalkerStart, 1);
    walker.SetHeading(-90);
    // Last, because the camera takes the walker as its target.
    camera.Start(walker);
}

void cMidtro1::Begin() {
    TakePlayerControl(0, 0);
    WaitFrames(kHudWaitFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro1::WaitUntilHUDLoadingDone)));
}

void cMidtro1::WaitUntilHUDLoadingDone() {
    // The destructor deletes fade, so the fade helper goes with the scene object. DoStartFades has
    // to run before StartPlaying, since it loads the slot that StartPlaying plays.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro1::DoStartFades)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro1::StartPlaying)), 1, 0, kFadeFrames);
}

void cMidtro1::DoStartFades() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kMidtro1CameraMode);
    SetSequenceFlags(slot, false, false);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro1::DoMiddleFades)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro1::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    Player().SetPosition(kPlayerPoint, 1);
    Player().SetHeading(180);
    // The area lies around the spot where the player is put, so that his car does not stand in the
    // shot. The car's new point is about 34000 units from the centre, well outside the radius of
    // 20480.
    carArea.SetCentreRadius(kCarAreaCentre, kCarAreaRadius);
    MovePreservedCarIfInArea(carArea, kCarPoint, kCarHeading);
    SetSceneSwitches(kSwitchedOff);
}

void cMidtro1::StartPlaying() { PlaySequence(slot, kMidtro1Heading, kHeadingStyle, true, false, true, true); }

void cMidtro1::DoMiddleFades() {
    // The walker is made only when the sequence reaches its callback 0. A scene skipped before
    // that has no walker and no camera prop, which is why End tests each handle.
    CreateWatchedPed();
    if (IsAlive(walker)) {
        walker.GoToOnFoot(kWalkerTarget, 0);
        walker.SetForceWalk(true);
    }
}

void cMidtro1::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro1::End)); }

void cMidtro1::End() {
    ClearAllObjectives();
    SetSceneSwitches(kSwitchedOn);
    // Stops the per-frame Animate before its target and prop are taken away.
    camera.ClearCallbacks();
    if (camera.target.IsValid()) camera.target.Reset();
    if (camera.prop.IsValid()) camera.prop.Delete(0);
    if (walker.IsValid()) walker.Delete(0);
    MidtroEndFinished();
}

void cMidtro1::MidtroEndFinished() {
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cMissionCop ------------------------------------------------------------

void cMissionCop::Setup(int32_t copIndex, const ModelRequest& model) {
    // A bad index leaves the cop untouched, with no car and no callback. The same bound guards the
    // three position tables, which are read by index without further checks.
    if (copIndex < 0 || copIndex >= static_cast<int32_t>(kCarStarts.size())) return;
    index = copIndex;
    // The cop's own reference on the model, in place of any it held.
    carModel.Release();
    carModel.Request(model.GetIndex());
    // The first car sets off after 1 frame and the second after 30, so they arrive one behind the
    // other. Only the first gets a reverse flag of 1 for its braking.
    delay = index != 0 ? kSecondDelay : kFirstDelay;
    reverseFlag = index == 0 ? 1 : 0;
    const size_t at = static_cast<size_t>(index);
    car = creation::CreateVehicle(carModel, kFirstPlayer, 1, 0);
    car.SetPosition(kCarStarts[at], 0, 0);
    car.TurnToFacePoint(kDriveTargets[at]);
    car.SetPoliceLevel(1);
    officer = creation::CreatePedInVehicle(kOfficerModel, car, 0, kFirstPlayer, 0);
    officer.GiveWeapon(kOfficerWeapon, -1, false);
    officer.SetDropsWeapon(false);
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToDriveCar)));
}

// These small methods serve as callback targets that turn an event into a state change. The chain
// runs drive, brake, stop, walk, point; the attack is set off separately by CutsceneFinished.
void cMissionCop::SetStateToDriveCar() { SetState(MVK_SCRIPT_FN(cMissionCop::DriveCar)); }
void cMissionCop::SetStateToBrakeCar() { SetState(MVK_SCRIPT_FN(cMissionCop::BrakeCar)); }
void cMissionCop::SetStateToStopCar() { SetState(MVK_SCRIPT_FN(cMissionCop::StopCar)); }
void cMissionCop::SetStateToCopGotoPosition() { SetState(MVK_SCRIPT_FN(cMissionCop::CopGotoPosition)); }
void cMissionCop::SetStateToCopPointAtPlayer() { SetState(MVK_SCRIPT_FN(cMissionCop::CopPointAtPlayer)); }
void cMissionCop::SetStateToAttackPlayer() { SetState(MVK_SCRIPT_FN(cMissionCop::AttackPlayer)); }
void cMissionCop::SetStateToCleanup() { SetState(MVK_SCRIPT_FN(cMissionCop::Cleanup)); }

void cMissionCop::DriveCar() {
    if (!IsAlive(car)) return;
    const sFixedVector& drive = kDriveTargets[static_cast<size_t>(index)];
    car.DriveToPosition(drive, true, false, 0, kDriveTaskSpeed, kFixedOne);
    const sShortVector forward = car.GetForwardVector();
    // Gives the car speed along its own heading at once, so it comes into the scene already
    // moving. Setup has turned it towards the drive target, so the push and the drive task agree.
    car.SetVelocity({forward.x * kDriveSpeed, forward.y * kDriveSpeed, forward.z * kDriveSpeed});
    car.SetDriveSpeed(kDriveSpeed);
    // The same area member serves the drive and later the walk. It can be reused because the walk
    // starts only after the car has arrived and stopped.
    target.SetCentreRadius(drive, kArrivalRadius);
    car.OnEnterArea(target, MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToBrakeCar)));
}

void cMissionCop::BrakeCar() {
    if (IsAlive(car)) {
        car.SetDriverIdle();
        car.Reverse(reverseFlag, kBrakeFrames);
    }
    // Armed even if the car is wrecked; StopCar makes its own test and ends the chain there.
    WaitFrames(kBrakeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToStopCar)));
}

void cMissionCop::StopCar() {
    if (!IsAlive(car)) return;
    car.SetDriverIdle();
    car.BringToStop(false);
    if (IsAlive(officer)) {
        officer.ExitVehicle(false, false, 1);
        // The walk waits for the officer to be out of the car. With no living officer nothing is
        // armed and the chain stops here.
        officer.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToCopGotoPosition)));
    }
    // Let go at once: the car stays in the world as an ordinary one.
    car.Reset();
}

void cMissionCop::CopGotoPosition() {
    if (!IsAlive(officer)) return;
    const sFixedVector& foot = kFootTargets[static_cast<size_t>(index)];
    officer.GoToOnFoot(foot, kRunFlags);
    target.SetCentreRadius(foot, kFootRadius);
    officer.OnEnterArea(target, MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToCopPointAtPlayer)));
}

// Arms nothing: the officer holds this pose until FinishedDone moves him to CutsceneFinished from
// outside.
void cMissionCop::CopPointAtPlayer() {
    if (!IsAlive(officer)) return;
    officer.TurnToFaceEntity(Player());
    officer.PlayAnimation(kPointAnimSet, kPointAnim, 0);
}

void cMissionCop::CutsceneFinished() {
    if (!IsAlive(officer)) return;
    officer.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToCleanup)));
    // One handle serves four triggers. Hurting the officer or pressing either button brings the
    // attack on early; otherwise it starts after 60 frames.
    const sCallbackHandle attack = MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToAttackPlayer));
    officer.OnDamaged(attack);
    OnPadButton(GetPad(0), kAttackButtonA, attack);
    OnPadButton(GetPad(0), kAttackButtonB, attack);
    WaitFrames(kAttackFrames, attack);
}

void cMissionCop::AttackPlayer() {
    if (!IsAlive(officer)) {
        Cleanup();
        return;
    }
    officer.ClearTasks();
    officer.KillTarget(Player(), 0);
    officer.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToCleanup)));
    // The attack order is given just once. After 30 frames, or on the officer's death, the script
    // lets go of its handles.
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cMissionCop::SetStateToCleanup)));
}

void cMissionCop::Cleanup() {
    // Clears first, so that whichever of the death event and the timer is still pending cannot
    // call in again.
    ClearCallbacks();
    if (officer.IsValid()) officer.Reset();
    if (car.IsValid()) car.Reset();
}

// --- cMidtro2 ---------------------------------------------------------------

cMidtro2::~cMidtro2() { delete fade; }

void cMidtro2::MovePlayerCarAway() {
    // The circles repeat the dealer's and player's points, the two drive targets and the two foot
    // targets, and must be changed along with them. The car's new point lies outside all six, so a
    // car moved for one circle is not caught by a later one.
    for (const sCircle& circle : kCarCircles) {
        carArea.SetCentreRadius(circle.centre, circle.radius);
        MovePreservedCarIfInArea(carArea, kCarPoint, kCarHeading);
    }
}

// Lets go of both cops at whatever step they have reached, with callbacks cleared before the
// handles they use.
void cMidtro2::CleanupCops() {
    for (cMissionCop& cop : cops) {
        cop.ClearCallbacks();
        if (cop.officer.IsValid()) cop.officer.Reset();
        if (cop.car.IsValid()) cop.car.Reset();
    }
}

void cMidtro2::Begin() {
    TakePlayerControl(0, 0);
    WaitFrames(kHudWaitFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro2::WaitUntilHUDLoadingDone)));
}

void cMidtro2::WaitUntilHUDLoadingDone() { SetState(MVK_SCRIPT_FN(cMidtro2::DoFades)); }

void cMidtro2::DoFades() {
    // The slot is loaded and the actors are placed before the fade helper starts. The dealer is
    // tested because he may be dead by now.
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::MakeDealerRun)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    Player().SetPosition(kPlayerPoint, 1);
    Player().SetHeading(150);
    if (IsAlive(dealer)) {
        dealer.SetPosition(kDealerPoint, 1);
        dealer.SetHeading(170);
    }
    MovePlayerCarAway();
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro2::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro2::IntroFinished)), 1, 0, kFadeFrames);
}

void cMidtro2::IntroSetup() {
    SetSceneSwitches(kSwitchedOff);
    // Each cop's delay counts from here, not from the start of the sequence. The shared car model
    // must have been requested by then, as Setup creates the car at once.
    cops[0].Setup(0, carModel);
    cops[1].Setup(1, carModel);
    TakePlayerControl(1, 0);
}

void cMidtro2::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtro2Heading, kHeadingStyle, true, false, true, true);
}

void cMidtro2::MakeDealerRun() {
    if (IsAlive(dealer)) dealer.GoToOnFoot(kDealerRunTarget, kRunFlags);
}

void cMidtro2::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro2::FinishedDone)); }

void cMidtro2::FinishedDone() {
    if (dealer.IsValid()) dealer.Reset();
    // Both cops are moved on wherever they are in their chain; one whose officer is dead does
    // nothing further.
    for (cMissionCop& cop : cops) cop.SetState(MVK_SCRIPT_FN(cMissionCop::CutsceneFinished));
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(0, 0);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    Finish();
}

void cMidtro2::Finish() {
    SetSceneSwitches(kSwitchedOn);
    // Fired last, so whoever waits on it finds the player's control and switches already restored.
    done.Fire();
}

}  // namespace kena03
