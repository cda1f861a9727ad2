#pragma once
// The main script's garage manager: the city's 27 script garages (lock-ups,
// one bomb shop, respray shops and the mission garages that story missions
// open for a delivery) bound to the engine garages of "garages.dat". A
// proximity trigger per garage tells it when the player comes near one; it
// then lends one of its two garage handlers to that garage, which runs the
// scene there. It keeps the 21 stored lock-up cars, mirrored in the
// progress record so that they survive saving, and shows the garage blips.
//
// The map reads the first three fields of each garage and the two flags
// that hide its rows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/foundation/FixedMath.h"
#include "gui/map/MapWorldPlaces.h"
#include "missions/main/GarageHandler.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/GarageCommands.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

#include "script/runtime/VehicleHandle.h"

struct sGarageEntry {
    // The map's rows.
    static constexpr uint32_t kStateLocation = sMapGarage::kStateLocation;
    static constexpr uint32_t kStateGarageList = sMapGarage::kStateGarageList;

    uint32_t state = 0;
    uint32_t kind = 0;  // GarageHandler::kLockup ... kMissionGarage
    // The centre of the garage's interior, where its trigger stands.
    sFixedVector position{};

    Garage garage;
    // The handler serving it, -1 none.
    int32_t handler = -1;
    // 1: its trigger is removed and it is not served.
    uint8_t disabled = 0;
    // 1: an engine garage stands at its lookup point.
    uint8_t bound = 0;
    // Its blip, empty when not shown.
    Marker marker;
};

// Where a garage of the table is looked for, and its kind.
struct sGaragePlace {
    sFixedVector point;
    uint32_t kind;
};

// One stored lock-up car; garage -1 is an empty slot.
struct sStoredCar {
    int32_t garage = -1;
    int32_t model = 127;
    int32_t colour = 0;
    uint8_t facingIn = 0;
    uint8_t proof = 0;
};

class GarageManager : public cScriptProcess<GarageManager, 10> {
public:
    static constexpr int32_t kMaxGarages = 27;
    static constexpr int32_t kSlotCount = 21;
    static constexpr int32_t kHandlerCount = 2;
    // Just under 72 units.
    static constexpr int32_t kTriggerRadius = 294900;
    // 6 units, squared in 1/4096-unit terms.
    static constexpr int64_t kNearPointSquared = 603979775;
    // The engine garage a lookup point binds must have its interior this
    // near (32 units); a city without one there leaves the garage unbound.
    static constexpr int64_t kBindRange = 32 * 4096;
    static constexpr int32_t kNoModel = 127;
    // An empty slot in the progress record.
    static constexpr uint8_t kRecordNoGarage = 255;
    static constexpr uint8_t kRecordEmptyColour = 26;

    GarageManager();
    ~GarageManager() override;
    GarageManager(const GarageManager&) = delete;
    GarageManager& operator=(const GarageManager&) = delete;

    // --- world start ---
    // Builds the garage table and starts the manager.
    void Begin();
    // The same over another table (a city of other garages).
    void Begin(std::span<const sGaragePlace> places);
    // The city's 27 garages in index order.
    static std::span<const sGaragePlace> CityGarages();
    // New game: every slot empty, here and in the progress record.
    void Reset();
    // After a load: the slots from the progress record, written back in
    // normal form. A garage index that is neither 255 nor 0-26, or a model
    // beyond the vehicle-info table, reads as an empty slot.
    void Restore();

    // --- the garage commands ---
    void LockMissionGarages();
    void SetServicesDisabled(bool respray, bool bomb);
    int32_t SetMissionGarageLocked(const sFixedVector& point, bool locked);
    void SetDoorNear(const sFixedVector& point, bool open);
    // 0 when the garage has no handler yet; the watch is then kept for the
    // handler it is lent next, until the garage is locked again.
    int32_t WatchMissionGarage(const sFixedVector& point, const sCallbackHandle& parked, const Vehicle& expected,
                               const sCallbackHandle& entering);
    // The mission garage whose watch waits for a handler; -1 none.
    int32_t PendingWatchGarage() const { return mPendingGarage; }
    Marker GetMissionGarageMarker(const sFixedVector& point) const;
    void SetNearestBlips(bool lockup, bool respray, bool bomb);
    // The trigger centre of the nearest served respray shop (with respray),
    // else of the nearest served bomb shop (with bomb); false, with (0, 0,
    // 0) written, when there is none, so that no caller takes the world's
    // origin for a garage. A garage that no engine garage serves is none.
    bool GetNearestServicePoint(const sFixedVector& point, bool respray, bool bomb, sFixedVector& outPosition) const;
    bool IsControllingPlayer() const;
    bool IsResprayRunning() const;
    void SetServicesFree(uint8_t respray, uint8_t bomb);
    // The charge switches set last (respray, bomb shop): 1 where free.
    std::pair<uint8_t, uint8_t> ServicesFree() const { return {mResprayFree, mBombFree}; }

