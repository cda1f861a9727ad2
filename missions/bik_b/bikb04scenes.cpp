/*
 * Plays the mission's four cutscenes, each as a process with the same life. Begin takes player
 * control, a sequence is loaded and played, its end callback reaches SequenceEnd, and a last state
 * tidies up, returns control and fires done. Scenes that need actors fire setup first, so that the
 * main process can rearrange the world before the rest of the scene relies on it. Abandon is the
 * other way out: it stops a running scene without firing done. The running flag is shared by both
 * ways and keeps the sequence from being stopped twice.
 */
#include "missions/bik_b/bikb04scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace bikb04 {

namespace {

constexpr int32_t kFirstEvent = 0;
constexpr int32_t kSecondEvent = 1;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 25;
constexpr int32_t kPlayStyle = 7;
constexpr int32_t kIntroText = 1331;
constexpr int32_t kDocksText = 1332;
constexpr int32_t kOutroText = 1333;
constexpr int32_t kRoadBlockText = 1334;
// Above this player 0's screen shows the game.
constexpr int32_t kFadedLevel = 15;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kWalkRadius = kFixedOne;
constexpr int32_t kLionelSeat = 1;
constexpr int32_t kTruckSpeed = 40 * kFixedOne;
constexpr int32_t kFirstOutroTruck = 0;
constexpr int32_t kSecondOutroTruck = 3;

// The flags are set right before the start, so a scene using this helper needs only a loaded slot.
// The intro sets its flags in Begin and plays its sequence itself.
void Play(cScriptSequenceBase& scene, int32_t slot, int32_t text) {
    scene.SetSequenceFlags(slot, false, false);
    scene.PlaySequence(slot, text, kPlayStyle, true, false, true, true);
}

void StopAnchor(cAnchorBoat& anchor) {
    // The callbacks are dropped before the anchor is started on an empty Vehicle, so none set for
    // the old boat is left to run.
    anchor.ClearCallbacks();
    anchor.Start(Vehicle());
}

// A scene's fade cut short by the mission's end runs no more callbacks
// into the scene.
void StopFade(FadeOutAndFadeIn* fade) {
    if (fade == nullptr) return;
    fade->ClearCallbacks();
}

// A ped that is down does not count as on foot, even with no vehicle.
bool IsOnFoot(const Ped& ped) { return IsUp(ped) && !ped.GetVehicle().IsValid(); }

}  // namespace

// --- cIntro -------------------------------------------------------------------

cIntro::~cIntro() { ReleaseBookend(); }

void cIntro::Begin() {
    running = 1;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    // Playing to the end and skipping share one callback, so both lead to SequenceEnd and get the
    // same tidying.
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    // With the game visible the scene goes straight on and the player stays where he is. At level
    // 15 or below he can be moved unseen.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kFadedLevel) {
        ReadyToPlaySequence();
        return;
    }
    // Behind a faded screen the player is put where the scene wants him.
    if (IsUp(Player())) {
        Player().SetPosition(kIntroPlayer, 1);
        Player().SetHeading(kIntroPlayerHeading);
    }
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

void cIntro::ReadyToPlaySequence() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // The hold is taken before the bookend is set up and started, so that ReleaseBookend has
    // something to give back however the scene ends.
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroBookendPoint, 0);
    bookend.AddBoxArea(kIntroBookendCentre, kIntroBookendHalfSizes);
    // PlaySequenceNow is the bookend's callback, so neither the setup nor the sequence starts
    // before the bookend calls.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::PlaySequenceNow() {
    // The main process makes Lionel, his bike and the player's bike here.
    setup.Fire();
    PlaySequence(slot, kIntroText, kPlayStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
    // Without a player who is up the sequence still plays; just his walk and turn are left out.
    if (!IsUp(Player())) return;
    const ScriptPlayer& player = Player();
    player.AbortTasks();
    player.GoToOnFoot(kIntroWalkPoint, 0);
    player.SetForceWalk(true);
    walkCircle.SetCentreRadius(kIntroWalkPoint, kWalkRadius);
    // A player already inside the circle has no entry left to make, so waiting for one could leave
    // him without his turn. He drops the walk just ordered and turns at once.
    if (!walkCircle.ContainsEntity(player.GetEntity(), kWalkRadius)) {
        player.OnEnterArea(walkCircle, MakeCallback(MVK_SCRIPT_FN(cIntro::TurnToLionel)));
        return;
    }
    player.AbortTasks();
    player.TurnToFacePoint(kIntroFacePoint);
}

