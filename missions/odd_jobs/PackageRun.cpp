#include "missions/odd_jobs/PackageRun.h"

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ZoneCommands.h"

namespace packagerun {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kCountdownFrames = 30;
constexpr int32_t kVanLostFrames = 30;
constexpr int32_t kSaveFrames = 30;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCountdownFont = 5;
constexpr int32_t kCountdownY = 334;
constexpr int32_t kScreenMiddle = 512;
constexpr int32_t kCountdownWidth = 1024;
constexpr int32_t kBeepSound = 700;
constexpr int32_t kGoSound = 701;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kTimerKind = 1;
constexpr int32_t kPhoneTimerY = 200;
constexpr int32_t kTabletTimerY = 160;
constexpr int32_t kVanDamageWarning = 80;
constexpr int32_t kTuningDuringJob = 30;
constexpr int32_t kTuningNormal = 100;
constexpr int32_t kGangPairDuringJob = 0;
constexpr int32_t kGangPairNormal = 100;
constexpr int32_t kVanDamagePercent = 25;
constexpr int32_t kTouchVariant = 2;
constexpr int32_t kTouchSprite = 88;
// The player's seat in a van made for him.
constexpr int32_t kVanSeat = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// The player's spawner percents the job holds down while it runs: bytes E
// and F (the ped and vehicle densities) and the pair of each rival gang, so
// that the streets stay clear and the gangs appear only as the crews.
void SetJobTuning(int32_t tuning, int32_t gangPair) {
    SetPlayerByteE(kPlayer, static_cast<uint8_t>(tuning));
    SetPlayerByteF(kPlayer, static_cast<uint8_t>(tuning));
    for (const int32_t gang : kGangIds) SetPlayerPercentPair(gang, gangPair, gangPair, kPlayer);
}

void SetAmbientEvents(bool on) {
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

}  // namespace

sFailReport FailReport(int32_t failKind, int32_t playerHealth) {
    switch (failKind) {
        case kFailNoDelivery: return {3, kTextNoDelivery};
        case kFailVan: return playerHealth >= 1 ? sFailReport{3, kTextVanLost} : sFailReport{0, 0};
        default: return {0, 0};
    }
}

int32_t MidJobMedal(int32_t delivered, int32_t level) {
    if (delivered == 3 && level == 0) return 1;
    if (delivered == 4 && level < 2) return 2;
    return 0;
}

// --- start ---

void cPackageRun::Begin() {
    LoadMissionText("PACK");
    countdown = 3;
    damageWarned = 0;
    timerLimit = kTimerLimit;
    minutes = 0;
    seconds = 0;
    failKind = kFailNone;
    // Outside islands 0 to 2 there would be no variant at all: every island
    // but the Daroradar one plays the other districts' runs.
    activity = ActivityForIsland(GetIslandZoneValueAt(Player().GetPosition()));
    vanModel.Request(kVanModel);
    for (size_t t = 0; t < manager.teamCarModels.size(); ++t) manager.teamCarModels[t].Request(kTeamCarModels[t]);
    SetJobTuning(kTuningDuringJob, kGangPairDuringJob);
    // The respray shops stay open through the job, the bomb shop is shut.
    SetGarageServicesDisabled(false, true);
    SetAmbientEvents(false);
    NameEndPaths(MVK_SCRIPT_FN(packagerun::cPackageRun::FailGeneric), MVK_SCRIPT_FN(packagerun::cPackageRun::FailGeneric),
                 MVK_SCRIPT_FN(packagerun::cPackageRun::State_Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::Setup)));
}

void cPackageRun::OnEnterState() {
    if (van.IsValid()) {
        van.OnDamaged(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::HitCar)));
        van.OnInWater(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailCourier)));
        van.OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailCourier)));
    }
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailGeneric)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailGeneric)));
}

void cPackageRun::Setup() {
    ClearCallbacks();
    van.Reset();
    van = Player().GetVehicle();
    if (!van.IsValid()) {
        van = creation::CreateVehicle(vanModel, kPlayer, -1, 0);
        if (van.IsValid()) {
            van.SetPosition(activity == kDaroradarActivity ? kDaroradarVanStart : kOtherVanStart, 0, 1);
            van.SetHeading(0);
            Player().WarpIntoVehicle(van, kVanSeat, 0);
        }
        SetMapTutorialStep(kMapTutorialStep);
    }
    if (van.IsValid()) {
        van.SetSelfRighting(true);
        van.SetDamagePercent(kVanDamagePercent);
        van.SetMoverBit0Inverse(0);
    }
    // No state is entered before the countdown: the watchers of the
    // player and the van are armed for the intro here.
    OnEnterState();
    intro.Start(activity, van, MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::Callback_IntroDone)));
}

void cPackageRun::Callback_IntroDone() {
    LoadMissionText("TT_01");
    SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_Countdown));
}

void cPackageRun::State_Countdown() {
    ClearAllObjectives();
    ClearCentredText();
    const uint16_t text = countdown == 3 ? kTextThree : countdown == 2 ? kTextTwo : countdown == 1 ? kTextOne : kTextGo;
    const int32_t x = kScreenMiddle - GetTextWidth(kCountdownFont, text) / 2;
    ShowCountdownText(text, x, kCountdownY, kCountdownFont, kCountdownWidth, kCountdownFrames);
    if (countdown > 0) {
        PlaySound(kBeepSound, kSoundVolume, kSoundPriority, false, 0, kSoundPan);
        --countdown;
        WaitFrames(kCountdownFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::CountdownStep)));
        return;
    }
    PlaySound(kGoSound, kSoundVolume, kSoundPriority, false, 0, kSoundPan);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_StartMission));
}

