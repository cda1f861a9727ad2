/*
 * Plays a boat mission's cut-scenes by loading a sequence, tying callbacks to its numbered slots
 * and letting those callbacks place and move the actors. Low slots mark beats inside a scene; 27,
 * 28 and, in two scenes, 29 mark its end. An end callback moves the process to a closing state,
 * and completion is fired last, so its receiver finds the scene taken down and control given back.
 * The crate and the walking peds are processes of their own, started by a scene and stopped by its
 * clean-up.
 */
#include "missions/ken_b/kenb01scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace kenb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// Slots 27 and 28 share one handler in each scene, so both lead to the same closing state. Slot 29
// is tied in the midtro and the pass outro alone and leads to a separate ending behind a fade.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldEnd = 29;
constexpr int32_t kFadeFrames = 15;
// GetFadeLevel: 16 and up is a clear screen.
constexpr int32_t kClearFadeLevel = 16;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kIntroAudio = 29;
constexpr uint8_t kShotMode = 70;
constexpr int32_t kAttachMode = 1;
constexpr uint32_t kDriveMode = 33;
// Fixed point with 12 fraction bits: 40 * kFixedOne is 163840 raw. The plain numbers given to
// SetDriveSpeed, such as 50 or 120, are not scaled this way.
constexpr int32_t kDriveSpeed = 40 * kFixedOne;
constexpr uint32_t kWalkFlags = 0xC00000;
constexpr int32_t kMafiaType = 11;
constexpr int32_t kHandlerType = 14;
constexpr int32_t kMafiaColour = 23;
constexpr int32_t kSceneRadius = 50 * kFixedOne;
constexpr int32_t kBoatGoalRadius = 5 * kFixedOne;
constexpr int32_t kWalkGoalRadius = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The first six proofs go on whatever is passed; all decides the seventh and eighth, and the ninth
// stays off. The midtro's crate gets the full set, while the handlers and the fail outro's crate
// go without those two.
void GuardAgainstAll(const Entity& entity, bool all) {
    entity.SetProofs(true, true, true, true, true, true, all, all, false);
}

void DeleteIfThere(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

// A boat made for a scene from a held model, with a driver of the mafia's
// type.
Vehicle SceneBoat(const ModelRequest& model, const sFixedVector& place, int32_t heading, Ped& driver) {
    Vehicle boat = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    // A failed creation returns the empty boat and leaves driver as it was, so an invalid result
    // also means that no driver was made by this call.
    if (!boat.IsValid()) return boat;
    boat.SetPosition(place, 0, 0);
    boat.SetHeading(heading);
    driver = creation::CreatePedInVehicle(kMafiaType, boat, creation::kFirstFreeSeat, kFirstPlayer, 0);
    return boat;
}

// A scene's fade cut short by the mission's end must not run its callbacks
// into a scene that is over.
void StopFade(FadeOutAndFadeIn* fade) {
    // The pointer is null until a scene starts its first fade. The pass outro starts one on its
    // held ending alone, so abandoning it earlier arrives here with null.
    if (fade != nullptr) fade->ClearCallbacks();
}

void StopAnchor(cAnchorBoat& anchor) {
    // The anchor is left with an empty vehicle in place of the boat. This has to come before the
    // boat is deleted or told to drive off, or the anchor would still be working on it.
    anchor.ClearCallbacks();
    anchor.Start(Vehicle());
}

}  // namespace

// --- cIntro -----------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kIntroAudio);
    SetSequenceFlags(slot, false, false);
    if (IsLive(Player())) {
        Player().AbortTasks();
        Player().SetPosition(kIntroPlayerStart, 1);
    }
    // Both branches end in ReadyToPlaySequence. With a clear screen, level 16 or more, the scene
    // starts at once; otherwise the player faces the other way, the camera is queued and the
    // sequence waits for a 15-frame fade-in to call back.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) >= kClearFadeLevel) {
        Player().SetHeading(90);
        ReadyToPlaySequence();
        return;
    }
    Player().SetHeading(-90);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false, true);
}

