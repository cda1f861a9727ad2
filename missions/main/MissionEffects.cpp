#include "missions/main/MissionEffects.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/Pda.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/TripSkip.h"
#include "script/library/Gate.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TradeCommands.h"

namespace {

constexpr int32_t ToFixed(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector Point(double x, double y) { return {ToFixed(x), ToFixed(y), 0}; }

// The first safehouse, free once the first mission is done.
constexpr sFixedVector kFirstSafehouse = Point(377.63, 22.86);
// Given with the first mission done and the second level table's level 6.
constexpr std::array<sFixedVector, 4> kLevelSafehouses = {
    Point(-720.56, -608.78), Point(-2031.54, 881.23), Point(499.22, 1643.69), Point(140.17, -1200.68)};
constexpr uint32_t kSafehouseLevel = 6;
constexpr uint32_t kDealerLevel = 7;
constexpr std::array<int32_t, 5> kLevelDealers = {8, 34, 48, 69, 76};
constexpr std::array<int32_t, 2> kMapMissionDealers = {18, 2};
constexpr std::array<int32_t, 10> kPercentPairs = {0, 3, 5, 7, 8, 11, 12, 15, 18, 19};

constexpr int32_t kWantedCapFive = 5;
constexpr int32_t kWantedCapSix = 6;

struct sFeatureRow {
    uint32_t mission;
    std::array<uint8_t, 3> features;
    uint8_t count;
};
constexpr std::array<sFeatureRow, 7> kFeatureRows = {{
    {949, {10, 22, 26}, 3},
    {953, {11, 6, 0}, 2},
    {958, {15, 0, 0}, 1},
    {963, {21, 0, 0}, 1},
    {984, {13, 20, 0}, 2},
    {985, {16, 0, 0}, 1},
    {987, {17, 0, 0}, 1},
}};

// The award table's help texts and flags.
constexpr uint16_t kRegenHelp = 127;
constexpr uint32_t kRegenFlag = 38;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

uint8_t Medal(uint32_t n) { return GetActivityMedalLevel(n); }

bool MedalsNonZero(uint32_t first, uint32_t last) {
    for (uint32_t n = first; n <= last; ++n) {
        if (Medal(n) == 0) return false;
    }
    return true;
}

bool MedalsFull(uint32_t first, uint32_t last) {
    for (uint32_t n = first; n <= last; ++n) {
        if (Medal(n) != 3) return false;
    }
    return true;
}

bool WithinOnEveryAxis(const sFixedVector& a, const sFixedVector& b, int32_t tolerance) {
    return std::abs(static_cast<int64_t>(a.x) - b.x) <= tolerance &&
           std::abs(static_cast<int64_t>(a.y) - b.y) <= tolerance &&
           std::abs(static_cast<int64_t>(a.z) - b.z) <= tolerance;
}

}  // namespace

void SetGarageManagerServicesDisabled(bool respray, bool bombShop) {
    if (GarageManager* manager = FindGarageManager()) manager->SetServicesDisabled(respray, bombShop);
}

// --- Mission done ---------------------------------------------------------

void cMissionEffects::ApplyMissionDoneEffects(uint32_t id) {
    ApplyObjectGroups(id);
    if (id == kGateMission) RemoveMissionGate();
    UnlockPdaFeatures(id);
    // The director's own hook may leave a quiet milestone pending.
    ContextHelp().MissionDoneHook(id, true);
    if (mPartners.sendUnlockEmails != nullptr) mPartners.sendUnlockEmails(id);
    if (id == kFirstMission || mDirector.IsComplete(kFirstMission)) UnlockSafehouse(kFirstSafehouse);
    if (id == kEndGameMission) {
        // A replayed finale leaves the end game alone: it would start once
        // the replay is over, in the middle of the restored game.
        if (!IsReplayMode()) mDirector.SetEndGamePending();
        cProgressRecord::OnFinalStoryMissionPassed();
        if (!IsFadedOut(GetPlayer(0), true, false)) FadeOutNow(GetPlayer(0), 1, true, true);
    }
    if (id == kMapMission) {
        cProgressRecord::SetUnlockSwitch(kMapUnlockSwitch, true);
        for (const int32_t entry : kMapMissionDealers) SetDealerEntry(entry, true);
        SetEmailProgressBytes(1);
        if (!cProgressRecord::IsMapTutorialDone()) SetMapTutorialStep(4);
    }
    if (id == kPickupHelpMission) SetPickupHelpDisabled(false);
}

void cMissionEffects::ApplySavedEffects(uint32_t id) {
    ApplyObjectGroups(id);
    if (id == kGateMission) RemoveMissionGate();
    // The feature list and the unlock switches are not saved with the
    // record: the done missions give them back (only the switch, not the
    // map mission's dealers, mails or tutorial step, which a save keeps).
    UnlockPdaFeatures(id);
    if (id == kMapMission) cProgressRecord::SetUnlockSwitch(kMapUnlockSwitch, true);
}

void cMissionEffects::ApplyObjectGroups(uint32_t id) {
    if (mPartners.swaps == nullptr) return;
    for (sSwapEntry& entry : mPartners.swaps->Entries()) {
        if (entry.missionId != id) continue;
        SetObjectGroupState(static_cast<int32_t>(entry.group), static_cast<int32_t>(entry.targetState));
        entry.state = entry.targetState;
    }
}

void cMissionEffects::RemoveMissionGate() {
    // The removed flag keeps the refresh from asking the gate back; a
    // mission that only takes a gate out for a while leaves it clear.
    for (size_t i = 0; i < mPartners.gates.size(); ++i) {
        cGate& gate = mPartners.gates[i];
        if (!WithinOnEveryAxis(gate.closedPosition, kRemovedGate, kGateTolerance)) continue;
        gate.removed = 1;
        if (mPartners.takeOutGateAt != nullptr) break;
        gate.SetMode(cGate::kRemoved);
        if (mPartners.gateTriggers != nullptr) mPartners.gateTriggers->Remove(static_cast<uint8_t>(i));
        return;
    }
    if (mPartners.takeOutGateAt != nullptr) mPartners.takeOutGateAt(kRemovedGate);
}

void cMissionEffects::UnlockPdaFeatures(uint32_t id) {
    for (const sFeatureRow& row : kFeatureRows) {
        if (row.mission != id) continue;
        for (uint8_t i = 0; i < row.count; ++i) cProgressRecord::EnablePdaFeature(row.features[i]);
    }
    if (cProgressRecord::GetFeature27Precondition() != 0 && mDirector.IsComplete(kFeature27Unlock) &&
        !cProgressRecord::IsFeature27SettingSet()) {
        cProgressRecord::EnablePdaFeature(kFeature27);
    }
}

void cMissionEffects::UnlockSafehouse(const sFixedVector& point) const {
    if (mPartners.unlockSafehouseAt != nullptr) mPartners.unlockSafehouseAt(point);
}

// --- The world refresh ----------------------------------------------------

bool cMissionEffects::RefreshWorld() {
    if (mDirector.RefreshState() <= 1) {
        SetAlwaysArrest(true);
        // A replay keeps the activity starters off: their offers would
        // launch other missions from inside it.
        if (!IsReplayMode()) mDirector.SetAmbientMissionsStopped(false);
        if (mDirector.IsMission954Unlocked()) ContextHelp().SetHold(false);
        SetAmbientTaxisEnabled(true, true, true, true);
        SetAmbientCriminalsEnabled(true);
        SetAmbientTrucksEnabled(true);
        SetAmbientAccidentsEnabled(true);
        SetTaxiTripsEnabled(true, 1);
        LockMissionGarages();
        ResetGarageMarkers(0, 0, 0);
        SuspendSafehouses(false);
        EndSafehouseScene(false);
        ResetGates();
        int32_t cap = static_cast<int32_t>(mDirector.MaxWantedLevel());
        if (mDirector.IsComplete(kWantedSixMission)) {
            cap = kWantedCapSix;
        } else if (mDirector.IsComplete(kWantedFiveMission)) {
            cap = kWantedCapFive;
        }
        mDirector.SetMaxWantedLevel(static_cast<uint32_t>(cap));
        Player().SetMaxWantedLevel(cap);
        RefreshPlayer();
        SetPdaOptionByte(1);
        // A white fade is asked for the way back to the HUD of the mission
        // that asked; one that ended first (failed in the middle of its
        // mini-game) must not hand it to a later return.
        SetPdaWhiteFadeTransition(false);
        ClearGpsRoute(false);
        InitGpsRoute();
        RefreshGpsRouteDisplay(true);
        TripSkip().Deactivate();
        SetStockMarketValue(0);
        RefreshDealerMarkers();
        SetMolotovWord(0);
        SetMolotovStationsEnabled(true);
        SetTollBoothsEnabled(true);
        if (mPartners.swaps != nullptr) {
            for (sSwapEntry& entry : mPartners.swaps->Entries()) {
                if (entry.group != kRefreshedGroup || entry.targetState != 1) continue;
                SetObjectGroupState(static_cast<int32_t>(entry.group), 1);
                entry.state = 1;
            }
        }
        SetPickupHelpDisabled(!mDirector.IsComplete(kPickupHelpMission));
        if (mDirector.IsComplete(kMolotovMission) && cMolotovManager::Current() != nullptr) {
            cMolotovManager::Current()->SetStationMarkers(true);
        }
        if (!mDirector.IsComplete(kFeature27Mission)) cProgressRecord::SetFeature27Precondition(0);
        RefreshTutorials();
        if (mPartners.setGarageServicesDisabled != nullptr) {
            mPartners.setGarageServicesDisabled(!mDirector.IsComplete(kStoryUnlockMission),
                                                !mDirector.IsComplete(kBombShopMission));
        }
        if (mDirector.IsComplete(kFirstMission) && cProgressRecord::GetSecondLevel(kSafehouseLevel)) {
            for (const sFixedVector& point : kLevelSafehouses) UnlockSafehouse(point);
        }
        if (mDirector.IsComplete(kMapMission) && cProgressRecord::GetSecondLevel(kDealerLevel)) {
            for (const int32_t entry : kLevelDealers) SetDealerEntry(entry, true);
        }
    }
    return mDirector.RefreshLaunchers(true);
}

void cMissionEffects::ResetGates() {
    // Back to the mode the world gives the gate, not plain automatic: the
    // standing requests (a barrier kept shut, a gate kept open) are the
    // world's, not a mission's, and the refresh must not undo them.
    // The refresh repeats every frame while the player stands on a launch
    // point: a gate already in its mode is left in its motion (clearing its
    // callbacks would stop a closing gate half open), and the mode goes
    // back only to one a mission changed.
    for (size_t i = 0; i < mPartners.gates.size(); ++i) {
        cGate& gate = mPartners.gates[i];
        if (gate.locked == 0) gate.openAllowed = 1;
        const int32_t mode = i < mPartners.gateModes.size() ? mPartners.gateModes[i] : cGate::kAutomatic;
        if (gate.removed == 0) {
            // A gate the ended mission took out of the streaming and never
            // gave back comes back into it; one removed for good stays out.
            if (mPartners.giveBackGate != nullptr) mPartners.giveBackGate(static_cast<int32_t>(i));
            if (gate.mode == mode && gate.reInit == 0) continue;
        }
        gate.ClearCallbacks();
        if (gate.reInit != 0) gate.SetState(MVK_SCRIPT_FN(cGate::Init));
        if (gate.removed != 0) continue;
        gate.SetMode(mode);
    }
}

void cMissionEffects::RefreshPlayer() {
    const ScriptPlayer& player = Player();
    if (mDirector.IsComplete(kFirstMission)) player.SetPlayerWord(0);
    player.SetCannotExitVehicle(false);
    player.SetPercentParam(100);
    player.SetControlState(false, false);
    player.SetNoHotwireNeeded(false);
    SetHotwireSkipCheck(false);
    SetPlayerBytePair(0, 100);
    SetPlayerByteG(0, 100);
    SetPlayerByteF(0, 100);
    SetPlayerByteE(0, 100);
    for (const int32_t index : kPercentPairs) SetPlayerPercentPair(index, 100, 100, 0);
}

void cMissionEffects::RefreshTutorials() {
    if (mDirector.IsComplete(kMapMission)) {
        SetMapTutorialStep(cProgressRecord::IsMapTutorialDone() ? 5 : 4);
    } else if (mDirector.IsComplete(kFirstMission)) {
        if (mDirector.IsComplete(kStoryUnlockMission)) SetMapTutorialStep(3);
    } else {
        SetMapTutorialStep(1);
    }
    const bool skip = !IsEmailPresent(kPdaTutorialEmail) || IsEmailRead(kPdaTutorialEmail) ||
                      mDirector.IsComplete(kPdaTutorialMission) || IsMainScriptHold();
    const int32_t tutorial = skip ? 3 : 2;
    // Starting a tutorial puts it back to its first step: the refresh, which
    // repeats while the player stands on a launch point, starts it only when
    // another one runs.
    if (Pda().TutorialId() != tutorial) Pda().StartTutorial(tutorial);
}

// --- The completion awards ------------------------------------------------

bool cMissionEffects::CheckCompletionAwards() {
    uint16_t text = 0;
    uint32_t flag = 0;
    bool any = false;
    bool last = false;
    const auto offer = [&](bool test, uint16_t helpText, uint32_t helpFlag) {
        last = test;
        if (!test || GetProgressFlag(helpFlag)) return;
        text = helpText;
        flag = helpFlag;
        any = true;
    };
    offer(Medal(79) != 0 && Medal(80) != 0 && Medal(81) != 0, 318, 45);
    offer(Medal(82) != 0 && Medal(83) != 0, 319, 46);
    offer(Medal(76) != 0 && Medal(77) != 0 && Medal(78) != 0, 320, 47);
    offer(!GetProgressFlag(49) && MedalsNonZero(4, 22), 322, 49);
    const bool trade = Medal(31) == 3 && Medal(32) == 3;
    if (trade) SetTradeMarketFlag(100);
    offer(trade, 129, 40);
    const bool proof = Medal(3) == 3;
    if (proof) Player().SetProofs(false, false, false, true, false, true, false, false, false);
    offer(proof, 128, 39);
    const bool fireProof = Medal(2) == 3;
    if (fireProof) Player().SetFireProof(true);
    last = fireProof;
    const bool armour = Medal(1) == 3;
    if (armour) Player().SetHeavyArmour(true);
    offer(armour, 133, 44);
    offer(Medal(0) == 3, 132, 43);
    const bool trials = MedalsFull(26, 30);
    if (trials) cProgressRecord::SetProgressByteA(25);
    offer(trials, 131, 42);

    if (Medal(24) == 3 && Medal(25) == 3) {
        Player().SetHealthRegen(true);
        if (!GetProgressFlag(kRegenFlag)) return ContextHelp().ShowOnceHelp(kRegenHelp, kRegenFlag, true, false);
    }
    if (any) return ContextHelp().ShowOnceHelp(text, flag, true, false);
    return last;
}
