#include "missions/ken_a/kena02.h"

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/TimeOfDay.h"

CKEN_A02 gKEN_A02("CKEN_A02");

kena02::cKEN_A02* KenA02Process() { return static_cast<kena02::cKEN_A02*>(gKEN_A02.MainProcess()); }

void RegisterKenA02Module() { kena::RegisterModule(kena02::kMissionId, gKEN_A02); }

namespace kena02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kPlaceBlipPulse = 1;
constexpr int32_t kLowPercent = 15;
constexpr int32_t kFullPercent = 100;
constexpr uint8_t kByteOff = 0;
constexpr sFixedVector kDummyPoint{1404149, -388833, 0};
constexpr int32_t kDummyStartHeading = 100;

struct sBox {
    sFixedVector centre;
    sFixedVector halfSizes;
};
constexpr sBox kGroundTriggerBox{{1850818, -429793, 0}, {29000, 21258, 0}};
constexpr sBox kGroundCoverBox{{1858375, -348630, 0}, {55030, 19804, 0}};
constexpr sBox kRoofBox{{1867243, -288542, 38912}, {16875, 39055, 0}};
constexpr sBox kTrainingBox{kTrainingCentre, kTrainingHalfSizes};
constexpr sBox kWantedBox{{1843158, -367984, 0}, {122511, 122798, 0}};
constexpr sBox kStreetBox{{1839964, -417669, 0}, {199844, 238796, 0}};

// The restaurant hint's flag lives with the module: a retry's fresh main
// process does not clear it.
bool gRestaurantHintShown = false;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, kCentredColour); }
void SetBox(Area& area, const sBox& box) { area.SetCentreSize(box.centre, box.halfSizes); }

// A pistol of 17 rounds in place of whatever slot 2 holds.
void GivePlainPistol() {
    Player().RemoveWeapon(kPistolSlot);
    Player().GiveWeapon(kPistol, kPistolRounds, false);
}

}  // namespace

bool IsRestaurantHintShown() { return gRestaurantHintShown; }
void SetRestaurantHintShown(bool shown) { gRestaurantHintShown = shown; }

// --- start and the always-on watch --------------------------------------------

void cKEN_A02::Launch() {
    LoadMissionText(kena::FindModuleRow(kMissionId)->textTable);
    ClearAllObjectives();
    ClearObjective();
    ClearHelp();
    ContextHelp().SetHold(true);
    // The trip skip refuses a point it already holds and a fourth one.
    TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
    SetBox(groundTriggerArea, kGroundTriggerBox);
    SetBox(roofArea, kRoofBox);
    SetBox(groundCoverArea, kGroundCoverBox);
    SetBox(trainingArea, kTrainingBox);
    SetBox(wantedArea, kWantedBox);
    SetBox(streetArea, kStreetBox);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientAccidentsEnabled(false);
    Player().SetMaxWantedLevel(0);
    SetPlayerByteG(kFirstPlayer, kByteOff);
    vehicleRequest.Request(kVehicleModel);
    // A player out of play at a state entry goes down the death path, which
    // reports by the reasons recorded.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A02::PlayerDead), MVK_SCRIPT_FN(cKEN_A02::Failed),
                 MVK_SCRIPT_FN(cKEN_A02::Passed));
    // The watch stands from the start: the model may take frames to come.
    OnEnterState();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::ShowIntro)));
}

void cKEN_A02::OnEnterState() {
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kDeathWhileAlive, MVK_SCRIPT_FN(cKEN_A02::PlayerDead),
                            MVK_SCRIPT_FN(cKEN_A02::PlayerDead));
    const ScriptPlayer& player = Player();
    if (ownerLeash != 0) {
        player.OnFarFromPoint(kOwnerSpot, kOwnerLeash, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::OwnerDead)));
    }
    teacher.deathHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::TeacherDamagedAfter));
    teacher.fledHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::TeacherDamagedDuring));
    teacher.attackedAfterHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::TeacherDamagedAfter));
    if (IsUp(owner.owner)) owner.owner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::OwnerDead)));
    if (wantedLow != 0) {
        player.OnLeaveArea(wantedArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetWantedLevelNormal)));
    } else {
        player.OnEnterArea(wantedArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetWantedLevelLow)));
    }
}

