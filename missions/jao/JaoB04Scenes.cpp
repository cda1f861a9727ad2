/*
 * Plays two sequence scenes whose numbered events call back here, so that the peds move in step
 * with the playback. The intro places the player and starts his walk through the door at event 0.
 * The outro makes its cast, lets the bookend stage them, and registers its events and plays once
 * the bookend calls back. Each SequenceEnd returns control to the player and fires the done handle
 * last. A skipped outro leaves its cleanup to the fade, while one that plays out cleans up in
 * SequenceEnd.
 */
#include "missions/jao/JaoB04Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/jao/JaoB04Search.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob04 {

namespace {

constexpr int32_t kWalkOutEvent = 0;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kOtherEnd = 28;
constexpr int32_t kSkipEvent = 29;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kSceneAudio = 28;
constexpr uint16_t kIntroCaption = 1327;
constexpr uint16_t kOutroCaption = 1328;
constexpr int32_t kIntroFadeFrames = 15;
constexpr int32_t kOutroFadeFrames = 30;
constexpr int32_t kSkipFadeFrames = 15;

constexpr sFixedVector kIntroStart = At(-1410.0, -922.0);
constexpr int32_t kIntroHeading = 270;
constexpr sFixedVector kIntroDoor = At(-1405.5, -922.690);
constexpr int32_t kIntroDoorHeading = 90;

constexpr int32_t kVuzePed = 6;
constexpr int32_t kVuzeVariant = 5;
constexpr int32_t kVevarVariant = 6;
constexpr int32_t kGuardPed = 1;
constexpr int32_t kGuardSprites = 3;
constexpr sFixedVector kCastSpot = At(125.590, -1332.170);
constexpr sFixedVector kGuardASpot = At(123.380, -1332.800);
constexpr sFixedVector kGuardBSpot = At(121.640, -1331.590);
constexpr int32_t kCastHeading = 90;

constexpr sFixedVector kCarPoint = At(153.5, -1332.5);
constexpr int32_t kCarHeading = 105;
// Read as a centre and half sizes, this covers x 120 to 150 and y -1340 to -1325. That takes in
// the cast's spots and all the marks, while the car point at x 153.5 lies outside.
constexpr sFixedVector kClearCentre = At(135.0, -1332.5);
constexpr sFixedVector kClearHalf = At(15.0, 7.5);
constexpr sFixedVector kPlayerMark = At(149.150, -1331.0);
constexpr int32_t kPlayerMarkHeading = 270;
constexpr sFixedVector kVuzeMark = At(146.630, -1333.600);
constexpr sFixedVector kGuardAMark = At(136.130, -1333.710);
constexpr sFixedVector kGuardBMark = At(136.070, -1331.400);
constexpr int32_t kCastMarkHeading = 90;
constexpr int32_t kWalkSpeed = 30;
constexpr int32_t kBookendLimit = 300;

constexpr sFixedVector kGuardAFlank = At(136.410, -1335.440);
constexpr sFixedVector kGuardBFlank = At(136.510, -1329.870);
constexpr int32_t kGuardAHeading = 100;
constexpr int32_t kGuardBHeading = 80;
constexpr sFixedVector kVevarMark = At(143.560, -1332.050);
constexpr sFixedVector kGuardACloser = At(140.050, -1335.130);
constexpr sFixedVector kGuardBCloser = At(140.020, -1329.630);
constexpr int32_t kGuardsLeaveFrames = 5;
constexpr int32_t kVevarLeavesFrames = 20;
constexpr int32_t kEndHeading = 270;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The handle is tested first, so a ped that could not be made counts as not up and is never asked
// whether he lives.
bool Up(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

void WalkTo(const Ped& ped, const sFixedVector& point) {
    // A missing or dead ped is passed over, so the scene plays on without him.
    if (!Up(ped)) return;
    ped.SetForceWalk(true);
    ped.GoToOnFoot(point, 0);
}

void Turn(const Ped& ped, const Entity& to) {
    // The one who turns must be alive, but the one he turns to need only exist.
    if (Up(ped) && to.IsValid()) ped.TurnToFaceEntity(to);
}

void DeleteIfValid(Ped& ped) {
    if (ped.IsValid()) ped.Delete(0);
}

}  // namespace

// --- the intro -------------------------------------------------------------------

// A mission that ends while the player walks out of the door must not
// leave him walking without his collisions.
cCutscene_Intro::~cCutscene_Intro() { doorHandler.Stop(); }

void cCutscene_Intro::Start(const sCallbackHandle& doneHandle) {
    TakePlayerControl(1, 0);
    done = doneHandle;
    const ScriptPlayer& player = Player();
    // SequenceEnd sets the mode back to 0, so every way out of the scene has to pass through
    // there.
    player.SetCollisionMode(1);
    player.SetPosition(kIntroStart, 1);
    player.SetHeading(kIntroHeading);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, kWalkOutEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    // Both end events lead to the same handler. Unlike the outro, this scene registers nothing for
    // event 29.
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kIntroCaption, kSceneStyle, true, false, true, true);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kIntroFadeFrames, false, true);
}

