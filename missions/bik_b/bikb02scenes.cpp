/*
 * Plays the mission's opening and closing scenes as small state machines driven by callbacks. Both
 * scenes take control from the player, load a sequence into a slot, hang handlers on its numbered
 * cues and fire completion at the end. The intro puts the player at a door and plays once the
 * picture is up. The outro runs the shared cut-scene bookend before its sequence and again from a
 * cue inside it, and must give back the bookend and its ped whether it ends in End or in Abandon.
 */
#include "missions/bik_b/bikb02scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/bik_b/bikb02.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kAudio = 25;
constexpr int32_t kPlayStyle = 7;
constexpr int32_t kWalkOutCue = 0;
constexpr int32_t kOutroCue = 26;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
// Above this the first fader shows the game.
constexpr int32_t kFadedLevel = 15;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kPlacementSpeed = 30;

constexpr sFixedVector kIntroStart = Point(923.11, -271.33, 0.0);
constexpr sFixedVector kIntroDoor = Point(925.13, -272.83, 0.0);
constexpr int32_t kIntroDoorHeading = 90;
constexpr sFixedVector kOutroPedPlace = Point(887.56, -276.18, 0.0);
constexpr sFixedVector kOutroPlayerPlace = Point(878.75, -271.89, 0.0);
constexpr sFixedVector kOutroPedFirst = Point(881.09, -274.31, 0.0);
constexpr sFixedVector kOutroCamera = Point(877.21, -263.41, 0.0);

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool PlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// Clears what the first pass left in the shared bookend, so that DoFadeCheck adds its record to an
// empty one.
void EmptyBookend() {
    cCutsceneBookend& bookend = CutsceneBookend();
    bookend.Reset();
}

}  // namespace

// --- cIntro -----------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    // One handler serves both end cues, so a skipped intro goes through the same End as one played
    // out.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kAudio);
    SetSequenceFlags(slot, false, false);
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroStart, 1);
    }
    // Above 15 the picture is already up and the sequence starts at once. At 15 or below it has to
    // wait for the fade's callback, or it would begin behind a dark screen.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kFadedLevel) {
        if (PlayerUp()) Player().SetHeading(90);
        ReadyToPlaySequence();
        return;
    }
    if (PlayerUp()) {
        Player().SetHeading(-90);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false, true);
}

void cIntro::ReadyToPlaySequence() { PlaySequence(slot, kTextIntroHeading, kPlayStyle, true, false, true, true); }

void cIntro::WalkOut() {
    door.WalkOut(Player(), kIntroDoor, kIntroDoorHeading);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    // Callbacks go first so that no late cue reaches a finished scene; the owner is told last,
    // when the player has control again.
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    completion.Fire();
}

// --- cOutro -----------------------------------------------------------------

void cOutro::Begin() {
    // Set before the bookend and the ped are acquired, so that Abandon releases them from any
    // later point.
    running = true;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, kOutroCue, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DoFadeCheck)));
    SetSequenceAudio(slot, kAudio);
    SetSequenceFlags(slot, false, false);
    outroPed = creation::CreatePed(kPedType, 7, kFirstPlayer);
    if (outroPed.IsValid()) {
        outroPed.SetPosition(kOutroPedPlace, 1);
        outroPed.SetHeading(-90);
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    // The placements' second point (884.80, -276.10) is the bookend's own
    // facing point here: its records take one place and heading each.
    if (PlayerUp()) bookend.AddRecord(Player(), kOutroPlayerPlace, 135, false, kPlacementSpeed);
    if (outroPed.IsValid()) bookend.AddRecord(outroPed, kOutroPedFirst, 315, false, kPlacementSpeed);
    bookend.SetCarPoint(kOutroCamera, 205);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::Sequence_Start)), kBookendLimit, true, -1, false, false, true);
}

void cOutro::Sequence_Start() {
    EmptyBookend();
    PlaySequence(slot, kTextOutroHeading, kPlayStyle, true, false, true, true);
}

// The second bookend pass, begun from cue 26 while the sequence is loaded. Its callback is the one
// way to End, since the outro hangs no handler on the sequence's own end cues.
void cOutro::DoFadeCheck() {
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    if (outroPed.IsValid() && outroPed.IsAlive()) bookend.AddRecord(outroPed, kOutroPedPlace, -90, false, kPlacementSpeed);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::End)), kBookendLimit, false, -1, false, false, true);
}

void cOutro::Abandon() {
    ClearCallbacks();
    // Before Begin or after End there is nothing held, so a repeated call drops callbacks and
    // stops here.
    if (!running) return;
    running = false;
    bookendHold.Give();
    if (outroPed.IsValid()) outroPed.Delete(0);
}

void cOutro::End() {
    ClearCallbacks();
    running = false;
    bookendHold.Give();
    if (outroPed.IsValid()) outroPed.Delete(0);
    RestorePlayerControl(0, 0);
    completion.Fire();
}

}  // namespace bikb02
