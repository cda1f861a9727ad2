#pragma once
// The main script's safehouse manager: the city's 21 safehouses, where
// their doors, for-sale signs and lock-ups are, what each costs, which the
// player owns (the progress record's ownership word) and which he used last.
// It keeps their blips, lends its one handler to the safehouse the player
// comes near, and sells safehouses or gives them away.
//
//   SafehouseManager().Begin();      // the world's start
//   SafehouseManager().Restore();    // after a load
//   SafehouseManager().BuyAt(door, true);

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/FixedMath.h"
#include "missions/main/SafehouseHandler.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

struct sSafehouse {
    // 0 until the manager begins.
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kForSale = 1;
    static constexpr uint32_t kOwned = 2;
    // Not offered, no marker.
    static constexpr uint32_t kLocked = 3;

    sFixedVector doorPoint{};
    int32_t doorHeading = 0;
    sFixedVector startPoint{};
    int32_t startHeading = 0;
    // z carries the sign's height.
    sFixedVector signPoint{};
    int32_t signHeading = 0;
    int32_t price = 0;
    int32_t index = 0;
    uint32_t state = kNone;
    // The lookup point of its lock-up garage; (0, 0, 0) when it has none.
    sFixedVector lockupPoint{};
    int32_t style = 0;
    uint8_t preferred = 0;
    Marker marker;

    bool HasLockup() const { return lockupPoint.x != 0 || lockupPoint.y != 0 || lockupPoint.z != 0; }
};

// Where a safehouse's door prop stands.
struct sSafehouseDoorProp {
    sFixedVector position;
    int32_t heading;
};

class cSafehouseManager : public cScriptProcess<cSafehouseManager, 10> {
public:
    static constexpr int32_t kCount = static_cast<int32_t>(progress::kSafehouseCount);
    static constexpr int32_t kUpdateFrames = 7;
    static constexpr int32_t kTriesPerUpdate = 5;
    // 100 units, compared squared in plan.
    static constexpr int32_t kHandRange = 409599;
    // 0.1 unit.
    static constexpr int32_t kBuyAtRange = 409;
    static constexpr uint16_t kAllOwnedHelp = 1186;
    static constexpr uint32_t kAllOwnedHelpFlag = 64;
    static constexpr int32_t kBlipIcon = 116;
    static constexpr uint32_t kFirstMission = 945;

    cSafehouseManager();
    ~cSafehouseManager() override;
    cSafehouseManager(const cSafehouseManager&) = delete;
    cSafehouseManager& operator=(const cSafehouseManager&) = delete;

    // --- the world's start ---
    // Builds the 21 records, their lock-up switches and blips, and starts
    // the update.
    void Begin();
    // A new game: no safehouse owned.
    static void Reset();
    // After a load: the owned safehouses bought free and the player walked
    // out of the one he used last.
    void Restore();

    // --- the commands ---
    void Buy(int32_t index, bool free);
    // The safehouse whose door lies within 0.1 unit of the point.
    void BuyAt(const sFixedVector& point, bool free);
    void SetSuspended(bool suspend);
    void EndScene(bool end);
    void SetExitHandle(const sCallbackHandle& handle);
    void HighlightNearestOwned(bool on, bool preferred);
    sFixedVector GetNearestStartPoint(const sFixedVector& point, bool preferred) const;
    // Index of the owned safehouse whose door is nearest the point; 0 when
    // none is owned (or none is nearer than safehouse 0).
    int32_t FindNearestOwned(const sFixedVector& point, bool lockupRequired, bool preferred) const;
    void UpdateMarker(sSafehouse& record, bool show, bool highlighted);

    // --- states ---
    void Update();

    // --- read by the map, the save game and the tests ---
    int32_t SafehouseCount() const { return mCount; }
    // Null outside 0..count - 1.
    const sSafehouse* Safehouse(int32_t index) const;
    sSafehouse* Safehouse(int32_t index);
    cSafehouseHandler& Handler() { return mHandler; }
    const cSafehouseHandler& Handler() const { return mHandler; }
    bool IsSuspended() const { return mSuspended != 0; }
    int32_t HighlightedIndex() const { return mHighlighted; }
    int32_t CandidateIndex() const { return mCandidate; }
    static sSafehouseDoorProp DoorProp(int32_t index);

private:
    void RedrawMarkers();
    // The handler takes the record (its lock-up enabled when owned) and
    // starts watching it.
    void Hand(sSafehouse& record);
    bool IsOwnedBit(int32_t index) const;

    int32_t mCount = 0;
    cSafehouseHandler mHandler;
    std::array<sSafehouse, kCount> mSafehouses{};
    uint8_t mSuspended = 0;
    int32_t mHighlighted = -1;
    int32_t mCandidate = 0;
};

// The main script's safehouse manager: made at its first use, once the
// script runtime's pools exist, and released with the main script.
cSafehouseManager& SafehouseManager();
bool HasSafehouseManager();
void ReleaseSafehouseManager();
// FindNearestOwned of the manager; 0 while there is none.
int32_t FindNearestOwnedSafehouse(const sFixedVector& point, bool lockupRequired, bool preferred);