void cIntro::ReadyToPlaySequence() { PlaySequence(slot, kCaption, kSceneStyle, true, false, true, true); }

void cIntro::WalkOut() {
    door.WalkOut(Player(), kIntroDoor, kIntroDoorHeading);
}

// The sequence's callback does no more than switch state, so the teardown runs in End as a step of
// this process and not inside the callback.
void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    completion.Fire();
}

// --- cMissionCrate ------------------------------------------------------------

void cMissionCrate::CreateCrate(const Vehicle& mafiaBoat) {
    crate = creation::CreateDynamicProp(kPropClass, kFirstPlayer);
    // The slide's settings are put back before the validity test, so they hold their starting
    // values even when no crate could be made.
    step = kStep;
    catchPoint = kCatchPoint;
    if (!crate.IsValid()) return;
    crate.SetCollisionMode(1);
    GuardAgainstAll(crate, true);
    crate.AttachTo(mafiaBoat, kCrateOnMafiaBoat, kAttachMode);
    crate.SetMoverBit0Inverse(1);
}

// Index 0 is the man on the mafia boat, index 1 the one on the player's boat; the index also picks
// the ped type, palettes, heading and offset. The animation flag is cleared before the validity
// test, so a new scene can play the throw and the catch again.
void cMissionCrate::CreateCrewPed(int32_t index, const Vehicle& vehicle) {
    Ped& handler = handlers[index];
    handler = creation::CreatePedDefault(index == 0 ? kMafiaType : kHandlerType, kFirstPlayer);
    animationPlayed[index] = false;
    if (!handler.IsValid()) return;
    if (index == 0) {
        handler.SetPalettes(57, 57);
        handler.SetHeading(90);
    } else {
        if (handler.IsAlive()) {
            handler.SetAltAnimations(true);
            handler.SetPalettes(4, 5);
        }
        handler.SetHeading(270);
    }
    handler.AttachTo(vehicle, kHandlerOffsets[index], kAttachMode);
    GuardAgainstAll(handler, false);
    handler.SetAttachmentHeading(180);
}

// Runs once a frame, re-entered through SetStateToMoveCrate, and lowers the crate's y by step
// until it reaches the landing line. The step is a quarter unit, 1024 raw: from the catch point at
// y 1028.99 to the landing at 1025.99 is 3 units, or 12 frames. The crate must be detached
// beforehand, since this sets its world position. The flags keep the two animations from
// restarting on each pass.
void cMissionCrate::MoveCrate() {
    if (!animationPlayed[0]) {
        animationPlayed[0] = true;
        if (IsLive(handlers[0])) handlers[0].PlayAnimation(1, 253, 0);
    }
    if (!crate.IsValid()) return;
    sFixedVector at = crate.GetPosition();
    if (at.y > kCrateLandingY) {
        at.y -= step;
        crate.SetPosition(at);
        if (!animationPlayed[1] && at.y < catchPoint.y) {
            animationPlayed[1] = true;
            if (IsLive(handlers[1])) handlers[1].PlayAnimation(1, 252, 0);
        }
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionCrate::SetStateToMoveCrate)));
        return;
    }
    // The resting place is turned into the boat's own coordinates, so the crate is fixed where it
    // stopped and does not jump to a preset offset. The last step can carry it up to 1023 raw
    // units past the line.
    const Vehicle boat = Player().GetVehicle();
    if (boat.IsValid()) crate.AttachTo(boat, boat.WorldToLocal(at), kAttachMode);
    ClearCallbacks();
    done.Fire();
}

void cMissionCrate::SetStateToMoveCrate() { SetState(MVK_SCRIPT_FN(cMissionCrate::MoveCrate)); }

// A held ending can come with the crate on the mafia boat, in mid-slide or already landed, so it
// is detached first and then put at a fixed offset.
void cMissionCrate::AttachToPlayerBoat() {
    if (!crate.IsValid()) return;
    crate.Detach();
    const Vehicle boat = Player().GetVehicle();
    if (boat.IsValid()) crate.AttachTo(boat, kCrateAfterSkip, kAttachMode);
}