// --- the opening and the trip skip ---------------------------------------------

void cKEN_A02::ShowIntro() {
    ClearCallbacks();
    // Cleared by hand as the flow has it: the watch is armed again at once,
    // or a death in the opening scene would go unheard until it ended.
    OnEnterState();
    intro.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::CheckForDebug));
    intro.SetState(MVK_SCRIPT_FN(cKenA02Intro::Begin));
}

void cKEN_A02::CheckForDebug() { SetState(MVK_SCRIPT_FN(cKEN_A02::SetUpMission)); }

void cKEN_A02::SetUpMission() {
    timerPassed = timerPassedCompanion = 0;
    ownerLeash = ownerDead = teacherAttacked = roofHelp = wantedLow = pistolSpot = passAllowed = 0;
    trainingArea.Clear(true, true, true, true, false);
    Player().SetFlag4484Bit7(true);
    ShowCentred(kTextMissionTitle);
    ShowObjective(kTextGoToDojo);
    dummy.Create(kDummyPoint, kDummyStartHeading);
    if (dummy.prop.IsValid()) dummy.prop.SetProofs(true, true, true, true, true, false, false, true, false);
    dojoBlip = CreateMarkerAtPosition(kDojoPoint, kPlaceBlipKind, kPlaceBlipPulse);
    SetState(MVK_SCRIPT_FN(cKEN_A02::GetToDojo));
}

void cKEN_A02::GetToDojo() {
    Player().OnNearPoint(kDojoPoint, kDojoRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerAtDojo)));
    // Live only in this state: the next change kills the handle.
    TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::FadeOutForTripSkip)));
}

void cKEN_A02::PlayerAtDojo() {
    dojoBlip.Clear();
    SetState(MVK_SCRIPT_FN(cKEN_A02::DoWeaponIntro));
}

void cKEN_A02::FadeOutForTripSkip() {
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        TripSkipTriggered();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::TripSkipTriggered)), true,
            true);
}

void cKEN_A02::TripSkipTriggered() {
    dummy.CleanUp();
    dojoBlip.Clear();
    TripSkip().WarpPlayer();
    Player().SetPosition(kTripSkipArrival);
    Player().SetHeading(kTripSkipArrivalHeading);
    if (Player().GetWeaponInSlot(kPistolSlot) != kPistol || Player().GetWeaponAmmo(kPistolSlot) < kKeptRounds) {
        GivePlainPistol();
    }
    SetState(MVK_SCRIPT_FN(cKEN_A02::GotToRestaurant));
}

// --- fail and pass -------------------------------------------------------------

void cKEN_A02::PlayerDead() { SetState(MVK_SCRIPT_FN(cKEN_A02::Failed)); }

void cKEN_A02::OwnerDead() {
    ownerDead = 1;
    ReleaseEnemies();
    SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforeFail));
}

void cKEN_A02::TeacherDamagedAfter() {
    ClearCallbacks();
    teacherAttacked = 1;
    dummy.CleanUp();
    SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforeFail));
}

void cKEN_A02::TeacherDamagedDuring() {
    ClearCallbacks();
    ClearObjective();
    ClearHelp();
    teacherAttacked = 1;
    dummy.CleanUp();
    pistolBlip.Clear();
    const sCallbackHandle fail = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStateMissionFailed));
    WaitFrames(kFledWait, fail);
    if (teacher.ling.IsValid()) teacher.ling.OnNearPoint(kLingFleePoint, kNearRange, fail);
}

// Each crossing arms the watch for the next one, so the percentage follows
// the player in and out however long a state lasts.
void cKEN_A02::SetWantedLevelNormal() {
    Player().SetPercentParam(kFullPercent);
    wantedLow = 0;
    Player().OnEnterArea(wantedArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetWantedLevelLow)));
}