    // --- others ---
    // Every lock-up among garages 0..20 disabled (the safehouses suspended).
    void DisableLockups();
    // The lock-up near the point, in any state.
    void SetLockupDisabled(const sFixedVector& point, bool disabled);
    // False when no lock-up of the table lies near the point.
    bool IsLockupDisabled(const sFixedVector& point) const;
    // The nearest lock-up that is served or enabled; -1 none.
    int32_t FindNearestLockup(const sFixedVector& point) const;
    // 116, 5, 95 for kinds 0..2, -1 otherwise.
    static int32_t GetBlipIcon(int32_t kind);
    void StoreCar(int32_t garage, int32_t model, int32_t colour, uint8_t facingIn, uint8_t proof);
    int32_t GetStoredModel(int32_t garage) const;
    int32_t GetStoredColour(int32_t garage) const;
    bool GetStoredFacingIn(int32_t garage) const;
    bool GetStoredProof(int32_t garage) const;

    // --- states and trigger handles ---
    void UpdateLoop();
    void OnGarageEnter();
    void OnGarageLeave();
    void OnCarStored();

    // --- the kept car ---
    // The manager's player car preserver: the garage handlers, the safehouse
    // handler and the kept-car commands reach it here.
    void ClearKeptCarParking();
    void WatchForKeptCar();
    bool IsKeptCar(const Vehicle& vehicle) const;
    void ReleaseKeptCar();
    void KeepCar(const Vehicle& vehicle);
    const Vehicle& KeptCar() const { return mCarPreserver.KeptCar(); }
    cPlayerCarPreserver& CarPreserver() { return mCarPreserver; }
    const cPlayerCarPreserver& CarPreserver() const { return mCarPreserver; }

    // --- what the map and the tests read ---
    bool IsGarageListHidden() const { return mGarageListHidden != 0; }
    void SetGarageListHidden(bool hidden) { mGarageListHidden = hidden ? 1 : 0; }
    bool AreLocationRowsHidden() const { return mLocationRowsHidden != 0; }
    void SetLocationRowsHidden(bool hidden) { mLocationRowsHidden = hidden ? 1 : 0; }
    int32_t GarageCount() const { return mGarageCount; }
    // Null outside 0..count - 1.
    const sGarageEntry* Garage(int32_t index) const;
    // Binds the engine garage at the point; -1 once 27 garages exist.
    int32_t AddGarage(const sFixedVector& point, uint32_t kind);
    // An entry as given, with no engine garage and no trigger: the map's
    // lists' answers are tested on such entries. Refused once 27 garages exist.
    bool AddGarage(const sMapGarage& entry);
    // Every garage forgotten: handlers taken back, triggers and blips gone.
    void ClearGarages();
    const sStoredCar& Slot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)]; }
    GarageHandler& Handler(int32_t index) { return mHandlers[static_cast<size_t>(index)]; }
    const GarageHandler& Handler(int32_t index) const { return mHandlers[static_cast<size_t>(index)]; }
    int32_t HandlersInUse() const { return mHandlersInUse; }
    const ProximityTriggerList& Triggers() const { return mTriggers; }
    bool AreResprayShopsDisabled() const { return mResprayDisabled != 0; }
    bool IsBombShopDisabled() const { return mBombDisabled != 0; }
    int32_t NearestBlipIndex(int32_t kind) const { return mNearestIndex[static_cast<size_t>(kind)]; }

    void UpdateMarkers();
    // The markers, then the triggers: one update of the loop.
    void UpdateFrame();

