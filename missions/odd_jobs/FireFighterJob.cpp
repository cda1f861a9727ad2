#include "missions/odd_jobs/FireFighterJob.h"

#include <span>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/ZoneCommands.h"

namespace firefigher {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kIntroFadeFrames = 10;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kSettleFrames = 15;
constexpr int32_t kBigMessageStyle = 3;
constexpr int32_t kBigMessageFrames = 90;
constexpr int32_t kJobPercentParam = 50;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// The hold the vehicle sounds read while the intro's shot runs. The sound
// manager's switch it sits on plays engines when set (its normal value)
// and holds them quiet when clear, so holding clears it and letting go
// sets it back: set the other way round, every engine would stay silent
// for the whole job and after it.
void SetVehicleSoundHold(bool hold) { SetSoundManagerFlagA(hold ? 0 : 1); }

}  // namespace

void cFireFighter::BeginState(const char* name, bool clear) {
    if (clear) ClearCallbacks();
    EnterState(name);
}

void cFireFighter::Begin() {
    LoadMissionText("FIRE");
    ClearAllObjectives();
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaOptionByte(0);
    lastEventIndex = kNoScene;
    quitArmed = 0;
    SetVehicleSoundHold(true);
    introRunning = 1;
    BeginScriptCameraShot(kPlayer, true, 0);
    FadeOutNow(GetPlayer(kPlayer), kIntroFadeFrames, false, true);
    SetAmbientTaxisEnabled(false, false, false, false);
    truckModel.Request(kTruckModel);
    tankerModel.Request(kTankerModel);
    serviceVehicleModel.Request(kServiceVehicleModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::DoPreSetupWait)));
}

void cFireFighter::DoPreSetupWait() {
    BeginState("firefigher::cFireFighter::DoPreSetupWait");
    const ScriptPlayer& player = Player();
    if (!player.GetVehicle().IsValid()) {
        Vehicle made = creation::CreateVehicle(truckModel, kPlayer, -1, 0);
        if (made.IsValid()) {
            made.SetPosition(player.GetPosition(), 0, 1);
            player.WarpIntoVehicle(made, 0, 0);
        }
        made.Reset();
    }
    fireTruck.Reset();
    fireTruck = player.GetVehicle();
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::PlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::PlayerBusted)));
    if (fireTruck.IsValid() && fireTruck.IsAlive()) {
        fireTruck.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::FiretruckDead)));
    }
    if (fireTruck.IsValid()) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::LeftFiretruck)));
    }
    WaitFrames(kIntroFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::UnWidescreenDoSetup)));
}

void cFireFighter::EndIntro() {
    introRunning = 0;
    Player().SetControlState(false, false);
    SetPdaOptionByte(1);
    SetVehicleSoundHold(false);
}

void cFireFighter::GiveBackIntro() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    EndIntro();
    EndScriptCameraShot(kPlayer);
    // The bars go at once, not sliding out: the player put somewhere under
    // the still covering fade (the end's respawn or restart) starts his
    // view again, which would stop a slide with the bars still up.
    SetWidescreen(GetPlayer(kPlayer), false, 0);
    // The reap would give back the scene mode, the lock and the shot, but
    // only once the module goes. The fade the cut-short intro leaves is the
    // mission frame's to lift.
}

void cFireFighter::UnWidescreenDoSetup() {
    BeginState("firefigher::cFireFighter::UnWidescreenDoSetup");
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    EndIntro();
    EndScriptCameraShot(kPlayer);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, false, true);
    DoSetup();
}

void cFireFighter::DoSetup() {
    BeginState("firefigher::cFireFighter::DoSetup");
    const ScriptPlayer& player = Player();
    if (!player.GetVehicle().IsValid()) {
        // The death, the arrest and the truck's loss are watched while the
        // countdown runs too: nothing else would end the job then.
        ArmWatchers();
        outOfTruck.Start(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::LeftForTooLong)),
                         MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::DoSetup)), fireTruck);
        return;
    }
    failLatch = 0;
    failKind = kFailNone;
    inTruck = 1;
    if (truckMarked == 0) {
        truckMarked = 1;
        fireTruck.SetSiren(true);
    }
    player.SetPercentParam(kJobPercentParam);
    island = GetIslandZoneValueAt(player.GetPosition());
    station = NearestStation(island, player.GetPosition());
    eventIndex = SceneForLevel(cProgressRecord::GetFireFighterValue(), lastEventIndex,
                               [] { return RandomInt(0, kScenesPerGroup); });
    director.SetUpScene(island, eventIndex, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::Passed)),
                        MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::FailedEvent)), tankerModel,
                        serviceVehicleModel);
    ArmWatchers();
}

void cFireFighter::ArmWatchers() {
    const ScriptPlayer& player = Player();
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::PlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::PlayerBusted)));
    if (fireTruck.IsValid() && fireTruck.IsAlive()) {
        fireTruck.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::FiretruckDead)));
    }
    if (fireTruck.IsValid()) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::LeftFiretruck)));
    }
    const sCallbackHandle quit = MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::Quit));
    if (quitArmed != 0) {
        quitWatcher.SetHandle(quit);
        return;
    }
    quitArmed = 1;
    quitWatcher.Setup(quit);
}

