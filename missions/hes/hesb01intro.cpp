/*
 * Plays the opening scene as a chain of states, each started by the callback of the one before.
 * Begin loads the sequence, ReadyToPlaySequence has the shared bookend bring everybody to their
 * marks, and PlaySequenceNow plays it. The fade cue then starts a second bookend that sends the
 * ped away, after which End tidies up and fires endCallback. The bookend is shared, so it is taken
 * for each use and given back in End or the destructor.
 */
#include "missions/hes/hesb01intro.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 27;
constexpr int32_t kHeadingText = 1327;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kIntroPedType = 6;
constexpr int32_t kIntroPedVariant = 4;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

cIntro::~cIntro() { ReleaseBookend(); }

void cIntro::ReleaseBookend() {
    // Give stands first so that the hold is returned even when the ped is gone; the ped is deleted
    // only if Give returns true.
    if (bookendHold.Give() && introPed.IsValid()) introPed.Delete(0);
}

void cIntro::Begin() {
    closing = false;
    TakePlayerControl(1, 0);
    sequenceSlot = LoadSequence(kScene, kLoadMode);
    // Registered before the sequence plays, so the cue cannot come unheard.
    SetSequenceCallback(sequenceSlot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

void cIntro::ReadyToPlaySequence() {
    SetSequenceFlags(sequenceSlot, false, false);
    SetSequenceAudio(sequenceSlot, kAudio);
    introPed = creation::CreatePed(kIntroPedType, kIntroPedVariant, kFirstPlayer);
    introPed.SetPosition(kIntroPedStart, 1);
    introPed.SetHeading(kIntroPedStartHeading);
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, sequenceSlot);
    bookend.SetCarPoint(kKeptCarSpot, kKeptCarHeading);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false);
    // Without a ped the bookend places the player alone.
    if (introPed.IsValid()) bookend.AddRecord(introPed, kIntroPedMark, kIntroPedMarkHeading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(sequenceSlot, kHeadingText, kHeadingStyle, true, false, true, true);
    // The fallback path placed everybody under its own fade.
    if (CutsceneBookend().IsFaded()) return;
    // On the unfaded path both may still be busy with their walk, so their tasks are aborted
    // before each turns to the other's mark.
    Player().AbortTasks();
    Player().TurnToFacePoint(kIntroPedMark);
    if (introPed.IsValid()) {
        introPed.AbortTasks();
        introPed.TurnToFacePoint(kPlayerMark);
    }
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

void cIntro::DoFadeCheck() {
    // A repeated cue must not start the closing bookend twice.
    if (closing) return;
    closing = true;
    ClearCallbacks();
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, sequenceSlot);
    // Only the ped gets a mark: he walks 8.8 units, from -1268.80 to -1260.00.
    if (introPed.IsValid()) bookend.AddRecord(introPed, kIntroPedLeaveMark, kIntroPedLeaveHeading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::FadeCheckDone)), kBookendLimit, false, -1, false, false, true);
}

void cIntro::FadeCheckDone() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    ClearCallbacks();
    bookendHold.Give();
    if (introPed.IsValid()) introPed.Delete(0);
    RestorePlayerControl(0, 0);
    // Fired last, once the bookend, the ped and the player's control are settled.
    endCallback.Fire();
}

}  // namespace hesb01
