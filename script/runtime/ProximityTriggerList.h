#pragma once
// Up to 255 fixed points that call the script when the player comes within
// a square of a given half-size around one of them (enter) and when he
// leaves it again (leave). One enter and one leave handle serve the whole
// list; the callbacks read CurrentPoint to learn which point fired.
//
// The test stays cheap: the active points are partitioned by the player's
// 64-unit grid cell, near points first, and only the near ones are tested
// each update. Each list shifts the grid by its own phase so that lists do
// not all re-partition on the same frame. An entered point that a
// re-partition finds far is told then that it was left.
//
// A callback may change the list it is called from (remove, restore, add,
// set up, update, even destroy it): the walk that called it then ends at
// once instead of going on over a changed array.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class iScriptWaitKind;

// The probe refers to a list weakly, and finds every list through the links.
class ProximityTriggerList : public cWeakPtrTarget, public cListLink<ProximityTriggerList> {
public:
    static constexpr int32_t kMaxPoints = 255;
    // 64 units: the shift of the grid cells.
    static constexpr int32_t kCellShift = 18;
    // How far apart the phases of two lists set up one after the other lie
    // (8 units).
    static constexpr int32_t kPhaseStep = 32768;

    struct sPoint {
        int32_t x;
        int32_t y;
        // Kept, never tested.
        int16_t z16;  // z / 16
        // The index at set-up or addition.
        uint8_t id;
        uint8_t inside;
    };

    // An empty list with empty handles and no array.
    ProximityTriggerList();
    ~ProximityTriggerList() override;
    ProximityTriggerList(const ProximityTriggerList&) = delete;
    ProximityTriggerList& operator=(const ProximityTriggerList&) = delete;

    // A new phase, a new array for max(points, spare) points, every point
    // active and outside with its index as id. More than 255 points or a
    // spare capacity outside 0..255 is refused (a trace line) and the list
    // stays as it was.
    bool Setup(std::span<const sFixedVector> points, int32_t halfSize, int32_t spare);

    // Tests the near points against the current player's position; nothing
    // without a player.
    void Update();
    // The same with the player's position given.
    void Update(int32_t playerX, int32_t playerY);

    // An active point with the id leaves the active points, firing leave
    // first when the player is inside it. Nothing when there is none.
    void Remove(uint8_t id);
    // Re-arms the point with the id: a removed one becomes active again; an
    // active one is marked outside, so that enter fires again at the next
    // update while the player stays inside. Nothing when there is none.
    void Restore(uint8_t id);
    // A new active point with id := the point count. Refused (a trace line)
    // when the array is full.
    bool AddPoint(const sFixedVector& point);
    // The index of the first point with the id among all points; PointCount
    // when there is none.
    int32_t FindPoint(uint8_t id) const;

    // When set, a point can fire enter only while its world sector is loaded.
    void SetSectorCheck(bool on) { mSectorCheck = on ? 1 : 0; }
    void SetEnterHandle(const sCallbackHandle& handle) { mEnter = handle; }
    void SetLeaveHandle(const sCallbackHandle& handle) { mLeave = handle; }
    const sCallbackHandle& EnterHandle() const { return mEnter; }
    const sCallbackHandle& LeaveHandle() const { return mLeave; }

    // The point whose enter or leave is being reported, as it was then; null
    // before the first report and after a set-up.
    const sPoint* CurrentPoint() const { return mHasCurrent ? &mCurrent : nullptr; }

    int32_t Phase() const { return mPhase; }
    int32_t HalfSize() const { return mHalfSize; }
    int32_t PointCount() const { return mCount; }
    int32_t ActiveCount() const { return mActive; }
    int32_t NearCount() const { return mNear; }
    int32_t Capacity() const { return mCapacity; }
    // Active points first, then removed ones.
    std::span<const sPoint> Points() const { return {mPoints.get(), static_cast<size_t>(mCount)}; }

    // Every list that exists, oldest first.
    static const cListLink<ProximityTriggerList>& AllLists() { return MutableAllLists(); }

private:
    // How a walk that calls out learns what the callback did.
    static constexpr uint8_t kChanged = 1u << 0;
    static constexpr uint8_t kSetUpAgain = 1u << 1;
    static constexpr uint8_t kDestroyed = 1u << 2;

    // Installs itself as the list's walk and ends any walk in progress.
    class cWalk {
    public:
        explicit cWalk(ProximityTriggerList& list);
        ~cWalk();
        cWalk(const cWalk&) = delete;
        cWalk& operator=(const cWalk&) = delete;
        // True when the callback changed or destroyed the list.
        bool Ended() const { return mFlags != 0; }
        uint8_t Flags() const { return mFlags; }

    private:
        friend class ProximityTriggerList;
        ProximityTriggerList& mList;
        // The walk this one was started from, inside one of its callbacks.
        cWalk* mPrevious;
        uint8_t mFlags = 0;
    };

    static cListLink<ProximityTriggerList>& MutableAllLists();

    // Ends the walk in progress, if any, and asks for a re-partition.
    void Changed(uint8_t how);
    bool IsNear(const sPoint& point, int32_t cellX, int32_t cellY) const;
    // Calls the handle's receiver with the point as the current one.
    void Fire(const sCallbackHandle& handle, const sPoint& point);
    // False when a callback ended the walk.
    bool Partition(int32_t cellX, int32_t cellY, cWalk& walk);

    int32_t mPhase = 0;
    // The cell of the last partition, both axes whole: no wrap of a narrow
    // key can make two cells look the same.
    int32_t mLastCellX = 0;
    int32_t mLastCellY = 0;
    // Set by set-up, removal, restoring and addition: the next update
    // partitions whatever cell the player stands in, the cell at the
    // origin's key included.
    bool mRepartition = true;
    uint8_t mCount = 0;
    uint8_t mSpare = 0;
    uint8_t mActive = 0;
    uint8_t mNear = 0;
    uint8_t mSectorCheck = 0;
    uint8_t mHasCurrent = 0;
    uint8_t mCapacity = 0;
    // A copy, so that it stays what was reported while points move.
    sPoint mCurrent{};
    int32_t mHalfSize = 0;
    sCallbackHandle mEnter;
    sCallbackHandle mLeave;
    std::unique_ptr<sPoint[]> mPoints;
    cWalk* mWalk = nullptr;
};

// The probe's kind for the handles of every list; the row's owner is the
// list and its word the id of the first point that the handle waits on.
const iScriptWaitKind& ProximityTriggerWaitKind();