void cPackageRun::CountdownStep() { SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_Countdown)); }

void cPackageRun::State_StartMission() {
    LoadMissionText("PACK");
    PrintCentredText(kTextStart, 0, kObjectiveFrames, 0);
    const bool phone = IsPhoneIdiom() != 0;
    timer.Create(MissionHudLeftX(), phone ? kPhoneTimerY : kTabletTimerY, kTimerKind, kTextTimerLabel, &timerLimit,
                 nullptr, 0);
    quitWatch.Setup(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::Cleanup)));
    manager.activity = activity;
    manager.stage = kStageNone;
    manager.deliveryPoint = {};
    manager.van.Reset();
    manager.van.Assign(van);
    manager.holder = -1;
    manager.retook = 0;
    manager.kills = 0;
    manager.delivered = 0;
    manager.run = 0;
    manager.resprayAction = kResprayTimeOut;
    if (van.IsValid()) manager.partner.Create(van);
    manager.SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_InitRun));
    manager.jobHideTimer = MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::HideTimer));
    manager.jobShowTimer = MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::ShowTimer));
    manager.jobUpdateStats = MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::UpdateStats));
    manager.jobPass = MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::PassMission));
    manager.jobFailDeliver = MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailDeliver));
}

void cPackageRun::HideTimer() {
    if (timer.Exists()) timer.SetVisible(false);
}

void cPackageRun::ShowTimer() {
    if (timer.Exists()) timer.SetVisible(true);
}

void cPackageRun::HitCar() {
    if (damageWarned != 0 || !van.IsValid() || !van.IsAlive() || van.GetHealth() >= kVanDamageWarning) return;
    PrintObjective(kTextVanDamaged, kObjectiveFrames, false, true);
    damageWarned = 1;
}

void cPackageRun::FailCourier() {
    failKind = kFailVan;
    WaitFrames(kVanLostFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::State_FailedStep)));
}

void cPackageRun::FailGeneric() {
    failKind = kFailPlayer;
    SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_Failed));
}

void cPackageRun::FailDeliver() {
    failKind = kFailNoDelivery;
    SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_Failed));
}

void cPackageRun::State_FailedStep() { SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_Failed)); }

void cPackageRun::State_Failed() {
    Cleanup();
    // A result sequence cut short ends here; the mission frame gives the
    // touch controls back at the reap.
    outro.ClearCallbacks();
    const sFailReport report = FailReport(failKind, Player().GetHealth());
    ::EndMission(false, report.kind, report.textId);
}

void cPackageRun::Cleanup() {
    ClearCallbacks();
    quitWatch.Stop();
    ClearAllObjectives();
    timer.SetVisible(false);
    timer.Destroy();
    if (cleanedUp) return;
    cleanedUp = true;
    manager.SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_Finished));
    intro.Cleanup();
    van.Reset();
    SetJobTuning(kTuningNormal, kGangPairNormal);
    SetGarageServicesDisabled(false, false);
    SetAmbientEvents(true);
}

void cPackageRun::UpdateStats() {
    // The time so far is not stored as the best: a run lost after this
    // delivery would leave a best the job was never finished in.
    const int32_t level = GetActivityMedalLevel(static_cast<uint32_t>(activity));
    const int32_t medal = MidJobMedal(manager.delivered, level);
    if (medal == 0) return;
    AwardActivityMedal(static_cast<uint32_t>(activity), medal);
    CheckAwards();
    RequestAutosave();
}

void cPackageRun::PassMission() { SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::State_Passed)); }

void cPackageRun::State_Passed() {
    ClearAllObjectives();
    totalSeconds = timer.GetSeconds();
    timer.GetMinutesSeconds(minutes, seconds);
    timer.SetVisible(false);
    timer.Destroy();
    Cleanup();
    outro.totalSeconds = totalSeconds;
    outro.minutes = minutes;
    outro.seconds = seconds;
    outro.newMedalLevel = MedalForDeliveries(manager.delivered);
    outro.activity = activity;
    outro.bestTimeSlot = BestTimeSlot(activity);
    outro.oldMedalLevel = GetActivityMedalLevel(static_cast<uint32_t>(activity));
    outro.done = MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::WaitForSave));
    TouchControlLayer::EnterScriptMode(kTouchVariant, kTouchSprite);
    // The player's death or arrest during the result sequence still ends
    // the job as a death or arrest: the pass is reported only for a player
    // in play.
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailGeneric)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::FailGeneric)));
    outro.SetState(MVK_SCRIPT_FN(packagerun::cCutscene_Outro::State_CheckRecord));
}

void cPackageRun::WaitForSave() {
    ClearCallbacks();
    WaitFrames(kSaveFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cPackageRun::EndMissionStep)));
}

// Entered as a state, so that a player who died or was arrested since the
// pass goes down the death path, as every mission's end does.
void cPackageRun::EndMissionStep() { SetState(MVK_SCRIPT_FN(packagerun::cPackageRun::EndMission)); }

void cPackageRun::EndMission() { ::EndMission(true, 0, 0); }

namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// kills every handle of the job at once.
cScriptModule<cPackageRun, &cPackageRun::Begin> gPackageRun("CPackageRun");

}  // namespace

Script& PackageRunModule() { return gPackageRun; }

}  // namespace packagerun

void RegisterPackageRunModule() { RegisterOverlayModule(packagerun::kDescriptor, packagerun::PackageRunModule()); }
