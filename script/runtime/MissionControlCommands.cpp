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
#include "engine/core/MarketTip.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/MissionState.h"
#include "engine/core/OwnedSafehouses.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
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
#include "script/runtime/DealerSites.h"
#include "script/runtime/GangHate.h"
#include "script/runtime/Location.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/MissionGarages.h"
#include "script/runtime/MissionHelp.h"
#include "script/runtime/MissionRequests.h"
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
    iMissionRequests& director = MissionRequests();
    // Refused before the environment module goes: nothing changes.
    if (director.IsMissionStandIn(missionId)) {
        Trace("StartMission: mission %u has no module built yet; refused", missionId);
        return;
    }
    director.ToggleEnvironmentOverlay(false);
    director.RequestMission(missionId);
}

void ReplaceMission(uint32_t missionId) {
    // The pair is one run: the first module reports nothing and its reap
    // gives nothing back.
    MissionFrame().OnMissionReplaced();
    MissionRequests().ReplaceRunningMission(missionId);
}

void SetMissionBusy(bool busy) { MissionRequests().SetMissionActive(busy); }

uint32_t GetCurrentMissionId() { return MissionState().CurrentMissionId(); }

void SetCurrentMissionId(uint32_t missionId) {
    // Single value 24 of the script section: the last mission started.
    constexpr uint32_t kCurrentMissionValue = 24;
    cProgressRecord::SetSingleValue(kCurrentMissionValue, static_cast<uint16_t>(missionId));
}

sFixedVector GetActiveContactPoint() { return MissionState().ActiveContactPoint(); }

uint8_t IsFirstMissionForced() { return MissionRequests().IsFirstMissionForced() ? 1 : 0; }

uint8_t IsEndGameStarted() { return MissionRequests().IsEndGameStarted() ? 1 : 0; }

bool GetMissionEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) {
    return MissionRequests().GetEntryCost(recordIndex, item, amount);
}

bool MissionHasNoPrerequisites(uint32_t missionId) { return MissionRequests().HasNoPendingPrerequisites(missionId); }

bool HasMission947BeenReached() { return MissionRequests().IsMission947Reached(); }

void SetMissionRecordStatus(uint32_t missionId, uint32_t status) {
    MissionRequests().SetMissionStatus(missionId, status);
}

void StopAmbientMissions(bool stopped) { MissionRequests().SetAmbientMissionsStopped(stopped); }

void CheckAwards() { MissionRequests().CheckCompletionAwards(); }

void RequestAutosave() { MissionRequests().AutosaveAfterPass(); }

void RunContextHelpCheck() { MissionHelp().RunCheckNow(); }

bool ShowRestartOffer() { return MissionHelp().PresentRestartOffer(); }

void RequestPaidMissionHint() { MissionHelp().RequestPaidMissionHelp(); }

bool ShowContextHint() { return MissionHelp().ShowHint364(); }

bool ShowHelpOnce(uint16_t textId, uint32_t progressFlag, bool defer, bool overHelp) {
    return MissionHelp().ShowOnceHelp(textId, progressFlag, defer, overHelp);
}

bool ShowMissionHelpWithCallback(uint16_t textId, bool now, int32_t duration,
                                 std::shared_ptr<cPersistentCallBack_Base> callback) {
    constexpr bool kForce = true;
    return MissionHelp().ShowHelp(textId, now, duration, kForce, std::move(callback));
}

void StartEndGame(bool on) {
    MissionRequests().ToggleEnvironmentOverlay(false);
    ++gCalls.endGameToggles;
    gCalls.endGameOverlay = on;
    MainScriptWorld().ToggleEndGameOverlay(on);
}

void ToggleSafehouseSale(bool on) {
    ++gCalls.safehouseSaleToggles;
    gCalls.safehouseSaleOverlay = on;
    MainScriptWorld().ToggleSafehouseSaleOverlay(on);
}

bool IsOverlaySlotUsed(int32_t slot) { return GetOverlayManager().IsSlotUsed(slot); }

// --- the main script ---------------------------------------------------

bool IsTripSkipBusy() { return MainScriptWorld().IsTripSkipBusy(); }

bool IsRestarterBusy() { return MainScriptWorld().IsRestarterBusy(); }

bool IsLaunchParamClear() { return MainScriptWorld().LaunchParam() == 0; }

void SetAmbientTrucksEnabled(bool on) {
    gCalls.ambientTrucks = on;
    ++gCalls.ambientTruckSwitches;
    MainScriptWorld().SetAmbientTrucks(on);
}

void SetAmbientTaxisEnabled(bool taxis, bool paramedics, bool option4, bool option8) {
    MainScriptWorld().SetAmbientServices(taxis, paramedics, option4, option8);
}

sAmbientServices GetAmbientTaxisEnabled() { return MainScriptWorld().AmbientServices(); }

void SetAmbientTaxisEnabled(const sAmbientServices& services) {
    SetAmbientTaxisEnabled(services.taxis, services.paramedics, services.option4, services.option8);
}

void SetAmbientCriminalsEnabled(bool on) { MainScriptWorld().SetAmbientCriminals(on); }

void SetAmbientAccidentsEnabled(bool on) { MainScriptWorld().SetAmbientAccidents(on); }

