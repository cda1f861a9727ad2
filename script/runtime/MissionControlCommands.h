#pragma once
// The mission-control and world-state commands: the launch command and the
// mission queries on the mission director, the forwarders to the main
// script's world objects (the warehouse job, the gang monitor, the dealer
// entries, the stock market, the toll booths, the molotov stations, the trip
// skip and the restarter), the world switches, the ped groups and the touch
// queries. The end report is EndMission (MissionEnd.h); the group's
// state bytes live in the state record (MissionControlState.h).
//
// A few commands also keep what they were asked in sMissionWorldCalls: those
// whose target does not exist yet (the sector streaming mode, the ambient
// taxi event), and switches that their callers' tests check as they were
// thrown, whether or not the main script has built the world object.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/PersistentCallBack.h"
#include "script/runtime/Location.h"
#include "script/runtime/MainScriptWorld.h"

class Vehicle;

struct sMissionWorldCalls {
    bool ambientTrucks = true;
    uint32_t ambientTruckSwitches = 0;
    // The dealer markers' switch as last thrown, and the refreshes asked.
    bool dealerMarkers = true;
    uint32_t dealerMarkerRefreshes = 0;
    uint32_t endGameToggles = 0;
    bool endGameOverlay = false;
    uint32_t safehouseSaleToggles = 0;
    bool safehouseSaleOverlay = false;
    struct sAmbient {
        uint32_t taxiEnds = 0;
    } ambient;
    // The sector streaming mode asked for (0, 1 or 4).
    int32_t streamingMode = 0;
    uint32_t streamingModeSwitches = 0;
};

// --- mission control ---------------------------------------------------
// The launch command: the environment module is unloaded and the mission
// director asked for the mission, which starts at its next update. A
// mission whose module is not built yet is refused with a trace line, the
// environment module left in place. The second word is 0 at every call and
// not used.
void StartMission(uint32_t missionId, uint32_t unused = 0);
// For a mission that starts its next part from inside its own process: the
// next part is asked for and the running module stopped; the stop takes
// effect at the frame's reap, after the calling state has returned.
void ReplaceMission(uint32_t missionId);
void SetMissionBusy(bool busy);
// The active record's mission id while its module runs, else the pending
// id; 0xffff when there is neither. Callers test IsMissionRunning first.
uint32_t GetCurrentMissionId();
// Stores the id in the progress record's current-mission word, the word the
// director's launch writes: the opening mission sets it itself when it
// starts without a launch. Saved and loaded with the record.
void SetCurrentMissionId(uint32_t missionId);
// While the active record's module runs, the start point of its contact;
// (0, 0, 0) otherwise.
sFixedVector GetActiveContactPoint();
uint8_t IsFirstMissionForced();
uint8_t IsEndGameStarted();
// False, and nothing written, for a record that is not available.
bool GetMissionEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount);
bool MissionHasNoPrerequisites(uint32_t missionId);
bool HasMission947BeenReached();
void SetMissionRecordStatus(uint32_t missionId, uint32_t status);
void StopAmbientMissions(bool stopped);
void CheckAwards();
void RequestAutosave();
// The context help runs its check now (a PDA hint it waits to give).
void RunContextHelpCheck();
// The restarter's offer through the context help: false when its line did
// not go up (the player wasted or busted, or not free to read it).
bool ShowRestartOffer();
// The context help gives its paid-mission hint at its next check.
void RequestPaidMissionHint();
// The context help's hint 364 (once its gate lets a hint through).
bool ShowContextHint();
// A help line shown once: the progress flag marks it seen (64 for none);
// with defer it waits for the context help's next check, overHelp lets it
// replace a help already up.
bool ShowHelpOnce(uint16_t textId, uint32_t progressFlag, bool defer, bool overHelp);
// A mission's help line through the context help, forced over its tutorial
// hints; the callback (copied; an empty one calls nothing) runs when the
// player dismisses it. True when the line went up or was refreshed.
bool ShowMissionHelpWithCallback(uint16_t textId, bool now, int32_t duration,
                                 std::shared_ptr<cPersistentCallBack_Base> callback);