void cCutscene_Intro::WalkOut() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetForceRun(false);
    player.SetForceWalk(true);
    doorHandler.Create(kIntroDoor, kIntroDoorHeading);
    // The handler needs its ped before the walk starts, and the destructor stops it if the scene
    // goes away midway.
    doorHandler.ped = player;
    doorHandler.StartWalkThrough(cDoorHandler::kLeave, true);
}

void cCutscene_Intro::SequenceEnd() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    Player().SetCollisionMode(0);
    done.Fire();
}

// --- the outro -------------------------------------------------------------------

cCutscene_Outro::~cCutscene_Outro() {
    // After a normal end OutroCleanup has already given the bookend back, so this call is then the
    // second one.
    mBookend.Give();
    // Still null when nothing was skipped, and deleting null does nothing.
    delete fade;
}

void cCutscene_Outro::CreateCast() {
    vuze.Assign(creation::CreatePed(kVuzePed, kVuzeVariant, 0));
    if (vuze.IsValid()) {
        vuze.SetPosition(kCastSpot, 1);
        vuze.SetHeading(kCastHeading);
    }
    // Vevar shares Vuze's spot and keeps the heading he is made with.
    vevar.Assign(creation::CreatePed(kVuzePed, kVevarVariant, 0));
    if (vevar.IsValid()) vevar.SetPosition(kCastSpot, 1);
    const auto guard = [](Ped& ped, const sFixedVector& at) {
        ped.Assign(creation::CreatePedDefault(kGuardPed, 0));
        // A guard who could not be made leaves an invalid handle, which every later step tests
        // before using him.
        if (!ped.IsValid()) return;
        ped.SetCollisionMode(1);
        ped.SetAltAnimations(true);
        ped.SetSpriteSet(kGuardSprites, kGuardSprites);
        ped.SetPosition(at, 1);
        ped.SetHeading(kCastHeading);
    };
    guard(guardA, kGuardASpot);
    guard(guardB, kGuardBSpot);
}

void cCutscene_Outro::Start(const sCallbackHandle& doneHandle) {
    TakePlayerControl(1, 0);
    CreateCast();
    // Cleared on each start, or an earlier skip would make SequenceEnd pass over the cleanup.
    skipped = 0;
    done = doneHandle;
    slot = LoadSequence(kOutroScene, kLoadMode);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kCarPoint, kCarHeading);
    bookend.AddBoxArea(kClearCentre, kClearHalf);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false, kWalkSpeed);
    // Cast members get a record only if they were made. Vevar gets none at all: he waits at the
    // cast spot until event 2 walks him in.
    if (vuze.IsValid()) bookend.AddRecord(vuze, kVuzeMark, kCastMarkHeading, false, kWalkSpeed);
    if (guardA.IsValid()) bookend.AddRecord(guardA, kGuardAMark, kCastMarkHeading, false, kWalkSpeed);
    if (guardB.IsValid()) bookend.AddRecord(guardB, kGuardBMark, kCastMarkHeading, false, kWalkSpeed);
    // The sequence is loaded but not yet playing; CarryOnIntro plays it when the bookend reports
    // back.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::CarryOnIntro)), kBookendLimit, true, -1, false, false,
                  true);
}

