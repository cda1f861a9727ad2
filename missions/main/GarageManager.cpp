/*
 * Keeps the table of garages, lends the handlers to garages the player comes near, and remembers
 * the cars left in lock-ups. Begin fills the table and gives each garage a proximity trigger; from
 * then on UpdateLoop refreshes the blips and the triggers, whose callbacks lend a handler or take
 * it back. A garage's index in the table is also its trigger id and the number written into the
 * saved slots, so the three must stay in step. Whatever changes a garage's handler or its disabled
 * switch must also drop the remembered nearest-garage search. The script commands further down
 * find their garage by position and work on the same table.
 */
#include "missions/main/GarageManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Garages.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/vehicles/VehicleInfo.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// Turns units into the 1/4096 fixed-point form at compile time, dropping what is left below
// 1/4096: U(257.5) is 1054720.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }
constexpr int32_t kUnit = 4096;
constexpr int32_t kMarkerScale = kUnit;
// A lock-up's car is looked for this far around the interior centre.
constexpr int32_t kStoredCarRadius = 3 * kUnit;
constexpr int32_t kFacingSpot = 5 * kUnit;
// In 1/4096 units: 14336 is 3.5 units.
constexpr int32_t kMissionMarkerOffset = 14336;
constexpr int32_t kMissionMarkerRadius = 5 * kUnit;
constexpr int32_t kLoopFrames = 5;
constexpr int32_t kBusyLoopFrames = 20;
// Blips are shown on the radar only (display mode 1); the nearest-garage
// blip pulses.
constexpr int32_t kBlipColour = 9;
constexpr int32_t kBlipDisplayMode = 1;
constexpr int32_t kBlipVariant = 1;
constexpr int32_t kServiceBlipKind = 4;
constexpr int32_t kNearestBlipKind = 1;
// Lock-ups taken out with the safehouses are those of the first 21.
constexpr int32_t kSafehouseLockups = 21;

// Short names that keep the table below to one line per garage.
constexpr uint32_t kL = GarageHandler::kLockup;
constexpr uint32_t kB = GarageHandler::kBombShop;
constexpr uint32_t kR = GarageHandler::kResprayShop;
constexpr uint32_t kM = GarageHandler::kMissionGarage;

// The order matters. Begin adds the rows in turn, so a row's position becomes the garage index
// that the saved slots hold; moving a row would hand a stored car to another garage. The lock-ups
// come first, at indexes 0 to 13, which keeps them within the kSafehouseLockups limit of
// DisableLockups.
constexpr std::array<sGaragePlace, GarageManager::kMaxGarages> kGaragePlaces{{
    {{1555210, 131768, 0}, kL},
    {{1688166, -3593912, 0}, kL},
    {{U(830), U(257.5), 0}, kL},
    {{U(-2042.5), U(912.5), 0}, kL},
    {{U(-1210), U(692.5), 0}, kL},
    {{-4823408, -3787202, 0}, kL},
    {{U(-165), U(-150), 0}, kL},
    {{U(47.5), U(-1015), 0}, kL},
    {{U(-1960), U(-435), 0}, kL},
    {{-2960834, -2425774, 0}, kL},
    {{U(475), U(1647.5), 0}, kL},
    {{-8435875, 5634621, 0}, kL},
    {{U(-1612.5), 5928304, 0}, kL},
    {{U(135), U(562.5), 0}, kL},
    {{-609853, 890634, 0}, kM},
    {{348692, 594329, 0}, kM},
    {{-4424663, -3726499, 0}, kM},
    {{U(-269.5), U(1470), 0}, kM},
    {{-1147453, -961372, 0}, kM},
    {{U(247), 1598668, 0}, kM},
    {{-7114342, 6147768, 0}, kR},
    {{368721, -3726254, 0}, kR},
    {{U(1105.5), U(-152.5), 0}, kR},
    {{U(-1987.5), U(-87.5), 0}, kR},
    {{U(-412.5), U(1320.5), 0}, kR},
    {{U(-965), U(-1247.5), 0}, kR},
    {{-8875376, 4249272, 0}, kB},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Leaves out untouched and returns false when there is no valid player; callers then give up for
// this call.
bool PlayerPosition(sFixedVector& out) {
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return false;
    out = player.GetPosition();
    return true;
}

// The kind chooses the look as well as the creation flag: kNearestBlipKind passes 1 and the fixed
// service blips pass 0.
Marker MakeBlip(const sFixedVector& at, int32_t kind, int32_t icon) {
    Marker marker = CreateMarkerAtPosition(at, kind, kind == kNearestBlipKind ? 1 : 0);
    ConfigureMarker(marker, kBlipColour, kBlipDisplayMode, kMarkerScale, kBlipVariant);
    marker.ShowBlipIcon(icon);
    return marker;
}

// Any vehicle when none is named: the one named before is let go (an empty
// source leaves a handle as it is).
void NameVehicle(Vehicle& field, const Vehicle& expected) {
    if (expected.IsValid()) {
        field.Assign(expected);
    } else if (field.IsValid()) {
        field.Reset();
    }
}

// Null until GetGarageManager is first called, and again after ReleaseGarageManager.
GarageManager* gGarageManager = nullptr;

}  // namespace

// Handlers reach the manager through owner, so it is set here once for the manager's whole life;
// lending and taking back leave it alone.
GarageManager::GarageManager() {
    for (GarageHandler& handler : mHandlers) handler.owner = this;
    ScriptProbe().OnWorldProcess(*this);
    for (GarageHandler& handler : mHandlers) ScriptProbe().OnWorldProcess(handler);
    ScriptProbe().OnWorldProcess(mCarPreserver);
}

GarageManager::~GarageManager() {
    // The handlers' callbacks into the manager must not outlive it.
    for (GarageHandler& handler : mHandlers) {
        // ClearCallbacks and handle1 are cleared separately: handle1 is the one AssignHandler
        // points at this manager's OnCarStored.
        handler.ClearCallbacks();
        handler.handle1.Clear();
    }
}

// --- world start ---------------------------------------------------------

std::span<const sGaragePlace> GarageManager::CityGarages() { return kGaragePlaces; }

void GarageManager::Begin() { Begin(kGaragePlaces); }

// Starts the table afresh, so it can be called again for another set of places. The old garages go
// first, the trigger list is set up before AddGarage puts points into it, and the enter and leave
// callbacks are attached last, when every index they may report exists.
void GarageManager::Begin(std::span<const sGaragePlace> places) {
    ClearGarages();
    ClearKeptCarParking();
    WatchForKeptCar();
    mResprayFree = 0;
    mBombFree = 0;
    mTriggers.Setup({}, kTriggerRadius, kMaxGarages);
    for (const sGaragePlace& place : places) AddGarage(place.point, place.kind);
    // The stored cars are emptied only for a fresh start. After a load, or with resume set, the
    // slots keep what they hold.
    if (!SaveGameMgr().IsGameLoaded() && MissionControl().resume == 0) Reset();
    mNearestSwitch = {0, 0, 0};
    ForgetNearestSearch();
    mNearestIndex = {-1, -1, -1};
    ClearAllMarkers();
    // Starts the loop, which from then on renews its own wait. ClearGarages has dropped the
    // manager's earlier callbacks above, so a second Begin does not leave two loops running.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(GarageManager::UpdateLoop)));
    mTriggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(GarageManager::OnGarageEnter)));
    mTriggers.SetLeaveHandle(MakeCallback(MVK_SCRIPT_FN(GarageManager::OnGarageLeave)));
}

