#include "script/runtime/ProximityTriggerList.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "script/runtime/ScriptProbe.h"

namespace {

// Every list set up takes the next phase. Unsigned, so that it wraps
// instead of overflowing after many set-ups.
uint32_t gNextPhase = 0;

constexpr uint32_t kCellSize = 1u << ProximityTriggerList::kCellShift;

// The cell of a coordinate in the list's shifted grid; the sum wraps as the
// near test's arithmetic does.
int32_t CellOf(int32_t coordinate, int32_t phase) {
    return static_cast<int32_t>(static_cast<uint32_t>(coordinate) + static_cast<uint32_t>(phase)) >>
           ProximityTriggerList::kCellShift;
}

// |value - centre| <= reach as one unsigned comparison.
bool Within(int32_t value, int32_t centre, int32_t reach) {
    const uint32_t offset = static_cast<uint32_t>(value) - static_cast<uint32_t>(centre) + static_cast<uint32_t>(reach);
    return offset <= 2u * static_cast<uint32_t>(reach);
}

using tListLink = cListLink<ProximityTriggerList>;

// The anchor of every list. At program exit it unlinks whatever is still
// listed, so a list destroyed later finds itself out already.
struct sListAnchor : tListLink {
    constexpr sListAnchor() {
        mNext = this;
        mPrevious = this;
    }
    ~sListAnchor() {
        while (!IsEmptyList()) mNext->Unlink();
    }
    sListAnchor(const sListAnchor&) = delete;
    sListAnchor& operator=(const sListAnchor&) = delete;
};

constinit sListAnchor gListAnchor;

}  // namespace

// --- walks ---

ProximityTriggerList::cWalk::cWalk(ProximityTriggerList& list) : mList(list), mPrevious(list.mWalk) {
    // A walk started from a callback changes what the outer walk walks.
    for (cWalk* walk = mPrevious; walk != nullptr; walk = walk->mPrevious) walk->mFlags |= kChanged;
    list.mWalk = this;
}

ProximityTriggerList::cWalk::~cWalk() {
    if ((mFlags & kDestroyed) == 0) mList.mWalk = mPrevious;
}

void ProximityTriggerList::Changed(uint8_t how) {
    for (cWalk* walk = mWalk; walk != nullptr; walk = walk->mPrevious) walk->mFlags |= how;
    mRepartition = true;
    mNear = std::min(mNear, mActive);
}

// --- life ---

cListLink<ProximityTriggerList>& ProximityTriggerList::MutableAllLists() { return gListAnchor; }

ProximityTriggerList::ProximityTriggerList() { InsertBefore(&MutableAllLists()); }

ProximityTriggerList::~ProximityTriggerList() {
    for (cWalk* walk = mWalk; walk != nullptr; walk = walk->mPrevious) walk->mFlags |= kDestroyed;
    if (mNext != nullptr) Unlink();
}

bool ProximityTriggerList::Setup(std::span<const sFixedVector> points, int32_t halfSize, int32_t spare) {
    // Ids are bytes and the counts are bytes: a larger list cannot be held.
    if (points.size() > static_cast<size_t>(kMaxPoints) || spare < 0 || spare > kMaxPoints) {
        Trace("ProximityTriggerList: set-up of %zu points with spare %d refused", points.size(), spare);
        return false;
    }
    Changed(kChanged | kSetUpAgain);
    mPhase = static_cast<int32_t>(gNextPhase);
    gNextPhase += kPhaseStep;

    const auto count = static_cast<uint8_t>(points.size());
    mCapacity = std::max(count, static_cast<uint8_t>(spare));
    mPoints = mCapacity > 0 ? std::make_unique<sPoint[]>(mCapacity) : nullptr;
    for (uint8_t i = 0; i < count; ++i) {
        const sFixedVector& p = points[i];
        mPoints[i] = {p.x, p.y, static_cast<int16_t>(p.z / 16), i, 0};
    }
    mCount = mActive = count;
    mNear = 0;
    mSpare = static_cast<uint8_t>(spare);
    mHalfSize = halfSize;
    mHasCurrent = 0;
    mRepartition = true;
    return true;
}