void cMissionCrate::Cleanup() {
    ClearCallbacks();
    for (Ped& handler : handlers) {
        if (!handler.IsValid()) continue;
        if (handler.IsAttached()) handler.Detach();
        handler.Delete(0);
    }
}

void cMissionCrate::Delete() {
    // Cleanup goes first because it drops the pending slide step, which would otherwise still be
    // due to move the crate.
    Cleanup();
    DeleteIfThere(crate);
}

// --- cMidtro ------------------------------------------------------------------

cMidtro::~cMidtro() { delete fade; }

void cMidtro::Setup(const Vehicle& playerBoat, int32_t mafiaModelIndex, const sCallbackHandle& onMafiaBoat,
                    const sCallbackHandle& onHelicopter, const sCallbackHandle& onDone) {
    // Abandon does nothing unless this is set, and Cleanup clears it. A mission that ends after
    // the scene has closed therefore does not undo the player's state a second time.
    running = true;
    boat.Assign(playerBoat);
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    mafiaModel.Request(mafiaModelIndex);
    mafiaBoatHandle = onMafiaBoat;
    helicopterHandle = onHelicopter;
    completion = onDone;
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::MoveCrate)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CreateHelicopterNow)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SkippedEnd)));
    SetSequenceFlags(slot, false, false);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::SceneIn_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::SceneIn_Finished)), 0, 1, kFadeFrames);
}

void cMidtro::SceneIn_Setup() {
    // The owner hears of the scene before its copy of the mafia boat is built at the meeting
    // place.
    mafiaBoatHandle.Fire();
    TakePlayerControl(1, 0);
    sceneArea.SetCentreRadius(kMidtroBoatPlace, kSceneRadius);
    sceneArea.Clear(true, true, false, false, false);
    SetPlayerByteE(kFirstPlayer, 0);
    if (boat.IsValid()) {
        boat.SetPosition(kMidtroBoatPlace, 0, 0);
        boat.SetHeading(90);
        if (!Player().GetVehicle().Equals(boat)) Player().WarpIntoVehicle(boat, 0, 0);
        Player().SetVisible(false);
        boatAnchor.Start(boat);
    }
    sceneMafiaBoat = SceneBoat(mafiaModel, kMidtroMafiaBoatPlace, 270, sceneMafiaDriver);
    if (sceneMafiaBoat.IsValid()) sceneMafiaBoat.SetColour(kMafiaColour);
    crate.CreateCrate(sceneMafiaBoat);
    crate.CreateCrewPed(0, sceneMafiaBoat);
    // This reads the player's vehicle, so it has to follow the warp above; earlier, a player
    // outside the boat would give the handler nothing to stand on.
    crate.CreateCrewPed(1, Player().GetVehicle());
    mafiaAnchor.Start(sceneMafiaBoat);
    departed = false;
}

void cMidtro::Abandon() {
    if (!running) return;
    StopFade(fade);
    ClearCallbacks();
    Cleanup();
    Player().SetCutsceneMode(false);
    Player().SetControlLock(1, 1);
    Player().SetControlState(false, false);
    SetPdaInputAllowed(true);
}

void cMidtro::SceneIn_Finished() { PlaySequence(slot, kCaption, kSceneStyle, true, false, true, true); }

void cMidtro::MoveCrate() {
    // The crate is let go of the mafia boat before its own process starts to slide it. Its done
    // callback is what later sends that boat away.
    if (crate.crate.IsValid()) crate.crate.Detach();
    crate.done = MakeCallback(MVK_SCRIPT_FN(cMidtro::GoodsBoatDepart));
    crate.SetState(MVK_SCRIPT_FN(cMissionCrate::MoveCrate));
}

void cMidtro::CreateHelicopterNow() { helicopterHandle.Fire(); }