void cCutscene_Outro::CarryOnIntro() {
    // Events 0 to 6 are the steps of the meeting in order, and all are registered before
    // PlaySequence so that none can come too early.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::InitScene)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::TurnGuards)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VevarWalk)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::PlayerTurn)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VuzeTurn)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::MoveGuards)));
    SetSequenceCallback(slot, 6, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VuzeLeaves)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceSkip)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kOutroCaption, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kOutroFadeFrames, false, true);
}

void cCutscene_Outro::InitScene() {
    // Later events were registered once, in CarryOnIntro, and have to outlast this clear and those
    // in the steps below.
    ClearCallbacks();
    Turn(Player(), vuze);
    Turn(vuze, Player());
    WalkTo(guardA, kGuardAFlank);
    WalkTo(guardB, kGuardBFlank);
}

void cCutscene_Outro::TurnGuards() {
    // The headings are set outright, with no turning task. At 100 and 80 they lie 10 to either
    // side of the 90 the guards were made with.
    if (Up(guardA)) guardA.SetHeading(kGuardAHeading);
    if (Up(guardB)) guardB.SetHeading(kGuardBHeading);
}

void cCutscene_Outro::VevarWalk() {
    ClearCallbacks();
    // WalkTo sets the forced walk but leaves a forced run alone, so that is switched off here.
    if (Up(vevar)) vevar.SetForceRun(false);
    WalkTo(vevar, kVevarMark);
}

void cCutscene_Outro::PlayerTurn() {
    ClearCallbacks();
    Turn(Player(), vevar);
}

void cCutscene_Outro::VuzeTurn() {
    ClearCallbacks();
    Turn(vuze, vevar);
}

void cCutscene_Outro::MoveGuards() {
    ClearCallbacks();
    // Brings each guard about 3.6 further along x, from 136.4 to 140.05 for the first, towards
    // Vuze and the player.
    WalkTo(guardA, kGuardACloser);
    WalkTo(guardB, kGuardBCloser);
}

void cCutscene_Outro::VuzeLeaves() {
    ClearCallbacks();
    WalkTo(vuze, kCastSpot);
    // Counted from this event, the guards start back after 5 frames and Vevar after 25, which is 5
    // plus 20.
    WaitFrames(kGuardsLeaveFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::GuardsLeave)));
}

void cCutscene_Outro::GuardsLeave() {
    ClearCallbacks();
    WalkTo(guardA, kGuardAMark);
    WalkTo(guardB, kGuardBMark);
    WaitFrames(kVevarLeavesFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VevarLeaves)));
}

void cCutscene_Outro::VevarLeaves() {
    ClearCallbacks();
    WalkTo(vevar, kCastSpot);
    // The guards are sent on from their marks after 20 frames, whether or not they have reached
    // them.
    WalkTo(guardA, kCastSpot);
    WalkTo(guardB, kCastSpot);
}

void cCutscene_Outro::SequenceSkip() {
    // Drops a GuardsLeave or VevarLeaves still waiting, so nobody gets new walking orders during
    // the fade.
    ClearCallbacks();
    // Has to be set before the fade ends, since SequenceEnd reads it to choose its branch.
    skipped = 1;
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroCleanup)), sCallbackHandle{}, 1, 0,
                          kSkipFadeFrames);
    // The done handle goes to the fade just started, so control comes back when that fade reports
    // it is done.
    SetFadeOutAndFadeInDoneHandle(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd)));
}

void cCutscene_Outro::SequenceEnd() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    if (skipped != 0) {
        // On a skip the fade was given OutroCleanup as its own callback, so it is not called again
        // here.
        QueuePlayerCameraMode(GetPlayer(0), 0);
    } else {
        OutroCleanup();
    }
    // Fired last, when control is back and, on the unskipped path, the cast is already deleted.
    done.Fire();
}

void cCutscene_Outro::OutroCleanup() {
    // The bookend holds records of these peds, so it is given back before they are deleted.
    mBookend.Give();
    DeleteIfValid(vuze);
    DeleteIfValid(vevar);
    DeleteIfValid(guardA);
    DeleteIfValid(guardB);
    const ScriptPlayer& player = Player();
    // The player may still have the turn from PlayerTurn running, which could work against the
    // heading set next.
    player.AbortTasks();
    player.SetHeading(kEndHeading);
}

}  // namespace jaob04
