#include "script/runtime/MissionControlCommands.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cstddef>
#include <memory>
#include <utility>

#include "engine/core/BoatSpawner.h"
#include "engine/core/Entity.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/MissionState.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedTypeEdits.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/ViewportManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Explosions.h"
#include "engine/world/Projectiles.h"
#include "engine/world/PropManager.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/StockMarket.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseManager.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace {

sMissionWorldCalls gCalls;

// The pair table of a player's population spawner: 20 (vehicle, ped) pairs.
constexpr int32_t kPercentPairs = 20;
constexpr int32_t kScriptPlayers = 2;

// The object-group table's groups and the states a registration's mask
// has a bit for.
constexpr int32_t kObjectGroups = 24;

// Dealer entries on: the counts that set once-only progress flags 5 and 6.
constexpr uint32_t kDealerFlagA = 5;
constexpr uint32_t kDealerCountA = 40;
constexpr uint32_t kDealerFlagB = 6;
constexpr uint32_t kDealerCountB = 80;

// The gang hate: what one reduction takes off, and the most it leaves.
constexpr int32_t kHateStep = 450;
// The gang every hating gang is made hostile to.
constexpr int32_t kPlayerGang = 13;

// The grenade option that selects the half-strength grenade.
constexpr int32_t kHalfStrengthGrenade = 1;

// What the scripts read of the player table's value word is less this.
constexpr uint32_t kPlayerTableValueBias = 4;

// The streaming modes that SetStreamingMode's 0, 1 and 2 select.
constexpr std::array<int32_t, 3> kStreamingModes = {0, 1, 4};

cPlayer* ScriptPlayerOf(int32_t player) {
    if (player < 0 || player >= kScriptPlayers) return nullptr;
    return PlayerTable().Get(player);
}

}  // namespace

// --- mission control ---------------------------------------------------

void StartMission(uint32_t missionId, uint32_t /*unused*/) {
    cMissionDirector& director = MissionDirector();
    director.ToggleEnvironmentOverlay(false);
    director.RequestMission(missionId);
}

void ReplaceMission(uint32_t missionId) { MissionDirector().ReplaceRunningMission(missionId); }

void SetMissionBusy(bool busy) { MissionDirector().SetMissionActive(busy); }

uint32_t GetCurrentMissionId() { return MissionState().CurrentMissionId(); }

sFixedVector GetActiveContactPoint() { return MissionState().ActiveContactPoint(); }

uint8_t IsFirstMissionForced() { return MissionDirector().IsFirstMissionForced() ? 1 : 0; }

uint8_t IsEndGameStarted() { return MissionDirector().IsEndGameStarted() ? 1 : 0; }

bool GetMissionEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) {
    return MissionDirector().GetEntryCost(recordIndex, item, amount);
}

bool MissionHasNoPrerequisites(uint32_t missionId) { return MissionDirector().HasNoPendingPrerequisites(missionId); }

bool HasMission947BeenReached() { return MissionDirector().IsMission947Reached(); }

void SetMissionRecordStatus(uint32_t missionId, uint32_t status) {
    MissionDirector().SetMissionStatus(missionId, status);
}

void StopAmbientMissions(bool stopped) { MissionDirector().SetAmbientMissionsStopped(stopped); }

void CheckAwards() { MissionDirector().CheckCompletionAwards(); }

void RequestAutosave() { MissionDirector().AutosaveAfterPass(); }

void RunContextHelpCheck() { ContextHelp().RunCheckNow(); }

bool ShowRestartOffer() { return ContextHelp().PresentRestartOffer(MissionRestarter()); }

void RequestPaidMissionHint() { ContextHelp().RequestPaidMissionHelp(); }

bool ShowContextHint() { return ContextHelp().ShowHint364(); }

bool ShowHelpOnce(uint16_t textId, uint32_t progressFlag, bool defer, bool overHelp) {
    return ContextHelp().ShowOnceHelp(textId, progressFlag, defer, overHelp);
}

