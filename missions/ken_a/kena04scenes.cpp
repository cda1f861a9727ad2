/*
 * Runs the two cut scenes as chains of states, each step started by a callback from the sequence,
 * the bookend or the fade. The intro loads its sequence, lets the opening bookend place the
 * actors, plays, and at cue 26 starts a closing bookend whose callback leads to the clean-up. The
 * outro plays at once, sets off blasts and fires at cues 0 to 3, and fades at the end if the
 * player stands too far from the shop. Both hand player control back just before Finish fires the
 * handle of whoever started the scene.
 */
#include "missions/ken_a/kena04scenes.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kOutroStyle = 3;
constexpr int32_t kIntroAudio = 29;
constexpr int32_t kIntroPedType = 6;
constexpr int32_t kIntroPedVariant = 6;
constexpr int32_t kIntroFadeFrames = 30;
constexpr int32_t kVivirHeading = 270;
constexpr int32_t kClosingPedHeading = 0;
// The door the intro ped comes out of and goes back through stands square
// to the street, as the contact's door does.
constexpr int32_t kIntroDoorHeading = 0;
constexpr int32_t kCueVivirTurn = 1;
constexpr int32_t kCueFadeCheck = 26;
constexpr int32_t kBlastSize = 4096;
constexpr int32_t kShakeAmplitude = 4096;
constexpr int32_t kShakeDecay = 3891;
constexpr int32_t kSwapGroup = 1;
constexpr int32_t kSwapBurnt = 1;
constexpr int32_t kEndTolerance = 4096;
constexpr int32_t kFadeHold = 15;
constexpr int32_t kSmallFire = 1;
constexpr int32_t kOutroFireStep = 10;
constexpr int32_t kOutroFireLeast = 4;
constexpr int32_t kOutroFireBound = 9;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void Blast(const sOutroBlast& blast) { creation::TriggerExplosion(blast.point, blast.kind, kBlastSize, false, 0); }

}  // namespace

// --- cIntro -----------------------------------------------------------------

cIntro::~cIntro() { ReleaseBookend(); }

void cIntro::EmptyBookend() { CutsceneBookend().Reset(); }

void cIntro::ReleaseBookend() {
    // The ped is deleted only if the hold was still this scene's. After a normal run DoneWaiting
    // has already deleted him and given the hold back, so the destructor's call has nothing left
    // to do.
    if (bookendHold.Give() && ped.IsValid()) ped.Delete(0);
}

void cIntro::Begin() {
    closing = false;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 1);
    SetSequenceCallback(slot, kCueVivirTurn, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::VivirTurn)));
    // The sequences deliver cue 26 before any end that came without it
    // (a skip past it, a missing file): the scene always goes on at 26.
    SetSequenceCallback(slot, kCueFadeCheck, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    SetUpScene();
}

void cIntro::SetUpScene() {
    ped = creation::CreatePed(kIntroPedType, kIntroPedVariant, kFirstPlayer);
    ped.SetPosition(kIntroPedPlace, 1);
    ped.SetHeading(kIntroPedHeading);
    SetSequenceAudio(slot, kIntroAudio);
    cCutsceneBookend& bookend = CutsceneBookend();
    // The hold is taken before the shared bookend gets its records, so a scene destroyed from here
    // on gives the bookend back through ReleaseBookend.
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroEndPlace, kIntroEndHeading);
    bookend.AddRecord(Player(), kIntroPlayerMark, kIntroPlayerHeading, false);
    if (ped.IsValid()) {
        bookend.AddDoorRecord(ped, kIntroPedMark, kIntroPedHeading, false, kIntroDoor, kIntroDoorHeading,
                              cDoorHandler::kLeave);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::CarryOnStart)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::CarryOnStart() { SetState(MVK_SCRIPT_FN(cIntro::IntroFinished)); }

void cIntro::IntroFinished() {
    // The sequence slot stays as loaded: its callbacks were set in Begin.
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeading, kSceneStyle, false, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kIntroFadeFrames, false, true);
}

