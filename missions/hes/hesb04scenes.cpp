/*
 * Runs the mission's scripted scenes as chains of callbacks fired by sequence cues, frame waits,
 * screen fades and cars or peds nearing a point. Every scene loads its sequence, arms the cues for
 * its end and takes the player's control; a played-out and a skipped sequence share one closing
 * path, which puts the world in its final form and gives control back. ClearCallbacks usually
 * opens a step, so the end cues have to be armed again wherever the scene can still be skipped.
 * Each scene fires its done handle as its last act, because the owner may move on from there.
 */
#include "missions/hes/hesb04scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kHeadingStyle = 7;
constexpr uint8_t kPlainLoad = 1;
constexpr uint8_t kLongLoad = 70;
constexpr int32_t kAudio = 27;
constexpr int32_t kFadeFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so an empty handle is never asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Keeps the row of playback flags in one place, so the four sequences all start the same way. The
// slot must come from LoadSequence.
void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

// --- the outro's tables ---
struct sBlast {
    sFixedVector position;
    int32_t heading;
    int32_t sound;
};
// Fired in row order, one row per run of Callback_Explosions. The size is tied to kExplosionSteps:
// a sixth row would not compile, while a missing one would be zero-filled and set off a blast at
// the world's origin.
constexpr std::array<sBlast, cOutroCutscene::kExplosionSteps> kBlasts{{
    {At(-1982.34, 1706.45, 0), 270, 761},
    {At(-1980.82, 1718.13, 0), 280, 468},
    {At(-1974.80, 1719.52, 10.00), 300, 578},
    {At(-1970.88, 1705.93, 11.00), 230, 469},
    {At(-1978.11, 1712.93, 17.00), 0, 688},
}};
// Runs parallel to the scene's fires array: fire i burns at kFires[i].
constexpr std::array<sFixedVector, cOutroCutscene::kFireCount> kFires{
    At(-1975.05, 1701.37, 0), At(-1962.55, 1704.02, 3.00), At(-1964.47, 1711.55, 0),
    At(-1975.66, 1719.50, 5.00), At(-1957.92, 1724.22, 0), At(-1962.53, 1734.95, 4.00)};
constexpr int32_t kBlastKind = 7;
constexpr int32_t kBlastSize = 8192;
constexpr int32_t kFirstSound = 468;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 3;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kBlastFrames = 5;
// Fixed point, unlike the frame counts around it: 3.0 is 12288, and the decay of 0.5 is 2048.
constexpr int32_t kShakeAmplitude = 3 * kFixedOne;
constexpr int32_t kShakeDecay = kFixedOne / 2;
constexpr int32_t kFlashBackFrames = 60;
constexpr int32_t kFlashBackInFrames = 3;
constexpr int32_t kEndFrames = 5;

// --- the fail scene's cars ---
constexpr std::array<sFixedVector, 2> kCarStarts{At(-2010.57, 1672.62, 0), At(-2015.06, 1662.08, 0)};
constexpr std::array<sFixedVector, 2> kCarStops{At(-1992.81, 1702.60, 0), At(-1996.57, 1696.46, 0)};
constexpr sFixedVector kWalkTarget = At(-1986.53, 1717.93, 0);
constexpr int32_t kIadColour = 21;
constexpr int32_t kIadKind = 10;
constexpr int32_t kIadVariant = 2;
constexpr int32_t kHaltFrames = 60;
constexpr int32_t kPassengerFrames = 20;
// Whole units, scaled where they are used: 5 * kFixedOne gives 20480.
constexpr int32_t kHaltUnits = 5;
constexpr int32_t kWalkUnits = 15;
constexpr int32_t kIadSpeed = 15;
constexpr uint32_t kIadDriveFlags = 5;

}  // namespace

// The first entry of the group decides. If it is not a group swap, or the group has no entry,
// nothing changes and no error is raised. The outro calls this twice with the same state.
void SetHideoutForm(uint32_t state) {
    for (sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
        if (entry.group != kSwapGroup) continue;
        if (entry.kind == sSwapEntry::kGroupSwap) gScriptMain.SwapManager().SetObjectGroupState(kSwapGroup, state);
        return;
    }
}

// --- cIntro --------------------------------------------------------------------------------