bool ShowMissionHelpWithCallback(uint16_t textId, bool now, int32_t duration,
                                 std::shared_ptr<cPersistentCallBack_Base> callback) {
    constexpr bool kForce = true;
    return ContextHelp().ShowHelp(textId, now, duration, kForce, std::move(callback));
}

void StartEndGame(bool on) {
    MissionDirector().ToggleEnvironmentOverlay(false);
    ++gCalls.endGameToggles;
    gCalls.endGameOverlay = on;
    gScriptMain.ToggleEndGameOverlay(on);
}

void ToggleSafehouseSale(bool on) {
    ++gCalls.safehouseSaleToggles;
    gCalls.safehouseSaleOverlay = on;
    gScriptMain.ToggleSafehouseSaleOverlay(on);
}

bool IsOverlaySlotUsed(int32_t slot) { return GetOverlayManager().IsSlotUsed(slot); }

// --- the main script ---------------------------------------------------

bool IsTripSkipBusy() { return gScriptMain.IsTripSkipBusy(); }

bool IsRestarterBusy() { return gScriptMain.IsRestarterBusy(); }

bool IsLaunchParamClear() { return GetLaunchParam() == 0; }

void SetAmbientTrucksEnabled(bool on) {
    gCalls.ambientTrucks = on;
    ++gCalls.ambientTruckSwitches;
    gScriptMain.SetAmbientTrucks(on);
}

void SetAmbientTaxisEnabled(bool taxis, bool paramedics, bool option4, bool option8) {
    gScriptMain.SetAmbientServices(taxis, paramedics, option4, option8);
}

void SetAmbientCriminalsEnabled(bool on) { gScriptMain.SetAmbientCriminals(on); }

void SetAmbientAccidentsEnabled(bool on) { gScriptMain.SetAmbientAccidents(on); }

void SetTaxiTripsEnabled(bool on, int32_t value) { gScriptMain.SetTaxiTripsEnabled(on, value); }

bool IsTaxiTripActive() { return gScriptMain.IsTaxiTripActive(); }

Vehicle GetAmbientTaxi() { return gScriptMain.GetAmbientTaxi(); }

void EndAmbientTaxi() {
    ++gCalls.ambient.taxiEnds;
    gScriptMain.EndAmbientTaxi();
}

void SuspendSafehouses(bool suspend) { gScriptMain.SetSafehousesSuspended(suspend); }

// --- garages, safehouses and world objects -----------------------------

void LockMissionGarages() {
    if (GarageManager* garages = FindGarageManager()) garages->LockMissionGarages();
}

void SetGarageServicesDisabled(bool respray, bool bomb) {
    if (GarageManager* garages = FindGarageManager()) garages->SetServicesDisabled(respray, bomb);
}

void SetGarageServicesFree(uint8_t respray, uint8_t bomb) {
    if (GarageManager* garages = FindGarageManager()) garages->SetServicesFree(respray, bomb);
}

bool SetMissionGarageLockedNear(const sFixedVector& point, bool locked) {
    GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->SetMissionGarageLocked(point, locked) != 0;
}

void SetGarageDoorNear(const sFixedVector& point, bool open) {
    if (GarageManager* garages = FindGarageManager()) garages->SetDoorNear(point, open);
}

bool WatchGarage(const sFixedVector& point, const sCallbackHandle& entering, const Vehicle& vehicle,
                 const sCallbackHandle& parked) {
    GarageManager* garages = FindGarageManager();
    if (garages == nullptr) return false;
    // Copies, released when the call returns; the handler keeps its own.
    const sCallbackHandle enteringCopy = entering;
    const sCallbackHandle parkedCopy = parked;
    const Vehicle vehicleCopy = vehicle;
    return garages->WatchMissionGarage(point, parkedCopy, vehicleCopy, enteringCopy) != 0;
}

