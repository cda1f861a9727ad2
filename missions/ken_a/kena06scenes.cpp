/*
 * Plays three scenes as chains of callbacks: a sequence is loaded into a slot, handlers are bound
 * to its cues and ends, it is played, and doneHandle is fired last. The played and skipped ends
 * share one handler, so a skipped scene is cleaned up like a watched one. cMidtro walks its actors
 * to their marks before its sequence starts, and cOutro puts a mini-game between its sequence and
 * the walk back out. Setup and Play store the done handle for the first two; cOutro's has to be
 * assigned from outside before its last state fires it.
 */
#include "missions/ken_a/kena06scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_a/kena06guy.h"
#include "missions/main/MainScript.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kIntroAudio = 29;
constexpr uint8_t kIntroMode = 1;
// GetFadeLevel's clear screen.
constexpr int32_t kClearFadeLevel = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The player out of play for a scene: no control, no PDA.
void HoldPlayer() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaOptionByte(0);
}

// Switches the first six proofs together; the last three are passed as false either way, so a call
// replaces the whole set rather than adding to it.
void MakeProof(bool on) { Player().SetProofs(on, on, on, on, on, on, false, false, false); }

}  // namespace

// --- cIntro -----------------------------------------------------------------

void cIntro::Setup(const sCallbackHandle& done) {
    HoldPlayer();
    doneHandle = done;
    slot = LoadSequence(kScene, kIntroMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    Play();
}

void cIntro::Play() {
    Player().SetPosition(kPlayerStart, 1);
    Player().SetHeading(180);
    SetSequenceAudio(slot, kIntroAudio);
    TakePlayerControl(1, 0);
    // A level of exactly 15 still takes the fade below. Both ways end in the same PlaySequence
    // call, at once here or from IntroFinished after the fade.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kClearFadeLevel) {
        PlaySequence(slot, kHeading, kSceneStyle, true, false, true, true);
        return;
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroFinished)), false, true);
}

void cIntro::IntroFinished() { PlaySequence(slot, kHeading, kSceneStyle, true, false, true, true); }

// Bound to cue 0. He is set on the start point again and turned from 180 to 0, since the walk
// leads almost straight along y: 20111 units, against 532 in x.
void cIntro::WalkOut() {
    Player().AbortTasks();
    Player().SetPosition(kPlayerStart, 1);
    Player().SetHeading(0);
    Player().GoToOnFoot(kWalkOutPoint, 0);
    Player().SetCollisionMode(1);
}

void cIntro::SequenceEnd() {
    ClearCallbacks();
    ClearObjective();
    ClearAllObjectives();
    RestorePlayerControl(0, 0);
    ClearCallbacks();
    // Undoes WalkOut's mode, and is set whether or not that cue was reached.
    Player().SetCollisionMode(0);
    doneHandle.Fire();
}

// --- cMidtro ----------------------------------------------------------------

void cMidtro::Play(std::string_view scene, const sCallbackHandle& done, const Ped& goodGuy, const sStaging* marks,
                   int32_t carHeading) {
    HoldPlayer();
    staging = marks;
    doneHandle = done;
    // Kept for Finished, which lets him go after the scene.
    guy = goodGuy;
    slot = LoadSequence(scene, 0);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Finished));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    TakePlayerControl(1, 0);

    cCutsceneBookend& bookend = CutsceneBookend();
    // Taken before the bookend is configured, so ReleaseBookend can return it if the mission ends
    // during the walk to the marks.
    bookendHold.Take(bookend, *this, slot);
    stagingList.Clear();
    if (staging != nullptr) {
        bookend.SetCarPoint(staging->carPoint, carHeading);
        // The last two points are where he goes and what he faces; the good guy's entry has them
        // swapped. Without marks the list stays empty and the scene still goes through Start.
        if (IsUp(Player())) CutsceneStagingAddEntry(stagingList, Player(), staging->playerMark, staging->guyMark, 0);
        // A dead man is left out: the scene plays without him.
        if (IsUp(guy)) CutsceneStagingAddEntry(stagingList, guy, staging->guyMark, staging->playerMark, 0);
    }
    // The bookend brings each staged actor to his mark, facing the other.
    for (int32_t i = 0; i < stagingList.Count(); ++i) {
        const sCutsceneStagingEntry& entry = stagingList.Entry(i);
        bookend.AddRecord(entry.mover, entry.destination, entry.heading, entry.flags != 0);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cMidtro::StartStaged)), kBookendLimit, true, -1, true, false, true);
}