void cIntro::Begin() {
    // From here until Finish or Stop the intro counts as running, and Stop acts only in that time.
    running = 1;
    TakePlayerControl(1, 0);
    sequenceSlot = LoadSequence(kScene, kPlainLoad);
    // Cues are hooked up before the sequence is played, so that an early one finds its handler.
    // Cue 0 starts the walk, and both end cues lead to SequenceEnd.
    SetSequenceCallback(sequenceSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(sequenceSlot, kScenePlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSceneSkippedEnd, end);
    SetSequenceAudio(sequenceSlot, kAudio);
    SetSequenceFlags(sequenceSlot, false, false);
    Play(*this, sequenceSlot, 1327);
    Player().AbortTasks();
    Player().SetPosition(kPlayerStart, 1);
    Player().SetHeading(kPlayerHeading);
    // Comes after the move, so the picture returns with the player already in place and facing the
    // right way.
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

// Runs on the sequence's cue 0. The door handler gets its finished callback before the walk
// begins, so that the end of the walk has somewhere to report.
void cIntro::WalkOut() {
    Player().AbortTasks();
    door.finished = MakeCallback(MVK_SCRIPT_FN(cIntro::Callback_Out));
    door.WalkOut(Player(), kDoor, 0);
}

// The end of the walk changes nothing: the intro is over when the sequence ends, however long the
// walk takes.
void cIntro::Callback_Out() {}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished)); }

void cIntro::IntroEndFinished() {
    // A player out of play gets his controls back from the mission frame
    // once he is back; handing them back under the death screen would
    // switch it away.
    if (cMissionFrame::IsPlayerInPlay()) RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

// The running flag is cleared before the done handle fires, so a Stop called from the owner's
// handler returns at once.
void cIntro::Finish() {
    ClearCallbacks();
    running = 0;
    Player().SetCollisionMode(0);
    doneCallback.Fire();
}

// Does not fire the done handle, so the owner does not take a cut-off intro for a completed one.
void cIntro::Stop() {
    if (running == 0) return;
    running = 0;
    ClearCallbacks();
    door.Stop();
}

// --- cNewMidtro -------------------------------------------------------------------------------

void cNewMidtro::Start(int32_t carModel, const sCallbackHandle& done) {
    doneCallback = done;
    model.Request(carModel);
    sequenceSlot = LoadSequence(kScene, kPlainLoad);
    SetSequenceFlags(sequenceSlot, false, false);
    SetSequenceCallback(sequenceSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_DriverEntersCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_Fade));
    SetSequenceCallback(sequenceSlot, kScenePlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSceneSkippedEnd, end);
    TakePlayerControl(1, 0);
    // kClearHalf is already in raw fixed point, about 38.7 by 34.9 units, and so is not passed
    // through At.
    clearingArea.SetCentreSize(kClearCentre, kClearHalf);
    // The sweep has to come before the car and the enemy are made, or it could take them too.
    clearingArea.Clear(true, false, false, false, false);
    enemyCar.Assign(creation::CreateVehicle(model, 0, 1, 0));
    enemyCar.SetPosition(kCarPoint);
    enemyCar.SetHeading(kCarHeading);
    enemyCar.SetColour(16);
    enemy.Assign(creation::CreatePedDefault(1, 0));
    enemy.SetAltAnimations(true);
    enemy.SetSpriteSet(2, 2);
    enemy.SetPosition(kEnemyPoint, 1);
    // Needs both positions to be set already, as the direction is worked out from one to the
    // other.
    enemy.TurnToFaceEntity(enemyCar);
    // Called directly and not through a handle: the sequence starts in this same call, once car
    // and enemy are in place.
    Callback_SetupFinished();
}

void cNewMidtro::Callback_SetupFinished() { Play(*this, sequenceSlot, 1328); }

void cNewMidtro::Callback_DriverEntersCar() {
    // Drops the end cues along with the cue that led here, so both are armed again below. Without
    // that, a skip while the enemy walks to his car would leave the player without control.
    ClearCallbacks();
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_Fade));
    SetSequenceCallback(sequenceSlot, kScenePlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSceneSkippedEnd, end);
    enemy.EnterVehicle(enemyCar, 0, true, false, 1, 1);
    enemy.SetForceRun(true);
    // If he never gets in, the drive does not start, but the end cues still close the scene and
    // Callback_EndCutscene seats him.
    enemy.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_CarLeaves)));
}