Marker GetGarageMarkerNear(const sFixedVector& point) {
    const GarageManager* garages = FindGarageManager();
    return garages != nullptr ? garages->GetMissionGarageMarker(point) : Marker();
}

bool FindNearestGarage(const sFixedVector& point, bool respray, bool bombShop, sFixedVector& outPosition) {
    outPosition = {0, 0, 0};
    const GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->GetNearestServicePoint(point, respray, bombShop, outPosition);
}

bool IsGarageControllingPlayer() {
    const GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->IsControllingPlayer();
}

bool IsResprayRunning() {
    const GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->IsResprayRunning();
}

void EndSafehouseScene(bool flag) {
    if (HasSafehouseManager()) SafehouseManager().EndScene(flag);
}

// The three switches are the nearest-blip switches of the lock-ups, the
// respray shops and the bomb shop.
void ResetGarageMarkers(int32_t x, int32_t y, int32_t z) {
    if (GarageManager* garages = FindGarageManager()) garages->SetNearestBlips(x != 0, y != 0, z != 0);
}

void UpdateSafehouseMarkers(bool nearest, int32_t safehouse) {
    if (HasSafehouseManager()) SafehouseManager().HighlightNearestOwned(nearest, safehouse != 0);
}

sFixedVector GetSafehouseStartPoint(const sFixedVector& point, bool preferred) {
    if (!HasSafehouseManager()) return {0, 0, 0};
    return SafehouseManager().GetNearestStartPoint(point, preferred);
}

void SetSafehouseExitHandle(const sCallbackHandle& handle) {
    if (HasSafehouseManager()) SafehouseManager().SetExitHandle(handle);
}

void SetSafehouseStateAt(const sFixedVector& point, bool free) {
    if (HasSafehouseManager()) SafehouseManager().BuyAt(point, free);
}

void SetDrugDealerMarkersEnabled(bool on) {
    gCalls.dealerMarkers = on;
    if (gScriptMain.HasDealerHandler()) gScriptMain.DealerHandler().SetMarkersShown(on);
}

void StopWarehouseJob() {
    if (!gScriptMain.HasWarehouseManager()) return;
    cWHouseManager& manager = gScriptMain.WarehouseManager();
    const bool running = IsOverlayRunning(manager.JobHandle());
    manager.StopJob();
    // The job ran in the mission slot as a mission: its end lifts the
    // director's busy mark.
    if (running) MissionDirector().SetMissionActive(false);
}

void SetDealerEntry(int32_t entry, bool on) {
    if (entry < 0 || entry >= kDealerEntryCount) return;
    cProgressRecord::SetDealerSite(static_cast<uint32_t>(entry), on ? 1 : 0);
    if (on) {
        const uint32_t count = cProgressRecord::SumDealerSites();
        // Each flag once: a flag already set is not set (nor announced)
        // again.
        if (count >= kDealerCountA && cProgressRecord::GetTradeFlag(kDealerFlagA) == 0) {
            cProgressRecord::SetTradeFlag(kDealerFlagA, 1);
        }
        if (count >= kDealerCountB && cProgressRecord::GetTradeFlag(kDealerFlagB) == 0) {
            cProgressRecord::SetTradeFlag(kDealerFlagB, 1);
        }
    }
    RefreshDealerMarkers();
}

sDealerInfo GetDealerInfo(int32_t entry) {
    if (entry < 0 || entry >= kDealerEntryCount) return {};
    return {DealerNetwork().SitePosition(entry), cProgressRecord::GetDealerSite(static_cast<uint32_t>(entry))};
}

void RefreshDealerMarkers() {
    ++gCalls.dealerMarkerRefreshes;
    gCalls.dealerMarkers = true;
    // The handler's switch is the launch's hold on the markers; a refresh,
    // asked for once the mission is over or the entries changed, lifts it.
    if (gScriptMain.HasDealerHandler()) gScriptMain.DealerHandler().SetMarkersShown(true);
}