void cIntro::TurnToLionel() {
    if (!IsUp(Player())) return;
    Player().AbortTasks();
    Player().TurnToFacePoint(kIntroFacePoint);
}

void cIntro::SequenceEnd() {
    // The first end to arrive clears the flag, so a second one, or one that comes after Abandon,
    // does nothing.
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    SetState(MVK_SCRIPT_FN(cIntro::End));
}

void cIntro::End() {
    ClearCallbacks();
    ReleaseBookend();
    // The walk to Lionel forced a walk: the player may run again.
    if (IsUp(Player())) Player().SetForceWalk(false);
    RestorePlayerControl(0, 0);
    // Firing done comes last: whatever it starts finds the bookend released, the forced walk off
    // and control given back.
    done.Fire();
}

void cIntro::Abandon() {
    ClearCallbacks();
    // The bookend is given back before the running test, so this happens even when the sequence
    // has already ended.
    ReleaseBookend();
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    if (IsUp(Player())) Player().SetForceWalk(false);
}

void cIntro::ReleaseBookend() { bookendHold.Give(); }

// --- cMidtroDocks ---------------------------------------------------------------

cMidtroDocks::~cMidtroDocks() { delete fade; }

void cMidtroDocks::Begin() {
    running = 1;
    TakePlayerControl(0, 0);
    // The fade drives the scene through two callbacks: MidtroSetup loads the sequence into slot
    // and MidtroFinished plays it. They depend on that order, because slot is not loaded before
    // the first of them.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtroDocks::MidtroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtroDocks::MidtroFinished)), 1, 0, kFadeFrames);
}

void cMidtroDocks::MidtroSetup() {
    // The main process parks Lionel's bike, makes both trucks with their
    // crews (Lionel again, on the parked bike) and fills the handles here.
    setup.Fire();
    docksCircle.SetCentreRadius(kDocksScenePlayer, kDocksClearRadius);
    docksCircle.Clear(true, true, false, false, false);
    if (IsUp(Player())) Player().SetPosition(kDocksScenePlayer, 1);
    boat = creation::CreateVehicle(boatModel, kFirstPlayer, 1, 0);
    if (boat.IsValid()) {
        boat.SetPosition(kDocksBoat);
        boat.SetHeading(kDocksBoatHeading);
        boat.SetDoorsLocked(true);
    }
    anchor.Start(boat);
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    // The sequence's two events move Lionel: the first gets him off the bike, the second sends him
    // to the truck. A skipped scene may miss either, which is why Finish puts him in the seat
    // itself.
    SetSequenceCallback(slot, kFirstEvent, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroDocks::LionelExitBike)));
    SetSequenceCallback(slot, kSecondEvent, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroDocks::LionelEnterTruck)));
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cMidtroDocks::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
}

void cMidtroDocks::MidtroFinished() { Play(*this, slot, kDocksText); }

void cMidtroDocks::LionelExitBike() {
    if (!IsUp(lionel)) return;
    lionel.ExitVehicle(true, false, 1);
    // The walk to the standing point is ordered from the exit callback, once he is off the bike,
    // so that it does not compete with the exit.
    lionel.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMidtroDocks::LionelStand)));
}

void cMidtroDocks::LionelStand() {
    if (IsUp(lionel)) lionel.GoToOnFoot(kLionelStandPoint, 0);
}