void cNewMidtro::Callback_CarLeaves() {
    ClearCallbacks();
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_Fade));
    SetSequenceCallback(sequenceSlot, kScenePlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSceneSkippedEnd, end);
    enemyCar.SetDriveSpeed(20);
    enemyCar.DriveToPosition(kRoute[0].position, false, false, 0x20004021u, Fixed(40.0), Fixed(1.0));
    // Fires 10 units (40960 in fixed point) short of the first route point, so the car gets its
    // next target before it has reached this one.
    enemyCar.OnNearPoint(kRoute[0].position, 10 * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_CarTurns)));
}

void cNewMidtro::Callback_CarTurns() { SetState(MVK_SCRIPT_FN(cNewMidtro::State_CarTurnsDownRoad)); }

// The last step of the drive. Nothing is scheduled after the second route point; from here the
// scene waits for an end cue.
void cNewMidtro::State_CarTurnsDownRoad() {
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro::Callback_Fade));
    SetSequenceCallback(sequenceSlot, kScenePlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSceneSkippedEnd, end);
    enemyCar.DriveToPosition(kRoute[1].position, false, false, 0x20004021u, Fixed(40.0), Fixed(1.0));
    enemyCar.SetDriveSpeed(30);
}

// Makes no fade itself. Clearing the callbacks first keeps a pending entry or near-point callback
// from starting another drive step after the end.
void cNewMidtro::Callback_Fade() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cNewMidtro::Callback_EndCutscene));
}

void cNewMidtro::Callback_EndCutscene() {
    ClearCallbacks();
    // The cast picks Location's Clear without arguments, which is a different method from the
    // five-flag Clear used in Start.
    if (clearingArea.IsValid()) static_cast<Location&>(clearingArea).Clear();
    // After an early skip the enemy may still be on foot, so he is put straight into seat 0. A
    // dead enemy or a missing car is left as it is, and the owner is told all the same.
    if (IsUp(enemy) && enemyCar.IsValid() && !enemy.GetVehicle().Equals(enemyCar)) {
        enemy.AbortTasks();
        enemy.WarpIntoVehicle(enemyCar, 0, 0);
    }
    doneCallback.Fire();
}

// --- cOutroCutscene ---------------------------------------------------------------------------

void cOutroCutscene::Start(const sCallbackHandle& done) {
    doneCallback = done;
    sequenceSlot = LoadSequence(kScene, kLongLoad);
    SetSequenceFlags(sequenceSlot, false, false);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_FadeOut));
    // This scene has a third end cue besides the played and the skipped one, and all three lead to
    // Callback_FadeOut.
    for (const int32_t cue : {kScenePlayedEnd, kSceneSkippedEnd, kSceneOtherEnd}) {
        SetSequenceCallback(sequenceSlot, cue, end);
    }
    TakePlayerControl(1, 0);
    PlaySound(kFirstSound, kSoundVolume, kSoundPriority, false, 0, kSoundPan);
    // The screen goes white before the sequence plays, so the cut to the scene is hidden.
    FadeOutToWhite(GetPlayer(kFirstPlayer), 1, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_StartExplosions)),
                   false, true);
}

void cOutroCutscene::Callback_StartExplosions() {
    ClearCallbacks();
    FadeInNow(GetPlayer(kFirstPlayer), kFlashBackInFrames, false, true);
    Play(*this, sequenceSlot, 1359);
    // Must be zero before the first blast, which is set off in this same call.
    explosionCount = 0;
    Callback_Explosions();
}

void cOutroCutscene::Callback_Explosions() {
    ClearCallbacks();
    // The sequence's ends stay armed through the blasts: a skip then stops
    // the blasts that are left.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_FadeOut));
    for (const int32_t cue : {kScenePlayedEnd, kSceneSkippedEnd, kSceneOtherEnd}) {
        SetSequenceCallback(sequenceSlot, cue, end);
    }
    // The count is 0 to 4 here. It is raised only after the row has been used, and no further run
    // is scheduled once it reaches 5.
    const sBlast& blast = kBlasts[static_cast<size_t>(explosionCount)];
    creation::TriggerExplosion(blast.position, kBlastKind, kBlastSize, true, blast.heading);
    PlaySound(blast.sound, kSoundVolume, kSoundPriority, false, 0, kSoundPan);
    ++explosionCount;
    // Four waits of 5 frames separate the five blasts, so the last comes about 20 frames after the
    // first. That one falls through to the camera shake and the white flash.
    if (explosionCount < kExplosionSteps) {
        WaitFrames(kBlastFrames, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Explosions)));
        return;
    }
    ShakeCamera(GetPlayer(kFirstPlayer), kShakeAmplitude, kShakeDecay);
    FadeOutToWhite(GetPlayer(kFirstPlayer), 1, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Flash)), false,
                   true);
}