void SetStockMarketValue(int32_t value) { StockMarket().SetMarketWord(value); }

void SetTollBoothsEnabled(bool on) { gScriptMain.TollBooths().SetEnabled(on); }

void SetMolotovStationsEnabled(bool on) {
    MolotovStations().SetActive(on);
}

void SetMolotovStationMarkers(bool on) {
    MolotovStations().SetStationMarkers(on);
}

void SetMolotovWord(int32_t value) {
    MolotovStations().SetMiniGameOption(value);
}

void SetMolotovHandleA(const sCallbackHandle& handle) {
    MolotovStations().SetFinishedCallback(handle);
}

void SetMolotovHandleB(const sCallbackHandle& handle) {
    MolotovStations().SetExplosionCallback(handle);
}

// --- world switches ----------------------------------------------------

bool OnModelsLoaded(const sCallbackHandle& handle) { return VehicleInfoManager().SubscribeModelsLoaded(handle); }

bool IsStreamingIdle() { return !ResourceManager().IsBusy() && !ModelCache().AnyWaiting(); }

// The spawner keeps a byte: a word that is not 0 is on.
void SetAmbientSpawnerEnabled(int32_t value) { BoatSpawner().enabled = value != 0 ? 1 : 0; }

void SetGrenadeOption(int32_t value) { SetHalfStrengthGrenades(value == kHalfStrengthGrenade); }

void ReportReplayResult(int32_t result) { ReplayMgr().OnMissionEnded(result != 0); }

void SetKillBroadcast(bool playerKills, bool otherKills) { SetKillReports(playerKills, otherKills); }

void SetVehicleUpdateSwitch(int32_t value) { SetVehicleUpdateValue(value); }

void ResetWorldRenderRecord() { ViewportManager().ResetScreens(); }

void SetPlayerTableByte(int32_t value) { PlayerTable().SetTaxiTripByte(static_cast<uint8_t>(value)); }

// Taken modulo 2^32 as the word is: the lowest values wrap rather than
// overflow.
int32_t GetPlayerTableValue() {
    return static_cast<int32_t>(static_cast<uint32_t>(PlayerTable().ValueWord()) - kPlayerTableValueBias);
}

bool GetReplayFlagA() { return ReplayMgr().IsReplayStarted(); }

void ClearReplayFlagA() { ReplayMgr().SetReplayStarted(false); }

uint8_t GetReplayFlagB() { return ReplayMgr().ScreenFlag(); }

void SetReplayFlagB(int32_t value) { ReplayMgr().SetScreenFlag(static_cast<uint8_t>(value)); }

void SetPdaOverlayFlag(int32_t value) { PdaScriptFields().SetOverlayFlag(static_cast<uint8_t>(value)); }

void SetPlayerActionSwitch(int32_t value) { PlayerTable().SetActionSwitch(value); }

void SetWorldByteSwitch(int32_t value) { Game().SetWorldByteSwitch(static_cast<uint8_t>(value)); }

void SetObjectGroupState(int32_t group, int32_t state) {
    if (group < 0 || group >= kObjectGroups) return;
    if (state < 0 || state >= cObjectGroups::kStates) return;
    // Rows beyond the definition's 16 hold no models: the table ignores
    // them as well.
    ObjectGroups().SetRowState(group, state);
}

bool SetPlayerPercentPair(int32_t index, int32_t first, int32_t second, int32_t player) {
    if (index < 0 || index >= kPercentPairs) return false;
    cPlayer* found = ScriptPlayerOf(player);
    if (found == nullptr) return false;
    // Byte 2 x index is the pair's first byte: it takes the second value.
    sPopulationSpawner::sCategoryPercents& pair = found->Spawner().categoryPercents[static_cast<size_t>(index)];
    pair.vehicle = static_cast<uint8_t>(second);
    pair.ped = static_cast<uint8_t>(first);
    return true;
}