void cIntro::VivirTurn() { Player().SetHeading(kVivirHeading); }

void cIntro::DoFadeCheck() {
    // A second cue 26 must not pass: it would take the bookend again and add the ped's door record
    // to a closing that is already running.
    if (closing) return;
    closing = true;
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    if (ped.IsValid()) {
        bookend.AddDoorRecord(ped, kIntroPedPlace, kClosingPedHeading, false, kIntroDoor, kIntroDoorHeading,
                              cDoorHandler::kEnter);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::CarryOnEnd)), kBookendLimit, false, -1, false, false, true);
}

void cIntro::CarryOnEnd() {
    EmptyBookend();
    SetState(MVK_SCRIPT_FN(cIntro::DoneWaiting));
}

void cIntro::DoneWaiting() {
    // The ped goes before the hold is given back, because ReleaseBookend deletes him only while
    // the hold lasts.
    if (ped.IsValid()) ped.Delete(0);
    bookendHold.Give();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

void cIntro::Finish() {
    if (finishHandle.IsLive()) finishHandle.Fire();
}

// --- cOutro -----------------------------------------------------------------

cOutro::~cOutro() { delete fade; }

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    // One handle serves both endings, so a skipped scene takes the same way out as one played
    // through.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Explosion1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Explosion2)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Explosion3)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DoFires)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, kOutroStyle, true, false, true, true);
}

void cOutro::Explosion1() { Blast(kOutroBlast1); }

void cOutro::Explosion2() { Blast(kOutroBlast2); }

void cOutro::Explosion3() {
    ShakeCamera(GetPlayer(kFirstPlayer), kShakeAmplitude, kShakeDecay);
    for (const sOutroBlast& blast : kOutroBlasts3) Blast(blast);
    // The swap manager keeps the state as its entry's own; a group without
    // its swap entry is left alone.
    gScriptMain.SwapManager().SetObjectGroupState(kSwapGroup, kSwapBurnt);
}

void cOutro::DoFires() {
    for (size_t i = 0; i < kOutroFires.size(); ++i) {
        // The eleven fires fill entries 5 to 15, which is exactly the end of the sixteen-entry
        // array, so a longer kOutroFires needs a larger kFireCount. The first five points include
        // the places of all four blasts.
        Fire& fire = fires[static_cast<size_t>(kFirstOutroFire) + i];
        // An entry that already holds a fire lets go of it before the new one takes its place.
        if (fire.IsValid()) fire.Reset();
        fire = creation::CreateFire(kOutroFires[i], kSmallFire);
    }
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

void cOutro::End() {
    fadeMidpoint = false;
    Area endArea;
    endArea.SetCentreRadius(kOutroEndCentre, kOutroEndRadius);
    const bool near = endArea.ContainsEntity(Player().GetEntity(), kEndTolerance);
    endArea.Clear();
    // A player already near the shop goes straight to the end; otherwise the fade runs first and
    // its done handle leads to the same state.
    if (near) {
        SetState(MVK_SCRIPT_FN(cOutro::IntroEndFinished));
        return;
    }
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroEndSetup)), sCallbackHandle(), 1, 0,
                          kFadeHold);
    SetFadeOutAndFadeInDoneHandle(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroEndFinished)));
}

void cOutro::IntroEndSetup() { fadeMidpoint = true; }

void cOutro::IntroEndFinished() {
    // Left to the world with their burning time, as the shop's are.
    for (Fire& fire : fires) {
        if (!fire.IsValid()) continue;
        // The burning time must be set before Reset, which drops the handle to the fire. A draw of
        // 6 gives 60. Entries 0 to 4 were never lit by DoFires and are skipped above.
        fire.SetBurnTime(kOutroFireStep * RandomInt(kOutroFireLeast, kOutroFireBound));
        fire.Reset();
    }
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() {
    if (finishHandle.IsLive()) finishHandle.Fire();
}

}  // namespace kena04