void cOutroCutscene::LightFires() {
    // Can be called repeatedly: a place with a valid fire is passed over. After a full run the
    // second call finds the fires lit; after a skip during the blasts it lights all six.
    for (size_t i = 0; i < fires.size(); ++i) {
        if (!fires[i].IsValid()) fires[i] = creation::CreateFire(kFires[i], 1);
    }
}

void cOutroCutscene::Callback_Flash() {
    ClearCallbacks();
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_FadeOut));
    for (const int32_t cue : {kScenePlayedEnd, kSceneSkippedEnd, kSceneOtherEnd}) {
        SetSequenceCallback(sequenceSlot, cue, end);
    }
    // The building changes its form while the screen is white, so the swap is not seen. The slow
    // fade back then shows the ruin, and the scene waits for an end cue.
    SetHideoutForm(1);
    LightFires();
    FadeInNow(GetPlayer(kFirstPlayer), kFlashBackFrames, false, true);
}

void cOutroCutscene::Callback_FadeOut() {
    // Also drops the wait for the next blast, which is how a skip ends the series.
    ClearCallbacks();
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_EndSetup)),
            false, true);
}

void cOutroCutscene::Callback_EndSetup() {
    ClearCallbacks();
    // Repeats what Callback_Flash did, because a skip before the flash gets here without it. Both
    // ways leave the same ruin and the same fires.
    SetHideoutForm(1);
    LightFires();
    WaitFrames(kEndFrames, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_End)));
}

void cOutroCutscene::Callback_End() {
    ClearCallbacks();
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, true, true);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    doneCallback.Fire();
}

// --- cCutsceneCar -----------------------------------------------------------------------------

void cCutsceneCar::Start(int32_t carIndex, int32_t carModel) {
    index = carIndex;
    model.Request(carModel);
    car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    car.SetColour(kIadColour);
    car.SetPosition(kCarStarts[static_cast<size_t>(index)]);
    // Set after the position, since the heading is worked out from where the car stands.
    car.TurnToFacePoint(kCarStops[static_cast<size_t>(index)]);
    driver.Assign(creation::CreatePedInVehicle(kIadKind, car, 0, 0, kIadVariant));
    passenger.Assign(creation::CreatePedInVehicle(kIadKind, car, 1, 0, kIadVariant));
    SetState(MVK_SCRIPT_FN(cCutsceneCar::State_Go));
}

void cCutsceneCar::State_Go() {
    const sFixedVector& stop = kCarStops[static_cast<size_t>(index)];
    car.DriveToPosition(stop, false, false, kIadDriveFlags, Fixed(40.0), Fixed(1.0));
    car.SetDriveSpeed(kIadSpeed);
    // The halt begins 5 units short of the stop. Car 0 has about 35 units to go and so covers some
    // 30 before it brakes.
    car.OnNearPoint(stop, kHaltUnits * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cCutsceneCar::Callback_CarHalt)));
}

void cCutsceneCar::Callback_CarHalt() {
    ClearCallbacks();
    car.BringToStop(false);
    WaitFrames(kHaltFrames, MakeCallback(MVK_SCRIPT_FN(cCutsceneCar::Callback_DriverLeaves)));
}

void cCutsceneCar::Callback_DriverLeaves() {
    ClearCallbacks();
    driver.GoToOnFoot(kWalkTarget, 0);
    driver.SetForceRun(false);
    driver.SetForceWalk(true);
    driver.OnNearPoint(kWalkTarget, kWalkUnits * kFixedOne,
                       MakeCallback(MVK_SCRIPT_FN(cCutsceneCar::Callback_DriverNoCollision)));
    // The passenger follows 20 frames behind the driver, which makes it 80 frames after the halt.
    WaitFrames(kPassengerFrames, MakeCallback(MVK_SCRIPT_FN(cCutsceneCar::Callback_PassengerLeaves)));
}

