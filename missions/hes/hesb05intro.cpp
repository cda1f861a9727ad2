/*
 * Runs one cutscene as a chain of states and callbacks. Begin loads the sequence and gets the
 * player out of the dark or out of his vehicle, then a first bookend places everybody and starts
 * playback; the fade cue starts a second bookend, which leads to End. The bookend is shared, so
 * each use takes the hold first, and End or the destructor gives it back. isIntro is read in
 * Begin, so it must be set before that.
 */
#include "missions/hes/hesb05intro.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb05 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 27;
constexpr int32_t kHeadingText = 1327;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kScenePedType = 6;
constexpr int32_t kScenePedVariant = 4;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;
// At most this faded, the player is placed under the fade rather than walked.
constexpr int32_t kFadedLevel = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

cIntro::~cIntro() { ReleaseBookend(); }

void cIntro::ReleaseBookend() {
    if (bookendHold.Give() && scenePed.IsValid()) scenePed.Delete(0);
}

// The hold is given sequenceSlot, so Begin must have loaded the sequence before this is called.
void cIntro::HoldBookend() { bookendHold.Take(CutsceneBookend(), *this, sequenceSlot); }

void cIntro::Begin() {
    // Without this reset, a second scene run on the same object would return at once from
    // DoFadeCheck and never reach End.
    closing = false;
    TakePlayerControl(1, 0);
    sequenceSlot = LoadSequence(isIntro != 0 ? kIntroScene : kOutroScene, kLoadMode);
    SetSequenceCallback(sequenceSlot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    SetSequenceFlags(sequenceSlot, false, false);
    SetSequenceAudio(sequenceSlot, kAudio);
    const sCallbackHandle ready = MakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToReadyToPlaySequence));
    // A level of exactly 15 takes this branch; 16 goes on to the vehicle check.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) <= kFadedLevel) {
        if (IsUp(Player())) {
            Player().WarpOutOfVehicleTo(kFadedPlacement, 1, 1);
            Player().SetHeading(kFadedPlacementHeading);
            QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
        }
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, ready, false, true);
        return;
    }
    if (IsUp(Player()) && Player().GetVehicle().IsValid()) {
        // The bookend's walk waits until he is out.
        Player().ExitVehicle(true, false, 1);
        Player().OnExitVehicle(ready);
        return;
    }
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

// A callback target that just switches state, used by both the fade-in and the vehicle exit.
void cIntro::SetStateToReadyToPlaySequence() { SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)); }

void cIntro::ReadyToPlaySequence() {
    scenePed = creation::CreatePed(kScenePedType, kScenePedVariant, kFirstPlayer);
    // Creation may fail; later uses test the handle too, so the scene can run with the player
    // alone.
    if (scenePed.IsValid()) {
        scenePed.SetCollisionMode(1);
        scenePed.SetPosition(kScenePedStart, 1);
        scenePed.SetHeading(kScenePedStartHeading);
    }
    HoldBookend();
    cCutsceneBookend& bookend = CutsceneBookend();
    bookend.SetCarPoint(kBookendSpot, kBookendSpotAngle);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false);
    if (scenePed.IsValid()) bookend.AddRecord(scenePed, kScenePedMark, kScenePedMarkHeading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, true, true);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(sequenceSlot, kHeadingText, kHeadingStyle, true, false, true, true);
    // The fallback path placed everybody under its own fade.
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
    // Old tasks go first so that they don't compete with the turn. Each faces the other's mark,
    // not his current position.
    if (IsUp(Player())) {
        Player().AbortTasks();
        Player().TurnToFacePoint(kScenePedMark);
    }
    if (IsUp(scenePed)) {
        scenePed.AbortTasks();
        scenePed.TurnToFacePoint(kPlayerMark);
    }
}

void cIntro::DoFadeCheck() {
    // A repeated cue must not start the closing bookend twice.
    if (closing) return;
    closing = true;
    ClearCallbacks();
    HoldBookend();
    if (scenePed.IsValid()) {
        CutsceneBookend().AddRecord(scenePed, kScenePedExitMark, kScenePedExitHeading, false);
    }
    CutsceneBookend().Start(MakeCallback(MVK_SCRIPT_FN(cIntro::FadeCheckDone)), kBookendLimit, false, -1, false, true,
                            true);
}

void cIntro::FadeCheckDone() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    ClearCallbacks();
    bookendHold.Give();
    if (scenePed.IsValid()) scenePed.Delete(0);
    RestorePlayerControl(0, 0);
    // Fired last, so the listener finds the hold returned, the ped gone and control restored.
    completionCallback.Fire();
}

}  // namespace hesb05
