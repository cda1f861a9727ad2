#include "missions/random_chars/RndCh05.h"

#include <array>

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace rndch05 {

namespace {

constexpr uint8_t kLoadMode = 1;
// A tolerance of 1.0: the area's own radius (a scale of 0 would shrink it
// to nothing).
constexpr int32_t kAreaTolerance = 4096;
constexpr uint8_t kSkipEndMode = 70;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kTimerTextDelay = 30;
constexpr int32_t kResprayWait = 90;
constexpr int32_t kScreamDelay = 10;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kClearRadius = 409600;
constexpr int32_t kHourUnits = 4096;
constexpr uint32_t kStraightWalk = 1u << 29;
constexpr int32_t kScreamSound = 601;
constexpr int32_t kSplashSound = 787;
constexpr int32_t kSoundVolume = 100;
constexpr int32_t kSoundRange = 600;
constexpr int32_t kCrouchAnim = 157;
constexpr int32_t kCrouchMode = 156;
constexpr int32_t kJumpEncounter = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

void MakeProof(const Ped& ped, bool on) { ped.SetProofs(on, on, on, on, on, on, false, false, false); }

bool ScreenLit() { return GetFadeLevel(GetPlayer(0)) > FadeOutAndFadeIn::kVisibleAbove; }

void GiveControlBack(bool skipped) {
    RestorePlayerControl(0, skipped ? 1 : 0);
    if (skipped) QueuePlayerCameraMode(GetPlayer(0), 0);
}

}  // namespace

// --- the intro -------------------------------------------------------------------------------

cIntro::~cIntro() { delete mFade; }

void cIntro::Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber) {
    rndchar::HoldPlayerForScene();
    done = doneHandle;
    contact.Reset();
    contact.Assign(who);
    encounter = encounterNumber;
    skipped = 0;
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kLoadMode);
    text = encounter == 0 ? kIntroText1 : encounter == 1 ? kIntroText2 : kIntroText3;
    if (encounter == kJumpEncounter) {
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::ContactTurn)));
        SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::ContactJump)));
        SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::VivirWalkToKeys)));
        SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::VivirCrouch)));
        SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::VivirStandUp)));
        SetSequenceCallback(slot, rndchar::kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::CutsceneSkipped)));
    }
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    TakePlayerControl(1, 0);
    if (contact.IsValid()) {
        MakeProof(contact, true);
        FaceEachOther(contact);
    }
    PlaySequence(slot, text, rndchar::kSceneHeadingStyle, true, false, true, true);
}

void cIntro::ContactTurn() {
    if (Up(contact)) contact.TurnToFacePoint(kJumpTarget);
}

void cIntro::ContactJump() {
    if (!Up(contact)) return;
    contact.GoToOnFoot(kJumpTarget, kStraightWalk);
    WaitFrames(kScreamDelay, MakeCallback(MVK_SCRIPT_FN(cIntro::ContactScream)));
}

void cIntro::ContactScream() {
    PlaySoundAtPosition(kScreamSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
    if (Up(contact)) contact.OnInWater(MakeCallback(MVK_SCRIPT_FN(cIntro::ContactInWater)));
}

void cIntro::ContactInWater() {
    PlaySoundAtPosition(kSplashSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
    if (contact.IsValid()) contact.SetHealth(0);
}

void cIntro::VivirWalkToKeys() {
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kKeysPoint, 0);
}

void cIntro::VivirCrouch() { Player().PlayAnimation(kCrouchAnim, kCrouchMode, 0); }

void cIntro::VivirStandUp() { Player().ClearTasks(); }

void cIntro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cIntro::EndOfCutscene)); }

void cIntro::EndOfCutscene() {
    ClearCallbacks();
    SceneOut_Setup();
    SceneOut_Finished();
}

void cIntro::CutsceneSkipped() {
    ClearCallbacks();
    skipped = 1;
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::SceneOut_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::SceneOut_Finished)), 1, 1, kFadeFrames);
}

// The jump's end stands whether the scene played or was cut short: the
// contact dead at the jump target, the player at the keys.
void cIntro::SceneOut_Setup() {
    if (contact.IsValid()) {
        MakeProof(contact, false);
        if (encounter == kJumpEncounter) {
            contact.SetCashDrop(0);
            contact.SetPosition(kJumpTarget, 1);
            contact.SetHeading(kContactHeading);
            contact.SetHealth(0);
        }
    }
    contact.Reset();
    if (encounter == kJumpEncounter) {
        Player().ClearTasks();
        Player().SetForceWalk(false);
        Player().SetPosition(kKeysPoint, 1);
        Player().SetHeading(kKeysHeading);
    }
}