// Unlike the steps before it, this one must not clear the callbacks: the driver's near-point
// callback is still pending and would be lost.
void cCutsceneCar::Callback_PassengerLeaves() {
    passenger.GoToOnFoot(kWalkTarget, 0);
    passenger.SetForceRun(false);
    passenger.SetForceWalk(true);
    passenger.OnNearPoint(kWalkTarget, kWalkUnits * kFixedOne,
                          MakeCallback(MVK_SCRIPT_FN(cCutsceneCar::Callback_PassengerNoCollision)));
}

// Set 15 units short of the point to which the people from both cars walk.
void cCutsceneCar::Callback_DriverNoCollision() { driver.SetCollisionMode(1); }
void cCutsceneCar::Callback_PassengerNoCollision() { passenger.SetCollisionMode(1); }

void cCutsceneCar::Remove() {
    // Callbacks go first, so that no pending halt or walk step acts on a deleted ped or car. The
    // validity test lets this run on a car that was never started, and the people are deleted
    // before the vehicle they may sit in.
    ClearCallbacks();
    for (Entity* thing : {static_cast<Entity*>(&driver), static_cast<Entity*>(&passenger),
                          static_cast<Entity*>(&car)}) {
        if (thing->IsValid()) thing->Delete(0);
    }
}

// --- cFailCutscene ----------------------------------------------------------------------------

cFailCutscene::~cFailCutscene() { delete fade; }

void cFailCutscene::Start(int32_t carModel, const sCallbackHandle& done) {
    doneCallback = done;
    model.Request(carModel);
    sequenceSlot = LoadSequence(kScene, kLongLoad);
    SetSequenceFlags(sequenceSlot, false, false);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cFailCutscene::Callback_Fade));
    SetSequenceCallback(sequenceSlot, kScenePlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSceneSkippedEnd, end);
    // The first callback sets the scene up in the dark between the two fades, the second comes
    // when the picture is back. The fade object belongs to this scene and is deleted in its
    // destructor, where a null pointer does no harm.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cFailCutscene::Callback_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cFailCutscene::Callback_SetupFinished)), 1, 0, kFadeFrames);
}

void cFailCutscene::Callback_Setup() {
    TakePlayerControl(1, 0);
    secondArea.SetCentreSize(kSecondCentre, {0, 0, 0});
    arrivalArea.SetCentreSize(kArrivalCentre, kArrivalHalf);
    // Both areas are swept before the two cars are made further down, or the sweep could remove
    // them.
    arrivalArea.Clear(true, true, false, false, false);
    secondArea.SetNodesOff(true);
    secondArea.Clear(true, true, false, false, false);
    // A player in the way is moved together with his vehicle if he sits in one. The new place is
    // 29.55 units from the area's centre in y, just beyond its 28.49, so he no longer stands where
    // the cars arrive.
    if (arrivalArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        const Vehicle inside = Player().GetVehicle();
        if (inside.IsValid()) {
            inside.SetPosition(kPlayerMovedTo);
            inside.SetHeading(0);
        } else {
            Player().SetPosition(kPlayerMovedTo, 1);
            Player().SetHeading(0);
        }
    }
    for (size_t i = 0; i < cars.size(); ++i) cars[i].Start(static_cast<int32_t>(i), model.GetIndex());
    Play(*this, sequenceSlot, 1329);
}

// Nothing waits for the picture to return: the sequence was started in the dark by Callback_Setup.
void cFailCutscene::Callback_SetupFinished() {}

void cFailCutscene::Callback_Fade() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cFailCutscene::Callback_EndCutsceneSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cFailCutscene::Callback_EndCutscene)), 1, 0, kFadeFrames);
}

void cFailCutscene::Callback_EndCutsceneSetup() {
    // The cars and their people vanish while the screen is dark, and control returns before the
    // fade back.
    for (cCutsceneCar& iad : cars) iad.Remove();
    RestorePlayerControl(0, 1);
}

void cFailCutscene::Callback_EndCutscene() {
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    doneCallback.Fire();
}

}  // namespace hesb04