void cFireFighter::PlayerDead() {
    BeginState("firefigher::cFireFighter::PlayerDead", false);
    Failed();
}

void cFireFighter::PlayerBusted() {
    BeginState("firefigher::cFireFighter::PlayerBusted", false);
    Failed();
}

void cFireFighter::FiretruckDead() {
    BeginState("firefigher::cFireFighter::FiretruckDead", false);
    Failed();
}

void cFireFighter::LeftFiretruck() {
    BeginState("firefigher::cFireFighter::LeftFiretruck", false);
    if (inTruck == 0) return;
    inTruck = 0;
    director.HideCurrent(false);
    outOfTruck.Start(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::LeftForTooLong)),
                     MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::BackInTruck)), fireTruck);
}

void cFireFighter::BackInTruck() {
    BeginState("firefigher::cFireFighter::BackInTruck", false);
    if (inTruck != 0 || !fireTruck.IsValid()) return;
    inTruck = 1;
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::LeftFiretruck)));
    director.HideCurrent(true);
}

void cFireFighter::LeftForTooLong() {
    BeginState("firefigher::cFireFighter::LeftForTooLong", false);
    // A failure handled already keeps its own kind for the report.
    if (failLatch == 0) failKind = kFailOutOfTruck;
    Failed();
}

void cFireFighter::FailedEvent() {
    BeginState("firefigher::cFireFighter::FailedEvent", false);
    if (failLatch == 0 && director.failReason != 0) failKind = director.failReason;
    Failed();
}

void cFireFighter::Failed() {
    // A second failure changes nothing: clearing the callbacks now would
    // kill the handle the first one's clean-up ends with.
    if (failLatch != 0) return;
    BeginState("firefigher::cFireFighter::Failed");
    failLatch = 1;
    quitWatcher.Stop();
    // The mission frame gives back the scene mode, the control lock and the
    // camera shot at the reap; the intro's other three are the job's own.
    if (introRunning != 0) GiveBackIntro();
    if (director.failReason != 0) {
        director.EndEvent(true, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::EventHasCleanedUp)));
        return;
    }
    director.EndEvent(false, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::FailedMessage)));
}

void cFireFighter::EventHasCleanedUp() {
    BeginState("firefigher::cFireFighter::EventHasCleanedUp");
    const std::span<const sFireStation> stations = StationsFor(island);
    const size_t index = static_cast<size_t>(station) < stations.size() ? static_cast<size_t>(station) : 0;
    const sFireStation& at = stations[index];
    const ScriptPlayer& player = Player();
    // A player dead or busted behind the fade is the respawn's to place.
    if (player.IsValid() && player.IsAlive() && !player.IsWastedOrBusted()) {
        if (player.GetVehicle().IsValid()) {
            player.WarpOutOfVehicleTo(at.position, 1, 0);
        } else {
            player.SetPosition(at.position, 1);
        }
        player.SetHeading(at.heading);
    }
    if (fireTruck.IsValid()) ReleasePreservedCar(fireTruck);
    WaitFrames(kSettleFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::CleanUpSettled)));
}

void cFireFighter::CleanUpSettled() {
    BeginState("firefigher::cFireFighter::CleanUpSettled");
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    FadeIn(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::FailedMessage)),
           false, true);
}

void cFireFighter::FailedMessage() {
    BeginState("firefigher::cFireFighter::FailedMessage");
    const bool inWater = fireTruck.IsValid() && fireTruck.IsInWater();
    const sFailReport report = FailReport(failKind, director.kind, inWater);
    EndMission(false, report.kind, report.text);
}

void cFireFighter::Passed() {
    BeginState("firefigher::cFireFighter::Passed");
    ArmWatchers();
    const int32_t level = NextLevel(cProgressRecord::GetFireFighterValue());
    cProgressRecord::SetFireFighterValue(static_cast<uint8_t>(level));
    const int32_t medal = MedalForLevel(level);
    if (medal != 0) AwardActivityMedal(kMedalActivity, medal);
    ShowBigMessage(kTextEmergencyHandled, 0, kBigMessageStyle, kBigMessageFrames, true, true, false);
    Player().AddMoney(kPay);
    AddActivityEarnings(kPay);
    WaitFrames(kPassedFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::PassMission)));
}

void cFireFighter::PassMission() {
    BeginState("firefigher::cFireFighter::PassMission", false);
    RequestAutosave();
    CheckAwards();
    lastEventIndex = eventIndex;
    director.EndEvent(false, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireFighter::DoSetup)));
}

void cFireFighter::Quit() {
    BeginState("firefigher::cFireFighter::Quit", false);
    director.EndEvent(false, sCallbackHandle());
}

namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// kills every handle of the job at once.
cScriptModule<cFireFighter, &cFireFighter::Begin> gFireFighter("CFireFighter");

}  // namespace

Script& FireFighterModule() { return gFireFighter; }

cFireFighter* RunningJob() { return static_cast<cFireFighter*>(gFireFighter.MainProcess()); }

}  // namespace firefigher

void RegisterFireFighterModule() { RegisterOverlayModule(firefigher::kDescriptor, firefigher::FireFighterModule()); }