void SetTaxiTripsEnabled(bool on, int32_t value) { MainScriptWorld().SetTaxiTripsEnabled(on, value); }

bool IsTaxiTripActive() { return MainScriptWorld().IsTaxiTripActive(); }

Vehicle GetAmbientTaxi() { return MainScriptWorld().GetAmbientTaxi(); }

void EndAmbientTaxi() {
    ++gCalls.ambient.taxiEnds;
    MainScriptWorld().EndAmbientTaxi();
}

void SuspendSafehouses(bool suspend) { MainScriptWorld().SetSafehousesSuspended(suspend); }

// --- garages, safehouses and world objects -----------------------------

void LockMissionGarages() { MissionGarages().LockMissionGarages(); }

void SetGarageServicesDisabled(bool respray, bool bomb) { MissionGarages().SetServicesDisabled(respray, bomb); }

void SetGarageServicesFree(uint8_t respray, uint8_t bomb) { MissionGarages().SetServicesFree(respray, bomb); }

bool SetMissionGarageLockedNear(const sFixedVector& point, bool locked) {
    return MissionGarages().SetMissionGarageLocked(point, locked);
}

void SetGarageDoorNear(const sFixedVector& point, bool open) { MissionGarages().SetDoorNear(point, open); }

bool WatchGarage(const sFixedVector& point, const sCallbackHandle& entering, const Vehicle& vehicle,
                 const sCallbackHandle& parked) {
    // Copies, released when the call returns; the handler keeps its own.
    const sCallbackHandle enteringCopy = entering;
    const sCallbackHandle parkedCopy = parked;
    const Vehicle vehicleCopy = vehicle;
    return MissionGarages().WatchMissionGarage(point, parkedCopy, vehicleCopy, enteringCopy);
}

Marker GetGarageMarkerNear(const sFixedVector& point) { return MissionGarages().GetMissionGarageMarker(point); }

bool FindNearestGarage(const sFixedVector& point, bool respray, bool bombShop, sFixedVector& outPosition) {
    outPosition = {0, 0, 0};
    return MissionGarages().GetNearestServicePoint(point, respray, bombShop, outPosition);
}

bool IsGarageControllingPlayer() { return MissionGarages().IsControllingPlayer(); }

bool IsResprayRunning() { return MissionGarages().IsResprayRunning(); }

void EndSafehouseScene(bool flag) { OwnedSafehouses().EndScene(flag); }

// The three switches are the nearest-blip switches of the lock-ups, the
// respray shops and the bomb shop.
void ResetGarageMarkers(int32_t x, int32_t y, int32_t z) { MissionGarages().SetNearestBlips(x != 0, y != 0, z != 0); }

void UpdateSafehouseMarkers(bool nearest, int32_t safehouse) {
    OwnedSafehouses().HighlightNearestOwned(nearest, safehouse != 0);
}

sFixedVector GetSafehouseStartPoint(const sFixedVector& point, bool preferred) {
    return OwnedSafehouses().GetNearestStartPoint(point, preferred);
}

void SetSafehouseExitHandle(const sCallbackHandle& handle) { OwnedSafehouses().SetExitHandle(handle); }

void SetSafehouseStateAt(const sFixedVector& point, bool free) { OwnedSafehouses().BuyAt(point, free); }

void SetDrugDealerMarkersEnabled(bool on) {
    gCalls.dealerMarkers = on;
    MainScriptWorld().SetDealerMarkersShown(on);
}

void StopWarehouseJob() {
    // The job ran in the mission slot as a mission: its end lifts the
    // director's busy mark.
    if (MainScriptWorld().StopWarehouseJob()) MissionRequests().SetMissionActive(false);
}

void SetDealerEntry(int32_t entry, bool on) {
    if (entry < 0 || entry >= kDealerEntryCount) return;
    // The running dealer network does it all, its markers included.
    if (MainScriptWorld().SetDealerSiteFound(entry, on ? 1 : 0)) return;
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
    return {GetDealerSitePosition(entry), cProgressRecord::GetDealerSite(static_cast<uint32_t>(entry))};
}

void RefreshDealerMarkers() {
    ++gCalls.dealerMarkerRefreshes;
    gCalls.dealerMarkers = true;
    // The handler's switch is the launch's hold on the markers; a refresh,
    // asked for once the mission is over or the entries changed, lifts it.
    MainScriptWorld().SetDealerMarkersShown(true);
}

void SetStockMarketValue(int32_t value) { cSeam<iMarketTip>::Get().SetMarketWord(value); }

void SetTollBoothsEnabled(bool on) { MainScriptWorld().SetTollBoothsEnabled(on); }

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
    iGangHate& monitor = GangHate();
    // Only the first eight slots' gangs are lowered here; the last two
    // (19 and 18) keep their hate but are re-applied below.
    const int32_t slot = monitor.SlotOf(gang);
    if (slot != kNoGangSlot && slot < 8) {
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
    for (int32_t i = 0; i < monitor.SlotCount(); ++i) {
        if (monitor.HateInSlot(i) != 0) {
            SetGroupHostile(monitor.GangInSlot(i), kPlayerGang, false);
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
