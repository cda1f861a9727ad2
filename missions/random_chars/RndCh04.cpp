#include "missions/random_chars/RndCh04.h"

#include <array>

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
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

namespace rndch04 {

namespace {

constexpr int32_t kUnit = 4096;
// A tolerance of 1.0: the area's own radius (a scale of 0 would shrink it
// to nothing).
constexpr int32_t kAreaTolerance = 4096;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kResetTextFrames = 30;
constexpr int32_t kRockDelay = 60;
constexpr int32_t kResprayWait = 90;
constexpr int32_t kFailWait = 30;
constexpr int32_t kContactSeat = 2;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kOutroFadeIn = 30;
constexpr int32_t kSkipFadeFrames = 15;
constexpr int32_t kNearOffset = kUnit;
constexpr int32_t kHourUnits = 4096;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

bool SeatedIn(const Ped& ped, const Vehicle& vehicle) {
    const Vehicle seated = ped.GetVehicle();
    return vehicle.IsValid() && seated.IsValid() && seated.Equals(vehicle);
}

}  // namespace

// --- a girl of the outro ------------------------------------------------------------------------

void cHooker::OutOfCar() {
    if (Up(girl)) girl.GoToOnFoot(kGirlsWalkTo, 0);
}

// --- the intro -------------------------------------------------------------------------------

void cIntro::Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber) {
    done = doneHandle;
    encounter = encounterNumber;
    contact.Reset();
    contact.Assign(who);
    TakePlayerControl(1, 0);
    if (contact.IsValid()) {
        contact.SetProofs(true, true, true, true, true, true, false, false, false);
        FaceEachOther(contact);
    }
    slot = LoadSequence(rndchar::SceneName(kModule, 0, "INTRO"), kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroText, rndchar::kSceneHeadingStyle, true, false, true, true);
}

void cIntro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cIntro::EndOfCutscene)); }

void cIntro::EndOfCutscene() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    if (contact.IsValid()) {
        contact.SetProofs(false, false, false, false, false, true, false, false, false);
        contact.SetTargetable(false);
    }
    contact.Reset();
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() {
    ReleaseHold();
    delete mFade;
}

void cOutro::ReleaseHold() { mBookend.Give(); }

void cOutro::Play(const sCallbackHandle& doneHandle, const Ped& who, const Vehicle& car) {
    done = doneHandle;
    contact.Reset();
    contact.Assign(who);
    limo.Reset();
    limo.Assign(car);
    TakePlayerControl(1, 0);
    spawned = 0;
    deleted = 0;
    skipped = 0;
    const int32_t heading = Up(limo) ? ((limo.GetHeading() % 360) + 360) % 360 : 0;
    const bool left = heading >= 1 && heading <= 180;
    girlsSeat = left ? 2 : 3;
    playerOffset = left ? sFixedVector{-10240, -14336, 0} : sFixedVector{10240, -14336, 0};
    if (Up(limo)) {
        Player().WarpIntoVehicle(limo, left ? 0 : 1, 0);
        if (Up(contact)) contact.WarpIntoVehicle(limo, left ? 1 : 0, 0);
    }
    savedWeapon = Player().GetCurrentWeaponSlot();
    Player().SelectWeaponSlot(0);
    slot = LoadSequence(rndchar::SceneName(kModule, 0, "OUTRO"), kLoadMode);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kDestination, kParkingHeading);
    bookend.AddBoxArea(kClearCentre, kClearHalf);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::CarryOnIntro)), kBookendLimit, true, -1, false, false, true);
}

// The bound skip takes a tap, a hold and a missing file alike.
void cOutro::CarryOnIntro() {
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SpawnGirl)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DeleteGirl)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::ExitLimo)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceCallback(slot, rndchar::kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SkipCutscene)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroText, rndchar::kSceneHeadingStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded() && GetFadeLevel(GetPlayer(0)) <= FadeOutAndFadeIn::kVisibleAbove) {
        FadeIn(GetPlayer(0), kOutroFadeIn, sCallbackHandle{}, false, true);
    }
}

void cOutro::SpawnGirl() {
    if (spawned >= kGirls || !Up(limo)) return;
    cHooker& hooker = hookers[static_cast<size_t>(spawned++)];
    hooker.girl.Reset();
    hooker.girl.Assign(creation::CreatePedInVehicle(kGirlModel, limo, girlsSeat, 0, 0));
    if (!hooker.girl.IsValid()) return;
    hooker.girl.SetCollisionMode(1);
    hooker.girl.SetForceWalk(true);
    hooker.girl.OnExitVehicle(hooker.MakeCallback(MVK_SCRIPT_FN(cHooker::OutOfCar)));
    hooker.girl.ExitVehicle(false, false, 0);
}

