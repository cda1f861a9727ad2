#include "missions/hes/hesc01bscenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr sFixedVector kGate2{-1618944, 2600550, 0};
constexpr int32_t kTolerance = 4096;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kStartFrames = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

void cMidtro4::Start(const sCallbackHandle& endSetup, const sCallbackHandle& done) {
    endSetupHandle = endSetup;
    doneHandle = done;
    savedPosition = Player().GetPosition();
    Area nearGate;
    nearGate.SetCentreRadius(kGate2, kNearGate);
    if (!nearGate.ContainsEntity(Player().GetEntity(), kTolerance)) Player().SetPosition(kViewPoint);
    nearGate.Clear();
    WaitFrames(kStartFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro4::Start_Delay)));
}

// The screen has been dark since the first module handed over.
void cMidtro4::Start_Delay() {
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro4::SeqInterpBack)));
}

void cMidtro4::SeqInterpBack() {
    if (!endSetupHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro4::SeqEnd)));
}

void cMidtro4::SeqEnd() {
    ClearCallbacks();
    Player().SetPosition(savedPosition);
    doneHandle.Fire();
}

void cMidtro5::Start(const sCallbackHandle& pannedAhead, const sCallbackHandle& moveBoat, const sCallbackHandle& end) {
    pannedAheadHandle = pannedAhead;
    moveBoatHandle = moveBoat;
    endHandle = end;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro5::SequencePannedAhead)));
}

void cMidtro5::SequencePannedAhead() {
    if (!pannedAheadHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro5::SequenceMoveBoat)));
}

void cMidtro5::SequenceMoveBoat() {
    if (!moveBoatHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro5::SequenceEnd)));
}

void cMidtro5::SequenceEnd() {
    ClearCallbacks();
    endHandle.Fire();
}

void cMidtro5b::Start(const sCallbackHandle& playerRun, const sCallbackHandle& vedezoRun, const sCallbackHandle& done) {
    midway.SetCentreRadius(kMidway, kMidwayRadius);
    playerRunHandle = playerRun;
    vedezoRunHandle = vedezoRun;
    doneHandle = done;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro5b::Seq_PlayerRun)));
}

void cMidtro5b::Seq_PlayerRun() {
    if (!playerRunHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro5b::Seq_VedezoRun)));
}

void cMidtro5b::Seq_VedezoRun() {
    if (!vedezoRunHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro5b::Seq_End)));
}

void cMidtro5b::Seq_End() {
    ClearCallbacks();
    if (vedezo.IsValid()) vedezo.Reset();
    midway.Clear();
    doneHandle.Fire();
}

void cMidtro5b::PlayerRun() {
    Player().SetPosition(kRunStart);
    Player().TurnToFacePoint(kMidway);
    Player().GoToOnFoot(kMidway, kRunFlags);
}

void cMidtro5b::VedezoRun(const Ped& ped) {
    vedezo.Assign(ped);
    if (!vedezo.IsValid()) return;
    vedezo.SetPosition(kRunStart);
    vedezo.TurnToFacePoint(kMidway);
    vedezo.GoToOnFoot(kMidway, kRunFlags);
}

void cMidtro6::Begin() { WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro6::IntroSetup))); }

void cMidtro6::IntroSetup() {
    if (!setupHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro6::Finish)));
}

// The flow took the control and darkened the screen before the scene.
void cMidtro6::Finish() {
    ClearCallbacks();
    QueuePlayerCameraMode(GetPlayer(0), 0);
    RestorePlayerControl(0, 1);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    Player().SetCollisionMode(2);
    doneHandle.Fire();
}

void cOutro::Begin() { WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroSetup))); }

void cOutro::IntroSetup() {
    if (!setupHandle.FireAndCheckHolder()) return;
    WaitFrames(kCueFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::Finished)));
}

void cOutro::Finished() {
    ClearCallbacks();
    QueuePlayerCameraMode(GetPlayer(0), 0);
    doneHandle.Fire();
}

}  // namespace hesc01