// The second event and Finish share this test, so both board him under the same conditions: up, in
// no vehicle, and with the lead truck still up.
bool cMidtroDocks::IsLionelOnFootByTruck() const { return IsOnFoot(lionel) && IsUp(leadTruck); }

void cMidtroDocks::LionelEnterTruck() {
    if (!IsLionelOnFootByTruck()) return;
    // He may still be walking to his standing point, so that task is dropped before he is sent to
    // the truck.
    lionel.AbortTasks();
    lionel.EnterVehicle(leadTruck, kLionelSeat, true, false, 0, 1);
}

void cMidtroDocks::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    SetState(MVK_SCRIPT_FN(cMidtroDocks::Finish));
}

void cMidtroDocks::Finish() {
    ClearCallbacks();
    // Only a Lionel on foot boards; one still on his parked bike (the scene
    // gone before its first event) stays there.
    if (IsLionelOnFootByTruck()) {
        // His own walk to the truck holds the seat until it is given up.
        lionel.AbortTasks();
        lionel.WarpIntoVehicle(leadTruck, kLionelSeat, 0);
    }
    StopAnchor(anchor);
    // The boat stays in the world.
    boat.Reset();
    // These handles were filled by the main process for this scene. Resetting them ends the
    // scene's hold and leaves Lionel and the trucks in place for the drive.
    lionel.Reset();
    leadTruck.Reset();
    followingTruck.Reset();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cMidtroDocks::Abandon() {
    ClearCallbacks();
    StopAnchor(anchor);
    boat.Reset();
    lionel.Reset();
    leadTruck.Reset();
    followingTruck.Reset();
    if (running == 0) return;
    running = 0;
    // This cuts the fade's callbacks, so MidtroSetup and MidtroFinished cannot run for an
    // abandoned scene. The object itself stays until the destructor.
    StopFade(fade);
    StopSequence(slot);
}

// --- cMidtroRoadBlock -----------------------------------------------------------

void cMidtroRoadBlock::Begin() {
    running = 1;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cMidtroRoadBlock::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    // This scene has no fade and no setup, so loading, callbacks and playing follow each other
    // directly. The callbacks are set before the start, so an early end is not missed.
    Play(*this, slot, kRoadBlockText);
}

void cMidtroRoadBlock::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    SetState(MVK_SCRIPT_FN(cMidtroRoadBlock::Finish));
}

void cMidtroRoadBlock::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cMidtroRoadBlock::Abandon() {
    ClearCallbacks();
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
}

// --- cMissionOutroTruck ---------------------------------------------------------

void cMissionOutroTruck::Create(const ModelRequest& request, int32_t a, int32_t b, int32_t c) {
    // The truck is placed on its first point, so the first one to drive to is entry 1 of points.
    routeIndex = 1;
    // These are indices into kOutroTruckPoints, not positions. The second truck gets 3, 4 and 5:
    // it stands on 3, then drives to 4 and on to 5.
    points = {a, b, c};
    const sOutroPoint& first = kOutroTruckPoints[static_cast<size_t>(a)];
    truck = creation::CreateVehicle(request, kFirstPlayer, 1, 0);
    if (!truck.IsValid()) return;
    truck.SetPosition(first.point);
    truck.SetHeading(first.heading);
    truck.SetDriveSpeed(kCruiseSpeed);
    driver = creation::CreatePedInVehicle(kDriverType, truck, 0, kFirstPlayer, 0);
}

void cMissionOutroTruck::FollowRoute() {
    if (!IsUp(truck)) return;
    // There are two lookups here: routeIndex picks an entry of points, and that entry picks the
    // place in the shared table.
    const sFixedVector& to = kOutroTruckPoints[static_cast<size_t>(points[static_cast<size_t>(routeIndex)])].point;
    truck.DriveToPosition(to, false, false, 0, kTruckSpeed, kFixedOne);
    routeCircle.SetCentreRadius(to, kRouteRadius);
    truck.OnEnterArea(routeCircle, MakeCallback(MVK_SCRIPT_FN(cMissionOutroTruck::UpdateRoute)));
}