void cOutro::DeleteGirl() {
    if (deleted >= kGirls) return;
    cHooker& hooker = hookers[static_cast<size_t>(deleted++)];
    hooker.ClearCallbacks();
    if (hooker.girl.IsValid()) hooker.girl.Delete(0);
    hooker.girl.Reset();
}

void cOutro::ExitLimo() {
    if (!Player().GetVehicle().IsValid()) {
        MoveToGuy();
        return;
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::MoveToGuy)));
    Player().ExitVehicle(false, false, 0);
}

void cOutro::MoveToGuy() {
    if (!Up(limo)) return;
    const sFixedVector spot = limo.GetOffsetPosition(playerOffset);
    Player().SetForceWalk(true);
    Player().GoToOnFoot(spot, 0);
    Player().OnNearPoint(spot, kNearOffset, MakeCallback(MVK_SCRIPT_FN(cOutro::FaceLimo)));
}

void cOutro::FaceLimo() {
    Player().AbortTasks();
    if (limo.IsValid()) Player().TurnToFaceEntity(limo);
}

void cOutro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cOutro::EndOfCutscene)); }

void cOutro::EndOfCutscene() {
    ClearCallbacks();
    RestorePlayerControl(0, skipped != 0 ? 1 : 0);
    if (skipped != 0) {
        QueuePlayerCameraMode(GetPlayer(0), 0);
    } else {
        OutroCleanup();
    }
    done.Fire();
}

void cOutro::SkipCutscene() {
    ClearCallbacks();
    skipped = 1;
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::EndOfCutscene)), 1, 0, kSkipFadeFrames);
}

void cOutro::OutroCleanup() {
    CutsceneBookend().Reset();
    ReleaseHold();
    for (cHooker& hooker : hookers) {
        hooker.ClearCallbacks();
        if (hooker.girl.IsValid()) hooker.girl.Delete(0);
        hooker.girl.Reset();
    }
    Player().SetForceWalk(false);
    if (skipped != 0 && Player().GetVehicle().IsValid()) {
        Player().WarpOutOfVehicleTo(kSkippedPlayerSpot, 1, 0);
        Player().SetHeading(0);
    }
    if (contact.IsValid()) {
        if (Up(contact) && Up(limo)) contact.WarpIntoVehicle(limo, girlsSeat == 2 ? 3 : 2, 0);
        contact.Reset();
    }
    limo.Reset();
    Player().SelectWeaponSlot(savedWeapon);
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH04::Init() {
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH04::Failed), MVK_SCRIPT_FN(cRND_CH04::Failed),
                 MVK_SCRIPT_FN(cRND_CH04::FailDelay));
    limoModel.Request(kLimoModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::LaunchMission)));
}

void cRND_CH04::LaunchMission() {
    ClearCallbacks();
    contact = rndchar::AdoptCharacter(kModule, encounter);
    if (!contact.IsValid()) {
        contact.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
        if (contact.IsValid()) {
            contact.SetPalettes(kContactPalette, kContactPalette);
            contact.SetCashDrop(0);
            contact.SetPosition(kContactPoint, 1);
            contact.SetHeading(0);
        }
    }
    limo.Reset();
    limo.Assign(creation::CreateVehicle(limoModel, 0, -1, 0));
    if (limo.IsValid()) {
        limo.SetPosition(kLimoSpawn, 0, 1);
        limo.SetColour(kLimoColour);
        limo.SetHeading(kLimoHeading);
    }
    trafficOff.SetCentreSize(kTrafficOffCentre, kTrafficOffHalf);
    trafficOff.SetNodesOff(true);
    timeOrRespray = false;
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::DelayedStart)));
}

void cRND_CH04::DelayedStart() {
    ClearCallbacks();
    intro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::DoMission)), contact, encounter);
}

void cRND_CH04::DoMission() {
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    clock.Setup(kTimeLimit);
    clock.AddWarning(kFirstWarningAfter, kFirstWarningText, sCallbackHandle{});
    clock.AddWarning(kSecondWarningAfter, kSecondWarningText, sCallbackHandle{});
    SetState(MVK_SCRIPT_FN(cRND_CH04::State_Mission));
}