template <class T>
bool ShowMissionHelpWithCallback(uint16_t textId, bool now, int32_t duration, const cPersistentCallBack<T>& callback) {
    std::shared_ptr<cPersistentCallBack_Base> copy;
    if (callback.IsSet()) copy = std::make_shared<cPersistentCallBack<T>>(callback);
    return ShowMissionHelpWithCallback(textId, now, duration, std::move(copy));
}
// The environment module unloaded, then the end-game module switched on or
// off.
void StartEndGame(bool on);
void ToggleSafehouseSale(bool on);
bool IsOverlaySlotUsed(int32_t slot);

// --- the main script ---------------------------------------------------
// The trip skip is busy while its prompt is on screen, the restarter while
// it makes its offer.
bool IsTripSkipBusy();
bool IsRestarterBusy();
bool IsLaunchParamClear();
void SetAmbientTrucksEnabled(bool on);
void SetAmbientTaxisEnabled(bool taxis, bool paramedics, bool option4, bool option8);
// The switches as they stand, for a mission to give back what it found.
sAmbientServices GetAmbientTaxisEnabled();
void SetAmbientTaxisEnabled(const sAmbientServices& services);
void SetAmbientCriminalsEnabled(bool on);
void SetAmbientAccidentsEnabled(bool on);
// On: the record's taxi-trip state byte goes to 0 and the emergency
// service's trip watches for the player again; off: the byte goes to 2 and
// the trip stops.
void SetTaxiTripsEnabled(bool on, int32_t value);
// The taxi trip's active byte; no trip runs until the emergency service
// does.
bool IsTaxiTripActive();
// The car of the ambient taxi event; an empty handle while it holds none
// (always, until the emergency service runs the event).
Vehicle GetAmbientTaxi();
// Ends the ambient taxi event; counted until the event exists.
void EndAmbientTaxi();
void SuspendSafehouses(bool suspend);

// --- garages, safehouses and world objects -----------------------------
void ResetGarageMarkers(int32_t x, int32_t y, int32_t z);
void LockMissionGarages();
// The garage manager's commands; before the main script has a manager they
// change nothing and answer 0, false, an empty marker or the zero point.
void SetGarageServicesDisabled(bool respray, bool bomb);
void SetGarageServicesFree(uint8_t respray, uint8_t bomb);
bool SetMissionGarageLockedNear(const sFixedVector& point, bool locked);
void SetGarageDoorNear(const sFixedVector& point, bool open);
// The mission garage near the point that is served watches for the vehicle
// (any when empty); false when there is none. A mission garage there not
// served yet (opened this frame) keeps the watch for the handler it is
// lent next, and answers false too. entering fires as the car
// comes into the garage, which then takes it over and drives it in; parked
// fires once the garage has placed it inside (its door shut unless held
// open). A car taken away before parked fires leaves the garage with no car
// to place: it backs off and gives the player his controls back.
bool WatchGarage(const sFixedVector& point, const sCallbackHandle& entering, const Vehicle& vehicle,
                 const sCallbackHandle& parked);
Marker GetGarageMarkerNear(const sFixedVector& point);
// The position of the main script's nearest served respray shop (when
// respray is set and there is one), else of its nearest served bomb shop
// (when bombShop is set); false, with (0, 0, 0) written, when there is none
// or no manager yet: callers must not take the world's origin for a garage.
bool FindNearestGarage(const sFixedVector& point, bool respray, bool bombShop, sFixedVector& outPosition);
bool IsGarageControllingPlayer();
bool IsResprayRunning();
// The safehouse commands reach the main script's safehouse manager; before
// it exists (no world start yet) they change nothing.
void EndSafehouseScene(bool flag);
// The nearest owned safehouse's marker highlighted (or none), preferred
// ones only when the option is set.
void UpdateSafehouseMarkers(bool nearest, int32_t safehouse);
// The start point of the nearest owned safehouse; (0, 0, 0) before the
// manager exists.
sFixedVector GetSafehouseStartPoint(const sFixedVector& point, bool preferred);
void SetSafehouseExitHandle(const sCallbackHandle& handle);
// Buys (or, free, gives) the safehouse whose door is at the point.
void SetSafehouseStateAt(const sFixedVector& point, bool free);
// The drug-dealer handler's markers hidden (off) or made again (on).
// Nothing while the main script has no dealer handler.
void SetDrugDealerMarkersEnabled(bool on);
// The warehouse manager ends a running job module (and the director's busy
// mark with it) and watches again 30 frames later. Nothing while the main
// script has no warehouse manager.
void StopWarehouseJob();
// The dealer entries 0-80 of the progress record. Switching one on sets the
// once-only progress flag 5 when 40 entries are on and flag 6 when 80 are;
// every dealer marker is refreshed. An entry outside 0-80 changes nothing.
inline constexpr int32_t kDealerEntryCount = 81;
void SetDealerEntry(int32_t entry, bool on);
struct sDealerInfo {
    // The dealer site's world position (20.12).
    sFixedVector position{};
    int32_t value = 0;
};
// An entry outside 0-80 answers the default: (0, 0, 0) and 0.
sDealerInfo GetDealerInfo(int32_t entry);
// Every dealer marker made again from the entries that are on, and shown:
// the world refresh after a mission brings back what its launch hid.
void RefreshDealerMarkers();
void SetStockMarketValue(int32_t value);
// Off ends a running booth handler with the switch. Nothing while the main
// script has no toll-booth manager.
void SetTollBoothsEnabled(bool on);