void cIntro::SceneOut_Finished() {
    GiveControlBack(skipped != 0);
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

void cOutro::Play(int32_t encounterNumber, const Ped& who, const sCallbackHandle& releaseHandle,
                  const sCallbackHandle& doneHandle) {
    rndchar::HoldPlayerForScene();
    encounter = encounterNumber;
    release = releaseHandle;
    done = doneHandle;
    contact.Reset();
    contact.Assign(who);
    skipped = 0;
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "OUTRO"), kLoadMode);
    text = encounter == 0 ? kOutroText1 : kOutroText2;
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::TurnOffCollision)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceCallback(slot, rndchar::kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::EndSkipped)));
    SetSequenceFlags(slot, false, false);
    release.Fire();
    scene.SetCentreSize(kSceneCentre, kSceneHalf);
    if (scene.IsOccupied(sOccupiedKinds{.geometry = false, .vehicles = true, .peds = false, .props = false,
                                        .dummies = true})) {
        StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Setup)), sCallbackHandle{}, 0, 1,
                              kFadeFrames);
        SetFadeOutAndFadeInDoneHandle(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Finished)));
        return;
    }
    SceneIn_Setup();
}

void cOutro::TurnOffCollision() {
    if (Up(contact)) contact.SetCollisionMode(1);
}

// With the screen lit nobody is moved: the scene plays where they stand.
void cOutro::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    if (contact.IsValid()) MakeProof(contact, true);
    if (ScreenLit()) {
        SceneIn_Finished();
        return;
    }
    scene.Clear(true, true, false, false, false);
    scene.SetCentreRadius(Player().GetPosition(), kClearRadius);
    scene.Clear(true, true, false, false, false);
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        vehicle.SetPosition(kDestination, 0, 1);
    } else {
        Player().SetPosition(kOutroPlayerSpot, 1);
    }
    if (Up(contact)) {
        if (contact.GetVehicle().IsValid()) {
            contact.ExitVehicle(false, false, 0);
        } else {
            contact.SetPosition(kOutroContactSpot, 1);
        }
    }
}

void cOutro::SceneIn_Finished() {
    PlaySequence(slot, text, rndchar::kSceneHeadingStyle, true, false, true, true);
    if (Player().GetVehicle().IsValid()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::WalkPlayerToPosition)));
        Player().ExitVehicle(false, false, 0);
    } else {
        WalkPlayerToPosition();
    }
    if (Up(contact)) {
        contact.SetForceWalk(true);
        contact.GoToOnFoot(kContactWalkTo, 0);
    }
}

void cOutro::WalkPlayerToPosition() {
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kOutroPlayerSpot, 0);
}

void cOutro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cOutro::EndOfCutscene)); }

void cOutro::EndOfCutscene() {
    ClearCallbacks();
    SceneOut_Setup();
}

void cOutro::EndSkipped() {
    ClearCallbacks();
    skipped = 1;
    SetSequenceEndMode(slot, kSkipEndMode);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneOut_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::SceneOut_Finished)), 1, 1, kFadeFrames);
}

void cOutro::SceneOut_Setup() {
    if (skipped != 0) scene.Clear(true, true, false, false, false);
    Player().SetForceWalk(false);
    if (contact.IsValid()) {
        MakeProof(contact, false);
        contact.SetCollisionMode(0);
        if (skipped != 0) {
            contact.AbortTasks();
            contact.SetPosition(kContactWalkTo, 1);
        }
        contact.Delete(0);
    }
    contact.Reset();
    scene.Release();
    if (skipped == 0) {
        GiveControlBack(false);
        done.Fire();
    }
}

void cOutro::SceneOut_Finished() {
    GiveControlBack(true);
    done.Fire();
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH05::Init() {
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH05::Failed), MVK_SCRIPT_FN(cRND_CH05::Failed));
    contact = rndchar::AdoptCharacter(kModule, encounter);
    if (!contact.IsValid()) {
        contact.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
        if (contact.IsValid()) {
            contact.SetPalettes(kContactPalette, kContactPalette);
            contact.SetPosition(rndchar::EncounterStart(kModule, encounter), 1);
            contact.SetHeading(kContactHeading);
        }
    }
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH05::DelayedStart)));
}

void cRND_CH05::DelayedStart() {
    ClearCallbacks();
    intro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH05::DoMission)), contact, encounter);
}

// An encounter the contact lacks has nothing to play: a plain failure, his
// progress kept.
void cRND_CH05::DoMission() {
    switch (encounter) {
        case 0: SetState(MVK_SCRIPT_FN(cRND_CH05::Start_Mission_0)); break;
        case 1: SetState(MVK_SCRIPT_FN(cRND_CH05::Start_Mission_1)); break;
        case 2: SetState(MVK_SCRIPT_FN(cRND_CH05::Start_Mission_2)); break;
        default: SetState(MVK_SCRIPT_FN(cRND_CH05::Failed)); break;
    }
}

