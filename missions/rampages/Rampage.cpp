/*
 * Drives one rampage as a chain of script states, from the launch parameter to the mission's end
 * report. Begin checks the index, saves the player's weapons and builds the definition; the intro
 * then leads to State_RampageOn, whose update loop settles chains, multi-kill bonuses and the
 * arming of the quit watcher. The clock, a death or arrest, and a quit each set their own flag and
 * meet in State_RampageOff, which stops the helper processes and closes the open chain. The flags
 * choose between the result scene and the direct finish, and both close through Report. The HUD
 * and the outro read the definition and score held here by pointer.
 */
#include "missions/rampages/Rampage.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ZoneCommands.h"

namespace rampage {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kRunPercentParam = 30;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kFullArmour = 255;
constexpr int32_t kTimeOverMessage = 1354;
constexpr int32_t kTimeOverFont = 3;
constexpr int32_t kTimeOverMessageFrames = 80;
constexpr int32_t kTimeOverFrames = 90;
constexpr int32_t kSaveFrames = 30;
// The kind that goes with the report: the first for a run ended by time, death or arrest, the
// second for a quit and for a launch that named no rampage.
constexpr uint32_t kFailKindEnded = 4;
constexpr uint32_t kFailKindQuit = 1;
// The player's levels: A the ped density, B the vehicle density, C the
// police share, all 100 outside a run.
constexpr uint8_t kNormalLevel = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

bool IsPlayerUp() {
    const ScriptPlayer& player = Player();
    return player.IsValid() && player.IsAlive();
}

// Leaves the police share alone; ResetPlayerLevels is what puts that one back.
void SetPlayerLevels(uint8_t a, uint8_t b) {
    SetPlayerByteF(kPlayer, b);
    SetPlayerByteE(kPlayer, a);
}

// What every early or completed end gives back of the player.
void ReleasePlayerFlags() {
    const ScriptPlayer& player = Player();
    // Takes back the first five proofs that State_RampageTimeOver turned on; the sixth stays on.
    player.SetProofs(false, false, false, false, false, true, false, false, false);
    player.SetControlState(false, false);
    player.SetProofs(false, false, false, false, false, true, false, false, false);
    player.SetPlayerFlagB(false);
    player.SetCollisionMode(0);
    player.SetBonusFlag(false);
    player.RemoveFriendType(kPlayerGroup);
}

void ResetPlayerLevels() {
    SetPlayerByteG(kPlayer, kNormalLevel);
    SetPlayerLevels(kNormalLevel, kNormalLevel);
}

}  // namespace

// ---- the start ----

void cRampage::Begin() {
    rampageIndex = GetLaunchParam();
    quit = false;
    active = false;
    multiKillUpdates = 0;
    // The end paths are named before the index is tested, so a stray launch has them too.
    NameEndPaths(MVK_SCRIPT_FN(rampage::cRampage::Event_PlayerDeadBusted),
                 MVK_SCRIPT_FN(rampage::cRampage::State_RampageOff),
                 MVK_SCRIPT_FN(rampage::cRampage::State_RampageFinished),
                 MVK_SCRIPT_FN(rampage::cRampage::State_NoRampage));
    // The launch word is shared by every activity: a stray value names no
    // rampage, and the run would have no rules.
    if (!IsValidIndex()) {
        SetState(MVK_SCRIPT_FN(rampage::cRampage::State_NoRampage));
        return;
    }
    LoadMissionText("RAMPAGE");
    std::copy(WeaponNameTexts().begin(), WeaponNameTexts().end(), weaponNameTexts.begin());
    std::copy(ChainWindows().begin(), ChainWindows().end(), chainWindows.begin());
    ::ClearAllHelp();
    ContextHelp().SetHold(true);
    // Stored before SetupRampage, which may switch the player to slot 6, and before any rampage
    // weapon is given: this is the loadout that the end paths restore.
    StorePlayerWeapons(weaponStore);
    SetupRampage();
    Player().SetControlLock(0, 1);
    SetState(MVK_SCRIPT_FN(rampage::cRampage::State_Intro));
}

// Works on a copy of the table's row, so the changes below last for this run alone. The score to
// beat is the larger of the bronze score and the saved best: with bronze at 1000 and a best of
// 1500 it is 1500, with a best of 0 it stays 1000.
void cRampage::SetupRampage() {
    if (!IsValidIndex()) return;
    const sRampageRow& row = RampageRows()[static_cast<size_t>(rampageIndex)];
    definition = row.def;
    if (row.slot6) Player().SelectWeaponSlot(6);
    const int32_t best = cProgressRecord::GetRampageResult(static_cast<uint32_t>(rampageIndex));
    definition.scoreToBeat = std::max(definition.bronze, best);
    // Once the score to beat has reached gold the full number of buddies comes, but only in a
    // rampage that has buddies at all.
    if (definition.scoreToBeat >= definition.gold && definition.buddies > 0) definition.buddies = kBuddies;
    // Weapon 17 rules buddies out. The test has to follow the one above, which could raise the
    // count again.
    if (definition.weapon == 17) definition.buddies = 0;
}