// The molotov stations. Nothing while no molotov manager lives.
// On, once mission 948 is done or runs and no game is under way: the
// station markers come and the station check begins; otherwise the
// markers go.
void SetMolotovStationsEnabled(bool on);
// The marker byte; on also shows the nine station markers.
void SetMolotovStationMarkers(bool on);
// The manager's mini-game option.
void SetMolotovWord(int32_t value);
// A copy of the handle told when a molotov game ends (A) and when an
// explosion closes a station (B).
void SetMolotovHandleA(const sCallbackHandle& handle);
void SetMolotovHandleB(const sCallbackHandle& handle);

// --- world switches ----------------------------------------------------
// The handle is called in the first frame in which the vehicle models asked
// for are in and nothing streams; false when it could not be subscribed.
bool OnModelsLoaded(const sCallbackHandle& handle);
// The resource manager has nothing to read and no loaded model waits for
// its textures.
bool IsStreamingIdle();
// The ambient boat spawner that the game update runs for both players: 0
// stops it making boats, any other value lets it (as at start).
void SetAmbientSpawnerEnabled(int32_t value);
// 1 makes grenades explode at half strength; any other value the full.
void SetGrenadeOption(int32_t value);
// A replayed mission's result (non-zero: passed) goes to the replay
// manager, which holds the player for the end and turns PDA touch input
// off.
void ReportReplayResult(int32_t result);
void SetKillBroadcast(bool playerKills, bool otherKills);
// The switch the vehicles' update is given, kept as given.
void SetVehicleUpdateSwitch(int32_t value);
// Both halves of the split screen the world is drawn into back to their
// start rectangles.
void ResetWorldRenderRecord();
// The player table's taxi-trip byte, stored as a byte.
void SetPlayerTableByte(int32_t value);
// The player table's value word less 4.
int32_t GetPlayerTableValue();
// A: the replay's started byte (set while a replay has prepared its
// world), read and cleared. B: the replay screens' byte (1 at start), read
// and set; stored as a byte.
bool GetReplayFlagA();
void ClearReplayFlagA();
uint8_t GetReplayFlagB();
void SetReplayFlagB(int32_t value);
// The PDA's overlay flag byte := value, bit 0 also set while the PDA's base
// flag byte is not 0.
void SetPdaOverlayFlag(int32_t value);
// The switch of the players' action routines, kept as given.
void SetPlayerActionSwitch(int32_t value);
// A byte switch of the game's, stored as a byte.
void SetWorldByteSwitch(int32_t value);
// Flags every registration of the object group whose mask has the state's
// bit for the next refresh and stores the state. A group outside 0-23 or a
// state that is no bit of the mask (0-3) changes nothing.
void SetObjectGroupState(int32_t group, int32_t state);
// Bytes 2 x index and 2 x index + 1 of the player's 20-pair table :=
// (second, first). False, and nothing changed, for an index outside 0-19
// or a player other than 0 and 1 or one that does not exist.
bool SetPlayerPercentPair(int32_t index, int32_t first, int32_t second, int32_t player);
// 0, 1 and 2 select the sector streaming mode 0, 1 or 4; other values are
// ignored.
void SetStreamingMode(int32_t n);
bool IsReplayMode();
// Set: the world freezes (with the camera when mode is set) for the frames;
// clear: it thaws.
void SetWorldFrozen(bool flag, bool mode, int32_t frames);
// The prop manager keeps props out of the circle of radius whole units
// round the point, and the peds in it are cleared once.
void ClearPropsAround(const sFixedVector& point, int32_t radius);
void ClearPropExclusion();
// The prop manager's full-placement option: non-zero lets every placement
// make its prop while the wanted level is 3 or less (as at start), 0 only
// the kinds always placed.
void SetPropOption(int32_t value);
// The explosions' tolerance test (off at start): non-zero refuses an
// explosion too close to a live one.
void SetExplosionSwitch(int32_t value);
void DrawDebugLine(const sFixedVector& from, const sFixedVector& to);
void StartRealTimer();
// Always 0.
int32_t SetRealTimer(uint32_t milliseconds, const sCallbackHandle& handle);
void CancelRealTimer();
void NoOpCommand(int32_t value);
int32_t QueryZero();