void cMidtro::GoodsBoatDepart() {
    StopAnchor(mafiaAnchor);
    // Marked before the test of the boat, so Cleanup leaves the anchor alone from here on, even if
    // the boat is already wrecked.
    departed = true;
    if (!IsLive(sceneMafiaBoat)) return;
    sceneMafiaBoat.SetDriveSpeed(50);
    sceneMafiaBoat.DriveToPosition(kMidtroMafiaGoal, true, false, kDriveMode, kDriveSpeed, kFixedOne);
    // A push of ten times the forward vector gets the boat moving at once along its heading while
    // the drive order takes over. A forward vector of (-4096, 0, 0) gives a velocity of (-40960,
    // 0, 0).
    const sShortVector f = sceneMafiaBoat.GetForwardVector();
    sceneMafiaBoat.SetVelocity({10 * f.x, 10 * f.y, 10 * f.z});
}

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::End)); }

void cMidtro::End() {
    ClearCallbacks();
    Cleanup();
    RestorePlayerControl(0, 0);
    completion.Fire();
}

void cMidtro::SkippedEnd() {
    ClearCallbacks();
    SetSequenceEndMode(slot, kShotMode);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::SkippedFinish)), 1, 0, kFadeFrames);
}

void cMidtro::SkippedSetup() {
    // The crate comes off the scene's mafia boat before Cleanup deletes that boat, and is then on
    // the player's boat when the picture returns.
    crate.AttachToPlayerBoat();
    Cleanup();
}

void cMidtro::SkippedFinish() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    completion.Fire();
}

void cMidtro::Cleanup() {
    // Shared by the normal end, the held end and Abandon. The player's boat is merely let go,
    // while the scene's own boat and driver are deleted after their anchor has stopped; the crate
    // stays in the world.
    running = false;
    boat.Reset();
    crate.Cleanup();
    StopAnchor(boatAnchor);
    if (!departed) StopAnchor(mafiaAnchor);
    DeleteIfThere(sceneMafiaDriver);
    DeleteIfThere(sceneMafiaBoat);
    Player().SetVisible(true);
}

// --- cOutroMovePed --------------------------------------------------------------

void cOutroMovePed::Start(const Ped& ped, const sFixedVector& first, const sFixedVector& second, bool faceTheCar) {
    walker.Assign(ped);
    route = {first, second};
    routeIndex = 0;
    faceCar = faceTheCar;
    SetState(MVK_SCRIPT_FN(cOutroMovePed::FollowRoute));
}

void cOutroMovePed::Stop() {
    ClearCallbacks();
    walker.Reset();
}

void cOutroMovePed::FollowRoute() {
    if (!IsLive(walker)) return;
    walker.SetForceWalk(true);
    walker.GoToOnFoot(route[routeIndex], kWalkFlags);
    goal.SetCentreRadius(route[routeIndex], kWalkGoalRadius);
    walker.OnEnterArea(goal, MakeCallback(MVK_SCRIPT_FN(cOutroMovePed::UpdateRoute)));
}

void cOutroMovePed::UpdateRoute() {
    if (!IsLive(walker)) return;
    ++routeIndex;
    // The index goes from 0 to 1 after the first point and FollowRoute runs again; after the
    // second it becomes 2, the walk ends and the ped turns to the car or the jetty. FollowRoute is
    // thus not entered with an index outside the two-point route.
    if (routeIndex != 2) {
        SetState(MVK_SCRIPT_FN(cOutroMovePed::FollowRoute));
        return;
    }
    ClearCallbacks();
    walker.AbortTasks();
    walker.TurnToFacePoint(faceCar ? kOutroCarPlace : kOutroJettyPoint);
}

// --- cOutroPass -----------------------------------------------------------------

cOutroPass::~cOutroPass() { delete fade; }

