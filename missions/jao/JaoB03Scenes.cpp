/*
 * Stages the intro as a chain of states and callbacks. Begin takes control of the player and loads
 * the sequence, ReadyToPlaySequence reports the setup and hands the player and the ped to the
 * bookend, and the bookend calls IntroFinished, which plays the scene. The sequence's events then
 * lead to WalkOff and SequenceEnd, and the closing states give everything back before
 * finishedReport fires. mPlaying is set from Begin until LetGo and tells Abandon whether there is
 * a scene to stop.
 */
#include "missions/jao/JaoB03Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob03 {

namespace {

constexpr int32_t kWalkOffEvent = 0;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kSceneAudio = 26;
constexpr uint16_t kSceneCaption = 1327;
constexpr int32_t kCaptionStyle = 7;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kWalkSpeed = 30;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kPlayerHeadingAfter = 5;
constexpr uint32_t kWalkOffTask = 12582912;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// A mission that ends while the ped walks through the door must not leave
// it walking without its collisions, nor the bookend pointed at the scene.
cIntro::~cIntro() {
    doorHandler.Stop();
    mBookend.Give();
}

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, kWalkOffEvent, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOff)));
    // One handle serves both end events, so a scene played to its end and a skipped one close
    // through the same states.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

void cIntro::ReadyToPlaySequence() {
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    // The flow places the yard's crates: they stand while the scene plays.
    if (!setupReport.FireAndCheckHolder()) return;

    clearArea.SetCentreSize(kIntroClearCentre, kIntroClearHalf);
    clearArea.Clear(false, false, true, false, false);
    clearArea.Release();

    cutscenePed = creation::CreatePed(kIntroPedType, 1, 0);
    // Without a ped the scene still plays: the bookend gets the player's record alone, and WalkOff
    // returns at once.
    if (cutscenePed.IsValid()) {
        cutscenePed.SetPosition(kIntroPedStart, 1);
        cutscenePed.SetHeading(kIntroDoorHeading);
    }

    cCutsceneBookend& bookend = CutsceneBookend();
    // From here on LetGo or the destructor gives the bookend back, however far the staging gets.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarPoint, kIntroCarHeading);
    bookend.AddRecord(Player(), kIntroPlayerMark, kIntroPlayerHeading, true, kWalkSpeed);
    bookend.AddBoxArea(kIntroWalkCentre, kIntroWalkHalf);
    if (cutscenePed.IsValid()) {
        // The ped comes from y 614400 past the door at 593920 to its mark at 582656. WalkOff later
        // sends it back the same way.
        bookend.AddDoorRecord(cutscenePed, kIntroPedMark, kIntroPedHeading, false, kIntroDoor, kIntroDoorHeading,
                              cDoorHandler::kLeave);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::IntroFinished)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::IntroFinished() {
    PlaySequence(slot, kSceneCaption, kCaptionStyle, true, false, true, true);
    if (CutsceneBookend().IsFaded()) return;
    Player().SetHeading(kPlayerHeadingAfter);
    FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cIntro::WalkOff() {
    if (!cutscenePed.IsValid()) return;
    cutscenePed.GoToOnFoot(kIntroPedStart, kWalkOffTask);
    doorHandler.Create(kIntroDoor, kIntroDoorHeading);
    // An empty handle, as no step waits for the walk: SequenceEnd closes the scene by itself.
    doorHandler.finished = sCallbackHandle{};
    doorHandler.ped = cutscenePed;
    doorHandler.StartWalkThrough(cDoorHandler::kEnter, true);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() { SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished)); }

void cIntro::IntroEndFinished() {
    LetGo();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

void cIntro::Finish() { finishedReport.Fire(); }

void cIntro::LetGo() {
    mPlaying = 0;
    // The handler was given this ped in WalkOff, so it stops before the ped is deleted.
    doorHandler.Stop();
    mBookend.Give();
    if (cutscenePed.IsValid()) cutscenePed.Delete(0);
}

void cIntro::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    // Tested again because stopping the sequence may itself lead through SequenceEnd to LetGo. In
    // that case everything has gone back already.
    if (mPlaying == 0) return;
    ClearCallbacks();
    LetGo();
}

}  // namespace jaob03