void cMissionOutroTruck::UpdateRoute() {
    // The area callback of the point just reached is dropped before FollowRoute sets the circle
    // for the next one.
    ClearCallbacks();
    ++routeIndex;
    // After the third point nothing more.
    if (routeIndex <= kLastRouteIndex) SetState(MVK_SCRIPT_FN(cMissionOutroTruck::FollowRoute));
}

void cMissionOutroTruck::Remove() {
    ClearCallbacks();
    // The driver is deleted while his truck still exists. The checks also cover a truck or driver
    // that could not be created.
    if (driver.IsValid()) driver.Delete(0);
    if (truck.IsValid()) truck.Delete(0);
}

// --- cOutro ---------------------------------------------------------------------

cOutro::~cOutro() { delete fade; }

void cOutro::Begin() {
    running = 1;
    TakePlayerControl(0, 0);
    // The sequence is loaded before the fade starts, so slot is ready when IntroFinished plays it.
    slot = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(slot, kFirstEvent, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::MoveVans)));
    SetSequenceCallback(slot, kSecondEvent, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::LebrunWalkAway)));
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::IntroFinished)), 1, 0, kFadeFrames);
}

void cOutro::IntroSetup() {
    // The main process removes the enemies and the mission's trucks here.
    setup.Fire();
    if (IsUp(Player())) {
        Player().SetPosition(kOutroPlayer, 1);
        Player().SetHeading(kOutroPlayerHeading);
    }
    lebrun = creation::CreatePed(kLebrunType, kLebrunVariant, kFirstPlayer);
    if (lebrun.IsValid()) {
        lebrun.SetPosition(kOutroLebrun, 1);
        lebrun.SetHeading(kOutroLebrunHeading);
    }
    // Each truck gets three neighbouring points, 0 to 2 and 3 to 5, so the two routes share none.
    trucks[0].Create(truckModel, kFirstOutroTruck, kFirstOutroTruck + 1, kFirstOutroTruck + 2);
    trucks[1].Create(truckModel, kSecondOutroTruck, kSecondOutroTruck + 1, kSecondOutroTruck + 2);
    TakePlayerControl(1, 0);
}

void cOutro::IntroFinished() { Play(*this, slot, kOutroText); }

void cOutro::MoveVans() {
    if (IsUp(lebrun)) lebrun.GoToOnFoot(kOutroLebrunWalk, 0);
    // The trucks have stood still since IntroSetup. The first event starts both, each running its
    // route in its own process.
    for (cMissionOutroTruck& truck : trucks) truck.SetState(MVK_SCRIPT_FN(cMissionOutroTruck::FollowRoute));
}

void cOutro::LebrunWalkAway() {
    if (IsUp(lebrun)) lebrun.GoToOnFoot(kOutroLebrunAway, 0);
}

void cOutro::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() {
    ClearCallbacks();
    // The scene made these actors itself, so it deletes them instead of only resetting the
    // handles. That happens before control returns and done fires.
    if (lebrun.IsValid()) lebrun.Delete(0);
    for (cMissionOutroTruck& truck : trucks) truck.Remove();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cOutro::Abandon() {
    ClearCallbacks();
    if (running == 0) return;
    running = 0;
    // Stopping the fade first keeps IntroSetup from making the actors, and IntroFinished from
    // playing the sequence, after this removal. If the fade had not reached IntroSetup yet, the
    // validity checks skip actors that were not made.
    StopFade(fade);
    StopSequence(slot);
    if (lebrun.IsValid()) lebrun.Delete(0);
    for (cMissionOutroTruck& truck : trucks) truck.Remove();
}

}  // namespace bikb04