private:
    // The nearest blip of the kind, for the player at the point.
    void UpdateNearestBlip(int32_t kind, const sFixedVector& at);
    sGarageEntry& Entry(int32_t index) { return mGarages[static_cast<size_t>(index)]; }
    const sGarageEntry& Entry(int32_t index) const { return mGarages[static_cast<size_t>(index)]; }
    // The nearest garage of the kind (any kind for -1) whose centre lies
    // within 6 units of the point; -1 none. Unbound garages count only for
    // the switches that outlive a binding (the safehouses' lock-ups).
    int32_t FindNear(const sFixedVector& point, int32_t kind, bool boundOnly = true) const;
    // The garage a handler or its enabled state makes a candidate.
    bool IsCandidate(const sGarageEntry& entry) const;
    void RemoveTrigger(int32_t index);
    void RestoreTrigger(int32_t index);
    // Handler taken back from the garage and its trigger re-armed.
    void TakeBackHandler(int32_t index);
    // A garage changed whether it counts for the blips: the next update
    // searches for the nearest again and looks at the shops' blips.
    void ForgetNearestSearch();
    // Its handler (if any) shuts the door and is taken back.
    void ShutAndTakeBack(int32_t index);
    void AssignHandler(int32_t index);
    // The watch a mission set on a mission garage before it was lent a
    // handler, dropped.
    void ClearPendingWatch();
    void ClearAllMarkers();
    void WriteSlot(int32_t slot);
    bool IsServiceKindOff(uint32_t kind) const;

    // A bound garage of a kind with blips (0..2), packed by kind for the
    // search of the nearest of each kind.
    struct sBlipPoint {
        int32_t x;
        int32_t y;
        int32_t z;
        uint8_t index;
    };

    ProximityTriggerList mTriggers;
    std::array<sGarageEntry, kMaxGarages> mGarages{};
    std::array<std::array<sBlipPoint, kMaxGarages>, 3> mBlipPoints{};
    std::array<int32_t, 3> mBlipPointCount{};
    // The bound bomb and respray shops, whose blips stand while they are on.
    std::array<uint8_t, kMaxGarages> mServiceGarages{};
    int32_t mServiceCount = 0;
    // Per kind: where the last search for the nearest garage ran, and how
    // far (squared) the player may move from there before another can be
    // nearer; -1: search at the next update.
    std::array<sFixedVector, 3> mNearestSearchAt{};
    std::array<int64_t, 3> mNearestSlackSquared{-1, -1, -1};
    // 1: every service shop's blip is as its switch wants it.
    uint8_t mServiceBlipsSettled = 0;
    std::array<sStoredCar, kSlotCount> mSlots{};
    int32_t mGarageCount = 0;
    // Per kind 0..2: lock-up, bomb shop, respray shop.
    std::array<uint8_t, 3> mNearestSwitch{};
    std::array<int32_t, 3> mNearestIndex{-1, -1, -1};
    std::array<GarageHandler, kHandlerCount> mHandlers;
    int32_t mHandlersInUse = 0;
    uint8_t mResprayFree = 0;
    uint8_t mBombFree = 0;
    uint8_t mResprayDisabled = 0;
    uint8_t mBombDisabled = 0;
    uint8_t mGarageListHidden = 0;
    uint8_t mLocationRowsHidden = 0;
    cPlayerCarPreserver mCarPreserver;
    // A mission garage unlocked in the frame its watch is set has no handler
    // until its trigger next reports: the watch waits here for the handler
    // that garage is lent. -1: none waits.
    int32_t mPendingGarage = -1;
    cHeldCallbackHandle mPendingParked{*this};
    cHeldCallbackHandle mPendingEntering{*this};
    Vehicle mPendingVehicle;
};

// The main script's garage manager: made at its first use, once the script
// runtime's pools exist, and released with the main script.
GarageManager& GetGarageManager();
void ReleaseGarageManager();
// The manager when it has been made, else null: the commands that reach it
// change nothing before the main script has one.
GarageManager* FindGarageManager();

// The 21 vehicle-storage slots as the progress record keeps them. Slot
// numbers come from save data and garage look-ups: a slot outside 0-20
// reads as empty, garage 255 and vehicle 127.
inline constexpr int32_t kStorageSlotCount = 21;
inline constexpr uint8_t kStorageNoGarage = 255;
inline constexpr uint8_t kStorageNoVehicle = 127;
uint8_t GetStorageSlotGarage(int32_t slot);
uint8_t GetStorageSlotVehicle(int32_t slot);