// --- the update ---

bool ProximityTriggerList::IsNear(const sPoint& point, int32_t cellX, int32_t cellY) const {
    // The cell widened by r on every side, in the unshifted grid.
    const uint32_t r = static_cast<uint32_t>(mHalfSize);
    const uint32_t span = kCellSize - 1 + 2 * r;
    auto axis = [&](int32_t value, int32_t cell) {
        const uint32_t low = (static_cast<uint32_t>(cell) << kCellShift) - static_cast<uint32_t>(mPhase) - r;
        return static_cast<uint32_t>(value) - low <= span;
    };
    return axis(point.x, cellX) && axis(point.y, cellY);
}

void ProximityTriggerList::Fire(const sCallbackHandle& handle, const sPoint& point) {
    mCurrent = point;
    mHasCurrent = 1;
    // The handle stays armed for further points.
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

bool ProximityTriggerList::Partition(int32_t cellX, int32_t cellY, cWalk& walk) {
    int32_t front = 0;
    int32_t back = mActive - 1;
    for (;;) {
        while (front <= back && IsNear(mPoints[front], cellX, cellY)) ++front;
        while (back > front && !IsNear(mPoints[back], cellX, cellY)) --back;
        if (front >= back) break;
        // A far point at the front trades places with a near one at the back,
        // told first that it was left.
        if (mPoints[front].inside != 0) {
            mPoints[front].inside = 0;
            Fire(mLeave, mPoints[front]);
            if (walk.Ended()) return false;
        }
        std::swap(mPoints[front], mPoints[back]);
        ++front;
        --back;
    }
    mNear = static_cast<uint8_t>(front);
    // The far points the cursors passed over without a swap are left too:
    // a point the player has gone far from must not stay entered until he
    // comes near it again.
    for (int32_t i = mNear; i < mActive; ++i) {
        if (mPoints[i].inside == 0) continue;
        mPoints[i].inside = 0;
        Fire(mLeave, mPoints[i]);
        if (walk.Ended()) return false;
    }
    return true;
}

void ProximityTriggerList::Update() {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    const sFixedVector& position = player->GetPosition();
    Update(position.x, position.y);
}

void ProximityTriggerList::Update(int32_t playerX, int32_t playerY) {
    cWalk walk(*this);
    const int32_t cellX = CellOf(playerX, mPhase);
    const int32_t cellY = CellOf(playerY, mPhase);
    if (mRepartition || cellX != mLastCellX || cellY != mLastCellY) {
        mRepartition = false;
        mLastCellX = cellX;
        mLastCellY = cellY;
        if (!Partition(cellX, cellY, walk)) return;
    }
    for (int32_t i = 0; i < mNear; ++i) {
        sPoint& point = mPoints[i];
        if (!Within(point.x, playerX, mHalfSize) || !Within(point.y, playerY, mHalfSize)) {
            if (point.inside == 0) continue;
            point.inside = 0;
            Fire(mLeave, point);
        } else {
            if (point.inside != 0) continue;
            if (mSectorCheck != 0 && !SectorGrid().IsSectorLoadedAt(point.x, point.y)) continue;
            point.inside = 1;
            Fire(mEnter, point);
        }
        if (walk.Ended()) return;
    }
}

// --- changes ---

void ProximityTriggerList::Remove(uint8_t id) {
    auto findActive = [this, id] {
        int32_t i = 0;
        while (i < mActive && mPoints[i].id != id) ++i;
        return i;
    };
    int32_t index = findActive();
    if (index == mActive) return;
    if (mPoints[index].inside != 0) {
        mPoints[index].inside = 0;
        cWalk walk(*this);
        Fire(mLeave, mPoints[index]);
        if ((walk.Flags() & (kDestroyed | kSetUpAgain)) != 0) return;
        // The callback moved points about: the one to remove is looked for
        // again, and may be gone already.
        if (walk.Ended()) {
            index = findActive();
            if (index == mActive) return;
        }
    }
    --mActive;
    std::swap(mPoints[index], mPoints[mActive]);
    Changed(kChanged);
}

void ProximityTriggerList::Restore(uint8_t id) {
    for (int32_t i = 0; i < mActive; ++i) {
        if (mPoints[i].id != id) continue;
        mPoints[i].inside = 0;
        Changed(kChanged);
        return;
    }
    for (int32_t i = mActive; i < mCount; ++i) {
        if (mPoints[i].id != id) continue;
        std::swap(mPoints[i], mPoints[mActive]);
        mPoints[mActive].inside = 0;
        ++mActive;
        Changed(kChanged);
        return;
    }
}

bool ProximityTriggerList::AddPoint(const sFixedVector& point) {
    if (mCount >= mCapacity) {
        Trace("ProximityTriggerList: point %d refused, the array holds %d", mCount, mCapacity);
        return false;
    }
    // The first removed point makes room at the end of the active ones.
    if (mCount > mActive) mPoints[mCount] = mPoints[mActive];
    mPoints[mActive] = {point.x, point.y, static_cast<int16_t>(point.z / 16), mCount, 0};
    ++mCount;
    ++mActive;
    Changed(kChanged);
    return true;
}

int32_t ProximityTriggerList::FindPoint(uint8_t id) const {
    int32_t i = 0;
    while (i < mCount && mPoints[i].id != id) ++i;
    return i;
}

// --- the probe ---

namespace {

// Each list's two handles are one wait each, so that the rows account for
// the references the list holds. The enter handle waits on the active
// points outside, the leave handle on the ones inside; the row names the
// first few, and the injector takes the first. Removed points wait for
// nothing.
class cTriggerListKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "trigger list"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }
    void ListWaits(cScriptWaitList& list) const override {
        const tListLink& lists = ProximityTriggerList::AllLists();
        for (const tListLink* link = lists.mNext; link != &lists; link = link->mNext) {
            AddHandle(list, *link->Object(), false);
            AddHandle(list, *link->Object(), true);
        }
    }

private:
    static constexpr int32_t kNamedPoints = 4;
    static constexpr std::array<std::string_view, 1> kHolders = {"ProximityTriggerList"};

    static void AddHandle(cScriptWaitList& list, const ProximityTriggerList& triggers, bool leave) {
        const sCallbackHandle& handle = leave ? triggers.LeaveHandle() : triggers.EnterHandle();
        sScriptWait* row = list.Add(handle.receiver.Proxy(), handle.Index());
        if (row == nullptr) return;
        row->owner.Assign(const_cast<ProximityTriggerList*>(&triggers));
        std::string points;
        int32_t waiting = 0;
        for (const ProximityTriggerList::sPoint& point : triggers.Points().first(triggers.ActiveCount())) {
            if ((point.inside != 0) != leave) continue;
            if (waiting == 0) row->word = point.id;
            if (waiting < kNamedPoints) {
                points += (waiting == 0 ? "" : ", ") + std::to_string(point.id) + " at (" +
                          std::to_string(point.x >> 12) + ", " + std::to_string(point.y >> 12) + ")";
            }
            ++waiting;
        }
        if (waiting > kNamedPoints) points += " and " + std::to_string(waiting - kNamedPoints) + " more";
        row->subject = std::string("the player ") + (leave ? "leaves" : "enters") + " trigger point " + points;
        row->when = "at its owner's next update";
        if (waiting == 0) {
            row->subject = std::string("the player ") + (leave ? "leaves" : "enters") + " a trigger point";
            row->outlook = eWaitOutlook::kCannotFire;
            row->why = leave ? "no active point is entered" : "no active point waits to be entered";
        }
    }
};

constinit cTriggerListKind gTriggerListKind;

}  // namespace

const iScriptWaitKind& ProximityTriggerWaitKind() { return gTriggerListKind; }