void cOutroPass::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutroPass::SetupScene)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutroPass::MoveVivir)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutroPass::MoveMafiaPeds)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutroPass::MoveBoat)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutroPass::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutroPass::SkippedEnd)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kCaption, kSceneStyle, true, false, true, true);
    car = creation::CreateVehicle(carModel, kFirstPlayer, 1, 0);
    if (car.IsValid()) {
        car.SetPosition(kOutroCarPlace, 0, 0);
        car.SetHeading(80);
        car.SetMoverBit0Inverse(1);
    }
    for (size_t i = 0; i < mafiaMen.size(); ++i) {
        mafiaMen[i] = creation::CreatePedDefault(kMafiaType, kFirstPlayer);
        if (!mafiaMen[i].IsValid()) continue;
        mafiaMen[i].SetPosition(kOutroMafiaStarts[i], 1);
        mafiaMen[i].SetHeading(0);
    }
    if (mafiaMen[0].IsValid()) mafiaMen[0].SetPalettes(57, 57);
    if (mafiaMen[1].IsValid()) mafiaMen[1].SetPalettes(58, 58);
    // A man who could not be created is handed over as an empty ped, and FollowRoute returns at
    // once for him, so no test is needed here.
    walkers[0].Start(mafiaMen[0], kOutroRouteStart, kOutroRouteEnds[0], false);
    walkers[1].Start(mafiaMen[1], kOutroRouteStart, kOutroRouteEnds[1], false);
}

void cOutroPass::SetupScene() {
    deleteEnemies.Fire();
    Player().WarpOutOfVehicleTo(kOutroPlayerAshore, 1, 1);
    Player().SetHeading(150);
    if (IsLive(boat)) {
        boat.SetPosition(kOutroBoatPlace, 0, 0);
        boat.SetHeading(180);
    }
}

void cOutroPass::MoveVivir() {  walkers[2].Start(Player(), kOutroRouteStart, kOutroRouteEnds[2], true); }

void cOutroPass::MoveMafiaPeds() {
    // The two walkers are stopped before the new orders, or an area watch still armed could send a
    // man back along his old route. The third walker, the player's, goes on.
    ClearCallbacks();
    walkers[0].Stop();
    walkers[1].Stop();
    for (const Ped& man : mafiaMen) {
        if (IsLive(man)) man.GoToOnFoot(kOutroJettyPoint, kWalkFlags);
    }
}

void cOutroPass::MoveBoat() {
    ClearCallbacks();
    if (!IsLive(boat)) return;
    boat.SetDriveSpeed(120);
    if (IsLive(mafiaMen[0])) {
        mafiaMen[0].AbortTasks();
        mafiaMen[0].WarpIntoVehicle(boat, 0, 0);
    }
    if (IsLive(mafiaMen[1])) {
        mafiaMen[1].AbortTasks();
        mafiaMen[1].AttachTo(boat, kMafiaManOnBoat, kAttachMode);
    }
    const sShortVector f = boat.GetForwardVector();
    boat.SetVelocity({20 * f.x, 20 * f.y, 20 * f.z});
    boat.DriveToPosition(kOutroBoatGoals[0], false, false, kDriveMode, kDriveSpeed, kFixedOne);
    // The boat leaves in two legs: coming within 5 units of the first goal calls ContinueBoat,
    // which orders it on to the second.
    boatGoal.SetCentreRadius(kOutroBoatGoals[0], kBoatGoalRadius);
    boat.OnEnterArea(boatGoal, MakeCallback(MVK_SCRIPT_FN(cOutroPass::ContinueBoat)));
}

void cOutroPass::ContinueBoat() {
    ClearCallbacks();
    if (IsLive(boat)) boat.DriveToPosition(kOutroBoatGoals[1], false, false, kDriveMode, kDriveSpeed, kFixedOne);
}

void cOutroPass::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutroPass::End)); }

void cOutroPass::End() {
    ClearCallbacks();
    Cleanup();
    RestorePlayerControl(0, 0);
    completion.Fire();
}

void cOutroPass::SkippedEnd() {
    ClearCallbacks();
    SetSequenceEndMode(slot, kShotMode);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutroPass::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutroPass::SkippedFinish)), 1, 0, kFadeFrames);
}

