/*
 * Runs the mission's two scripted scenes as chains of callbacks, each taking the player's controls
 * at its start and firing its end slot once they are given back. The intro loads its sequence
 * first, gets the screen visible, has the shared bookend bring player and contact to their marks,
 * and only then plays; the fade cue leads through the bookend a second time before the contact is
 * removed. The midtro plays its sequence at once and passes three cues on to its owner's slots.
 * Both reach their last step through a state change rather than directly from the callback.
 */
#include "missions/hes/hesb02scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kIntroLoad = 0;
constexpr uint8_t kMidtroLoad = 1;
constexpr int32_t kAudio = 27;
constexpr int32_t kHeadingText = 1327;
constexpr int32_t kNoHeading = -1;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kContactModel = 6;
constexpr int32_t kContactVariant = 4;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kVisibleFade = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// --- the intro --------------------------------------------------------------------------------

cIntro::~cIntro() { ReleaseBookend(); }

void cIntro::TakeBookend() { bookendHold.Take(CutsceneBookend(), *this, sequenceSlot); }

// The contact is deleted only if this scene still held the bookend. After a normal end the hold is
// already given back, so the destructor does nothing more here.
void cIntro::ReleaseBookend() {
    if (bookendHold.Give() && contact.IsValid()) contact.Delete(0);
}

void cIntro::Begin() {
    // Reset here so that the fade cue of this run is accepted.
    closing = false;
    TakePlayerControl(1, 0);
    sequenceSlot = LoadSequence(kScene, kIntroLoad);
    SetSequenceCallback(sequenceSlot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    SetSequenceFlags(sequenceSlot, false, false);
    SetSequenceAudio(sequenceSlot, kAudio);
    // A fade level above 15 counts as visible, so the player is left where he stands. At 15 or
    // less he is first moved to the start spot, and the scene goes on from the fade-in's callback.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kVisibleFade) {
        ReadyToPlaySequence();
        return;
    }
    if (Player().IsValid() && Player().IsAlive()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroPlayerSpot, 1);
        Player().SetHeading(kIntroPlayerHeading);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false,
           true);
}

void cIntro::ReadyToPlaySequence() {
    contact.Assign(creation::CreatePed(kContactModel, kContactVariant, kFirstPlayer));
    contact.SetCollisionMode(1);
    contact.SetPosition(kContactPost, 1);
    contact.SetHeading(kContactPostHeading);
    contact.SetForceWalk(true);
    // Taken before the records are added: the bookend is shared, and the hold is what lets the
    // destructor hand it back if the mission ends midway.
    TakeBookend();
    cCutsceneBookend& bookend = CutsceneBookend();
    bookend.SetCarPoint(kIntroCarSpot, kIntroCarHeading);
    bookend.AddRecord(Player(), kIntroPlayerMark, kIntroPlayerMarkHeading, false);
    if (contact.IsValid()) bookend.AddRecord(contact, kContactMark, kContactMarkHeading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(sequenceSlot, kHeadingText, kHeadingStyle, true, false, true, true);
    // The fallback path placed everybody under its own fade.
    if (CutsceneBookend().IsFaded()) return;
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

void cIntro::DoFadeCheck() {
    // Only the first cue counts; a second one would start the closing walk again.
    if (closing) return;
    closing = true;
    ClearCallbacks();
    TakeBookend();
    cCutsceneBookend& bookend = CutsceneBookend();
    if (contact.IsValid()) bookend.AddRecord(contact, kContactPost, kContactPostHeading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::FadeCheckDone)), kBookendLimit, false, -1, false, false, true);
}

void cIntro::FadeCheckDone() {
    CutsceneBookend().Reset();
    SetState(MVK_SCRIPT_FN(cIntro::End));
}

void cIntro::End() {
    ClearCallbacks();
    bookendHold.Give();
    if (contact.IsValid()) contact.Delete(0);
    RestorePlayerControl(0, 0);
    // Fired last, when the contact is gone and the controls are back, so the owner can move on at
    // once.
    endSlot.Fire();
}

// --- the midtro -------------------------------------------------------------------------------

void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    sequenceSlot = LoadSequence(kScene, kMidtroLoad);
    SetSequenceCallback(sequenceSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::DriverToVan)));
    SetSequenceCallback(sequenceSlot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::ShooterToVan)));
    SetSequenceCallback(sequenceSlot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::VanDriveOff)));
    // The played and the skipped ending share this handler, so both lead to the same release of
    // the controls.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(sequenceSlot, kPlayedEnd, end);
    SetSequenceCallback(sequenceSlot, kSkippedEnd, end);
    SetSequenceFlags(sequenceSlot, false, false);
    PlaySequence(sequenceSlot, kNoHeading, kHeadingStyle, true, false, true, true);
}

void cMidtro::DriverToVan() { driverToVanSlot.Fire(); }
void cMidtro::ShooterToVan() { shooterToVanSlot.Fire(); }
void cMidtro::VanDriveOff() { driveOffSlot.Fire(); }

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::Finish)); }

void cMidtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    endSlot.Fire();
}

}  // namespace hesb02