void cRND_CH05::Start_Mission_0() { StartEscort(); }
void cRND_CH05::Start_Mission_1() { StartEscort(); }

void cRND_CH05::StartEscort() {
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    clock.Setup(kTimeLimit);
    clock.AddWarning(kWarningAfter, kWarningText, sCallbackHandle{});
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cRND_CH05::OnRespray)));
    escort.takeText = kTakeText;
    escort.leftBehindText = kLeftBehindText;
    escort.routeText = kRouteText;
    escort.Start(contact, kDestination, MakeCallback(MVK_SCRIPT_FN(cRND_CH05::SetStateToDoOutro)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH05::SetStateToFailed)), Vehicle(), -1);
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cRND_CH05::OutOfTime)));
    WaitFrames(kTimerTextDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH05::DoTimerText)));
}

void cRND_CH05::DoTimerText() {
    const int32_t minutes = (clock.deadline % kHourUnits) * 60 / kHourUnits;
    const std::array<int32_t, 3> deadline{clock.deadline / kHourUnits, minutes / 10, minutes % 10};
    PrintObjectiveFormatted(kDeadlineText, deadline, PackObjective(kTextFrames, true, true));
}

void cRND_CH05::Start_Mission_2() { SetState(MVK_SCRIPT_FN(cRND_CH05::PassedTimer)); }

void cRND_CH05::OnRespray() {
    ClearCallbacks();
    ClearAllObjectives();
    clock.Stop();
    timeOrRespray = true;
    WaitFrames(kResprayWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH05::SetStateToFailed)));
}

void cRND_CH05::OutOfTime() {
    ClearCallbacks();
    ClearAllObjectives();
    clock.Stop();
    timeOrRespray = true;
    SetState(MVK_SCRIPT_FN(cRND_CH05::Failed));
}

// A player wasted or busted meanwhile ends it as a death or an arrest
// does, whatever else went wrong.
void cRND_CH05::Failed() {
    ClearCallbacks();
    if (!cMissionFrame::IsPlayerInPlay()) {
        failReason = kNoReason;
    } else if (contact.IsValid() && !contact.IsAlive()) {
        failReason = kContactDead;
    } else if (timeOrRespray) {
        failReason = kOutOfTime;
    } else if (escort.failKind == cEscort::kBuddyLost) {
        failReason = kContactLost;
    } else {
        failReason = kNoReason;
    }
    Cleanup();
    switch (failReason) {
        case kContactDead: EndMission(false, 3, kDeadText); break;
        case kOutOfTime: EndMission(false, 3, kTimeText); break;
        case kContactLost: EndMission(false, 3, kLostText); break;
        default: EndMission(false, 0, 0); break;
    }
}

void cRND_CH05::DoOutro() {
    ClearGpsRouteNow();
    clock.Stop();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    ClearCallbacks();
    outro.Play(encounter, contact, MakeCallback(MVK_SCRIPT_FN(cRND_CH05::ReleaseDude)),
               MakeCallback(MVK_SCRIPT_FN(cRND_CH05::SetStateToPassedTimer)));
}

void cRND_CH05::ReleaseDude() { contact.Reset(); }

void cRND_CH05::PassedTimer() { WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH05::SetStateToPassed))); }

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead: no pass, no progress.
void cRND_CH05::Passed() {
    ClearCallbacks();
    Cleanup();
    if (encounter == kJumpEncounter) SetSafehouseStateAt(kSafehouse, true);
    rndchar::ReportPass(kModule);
}

void cRND_CH05::Cleanup() {
    clock.Stop();
    escort.End();
    if (contact.IsValid() && encounter != kJumpEncounter) {
        if (contact.IsAlive()) {
            contact.Delete(1);
        } else {
            Area start;
            start.SetCentreRadius(rndchar::EncounterStart(kModule, encounter), kDeadContactRadius);
            if (start.ContainsEntity(contact.GetEntity(), kAreaTolerance)) contact.Delete(1);
        }
    }
    contact.Reset();
}

void cRND_CH05::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cRND_CH05::Failed)); }
void cRND_CH05::SetStateToDoOutro() { SetState(MVK_SCRIPT_FN(cRND_CH05::DoOutro)); }
void cRND_CH05::SetStateToPassedTimer() { SetState(MVK_SCRIPT_FN(cRND_CH05::PassedTimer)); }
void cRND_CH05::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cRND_CH05::Passed)); }

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cRND_CH05, &cRND_CH05::Init> gModule(kModule.name);

}  // namespace

cRND_CH05* RunningMission() { return static_cast<cRND_CH05*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh05Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch05