void cRND_CH04::State_Mission() {
    escort.takeText = kTakeText;
    escort.leftBehindText = kLeftBehindText;
    escort.routeText = kRouteText;
    escort.Start(contact, kDestination, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::SetStateToOutro)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH04::SetStateToFailed)), limo, kContactSeat);
    if (Up(contact)) contact.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::StartFun)));
    const int32_t minutes = (clock.deadline % kHourUnits) * 60 / kHourUnits;
    const std::array<int32_t, 3> deadline{clock.deadline / kHourUnits, minutes / 10, minutes % 10};
    PrintObjectiveFormatted(kDeadlineText, deadline, PackObjective(kTextFrames, true, true));
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::OutOfTime)));
    WaitFrames(kResetTextFrames, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::ResetText)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::OnRespray)));
}

// Into another vehicle first, he is watched on until he sits in the limo.
void cRND_CH04::StartFun() {
    if (!Up(limo) || !SeatedIn(contact, limo)) {
        if (Up(contact)) contact.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::StartFun)));
        return;
    }
    escort.keepBuddyBlip = 1;
    if (escort.buddy.actor.ped.GetVehicle().IsValid()) escort.buddy.SetBlip(0, 0, 1);
    escort.buddy.Reset(1);
    WaitFrames(kRockDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::RockTheCar)));
}

void cRND_CH04::RockTheCar() {
    if (Up(limo) && Up(contact) && SeatedIn(contact, limo)) limo.SetRocking(true);
}

void cRND_CH04::ResetText() { escort.getInText = kGetInText; }

void cRND_CH04::StopRocking() {
    if (Up(limo)) limo.SetRocking(false);
}

void cRND_CH04::OutOfTime() {
    ClearCallbacks();
    ClearAllObjectives();
    StopRocking();
    timeOrRespray = true;
    SetState(MVK_SCRIPT_FN(cRND_CH04::Failed));
}

void cRND_CH04::OnRespray() {
    ClearCallbacks();
    ClearAllObjectives();
    StopRocking();
    timeOrRespray = true;
    WaitFrames(kResprayWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::SetStateToFailed)));
}

void cRND_CH04::Failed() {
    ClearCallbacks();
    ClearAllObjectives();
    WaitFrames(kFailWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::FailDelay)));
}

// A player wasted or busted meanwhile ends it as a death or an arrest
// does, whatever else went wrong.
void cRND_CH04::FailDelay() {
    if (!cMissionFrame::IsPlayerInPlay()) {
        failReason = kNoReason;
    } else if (contact.IsValid() && !contact.IsAlive()) {
        failReason = kContactDead;
    } else if (limo.IsValid() && !limo.IsAlive()) {
        failReason = kLimoWrecked;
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
        case kLimoWrecked: EndMission(false, 3, kWreckedText); break;
        case kOutOfTime: EndMission(false, 3, kTimeText); break;
        case kContactLost: EndMission(false, 3, kLostText); break;
        default: EndMission(false, 0, 0); break;
    }
}

void cRND_CH04::Outro() {
    ClearCallbacks();
    StopRocking();
    clock.Stop();
    if (limo.IsValid()) limo.BringToStop(true);
    outro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH04::DoneOutro)), contact, limo);
}

void cRND_CH04::DoneOutro() {
    WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH04::SetStateToMissionPassed)));
}

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead: no pass, no progress.
void cRND_CH04::MissionPassed() {
    Cleanup();
    rndchar::ReportPass(kModule);
}

void cRND_CH04::Cleanup() {
    clock.Stop();
    escort.End();
    if (contact.IsValid()) {
        if (contact.IsAlive()) {
            if (contact.GetVehicle().IsValid()) {
                contact.Delete(0);
            } else {
                contact.Wander(0);
            }
        } else {
            Area start;
            start.SetCentreRadius(kContactPoint, kDeadContactRadius);
            if (start.ContainsEntity(contact.GetEntity(), kAreaTolerance)) contact.Delete(0);
        }
    }
    contact.Reset();
    limo.Reset();
    trafficOff.SetNodesOff(false);
    trafficOff.Release();
}

void cRND_CH04::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cRND_CH04::Failed)); }
void cRND_CH04::SetStateToOutro() { SetState(MVK_SCRIPT_FN(cRND_CH04::Outro)); }
void cRND_CH04::SetStateToMissionPassed() { SetState(MVK_SCRIPT_FN(cRND_CH04::MissionPassed)); }

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cRND_CH04, &cRND_CH04::Init> gModule(kModule.name);

}  // namespace

cRND_CH04* RunningMission() { return static_cast<cRND_CH04*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh04Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch04