// Empties the slots in memory and in the progress record together, since the record is what a save
// and the storage slot functions at the end see.
void GarageManager::Reset() {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        mSlots[static_cast<size_t>(slot)] = sStoredCar{};
        WriteSlot(slot);
    }
}

// Reads the slots back from the progress record. Each slot is written out again afterwards, so a
// record that was refused becomes a proper empty one and the two flags become plain 0 or 1; a
// fourth value of 7, for example, is stored back as 1.
void GarageManager::Restore() {
    const int32_t models = VehicleInfoManager().RecordCount();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const sSlotRecord record = cProgressRecord::GetSlotRecord(static_cast<uint32_t>(slot));
        sStoredCar car;
        // Save data is not trusted: a garage outside the table or a model
        // the vehicle-info table does not hold is an empty slot.
        const bool garageOk = record.first < kMaxGarages;
        const bool modelOk = record.second < models && record.second != kNoModel;
        if (garageOk && modelOk) {
            car.garage = record.first;
            car.model = record.second;
            car.colour = record.fiveBit;
            car.facingIn = record.fourth != 0 ? 1 : 0;
            car.proof = record.fifth != 0 ? 1 : 0;
        }
        mSlots[static_cast<size_t>(slot)] = car;
        WriteSlot(slot);
    }
}

// Copies one slot to the progress record. A negative garage means an empty slot and is written
// with the record's own empty values, because the record's fields are unsigned bytes and cannot
// hold -1.
void GarageManager::WriteSlot(int32_t slot) {
    const sStoredCar& car = mSlots[static_cast<size_t>(slot)];
    if (car.garage < 0) {
        cProgressRecord::SetSlotRecord(static_cast<uint32_t>(slot), kRecordNoGarage, kNoModel, kRecordEmptyColour, 0,
                                       0);
        return;
    }
    // The colour has five bits in the record, 0 to 31, hence the mask.
    cProgressRecord::SetSlotRecord(static_cast<uint32_t>(slot), static_cast<uint8_t>(car.garage),
                                   static_cast<uint8_t>(car.model), static_cast<uint8_t>(car.colour & 31),
                                   car.facingIn, car.proof);
}

// --- the table -----------------------------------------------------------

const sGarageEntry* GarageManager::Garage(int32_t index) const {
    if (index < 0 || index >= mGarageCount) return nullptr;
    return &Entry(index);
}