void cKEN_A02::SetWantedLevelLow() {
    Player().SetPercentParam(kLowPercent);
    wantedLow = 1;
    Player().OnLeaveArea(wantedArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetWantedLevelNormal)));
}

void cKEN_A02::WaitBeforeFail() {
    ClearCallbacks();
    WaitFrames(kFailWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStateMissionFailed)));
}

void cKEN_A02::SetStateMissionFailed() {
    teacher.blip.Clear();
    if (teacher.ling.IsValid()) teacher.ling.Delete(0);
    SetState(MVK_SCRIPT_FN(cKEN_A02::Failed));
}

// An end inside a scene leaves its hand-over, its dark screen and its
// bookend's holds behind: the death or arrest screen would wait for the
// control for ever, and the next launch would find the scene's clear box.
void cKEN_A02::StopScenes() {
    intro.ClearCallbacks();
    intro.door.ClearCallbacks();
    weaponIntro.ClearCallbacks();
    flirt.ClearCallbacks();
    weaponOutro.ClearCallbacks();
    weaponOutro.door.ClearCallbacks();
    dumpsterScene.ClearCallbacks();
    lingShot.ClearCallbacks();
    // Its own people and the pistol it lent go with it, once.
    if (lingShot.slot >= 0) lingShot.CleanUp();
    outro.ClearCallbacks();
    teacher.door.ClearCallbacks();
    weaponIntro.bookendHold.Give();
    weaponOutro.bookendHold.Give();
    lingShot.bookendHold.Give();
}

void cKEN_A02::Failed() {
    StopScenes();
    forceCam.ClearCallbacks();
    Player().SetCameraSwitchEnabled(true);
    RestoreGameCamera(GetPlayer(kFirstPlayer), 1, 0, 0, 1);
    forceCam.SetState(MVK_SCRIPT_FN(cForceCam::NoState));
    RestoreWorld();
    teacher.blip.Clear();
    if (teacher.ling.IsValid() && !teacher.ling.IsAlive()) teacher.ling.Delete(0);
    ClearTexts();
    // The dojo's endless pistol does not leave the mission.
    if (Player().GetWeaponInSlot(kPistolSlot) == kPistol && Player().GetWeaponAmmo(kPistolSlot) == kUnlimited) {
        GivePlainPistol();
    }
    // The reasons come in this order, wasted or busted or not.
    const uint32_t reason = ownerDead != 0 ? kTextOwnerDead : teacherAttacked != 0 ? kTextLingAttacked : kena::kNoReason;
    kena::EndFailed(reason, false);
}

void cKEN_A02::SetStateMissionPassed() { SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforePassing)); }

void cKEN_A02::WaitBeforePassing() {
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStatePassed)));
}

void cKEN_A02::SetStatePassed() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cKEN_A02::Passed));
}

void cKEN_A02::Passed() {
    RestoreWorld();
    kena::EndPassed();
}

void cKEN_A02::RestoreWorld() {
    ResetLuckyCharmState();
    Player().SetCameraSwitchEnabled(true);
    Player().ResetAutoEquipWeapons();
    if (streetArea.IsValid()) streetArea.SetNodesOff(false);
    if (dojoInteriorArea.IsValid()) {
        dojoInteriorArea.SetNodesOff(false);
        dojoInteriorArea.SetSpawningOff(false);
    }
}

void cKEN_A02::ReleaseEnemies() {
    if (lookOut.lookOut.IsValid()) lookOut.AttackAndRelease();
    if (groundThug1.thug.IsValid()) groundThug1.AttackAndRelease();
    if (groundThug2.thug.IsValid()) groundThug2.AttackAndRelease();
    if (roofThug.thug.IsValid()) roofThug.AttackAndRelease();
    if (owner.owner.IsValid()) {
        owner.blip.Clear();
        owner.owner.Reset();
    }
    restaurantBlip.Clear();
}

}  // namespace kena02