// Ties the player's death and arrest to one event, so both end the run the same way. A player who
// is already down gets no callbacks.
void cRampage::OnEnterState() {
    if (!IsPlayerUp()) return;
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_PlayerDeadBusted));
    Player().OnDeath(out);
    Player().OnBusted(out);
}

void cRampage::State_NoRampage() { Report(false, kFailKindQuit); }

// ---- weapons and the gang ----

void cRampage::GiveRampageWeapons(bool gangVehicleRampage) {
    const ScriptPlayer& player = Player();
    const int32_t weapon = definition.weapon;
    // Weapon 16 comes with a second weapon: 20 in a gang vehicle rampage, 21 otherwise. Slot 8 is
    // emptied first; what the player carried there is still in weaponStore.
    const auto giveSecond = [&] {
        if (player.GetWeaponInSlot(8) != kEmptySlot) player.RemoveWeapon(8);
        player.GiveWeapon(gangVehicleRampage ? 20 : 21, kUnlimitedAmmo, false);
    };
    if (weapon == 16) giveSecond();
    // Weapon 0 is not given: selecting slot 0 is enough.
    if (weapon == 0) {
        player.SelectWeaponSlot(0);
        return;
    }
    player.GiveWeapon(weapon, kUnlimitedAmmo, true);
    const int32_t slot = RampageWeaponSlot(weapon);
    // Without a slot the weapon stays as given, since EquipWeaponSlot needs a real slot to empty
    // and select.
    if (slot < 0) return;
    EquipWeaponSlot(slot);
}

// Empties the slot, gives the weapon and selects the slot last, so that the selection ends on the
// main weapon's slot even when weapon 16 has brought its second weapon along. Slot 0 is never
// emptied.
void cRampage::EquipWeaponSlot(int32_t slot) {
    const ScriptPlayer& player = Player();
    if (slot != 0 && player.GetWeaponInSlot(slot) != kEmptySlot) player.RemoveWeapon(slot);
    if (definition.weapon == 16) {
        if (player.GetWeaponInSlot(8) != kEmptySlot) player.RemoveWeapon(8);
        player.GiveWeapon(IsGangVehicleRampage(rampageIndex) ? 20 : 21, kUnlimitedAmmo, false);
    }
    player.GiveWeapon(definition.weapon, kUnlimitedAmmo, true);
    player.SelectWeaponSlot(slot);
}

// Switches the gang and population settings between the run and normal play. State_RampageOff
// calls this with false whichever way the run ended, even after a death during the intro, so the
// off branch must bear a call without an earlier on.
void cRampage::SetGangRampageMode(bool on) {
    const int32_t gang = definition.gang;
    if (!on) {
        ClearPopulationOverride();
        ClearGroupHostile(gang, kOtherHatedGroup, false);
        ClearGroupHostile(gang, kPlayerGroup, false);
        RestoreGroupSettings(gang);
        SetPlayerLevels(kNormalLevel, kNormalLevel);
        SetPlayerActionSwitch(1);
        SetVehicleEntryBonusEnabled(true);
        SetPlayerActionSwitch(1);
        return;
    }
    SetPopulationOverrideGang(gang);
    SetGroupChoicePair(gang, definition.gangWeaponA, definition.gangWeaponB, definition.gangWeaponAShare);
    SetGroupSettingA(gang, definition.gangSetting1);
    SetGroupSettingB(gang, definition.gangSetting2);
    SetGroupAngle(gang, definition.gangAngle);
    SetGroupHostile(gang, kOtherHatedGroup, false);
    SetGroupHostile(gang, kPlayerGroup, false);
    SetGroupSettingC(gang, 0);
    SetPlayerActionSwitch(0);
    SetVehicleEntryBonusEnabled(false);
    SetPlayerActionSwitch(0);
    // Weapon 17 gets few peds and many vehicles, 20 and 200 against the normal 100; the other
    // weapons get twice the peds and half the vehicles.
    if (definition.weapon == 17) {
        SetPlayerLevels(20, 200);
    } else {
        SetPlayerLevels(200, 50);
    }
}

// ---- the run ----

void cRampage::State_Intro() {
    const int32_t weapon = definition.weapon;
    // A weapon outside the name table gives text 0 instead of a read past the array.
    const int32_t name = weapon >= 0 && weapon < kWeaponTypes ? weaponNameTexts[static_cast<size_t>(weapon)] : 0;
    intro.Start(&definition, name, MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_RampageOn)));
}