void SetStreamingMode(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(kStreamingModes.size())) return;
    gCalls.streamingMode = kStreamingModes[static_cast<size_t>(n)];
    ++gCalls.streamingModeSwitches;
}

bool IsReplayMode() { return ReplayMgr().IsReplayMode(); }

void SetWorldFrozen(bool flag, bool mode, int32_t frames) {
    if (flag) {
        Game().FreezeWorld(mode, frames);
    } else {
        Game().UnfreezeWorld();
    }
}

void ClearPropsAround(const sFixedVector& point, int32_t radius) {
    // As the keep-clear circle: a radius beyond the 20.12 range is held at
    // its largest, a negative one is none.
    constexpr int32_t kMostUnits = std::numeric_limits<int32_t>::max() / kFixedOne;
    const int32_t fixedRadius = std::clamp(radius, 0, kMostUnits) * kFixedOne;
    PropManager().SetPropExclusion(point, fixedRadius);
    Area area;
    area.SetCentreRadius(point, fixedRadius);
    area.Clear(false, true, false, false, false);
}

void ClearPropExclusion() { PropManager().ClearPropExclusion(); }

void SetPropOption(int32_t value) { PropManager().SetFullPlacement(value != 0); }

void SetExplosionSwitch(int32_t value) { SetExplosionToleranceCheck(value != 0); }

void DrawDebugLine(const sFixedVector& from, const sFixedVector& to) { Game().SetDebugLine(from, to); }

void StartRealTimer() { Game().StartRealTimer(); }

int32_t SetRealTimer(uint32_t milliseconds, const sCallbackHandle& handle) {
    Game().SetRealTimer(milliseconds, handle);
    return 0;
}

void CancelRealTimer() { Game().CancelRealTimer(); }

void NoOpCommand(int32_t /*value*/) {}

int32_t QueryZero() { return 0; }

// --- ped groups and gangs ----------------------------------------------

void SetGroupHostile(int32_t group, int32_t otherGroup, bool includeScriptPeds) {
    MakeTypeHostile(group, otherGroup, includeScriptPeds);
}

void ClearGroupHostile(int32_t group, int32_t otherGroup, bool includeScriptPeds) {
    ClearTypeHostile(group, otherGroup, includeScriptPeds);
}

// Peds a script holds keep what their script gave them.
void RestoreGroupDefaults(int32_t group) { ResetTypeHostility(group, false); }

void SetGroupChoicePair(int32_t group, int32_t first, int32_t second, int32_t percent) {
    // A ped picks its weapon when it is made: the peds about keep theirs.
    PedInfo().SetTypeWeapons(group, first, second, percent);
}

namespace {

// The peds of the group about the players take the table's aim, fire delay,
// drops-weapons byte and fire restraint again, as a ped made now would. Peds a script holds
// keep what their script gave them.
void RefreshNearbyGroupPeds(int32_t group) {
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(group, 0);
    if (record == nullptr) return;
    ForEachNearbyPedOfType(group, false, [&](cPed& ped) {
        const sPedInfoRecord* own = PedInfo().GetPedInfoRecord(group, ped.GetPedModel());
        const sPedInfoRecord& from = own != nullptr ? *own : *record;
        ped.GetWeaponInventory().SetAccuracyModifier(static_cast<int16_t>(from.aimSpread));
        ped.SetFireDelay(from.fireDelay);
        ped.SetDropsWeapons(from.dropsWeapons != 0);
        ped.SetHitChance(from.hitChance);
    });
}

}  // namespace

void SetGroupAngle(int32_t group, int32_t degrees) {
    if (PedInfo().SetTypeAimSpread(group, degrees)) RefreshNearbyGroupPeds(group);
}

