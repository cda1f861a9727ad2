/*
 * Runs three scripted scenes as chains of callbacks, where each step arms the one that follows and
 * then returns. A scene takes the player's control, loads its sequence into a slot, hooks handlers
 * to numbered cues and starts playback. The opening scene goes through the shared bookend before
 * and after its sequence, and the failure scene goes through a fade at both ends. The closing step
 * of each scene gives control back before it fires the owner's handle, so the owner resumes with
 * the player already released. Peds, the fire and the scream are optional: the scenes go on when
 * one could not be made.
 */
#include "missions/ken_a/kena08scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena08 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kSceneLoadMode = 0;
constexpr int32_t kHeadingStyle = 7;
// Fills the text argument of Play for a scene that has no text id of its own, as the failure scene
// does.
constexpr int32_t kNoText = -1;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kScreamVolume = 100;
constexpr int32_t kScreamRange = 5000;
constexpr int32_t kSmallFire = 1;
constexpr int32_t kAttachMode = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so an empty handle is never asked whether it is alive.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    player.SetSequenceFlags(slot, false, false);
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

}  // namespace

// --- cIntro -----------------------------------------------------------------

cIntro::~cIntro() { ReleaseBookend(); }

// Give answers whether the hold was still in force, so the man is deleted here only when the scene
// was cut short. After End has given the hold back, the destructor's call finds nothing to do.
void cIntro::ReleaseBookend() {
    if (bookendHold.Give() && man.IsValid()) man.Delete(0);
}

void cIntro::Begin() {
    // Reset on each start, since DoFadeCheck ignores its cue while this is set.
    closing = false;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kSceneLoadMode);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    // The sequences deliver cue 26 before any end that came without it (a
    // skip past it, a missing file): the scene always closes at 26.
    SetSequenceCallback(slot, kCueFadeCheck, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    // A picture that is already visible goes straight to the set-up. The player is moved to his
    // start only on the other path, before the fade-in, so the jump is not seen.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > FadeOutAndFadeIn::kVisibleAbove) {
        ReadyToPlaySequence();
        return;
    }
    if (IsAlive(Player())) {
        // His running tasks are dropped before he is placed, so that an earlier order does not
        // carry him off the new spot.
        Player().AbortTasks();
        Player().SetPosition(kPlayerStart, 1);
        Player().SetHeading(kPlayerStartHeading);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    // The set-up waits for the fade-in's callback, so both paths meet in ReadyToPlaySequence.
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false, true);
}

void cIntro::ReadyToPlaySequence() {
    // A man left from an earlier run is deleted before the handle is overwritten, or he would stay
    // in the world with nobody holding him.
    if (man.IsValid()) man.Delete(0);
    man = creation::CreatePed(kManModel, kManVariant, kFirstPlayer);
    if (man.IsValid()) {
        man.SetCollisionMode(1);
        man.SetPosition(kManStart, 1);
        man.SetHeading(kManHeading);
        man.SetForceWalk(true);
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    // The hold is taken before the shared bookend is filled, so that from here on an early end of
    // the scene can give it back.
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kKeptCarPoint, kKeptCarHeading);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false);
    if (man.IsValid()) {
        // He starts at kManStart and his record names kManMark with the door between them. Without
        // a man the bookend starts with the player's record alone.
        bookend.AddDoorRecord(man, kManMark, kManHeading, false, kDoor, kDoorHeading, cDoorHandler::kLeave);
    }
    // Playback is handed over as a callback: the sequence starts when the bookend reports back,
    // not on return from this call.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::PlaySequenceNow() {
    Play(*this, slot, kText);
    // The fade-in is asked for here only while the bookend does not report itself faded.
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

void cIntro::DoFadeCheck() {
    // A second arrival of the cue would add the man's door record again and start another closing
    // bookend, so it is dropped.
    if (closing) return;
    closing = true;
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    if (man.IsValid()) {
        // The opening walk in reverse: the target is now kManStart and the door is used with
        // kEnter instead of kLeave.
        bookend.AddDoorRecord(man, kManStart, kManHeading, false, kDoor, kDoorHeading, cDoorHandler::kEnter);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::FadeCheckDone)), kBookendLimit, false, -1, false, false, true);
}

void cIntro::FadeCheckDone() {
    // The bookend is emptied of this scene's records before End gives up the hold on it.
    CutsceneBookend().Reset();
    SetState(MVK_SCRIPT_FN(cIntro::End));
}