void cRampage::Event_RampageOn() { SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageOn)); }

// Sets up the whole run in one pass, then calls Update_RampageOn once by hand; from there the
// update keeps itself going. The score is cleared before the HUD gets its pointer to it.
void cRampage::State_RampageOn() {
    active = true;
    deadOrBusted = false;
    timeOver = false;
    score = sRampageScore{};

    const ScriptPlayer& player = Player();
    player.SetWantedLevel(0, false, true, true);
    player.SetMaxWantedLevel(1);
    player.SetPercentParam(kRunPercentParam);
    player.AddFriendType(kPlayerGroup);
    player.SetHealth(kFullHealth);
    player.SetArmour(kFullArmour);

    SetGangRampageMode(true);

    SuspendSafehouses(false);
    SetPickupHelpDisabled(true);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    ResetGarageMarkers(1, 1, 1);
    SetGarageServicesDisabled(true, true);
    SetKillBroadcast(true, true);
    SetVehicleDamageCredit(true);
    ::ClearAllHelp();
    ContextHelp().SetHold(true);

    healthGenerator.SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration));

    player.SetControlLock(1, 1);
    quitArmed = false;
    // The watcher is not set up here: Update_RampageOn does it on its first pass after this time,
    // so a quit through it cannot come earlier.
    quitArmTime = Now() + kQuitArmFrames;

    hud.Start(&definition, &score, MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_RampageTimeOver)));

    // The handler's first state reads the definition and the count, so both are filled in before
    // SetState.
    buddyHandler.definition = &definition;
    buddyHandler.created = 0;
    buddyHandler.SetState(MVK_SCRIPT_FN(rampage::cRampageBuddyHandler::State_CreateOnFoot));

    const bool gangVehicles = IsGangVehicleRampage(rampageIndex);
    // These levels replace the ones SetGangRampageMode has just set, so the block must stay below
    // that call. The police share of 0 lasts until ResetPlayerLevels, because switching the gang
    // mode off restores only the other two levels.
    if (gangVehicles) {
        SetPlayerByteE(kPlayer, 40);
        SetPlayerByteF(kPlayer, 200);
        SetPlayerByteG(kPlayer, 0);
    }
    GiveRampageWeapons(gangVehicles);
    Update_RampageOn();
}

// Runs every two frames while active is set; clearing the flag lets the loop run out after the
// pass already waiting.
void cRampage::Update_RampageOn() {
    const int32_t now = Now();
    // A chain that reaches its expiry frame pays its end bonus once. A 0 in either time means that
    // no chain is waiting to expire, so clearing them keeps the next pass from paying again.
    if (score.chainExpiry != 0 && score.lastChainKillTime != 0 && now >= score.chainExpiry) {
        score.chainExpiry = 0;
        score.lastChainKillTime = 0;
        const int32_t bonus = ChainEndBonus(score.chainLength, score.chainPoints);
        score.score = AddScore(score.score, bonus);
        hud.chainText.ShowChainEnd(score.chainLength, bonus);
        score.chainPoints = 0;
        score.chainLength = 0;
    }
    // Three updates two frames apart make a window of about six frames. The windows are fixed and
    // do not slide: three kills in one window add 50 and five add the same 50, but two at the end
    // of one window and one at the start of the next add nothing.
    if (++multiKillUpdates >= 3) {
        if (score.multiKillWindowKills >= 3) {
            hud.multiText.Show(score.multiKillWindowKills);
            score.score = AddScore(score.score, 50);
        }
        score.multiKillWindowKills = 0;
        multiKillUpdates = 0;
    }
    if (!quitArmed && now > quitArmTime) {
        quitArmed = true;
        const sCallbackHandle onQuit = MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_RampageQuit));
        quitWatcher.SetHandle(onQuit);
        quitWatcher.Setup(onQuit);
    }
    if (active) WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Update_RampageOn)));
}

// Settles a chain that the end of the run cuts short, with its length times its points: length 3
// and points 40 add 120, while a chain of one adds nothing. Clearing the fields keeps the call in
// State_RampageOff from paying again for a chain that State_RampageTimeOver has settled.
void cRampage::CloseOpenChain() {
    if (score.chainLength >= 2) {
        score.score = AddScore(score.score, score.chainLength * score.chainPoints);
        score.longestChain = std::max(score.longestChain, score.chainLength);
    }
    score.chainLength = 0;
    score.chainPoints = 0;
    score.chainExpiry = 0;
    score.lastChainKillTime = 0;
}

void cRampage::Event_RampageTimeOver() { SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageTimeOver)); }