// Which of the type's bytes A, B and C are is this system's choice: the
// three per-type settings the table keeps besides the weapons and the aim.
void SetGroupSettingA(int32_t group, int32_t value) {
    if (PedInfo().SetTypeFireDelay(group, static_cast<uint8_t>(value))) RefreshNearbyGroupPeds(group);
}

void SetGroupSettingB(int32_t group, int32_t value) {
    if (PedInfo().SetTypeDropsWeapons(group, static_cast<uint8_t>(value))) RefreshNearbyGroupPeds(group);
}

void SetGroupSettingC(int32_t group, int32_t value) {
    if (PedInfo().SetTypeFireRestraint(group, static_cast<uint8_t>(value))) RefreshNearbyGroupPeds(group);
}

void RestoreGroupSettings(int32_t group) {
    if (PedInfo().ResetTypeAttributes(group)) RefreshNearbyGroupPeds(group);
}

void SetGangRelation(int32_t gang, int32_t otherGang, int32_t relation) {
    // Neutral is the one relation the scripts set; other values change
    // nothing.
    if (relation == 0) {
        ClearGroupHostile(gang, otherGang, false);
        ClearTypeFriendly(gang, otherGang, false);
    }
}

void ReduceGangHate(int32_t gang) {
    cGangMonitor& monitor = gScriptMain.GangMonitor();
    // Only the first eight slots' gangs are lowered here; the last two
    // (19 and 18) keep their hate but are re-applied below.
    const int32_t slot = cGangMonitor::SlotOf(gang);
    if (slot != cGangMonitor::kNoSlot && slot < 8) {
        int32_t hate = monitor.Hate(gang) - kHateStep;
        if (hate <= 0) {
            hate = 0;
            monitor.SetHate(gang, hate);
            RestoreGroupDefaults(gang);
        } else {
            if (hate > kHateStep) hate = kHateStep;
            monitor.SetHate(gang, hate);
        }
    }
    for (int32_t i = 0; i < cGangMonitor::kSlotCount; ++i) {
        if (monitor.HateInSlot(i) != 0) {
            SetGroupHostile(cGangMonitor::kGangs[static_cast<size_t>(i)], kPlayerGang, false);
        }
    }
}

// --- touch and player input --------------------------------------------

sFixedVector GetTouchPosition() {
    const iTouchInput& touch = TouchInput();
    return {static_cast<int32_t>(touch.X()) * kFixedOne, static_cast<int32_t>(touch.Y()) * kFixedOne, 0};
}

sScreenRect MakeScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0 * kFixedOne, y0 * kFixedOne, 0}, {x1 * kFixedOne, y1 * kFixedOne, 0}};
}

bool IsTouchActive() { return TouchInput().ActiveCount() != 0; }

sFixedVector GetTouchDirection() {
    const sTouchVector direction = TouchInput().Direction();
    return {direction.x, direction.y, 0};
}

bool IsTouchInRect(const sFixedVector& corner0, const sFixedVector& corner1) {
    if (!IsTouchActive()) return false;
    const sFixedVector at = GetTouchPosition();
    return corner0.x <= at.x && at.x <= corner1.x && corner0.y <= at.y && at.y <= corner1.y;
}

bool SubscribePlayerEvent(int32_t eventNumber, const sCallbackHandle& handle) {
    if (eventNumber < 0 || eventNumber >= kPlayerEventCount) return false;
    cPlayer* player = PlayerTable().Get(0);
    return player != nullptr && player->SubscribePlayerEvent(eventNumber, handle);
}

void SetPlayerMissionFlag(bool on) { GetScriptPlayer(0).SetVisible(on); }

const sMissionWorldCalls& MissionWorldCalls() { return gCalls; }

void ResetMissionWorldCalls() { gCalls = sMissionWorldCalls{}; }

void SetCameraLineOfSightEnabled(bool on) { SetCameraLineOfSightTested(on); }

bool IsCameraLineOfSightEnabled() { return IsCameraLineOfSightTested(); }