// The walk-up's records go before the sequence plays, but the hold on the bookend stays until
// MidtroOutEnd or an early ReleaseBookend.
void cMidtro::StartStaged() {
    CutsceneBookend().Reset();
    stagingList.Clear();
    PlaySequence(slot, kHeading, kSceneStyle, true, false, true, true);
}

void cMidtro::Finished() {
    ClearCallbacks();
    ClearObjective();
    if (guy.IsValid()) {
        // Set before Reset, which empties the handle it has to go through.
        guy.SetForceRun(true);
        guy.Reset();
    }
    SetState(MVK_SCRIPT_FN(cMidtro::MidtroOutEnd));
}

void cMidtro::MidtroOutEnd() {
    Player().AbortTasks();
    // Handing control back forgets the car the player keeps while he is on
    // foot, and traffic making room would then clear it away; the men he
    // wins ride in it, so it is kept again.
    const Vehicle car = PreservedCar();
    RestorePlayerControl(0, 0);
    if (car.IsValid()) PreserveCar(car);
    // Returned before the owner hears of the end, so whatever it starts next finds the bookend
    // free.
    ReleaseBookend();
    doneHandle.Fire();
}

void cMidtro::ReleaseBookend() {
    if (bookendHold.Give()) stagingList.Clear();
}

// --- cOutro -----------------------------------------------------------------

void cOutro::WalkThroughDoor(int32_t direction, const sCallbackHandle& done) {
    door.Create(kParlourDoor, kParlourDoorHeading);
    // The way in passes an empty handle, because there the sequence's end moves the scene on; the
    // way out passes Finished.
    door.finished = done;
    door.ped = Player();
    door.StartWalkThrough(direction, true);
}

void cOutro::Begin() {
    slot = LoadSequence(kScene, kShotMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::WalkPlayerIn)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::PrintHelpText)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::EndInSequence));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, true, false);
    SetRestoreCameraAtEnd(slot, false);
    // Inside this class kSceneStyle is its own 3, which hides the 7 at the top used by the other
    // two scenes.
    PlaySequence(slot, -1, kSceneStyle, true, false, true, true);
    WalkThroughDoor(cDoorHandler::kEnter, {});
}

void cOutro::WalkPlayerIn() {
    Player().SetCollisionMode(1);
    MakeProof(true);
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kParlourInside, 0);
}

// The cue the help text goes with: the tattooing game shows its own.
void cOutro::PrintHelpText() {}

void cOutro::EndInSequence() {
    FadeOut(GetPlayer(kFirstPlayer), 1, {}, true, false);
    // The fade has no callback; this wait starts the game.
    WaitFrames(kGameDelay, MakeCallback(MVK_SCRIPT_FN(cOutro::TriggerMiniGame)));
}

void cOutro::TriggerMiniGame() {
    SetPdaOptionByte(1);
    // Whatever the game's result, the outro goes on.
    Player().StartTattooGame(MakeCallback(MVK_SCRIPT_FN(cOutro::EndMiniGame)), 0, 0, 0);
}

void cOutro::EndMiniGame() { WaitFrames(kGameDelay, MakeCallback(MVK_SCRIPT_FN(cOutro::StartOutSeq))); }

void cOutro::StartOutSeq() {
    SetPdaOptionByte(0);
    Player().TurnToFacePoint(kParlourChevron);
    Player().GoToOnFoot(kParlourChevron, 0);
    // Asked for again so that the way out does not depend on WalkPlayerIn's cue having run.
    MakeProof(true);
    WalkThroughDoor(cDoorHandler::kLeave, MakeCallback(MVK_SCRIPT_FN(cOutro::Finished)));
}

void cOutro::Finished() {
    MakeProof(false);
    Player().SetCollisionMode(0);
    // The walk forced on him for the way in ends with the scene.
    Player().SetForceWalk(false);
    Player().AbortTasks();
    // Nothing waits for this fade, so doneHandle fires while the screen may still be coming up.
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, {}, true, false);
    RestorePlayerControl(1, 1);
    doneHandle.Fire();
}

}  // namespace kena06