void cRampage::State_RampageTimeOver() {
    // A death or arrest while the message stands also leads to State_RampageOff; this flag is then
    // what still earns the reward in State_RampageFinished.
    timeOver = true;
    quitWatcher.Stop();
    CloseOpenChain();
    if (IsPlayerUp()) {
        const ScriptPlayer& player = Player();
        player.SetControlState(true, true);
        player.SetBonusFlag(true);
        player.SetProofs(true, true, true, true, true, true, false, false, false);
    }
    ShowBigMessage(kTimeOverMessage, 0, kTimeOverFont, kTimeOverMessageFrames, true, true, false);
    // The message stands for 80 frames and the wait lasts 90, so it has gone before the run is
    // taken down.
    WaitFrames(kTimeOverFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_RampageOff)));
}

void cRampage::Event_RampageOff() { SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageOff)); }

void cRampage::Event_PlayerDeadBusted() {
    RestorePlayerWeapons(weaponStore, true);
    deadOrBusted = true;
    SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageOff));
}

void cRampage::Event_RampageQuit() {
    quit = true;
    active = false;
    SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageOff));
}

void cRampage::State_RampageOff() {
    // The waits and player events of this process go first, so that none of them changes the state
    // again in the middle of the teardown.
    ClearCallbacks();
    active = false;
    quitWatcher.Stop();
    intro.Stop();
    outro.Stop();
    healthGenerator.Cleanup();
    buddyHandler.Stop();
    debugHud.Clear();
    ClearAllObjectives();
    // Has to come before the finish compares the score with bronze: a chain still open at a death
    // or quit counts towards the pass.
    CloseOpenChain();
    hud.Reset();

    SetKillBroadcast(false, false);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetAmbientCriminalsEnabled(true);
    SetGarageServicesDisabled(false, false);
    SetVehicleDamageCredit(false);
    SetPickupHelpDisabled(false);
    SetGangRampageMode(false);
    if (IsPlayerUp()) {
        const ScriptPlayer& player = Player();
        player.SetPlayerFlagB(false);
        player.SetControlLock(1, 1);
        player.SetCollisionMode(0);
        player.RemoveFriendType(kPlayerGroup);
    }
    // A player who died or was arrested after the time ran out ends here
    // as any early end does: the result scene is not for a player out of
    // play.
    if (timeOver && !deadOrBusted && cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageResult));
    } else {
        SetState(MVK_SCRIPT_FN(rampage::cRampage::State_RampageFinished));
    }
}

void cRampage::State_RampageFinished() {
    ClearAllObjectives();
    RestorePlayerWeapons(weaponStore, true);
    if (IsPlayerUp()) ReleasePlayerFlags();
    ResetPlayerLevels();
    // A run whose clock ran out has earned its medals' cash, even when the
    // player went down before the result scene paid it.
    if (timeOver) outro.PayReward();
    // The score alone decides the pass. A player who reached bronze and was then arrested or quit
    // still passes, but after a death or arrest no autosave is requested here.
    const bool passed = score.score >= definition.bronze;
    if (deadOrBusted) {
        Report(passed, kFailKindEnded);
        return;
    }
    if (WonSomething()) RequestAutosave();
    Report(passed, quit ? kFailKindQuit : kFailKindEnded);
}

void cRampage::State_RampageResult() {
    outro.Start(&definition, &score, MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_TerminatingResult)));
}

void cRampage::Event_TerminatingResult() {
    ClearAllObjectives();
    RestorePlayerWeapons(weaponStore, true);
    if (WonSomething()) RequestAutosave();
    // The player's proofs and control state are released by Event_SaveComplete, after these 30
    // frames, and not in this step.
    WaitFrames(kSaveFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampage::Event_SaveComplete)));
}

void cRampage::Event_SaveComplete() {
    RestorePlayerWeapons(weaponStore, true);
    if (IsPlayerUp()) {
        Player().SetControlLock(1, 1);
        ReleasePlayerFlags();
    }
    ResetPlayerLevels();
    // The rewards were settled during the run; a completed run reports no
    // pass of its own.
    Report(false, kFailKindEnded);
}

// The last step of a launch, whether or not it named a rampage. The callbacks go before
// EndMission, so that nothing of this process fires once the end is reported.
void cRampage::Report(bool passed, uint32_t kind) {
    ClearCallbacks();
    // The hold on the context help is the run's own; a launch that named no
    // rampage set none.
    if (IsValidIndex()) ContextHelp().SetHold(false);
    EndMission(passed, kind, 0);
}

namespace {

// Stop deletes the root, and with it every process of the rampage: all
// their callbacks die at once.
cScriptModule<cRampage, &cRampage::Begin> gModule("CRampage");

}  // namespace

Script& RampageModule() { return gModule; }

}  // namespace rampage

void RegisterRampageModule() { RegisterOverlayModule(rampage::kDescriptor, rampage::RampageModule()); }