// Adds a garage and ties it to the engine garage nearest the point. Returns its index, or -1 when
// the table is full. A garage that finds no engine garage still takes a row, so the indexes of the
// rows after it do not depend on the city.
int32_t GarageManager::AddGarage(const sFixedVector& point, uint32_t kind) {
    if (mGarageCount >= kMaxGarages) return -1;
    const int32_t index = mGarageCount;
    sGarageEntry& entry = Entry(index);
    entry = sGarageEntry{};
    entry.kind = kind;
    // The map lists the bomb shop among its locations and the respray shops
    // in its garage list.
    entry.state = (kind == GarageHandler::kBombShop || kind == GarageHandler::kResprayShop) ? kind : 0;
    // The global qualifier is needed because inside this class the plain name Garage is the member
    // function above.
    const ::Garage bound = GetGarageNear(point);
    entry.position = point;
    if (&bound.Get() != &EmptyGarage()) {
        const sFixedVector centre = bound.GetInteriorLocation().GetCentre();
        // A city whose garages stand elsewhere binds none here: the garage
        // keeps the empty garage and is never served.
        if (DistanceSquared(centre, point) <= kBindRange * kBindRange) {
            entry.garage = bound;
            // From here on the garage stands at its interior centre rather than at the listed
            // point, so triggers, blips and distance searches all measure from inside the garage.
            entry.position = centre;
            entry.bound = 1;
        }
    }
    ++mGarageCount;
    ForgetNearestSearch();
    // Only kinds 0 to 2 have blip points. The test also keeps the index inside the three-element
    // arrays, as a mission garage is kind 3.
    if (entry.bound != 0 && kind <= GarageHandler::kResprayShop) {
        int32_t& points = mBlipPointCount[kind];
        // A compact copy of the position for UpdateNearestBlip. It stays right because a bound
        // garage's position does not change after this.
        mBlipPoints[kind][static_cast<size_t>(points++)] = {entry.position.x, entry.position.y, entry.position.z,
                                                            static_cast<uint8_t>(index)};
        if (kind != GarageHandler::kLockup) {
            mServiceGarages[static_cast<size_t>(mServiceCount++)] = static_cast<uint8_t>(index);
        }
    }
    // Every garage gets a point, even one whose trigger is removed just below: the callbacks use
    // the point's id as the garage index, and skipping one would shift all later ids.
    mTriggers.AddPoint(entry.position);
    // A mission garage starts locked and has its trigger armed only when SetMissionGarageLocked
    // unlocks it. An unbound garage has nothing to serve.
    if (entry.bound == 0 || kind == GarageHandler::kMissionGarage) {
        entry.disabled = 1;
        mTriggers.Remove(static_cast<uint8_t>(index));
    }
    return index;
}

// Adds a row from map data alone: no engine garage is looked up and no trigger or blip point is
// made. The row is disabled and unbound, so it takes no handler and gets no blip.
bool GarageManager::AddGarage(const sMapGarage& entry) {
    if (mGarageCount >= kMaxGarages) return false;
    sGarageEntry& added = Entry(mGarageCount);
    added = sGarageEntry{};
    added.state = entry.state;
    added.kind = entry.kind;
    added.position = entry.position;
    added.disabled = 1;
    ++mGarageCount;
    return true;
}

// Undoes everything the garages hold. Handlers are reset before the rows are wiped, since the rows
// are what say which garage each handler serves, and each marker is cleared before the row that
// holds it is overwritten. The stored cars are left alone; Reset empties those.
void GarageManager::ClearGarages() {
    ClearCallbacks();
    ClearPendingWatch();
    for (GarageHandler& handler : mHandlers) {
        if (handler.inUse != 0) handler.Reset();
    }
    mHandlersInUse = 0;
    for (sGarageEntry& entry : mGarages) {
        if (entry.marker.IsValid()) entry.marker.Clear();
        entry = sGarageEntry{};
    }
    mGarageCount = 0;
    ForgetNearestSearch();
    mBlipPointCount = {0, 0, 0};
    mServiceCount = 0;
    mTriggers.SetEnterHandle(sCallbackHandle());
    mTriggers.SetLeaveHandle(sCallbackHandle());
    mTriggers.Setup({}, kTriggerRadius, kMaxGarages);
}

// --- searches ------------------------------------------------------------

bool GarageManager::IsServiceKindOff(uint32_t kind) const {
    return (kind == GarageHandler::kResprayShop && mResprayDisabled != 0) ||
           (kind == GarageHandler::kBombShop && mBombDisabled != 0);
}

// A garage that has a handler counts even when it is disabled or its service is off, so a scene
// already under way can still find its own garage.
bool GarageManager::IsCandidate(const sGarageEntry& entry) const {
    if (entry.bound == 0) return false;
    return entry.handler >= 0 || (entry.disabled == 0 && !IsServiceKindOff(entry.kind));
}