// --- ped groups and gangs ----------------------------------------------
void SetGroupHostile(int32_t group, int32_t otherGroup, bool includeScriptPeds);
// The group stops being hostile towards the other group, in the table and in
// its peds near a player.
void ClearGroupHostile(int32_t group, int32_t otherGroup, bool includeScriptPeds);
void RestoreGroupDefaults(int32_t group);
// The group's member entries in the ped type table: the weapon choice (first
// at percent, second at 100 - percent), the aim angle in degrees and the
// three settings (A the fire delay, B whether weapons drop, C the fire
// restraint), and all of them but the restraint back to the defaults. The
// group's peds within 100 units of a player that no script holds take the
// aim and the three settings at once (their weapon stays). A group outside
// the table changes nothing.
void SetGroupChoicePair(int32_t group, int32_t first, int32_t second, int32_t percent);
void SetGroupAngle(int32_t group, int32_t degrees);
void SetGroupSettingA(int32_t group, int32_t value);
void SetGroupSettingB(int32_t group, int32_t value);
void SetGroupSettingC(int32_t group, int32_t value);
void RestoreGroupSettings(int32_t group);
// Relation 0 (neutral) clears the gang's hostility and friendship towards
// the other one; peds a script holds keep theirs.
void SetGangRelation(int32_t gang, int32_t otherGang, int32_t relation);
// Takes 450 off the gang's hate in the gang monitor (gangs 0, 3, 5, 7, 8,
// 11, 12 and 15 have one): at 0 or below it becomes 0 and the gang's default
// relations come back, above 450 it is held at 450. Then every gang of the
// monitor that still hates is made hostile to gang 13 again.
void ReduceGangHate(int32_t gang);

// --- touch and player input --------------------------------------------
// Corners are packed points, x and y in whole screen pixels << 12.
struct sScreenRect {
    sFixedVector corner0{};
    sFixedVector corner1{};
};
sFixedVector GetTouchPosition();
sScreenRect MakeScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
bool IsTouchActive();
// The drag direction, 4.12, scaled to length 1.0 when it is at least that.
sFixedVector GetTouchDirection();
// A touch is active and lies inside the rectangle, its edges included.
bool IsTouchInRect(const sFixedVector& corner0, const sFixedVector& corner1);
// Subscribes the handle to event word n of player 0's listener. False, and
// nothing subscribed, for a word outside the listener or without player 0.
bool SubscribePlayerEvent(int32_t eventNumber, const sCallbackHandle& handle);

// The player entity's flag the director sets at every launch: its active
// bit, the one that shows the player.
void SetPlayerMissionFlag(bool on);

const sMissionWorldCalls& MissionWorldCalls();
// As at program start.
void ResetMissionWorldCalls();

// The switch that lets the cameras test their line of sight (on at start):
// off, a camera no longer steps round what hides its target.
void SetCameraLineOfSightEnabled(bool on);
bool IsCameraLineOfSightEnabled();