void cOutroPass::SkippedSetup() {
    // This is the same point as the last one on the player's walking route, so a skipped scene
    // leaves him where the full one would have brought him.
    Player().WarpOutOfVehicleTo(kOutroSkipPlace, 1, 1);
    Player().SetHeading(kOutroSkipHeading);
    Cleanup();
}

void cOutroPass::SkippedFinish() {
    ClearCallbacks();
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    completion.Fire();
}

void cOutroPass::Abandon() {
    StopFade(fade);
    ClearCallbacks();
    Cleanup();
}

void cOutroPass::Cleanup() {
    // The boat and the parked car are released but not deleted, so they stay for play after the
    // scene. The walkers let go of the men before the men are deleted.
    boat.Reset();
    car.Reset();
    for (cOutroMovePed& walker : walkers) walker.Stop();
    for (Ped& man : mafiaMen) DeleteIfThere(man);
}

// --- cOutroFail -----------------------------------------------------------------

cOutroFail::~cOutroFail() { delete fade; }

void cOutroFail::Setup(const sCallbackHandle& onDone) {
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    completion = onDone;
    SetState(MVK_SCRIPT_FN(cOutroFail::Begin));
}

void cOutroFail::Begin() {
    TakePlayerControl(0, 0);
    slot = LoadSequence(kScene, kShotMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutroFail::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutroFail::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutroFail::IntroFinished)), 1, 0, kFadeFrames);
}

void cOutroFail::IntroSetup() {
    Player().SetVisible(false);
    for (size_t i = 0; i < boats.size(); ++i) {
        // Boat 0 takes the mafia's place and boats 1 and 2 take guard places 0 and 1, hence the i
        // - 1. The models were requested in the same order in Setup.
        const sFixedVector& place = i == 0 ? kFailMafiaBoatPlace : kFailGuardPlaces[i - 1];
        boats[i] = SceneBoat(models[i], place, 270, drivers[i]);
        if (boats[i].IsValid()) boats[i].SetDriveSpeed(4);
    }
    if (boats[0].IsValid()) boats[0].SetColour(kMafiaColour);
    crate = creation::CreateDynamicProp(cMissionCrate::kPropClass, kFirstPlayer);
    if (crate.IsValid()) {
        crate.SetCollisionMode(1);
        GuardAgainstAll(crate, false);
        crate.AttachTo(boats[0], kFailCrateOffset, kAttachMode);
    }
    anchor.Start(boats[0]);
    for (size_t i = 1; i < boats.size(); ++i) {
        if (IsLive(boats[i])) {
            boats[i].DriveToPosition(kFailGuardGoals[i - 1], false, false, kDriveMode, kDriveSpeed, kFixedOne);
        }
    }
    TakePlayerControl(1, 0);
}

void cOutroFail::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, kSceneStyle, true, false, true, true);
}

void cOutroFail::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutroFail::End)); }

void cOutroFail::End() {
    // The scene is taken down inside a second fade, in IntroEndSetup. Abandon calls that same
    // function directly, after silencing the fade, because nothing may wait for a fade once the
    // mission is over.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutroFail::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutroFail::IntroEndFinished)), 1, 0, kFadeFrames);
}

void cOutroFail::Abandon() {
    StopFade(fade);
    ClearCallbacks();
    IntroEndSetup();
}

void cOutroFail::IntroEndSetup() {
    Player().SetVisible(true);
    // The anchor lets go first, then the crate and the drivers are removed, and last the boats
    // that carried them.
    StopAnchor(anchor);
    DeleteIfThere(crate);
    for (Ped& driver : drivers) DeleteIfThere(driver);
    for (Vehicle& boat : boats) DeleteIfThere(boat);
}

void cOutroFail::IntroEndFinished() {
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    SetState(MVK_SCRIPT_FN(cOutroFail::Finish));
}

void cOutroFail::Finish() {
    ClearCallbacks();
    completion.Fire();
}

}  // namespace kenb01