void cIntro::End() {
    // Callbacks go first, so no late cue can reach a scene that is being taken down. The handle
    // fires last, when the man, the hold and the control are all settled.
    ClearCallbacks();
    if (man.IsValid()) man.Delete(0);
    bookendHold.Give();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cMidtro ----------------------------------------------------------------

void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kSceneLoadMode);
    SetSequenceCallback(slot, kCueBlips, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CreateBlips)));
    // One handler serves both endings, cue 27 for a scene played through and cue 28 for a skipped
    // one, so Finish runs the same way after either.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    Play(*this, slot, kText);
}

// Passes the cue on to the owner's handle; the markers themselves are the owner's work.
void cMidtro::CreateBlips() { blips.Fire(); }

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::Finish)); }

void cMidtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    finished.Fire();
}

// --- cFailOutro -------------------------------------------------------------

cFailOutro::~cFailOutro() {
    // Needed when the mission ends inside the scene. After a normal end the man, the fire and the
    // sound are already gone, and deleting a null fade does nothing.
    RemoveMan();
    delete fade;
}

// The sequence is loaded and its cues are hooked before the fade begins, but it is played only
// from SceneInFinished. The caller's handle is stored at once and fired in Finish.
void cFailOutro::Start(const sCallbackHandle& doneHandle) {
    TakePlayerControl(0, 0);
    done = doneHandle;
    slot = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(slot, kCueRun, SeqMakeCallback(MVK_SCRIPT_FN(cFailOutro::MakeGuyRunInScreaming)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cFailOutro::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cFailOutro::SceneInSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cFailOutro::SceneInFinished)), 1, 0, kFadeHold);
}

void cFailOutro::SceneInSetup() {
    // Control is taken a second time with a different first argument, now from inside the fade's
    // set-up step.
    TakePlayerControl(1, 0);
    if (man.IsValid()) man.Delete(0);
    man = creation::CreatePedDefault(kManModel, kFirstPlayer);
    // No free ped: the scene plays without him.
    if (!man.IsValid()) return;
    man.SetPosition(kManStart, 1);
    man.SetHeading(kManHeading);
    man.SetForceRun(true);
    man.SetDropsWeapon(false);
    man.SetCashDrop(0);
    man.SetAltAnimations(true);
    man.SetCollisionMode(1);
}

void cFailOutro::SceneInFinished() { Play(*this, slot, kNoText); }

void cFailOutro::MakeGuyRunInScreaming() {
    // Covers both a ped that was never created and one that died before the cue.
    if (!IsAlive(man)) return;
    sound = PlaySoundAtPosition(kScreamSound, kScreamVolume, kScreamRange, kRunTarget, false);
    man.SetProofs(true, true, true, true, true, true, true, false, false);
    // An earlier fire is removed before its handle is reused, which keeps one fire at most on the
    // man.
    if (fire.IsValid()) fire.Delete(0);
    fire = creation::CreateFire(man.GetPosition(), kSmallFire);
    if (fire.IsValid()) fire.AttachTo(man, {0, 0, 0}, kAttachMode);
    man.GoToOnFoot(kRunTarget, 0);
    // The run is 37888 long in x and 2622 in y, and coming within 4096 of the target ends it.
    // Should he be held up, the 60-frame wait ends it wherever he is.
    man.OnNearPoint(kRunTarget, kArrivalRadius, MakeCallback(MVK_SCRIPT_FN(cFailOutro::KillPedOnFire)));
    WaitFrames(kBurnFrames, MakeCallback(MVK_SCRIPT_FN(cFailOutro::KillPedOnFire)));
}

// Clearing the process's callbacks here would take the scene's end
// handlers and the closing fade's with them, and the scene would never end:
// the second of the two triggers finds the man dead and does nothing.
void cFailOutro::KillPedOnFire() {
    if (IsAlive(man) && man.GetHealth() > 0) man.SetHealth(0);
}

// Cleanup is the fade's set-up step and Finish its final one, so the man is taken away before
// control returns.
void cFailOutro::SequenceEnd() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cFailOutro::Cleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cFailOutro::Finish)), 1, 0, kFadeHold);
}

// Can be called repeatedly: the sound id goes back to -1 and the handles are tested. The fire is
// deleted before the man it is attached to.
void cFailOutro::RemoveMan() {
    if (sound != -1) StopSound(sound);
    sound = -1;
    if (fire.IsValid()) fire.Delete(0);
    if (man.IsValid()) man.Delete(0);
}

void cFailOutro::Cleanup() { RemoveMan(); }

void cFailOutro::Finish() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    done.Fire();
}

}  // namespace kena08