// The nearest garage within the range, the limit itself included, or -1. A negative kind accepts
// any kind, and boundOnly false also lets in garages without an engine garage. At equal distances
// the lower index wins.
int32_t GarageManager::FindNear(const sFixedVector& point, int32_t kind, bool boundOnly) const {
    int32_t best = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < mGarageCount; ++i) {
        const sGarageEntry& entry = Entry(i);
        if ((boundOnly && entry.bound == 0) || (kind >= 0 && entry.kind != static_cast<uint32_t>(kind))) continue;
        const int64_t distance = DistanceSquared(entry.position, point);
        if (distance <= kNearPointSquared && distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Unlike FindNear this has no range limit: it returns -1 only when no lock-up is a candidate.
int32_t GarageManager::FindNearestLockup(const sFixedVector& point) const {
    int32_t best = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < mGarageCount; ++i) {
        const sGarageEntry& entry = Entry(i);
        if (entry.kind != GarageHandler::kLockup || !IsCandidate(entry)) continue;
        const int64_t distance = DistanceSquared(entry.position, point);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The icons stand in the order of the handler's kinds: lock-up, bomb shop, respray shop. Mission
// garages and negative kinds give -1.
int32_t GarageManager::GetBlipIcon(int32_t kind) {
    constexpr std::array<int32_t, 3> kIcons = {116, 5, 95};
    return (kind >= 0 && kind < static_cast<int32_t>(kIcons.size())) ? kIcons[static_cast<size_t>(kind)] : -1;
}

// --- triggers and handlers -----------------------------------------------

void GarageManager::RemoveTrigger(int32_t index) { mTriggers.Remove(static_cast<uint8_t>(index)); }

void GarageManager::RestoreTrigger(int32_t index) {
    // A garage switched off keeps its trigger removed.
    const sGarageEntry& entry = Entry(index);
    if (entry.bound == 0 || entry.disabled != 0 || IsServiceKindOff(entry.kind)) return;
    mTriggers.Restore(static_cast<uint8_t>(index));
}

// Ends the loan and arms the trigger again, so that the player's next approach is reported. The
// early return for an unserved garage keeps mHandlersInUse right: the count goes down once per
// loan, however often this is called.
void GarageManager::TakeBackHandler(int32_t index) {
    sGarageEntry& entry = Entry(index);
    if (entry.handler < 0) return;
    mHandlers[static_cast<size_t>(entry.handler)].Reset();
    entry.handler = -1;
    ForgetNearestSearch();
    --mHandlersInUse;
    RestoreTrigger(index);
}

// A slack of -1 marks the last search as void, so the next UpdateNearestBlip searches again. The
// service blips are looked at again too, because the same changes can switch them on or off.
void GarageManager::ForgetNearestSearch() {
    mNearestSlackSquared = {-1, -1, -1};
    mServiceBlipsSettled = 0;
}

// For a garage that is being locked. Callers set its disabled switch first; otherwise
// TakeBackHandler would arm the trigger again and the garage would be served at the next approach.
void GarageManager::ShutAndTakeBack(int32_t index) {
    const sGarageEntry& entry = Entry(index);
    if (entry.handler < 0) return;
    mHandlers[static_cast<size_t>(entry.handler)].ShutAndRelease();
    TakeBackHandler(index);
}

// Lends a handler to the garage just reached. When all are out, the farthest garage of those
// served and the new one goes without. With served garages at 8 and 30 units and the new one at
// 10, the one at 30 loses its handler; with served ones at 8 and 9, the new garage gets none.
void GarageManager::OnGarageEnter() {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    if (point == nullptr || point->id >= mGarageCount) return;
    const int32_t g = point->id;
    sGarageEntry& entry = Entry(g);
    // A trigger re-armed while its garage is still served reports again.
    if (entry.handler >= 0 || entry.bound == 0) return;
    sFixedVector at{};
    if (!PlayerPosition(at)) return;
    if (mHandlersInUse >= kHandlerCount) {
        int32_t farthest = g;
        // The shift brings the square of a 1/4096 distance back to 1/4096 square units: 10 units
        // are 40960, squared 1677721600, shifted 409600. Both sides of the comparison must be
        // shifted alike.
        int64_t farthestDistance = DistanceSquared(entry.position, at) >> 12;
        for (const GarageHandler& handler : mHandlers) {
            const int32_t served = handler.garageIndex;
            if (served < 0 || served >= mGarageCount) continue;
            const int64_t distance = DistanceSquared(Entry(served).position, at) >> 12;
            if (distance > farthestDistance) {
                farthest = served;
                farthestDistance = distance;
            }
        }
        // The new garage is the farthest itself. Its trigger is armed again so that it can report
        // later, when a handler may be free or the distances have changed.
        if (farthest == g) {
            RestoreTrigger(g);
            return;
        }
        TakeBackHandler(farthest);
    }
    AssignHandler(g);
}

// Prepares a free handler for garage g and starts it; without a free one it does nothing. A
// handler carries over fields from its last garage, so each one a scene reads must be set here,
// before the state is set at the end.
void GarageManager::AssignHandler(int32_t g) {
    GarageHandler* free = nullptr;
    int32_t which = 0;
    for (; which < kHandlerCount; ++which) {
        if (mHandlers[static_cast<size_t>(which)].inUse == 0) {
            free = &mHandlers[static_cast<size_t>(which)];
            break;
        }
    }
    if (free == nullptr) return;
    sGarageEntry& entry = Entry(g);
    GarageHandler& handler = *free;
    handler.garageIndex = g;
    handler.garage = entry.garage;
    handler.kind = entry.kind;
    if (entry.kind == GarageHandler::kLockup) {
        // The handler works on copies of the stored car. A later change to the slot reaches it
        // only with the next loan, which is why OnCarStored takes the handler back.
        handler.storedModel = static_cast<uint32_t>(GetStoredModel(g));
        handler.storedColour = GetStoredColour(g);
        handler.storedFacingIn = GetStoredFacingIn(g) ? 1 : 0;
        handler.storedProof = GetStoredProof(g) ? 1 : 0;
        handler.handle1 = MakeCallback(MVK_SCRIPT_FN(GarageManager::OnCarStored));
    } else {
        handler.storedModel = GarageHandler::kNoModel;
        handler.storedColour = 0;
        handler.storedFacingIn = 0;
        handler.storedProof = 0;
        // Service and mission garages report nothing back to the manager.
        handler.handle1.Clear();
    }
    handler.ClearCallbacks();
    // Gives control back to the player should the handler's last scene have ended while still
    // holding it.
    if (handler.controlTaken != 0) handler.SetPlayerControlTaken(false);
    handler.doorSound = 0;
    handler.resprayRunning = 0;
    handler.doorHeld = 0;
    handler.undamaged = 0;
    // Taken at lending time: a later SetServicesFree does not change a handler that is already
    // out.
    handler.resprayFree = mResprayFree;
    handler.bombFree = mBombFree;
    // A watch set before the player came near is handed over now and then dropped, so that it
    // serves for one loan only.
    if (mPendingGarage == g) {
        handler.parkedHandle = mPendingParked.Handle();
        handler.enteringHandle = mPendingEntering.Handle();
        NameVehicle(handler.expectedVehicle, mPendingVehicle);
        ClearPendingWatch();
    }
    handler.inUse = 1;
    entry.handler = which;
    ForgetNearestSearch();
    ++mHandlersInUse;
    if (entry.kind == GarageHandler::kLockup) {
        handler.SetState(MVK_SCRIPT_FN(GarageHandler::WatchLockupApproach));
    } else {
        handler.SetState(MVK_SCRIPT_FN(GarageHandler::WatchServiceApproach));
    }
}

void GarageManager::OnGarageLeave() {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    if (point == nullptr || point->id >= mGarageCount) return;
    TakeBackHandler(point->id);
}

// Runs when a lock-up's handler reports that the car was left. The callback brings no garage
// number, so the garage is taken to be the candidate nearest to the player. The car found inside
// is recorded and then deleted; the record stands for it until it is fetched.
void GarageManager::OnCarStored() {
    sFixedVector at{};
    if (!PlayerPosition(at)) return;
    int32_t g = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < mGarageCount; ++i) {
        const sGarageEntry& entry = Entry(i);
        if (!IsCandidate(entry)) continue;
        const int64_t distance = DistanceSquared(entry.position, at);
        if (distance < best) {
            best = distance;
            g = i;
        }
    }
    if (g < 0) return;
    sGarageEntry& entry = Entry(g);
    // Clears the old entry first. If no empty car is found below, the garage is then left with no
    // model instead of the car it held before.
    StoreCar(g, kNoModel, 0, 0, 0);
    Area inside;
    inside.SetCentreRadius(entry.position, kStoredCarRadius);
    Vehicle car = search::FindVehicleInLocation(inside, false, true);
    // A car with someone at the wheel is neither stored nor deleted.
    if (car.IsValid() && !car.GetDriver(false).IsValid()) {
        // Facing in: the nose points at the spot 5 units deeper inside.
        const sFixedVector spot = GarageInwardPoint(entry.garage, entry.position, kFacingSpot);
        const sFixedVector carAt = car.GetPosition();
        const sShortVector forward = car.GetForwardVector();
        // The sign of the dot product tells the direction. For a car on the centre, the spot lies
        // 20480 further in: a nose pointing at it gives a positive value, a nose towards the door
        // a negative one. A car exactly sideways gives 0 and counts as facing in.
        const int64_t dot = static_cast<int64_t>(forward.x) * (spot.x - carAt.x) +
                            static_cast<int64_t>(forward.y) * (spot.y - carAt.y);
        StoreCar(g, car.GetModelIndex(), car.GetColour(), dot >= 0 ? 1 : 0, car.GetFirstProof() ? 1 : 0);
        // Last, because the model, colour, direction and proof above are read from the car itself.
        car.Delete(0);
    }
    TakeBackHandler(g);
}

// Writes a garage's car into its own slot, or else into the first free one; with neither, the car
// is not recorded. The two passes must stay apart: if slot 0 is free and slot 1 belongs to garage
// 5, a single pass would give garage 5 a second slot, and the getters would go on to read only the
// first. A slot stays with its garage even when its model is kNoModel.
void GarageManager::StoreCar(int32_t garage, int32_t model, int32_t colour, uint8_t facingIn, uint8_t proof) {
    int32_t slot = -1;
    for (int32_t i = 0; i < kSlotCount && slot < 0; ++i) {
        if (mSlots[static_cast<size_t>(i)].garage == garage) slot = i;
    }
    for (int32_t i = 0; i < kSlotCount && slot < 0; ++i) {
        if (mSlots[static_cast<size_t>(i)].garage < 0) slot = i;
    }
    if (slot < 0) return;
    sStoredCar& car = mSlots[static_cast<size_t>(slot)];
    car.garage = garage;
    car.model = model;
    car.colour = colour;
    car.facingIn = facingIn;
    car.proof = proof;
    WriteSlot(slot);
}

// Gives kNoModel both for a garage without a slot and for one whose slot is empty of a car. Ask
// this first: the colour, direction and proof getters answer 0 or false when nothing is stored,
// which are also valid values.
int32_t GarageManager::GetStoredModel(int32_t garage) const {
    for (const sStoredCar& car : mSlots) {
        if (car.garage == garage) return car.model;
    }
    return kNoModel;
}

int32_t GarageManager::GetStoredColour(int32_t garage) const {
    for (const sStoredCar& car : mSlots) {
        if (car.garage == garage) return car.colour;
    }
    return 0;
}

bool GarageManager::GetStoredFacingIn(int32_t garage) const {
    for (const sStoredCar& car : mSlots) {
        if (car.garage == garage) return car.facingIn != 0;
    }
    return false;
}

bool GarageManager::GetStoredProof(int32_t garage) const {
    for (const sStoredCar& car : mSlots) {
        if (car.garage == garage) return car.proof != 0;
    }
    return false;
}

// --- the loop ------------------------------------------------------------

void GarageManager::UpdateFrame() {
    UpdateMarkers();
    mTriggers.Update();
}

// Sets its own next run, every 5 frames while a handler is free and every 20 once all are lent.
// The wait is chosen after the update, so a loan made in this very run already counts.
void GarageManager::UpdateLoop() {
    UpdateFrame();
    WaitFrames(mHandlersInUse < kHandlerCount ? kLoopFrames : kBusyLoopFrames,
               MakeCallback(MVK_SCRIPT_FN(GarageManager::UpdateLoop)));
}

// Callers that clear the markers must also set mNearestIndex back to -1. Otherwise
// UpdateNearestBlip would find its garage unchanged and not put the blip back.
void GarageManager::ClearAllMarkers() {
    mServiceBlipsSettled = 0;
    for (sGarageEntry& entry : mGarages) {
        if (entry.marker.IsValid()) entry.marker.Clear();
    }
}

void GarageManager::UpdateMarkers() {
    // The service shops' blips: only the bound shops are looked at, and
    // only after something may have changed one (markers are only ever
    // cleared here).
    if (mServiceBlipsSettled == 0) {
        for (int32_t n = 0; n < mServiceCount; ++n) {
            sGarageEntry& entry = Entry(mServiceGarages[static_cast<size_t>(n)]);
            if (IsServiceKindOff(entry.kind)) {
                // A shop that already has a marker is left alone, which also spares one that is
                // showing the nearest-garage blip.
                if (entry.marker.IsValid()) entry.marker.Clear();
            } else if (!entry.marker.IsValid()) {
                const int32_t icon = GetBlipIcon(static_cast<int32_t>(entry.kind));
                entry.marker = MakeBlip(entry.position, kServiceBlipKind, icon);
            }
        }
        mServiceBlipsSettled = 1;
    }
    // With no nearest blip wanted, the player's position is not even asked for.
    if ((mNearestSwitch[0] | mNearestSwitch[1] | mNearestSwitch[2]) == 0) return;
    sFixedVector at{};
    if (!PlayerPosition(at)) return;
    for (size_t kind = 0; kind < 3; ++kind) {
        if (mNearestSwitch[kind] != 0) UpdateNearestBlip(static_cast<int32_t>(kind), at);
    }
}

// Moves the nearest-garage blip of one kind when another garage has become the nearest. The full
// search runs only after ForgetNearestSearch or once the player has moved far enough from where
// the last search was made.
void GarageManager::UpdateNearestBlip(int32_t kind, const sFixedVector& at) {
    const auto k = static_cast<size_t>(kind);
    // While the player has moved less than half the gap between the nearest
    // garage of the kind and the next one, and no garage changed, the
    // nearest is still the one the last search found: no distance changes
    // by more than the player moves.
    if (mNearestSlackSquared[k] >= 0) {
        const int64_t mx = static_cast<int64_t>(at.x) - mNearestSearchAt[k].x;
        const int64_t my = static_cast<int64_t>(at.y) - mNearestSearchAt[k].y;
        const int64_t mz = static_cast<int64_t>(at.z) - mNearestSearchAt[k].z;
        if (mx * mx + my * my + mz * mz < mNearestSlackSquared[k]) return;
    }
    // A garage without a handler counts only while it is enabled.
    const bool off = IsServiceKindOff(static_cast<uint32_t>(kind));
    int32_t found = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    int64_t next = std::numeric_limits<int64_t>::max();
    const int32_t count = mBlipPointCount[k];
    for (int32_t n = 0; n < count; ++n) {
        const sBlipPoint& point = mBlipPoints[k][static_cast<size_t>(n)];
        const sGarageEntry& entry = Entry(point.index);
        if (entry.handler < 0 && (entry.disabled != 0 || off)) continue;
        const int64_t dx = static_cast<int64_t>(point.x) - at.x;
        const int64_t dy = static_cast<int64_t>(point.y) - at.y;
        const int64_t dz = static_cast<int64_t>(point.z) - at.z;
        const int64_t distance = dx * dx + dy * dy + dz * dz;
        if (distance < best) {
            // The old best becomes the runner-up. Its distance is needed below for the gap.
            next = best;
            best = distance;
            found = point.index;
        } else if (distance < next) {
            next = distance;
        }
    }
    mNearestSearchAt[k] = at;
    if (next == std::numeric_limits<int64_t>::max()) {
        // One garage or none: moving changes nothing.
        mNearestSlackSquared[k] = std::numeric_limits<int64_t>::max();
    } else {
        // Distances are squared, so the gap needs the roots. With the nearest garage at 100 units
        // and the next at 140, half the gap is 20 units or 81920, less 1 against rounding; within
        // that move the first is at most 120 away and the second at least 120. Two garages equally
        // far give a slack of 0, and every call searches.
        const double slack = (std::sqrt(static_cast<double>(next)) - std::sqrt(static_cast<double>(best))) / 2.0 - 1.0;
        mNearestSlackSquared[k] = slack <= 0.0 ? 0 : static_cast<int64_t>(slack * slack);
    }
    int32_t& shown = mNearestIndex[k];
    if (found == shown) return;
    if (shown >= 0 && Entry(shown).marker.IsValid()) {
        Entry(shown).marker.Clear();
        // A shop that showed the nearest blip gets its own blip back.
        mServiceBlipsSettled = 0;
    }
    if (found >= 0) Entry(found).marker = MakeBlip(Entry(found).position, kNearestBlipKind, GetBlipIcon(kind));
    shown = found;
}

// --- commands ------------------------------------------------------------

void GarageManager::LockMissionGarages() {
    for (int32_t i = 0; i < mGarageCount; ++i) {
        sGarageEntry& entry = Entry(i);
        if (entry.kind != GarageHandler::kMissionGarage) continue;
        entry.disabled = 1;
        ForgetNearestSearch();
        ShutAndTakeBack(i);
        RemoveTrigger(i);
    }
    ClearPendingWatch();
}

// Switches the shops of a whole kind. A shop being served keeps its handler, so a scene under way
// runs on; with the kind off, only its trigger goes, and TakeBackHandler will not arm it again.
// For a kind switched on, a served shop is skipped because taking its handler back restores the
// trigger.
void GarageManager::SetServicesDisabled(bool respray, bool bomb) {
    mResprayDisabled = respray ? 1 : 0;
    mBombDisabled = bomb ? 1 : 0;
    ForgetNearestSearch();
    for (int32_t i = 0; i < mGarageCount; ++i) {
        const sGarageEntry& entry = Entry(i);
        if (entry.kind != GarageHandler::kResprayShop && entry.kind != GarageHandler::kBombShop) continue;
        if (IsServiceKindOff(entry.kind)) {
            RemoveTrigger(i);
        } else if (entry.handler < 0) {
            RestoreTrigger(i);
        }
    }
}

// Returns 1 when a mission garage was found near the point, otherwise 0. Locking also drops a
// watch waiting for this garage. Unlocking one that is already served sends its handler back to
// the approach state.
int32_t GarageManager::SetMissionGarageLocked(const sFixedVector& point, bool locked) {
    const int32_t g = FindNear(point, static_cast<int32_t>(GarageHandler::kMissionGarage));
    if (g < 0) return 0;
    sGarageEntry& entry = Entry(g);
    entry.disabled = locked ? 1 : 0;
    ForgetNearestSearch();
    if (locked) {
        if (mPendingGarage == g) ClearPendingWatch();
        ShutAndTakeBack(g);
        RemoveTrigger(g);
    } else {
        if (entry.handler < 0) RestoreTrigger(g);
        if (entry.handler >= 0) {
            mHandlers[static_cast<size_t>(entry.handler)].SetState(MVK_SCRIPT_FN(GarageHandler::WatchServiceApproach));
        }
    }
    return 1;
}

// Works on a garage of any kind. The handler is told through doorHeld; without a handler nothing
// keeps the wish, and AssignHandler starts the next loan with doorHeld at 0.
void GarageManager::SetDoorNear(const sFixedVector& point, bool open) {
    const int32_t g = FindNear(point, -1);
    if (g < 0) return;
    sGarageEntry& entry = Entry(g);
    if (open) {
        entry.garage.Open();
    } else {
        entry.garage.Close();
    }
    if (entry.handler >= 0) mHandlers[static_cast<size_t>(entry.handler)].doorHeld = open ? 1 : 0;
}

// Sets the callbacks and the car wanted for a mission garage. Returns 1 only when a handler took
// them at once; 0 means either that no garage is near or that the watch now waits for
// AssignHandler. One watch can wait at a time, so a new one replaces it even if it was for another
// garage.
int32_t GarageManager::WatchMissionGarage(const sFixedVector& point, const sCallbackHandle& parked,
                                          const Vehicle& expected, const sCallbackHandle& entering) {
    const int32_t g = FindNear(point, static_cast<int32_t>(GarageHandler::kMissionGarage));
    if (g < 0) return 0;
    if (Entry(g).handler < 0) {
        mPendingGarage = g;
        mPendingParked = parked;
        mPendingEntering = entering;
        NameVehicle(mPendingVehicle, expected);
        return 0;
    }
    // A watch set on the handler itself replaces any still waiting.
    if (mPendingGarage == g) ClearPendingWatch();
    GarageHandler& handler = mHandlers[static_cast<size_t>(Entry(g).handler)];
    handler.parkedHandle = parked;
    NameVehicle(handler.expectedVehicle, expected);
    handler.enteringHandle = entering;
    return 1;
}

void GarageManager::ClearPendingWatch() {
    mPendingGarage = -1;
    mPendingParked.Clear();
    mPendingEntering.Clear();
    if (mPendingVehicle.IsValid()) mPendingVehicle.Reset();
}

// Makes a new marker at each call, for the mission garage nearest to the point at whatever
// distance; without a bound one it returns an empty marker.
Marker GarageManager::GetMissionGarageMarker(const sFixedVector& point) const {
    int32_t g = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < mGarageCount; ++i) {
        const sGarageEntry& entry = Entry(i);
        if (entry.kind != GarageHandler::kMissionGarage || entry.bound == 0) continue;
        const int64_t distance = DistanceSquared(entry.position, point);
        if (distance < best) {
            best = distance;
            g = i;
        }
    }
    if (g < 0) return Marker();
    const sGarageEntry& entry = Entry(g);
    const int32_t heading = entry.garage.GetHeading();
    // In front of the garage: from the interior centre towards its door.
    const sFixedVector at = GarageInwardPoint(entry.garage, entry.position, -kMissionMarkerOffset);
    Marker marker = CreateMarkerAtPosition(at, 5, 1);
    marker.SetHeading(heading - 180);
    marker.SetRadius(kMissionMarkerRadius);
    marker.SetChevronFlag(0);
    return marker;
}

void GarageManager::SetNearestBlips(bool lockup, bool respray, bool bomb) {
    // The array is indexed by kind, in the order lock-up, bomb shop, respray shop, which differs
    // from the order of the parameters.
    mNearestSwitch = {static_cast<uint8_t>(lockup ? 1 : 0), static_cast<uint8_t>(bomb ? 1 : 0),
                      static_cast<uint8_t>(respray ? 1 : 0)};
    ForgetNearestSearch();
    mNearestIndex = {-1, -1, -1};
    ClearAllMarkers();
}

// Looks at bound shops only, whether or not they are disabled or their service is off. When it
// returns false the position is set to 0, 0, 0, which is also a real place, so callers must go by
// the result.
bool GarageManager::GetNearestServicePoint(const sFixedVector& point, bool respray, bool bomb,
                                           sFixedVector& outPosition) const {
    const auto nearest = [&](uint32_t kind) {
        int32_t g = -1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (int32_t i = 0; i < mGarageCount; ++i) {
            const sGarageEntry& entry = Entry(i);
            if (entry.kind != kind || entry.bound == 0) continue;
            const int64_t distance = DistanceSquared(entry.position, point);
            if (distance < best) {
                best = distance;
                g = i;
            }
        }
        return g;
    };
    // A respray shop, when one was asked for and exists, wins over any bomb
    // shop however near.
    int32_t g = respray ? nearest(GarageHandler::kResprayShop) : -1;
    if (g < 0 && bomb) g = nearest(GarageHandler::kBombShop);
    outPosition = g >= 0 ? Entry(g).position : sFixedVector{0, 0, 0};
    return g >= 0;
}

bool GarageManager::IsControllingPlayer() const {
    if (mHandlersInUse == 0) return false;
    for (const GarageHandler& handler : mHandlers) {
        if (handler.controlTaken != 0) return true;
    }
    return false;
}

bool GarageManager::IsResprayRunning() const {
    if (mHandlersInUse == 0) return false;
    for (const GarageHandler& handler : mHandlers) {
        if (handler.resprayRunning != 0) return true;
    }
    return false;
}

void GarageManager::SetServicesFree(uint8_t respray, uint8_t bomb) {
    mResprayFree = respray;
    mBombFree = bomb;
}

// Only indexes below 21 are looked at. The city table has its lock-ups at 0 to 13, so all of them
// are covered.
void GarageManager::DisableLockups() {
    for (int32_t i = 0; i < mGarageCount && i < kSafehouseLockups; ++i) {
        sGarageEntry& entry = Entry(i);
        if (entry.kind != GarageHandler::kLockup) continue;
        entry.disabled = 1;
        ForgetNearestSearch();
        ShutAndTakeBack(i);
        RemoveTrigger(i);
    }
}

void GarageManager::SetLockupDisabled(const sFixedVector& point, bool disabled) {
    // The switch is the safehouse's ownership, kept also for a lock-up that
    // no engine garage serves.
    const int32_t g = FindNear(point, static_cast<int32_t>(GarageHandler::kLockup), false);
    if (g < 0) return;
    sGarageEntry& entry = Entry(g);
    if (!disabled) {
        entry.disabled = 0;
        ForgetNearestSearch();
        // RestoreTrigger itself turns down a lock-up without an engine garage, so such a one only
        // has its switch changed.
        if (entry.handler < 0) RestoreTrigger(g);
        return;
    }
    entry.disabled = 1;
    ForgetNearestSearch();
    ShutAndTakeBack(g);
    RemoveTrigger(g);
}

// False also when no lock-up is near the point.
bool GarageManager::IsLockupDisabled(const sFixedVector& point) const {
    const int32_t g = FindNear(point, static_cast<int32_t>(GarageHandler::kLockup), false);
    return g >= 0 && Entry(g).disabled != 0;
}

// --- the kept car --------------------------------------------------------

void GarageManager::ClearKeptCarParking() { mCarPreserver.ClearParking(); }

void GarageManager::WatchForKeptCar() { mCarPreserver.Watch(); }

// Both handles must be valid before they are compared, so two empty ones do not count as the same
// car.
bool GarageManager::IsKeptCar(const Vehicle& vehicle) const {
    return vehicle.IsValid() && mCarPreserver.KeptCar().IsValid() && mCarPreserver.KeptCar().Equals(vehicle);
}

void GarageManager::ReleaseKeptCar() { mCarPreserver.Release(); }

void GarageManager::KeepCar(const Vehicle& vehicle) { mCarPreserver.Keep(vehicle); }

// --- the instance --------------------------------------------------------

GarageManager& GetGarageManager() {
    if (gGarageManager == nullptr) gGarageManager = new GarageManager();
    return *gGarageManager;
}

// For callers that must not bring a manager into being; they have to be ready for null.
GarageManager* FindGarageManager() { return gGarageManager; }

// Harmless without a manager, as deleting null does nothing. The stored cars in memory go with it,
// while the progress record keeps its copy for Restore.
void ReleaseGarageManager() {
    delete gGarageManager;
    gGarageManager = nullptr;
}

namespace {

bool IsStorageSlot(int32_t slot) { return slot >= 0 && slot < kStorageSlotCount; }

}  // namespace

// Reads the progress record directly, so it works without a manager. A slot number out of range
// gives the no-garage value instead of reaching the record.
uint8_t GetStorageSlotGarage(int32_t slot) {
    if (!IsStorageSlot(slot)) return kStorageNoGarage;
    return cProgressRecord::GetSlotRecord(static_cast<uint32_t>(slot)).first;
}

uint8_t GetStorageSlotVehicle(int32_t slot) {
    if (!IsStorageSlot(slot)) return kStorageNoVehicle;
    return cProgressRecord::GetSlotRecord(static_cast<uint32_t>(slot)).second;
}
