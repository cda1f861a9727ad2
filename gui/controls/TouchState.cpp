#include "gui/controls/TouchState.h"

#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "gui/controls/GameControllerState.h"
#include "gui/pda/Pda.h"

namespace {

cTouchState gTouchState;

// The app whose small screen covers the whole screen, so touches need no
// shift.
constexpr int32_t kFullSizeSmallScreenApp = 51;
// A tap lies within this many units of the series' first tap (or, for the
// first, of its own start) on both axes.
constexpr int32_t kTapReach = 31;
constexpr uint8_t kTapSeriesUpdates = 15;
// Touches that last this long are neither taps nor swipes.
constexpr uint32_t kGestureFrames = 5000;
constexpr uint32_t kSwipeFrames = 4;
constexpr int32_t kSwipeReach = 10;
constexpr uint32_t kLongPressFrames = 21;
// Updates without a touch after which the drag is forgotten.
constexpr uint32_t kDragMemoryFrames = 3;
constexpr int32_t kOne = 4096;  // 1.0 in 4.12

// The small screen's window is 480 x 320, centred on the middle of the
// game's 1024 x 768 space.
void ToSmallScreen(int32_t& x, int32_t& y) {
    const Gui::cPda& pda = Pda();
    if (!pda.IsSmallScreenMode() || pda.GetCurrentAppId() == kFullSizeSmallScreenApp) return;
    x = static_cast<int32_t>(static_cast<float>(x) - 512.0f + 240.0f);
    y = static_cast<int32_t>(static_cast<float>(y) - 384.0f + 160.0f);
}

bool IsControllerInUse() { return GetGameControllerState().inUse != 0; }

// x <= px < x + w, as one unsigned test per axis.
bool IsInside(int16_t px, int16_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
    // In 64 bits: a rectangle far off the view must not overflow the
    // difference. A rectangle of no or negative size holds nothing.
    const int64_t dx = int64_t{px} - x;
    const int64_t dy = int64_t{py} - y;
    return dx >= 0 && dx < w && dy >= 0 && dy < h;
}

uint8_t SwipeOf(const sTouchSlot& slot) {
    const auto dx = static_cast<int16_t>(slot.latestX - slot.startX);
    const auto dy = static_cast<int16_t>(slot.latestY - slot.startY);
    if (std::abs(dy) < std::abs(dx)) {
        if (std::abs(dx) <= kSwipeReach) return slot.swipe;
        return dx > kSwipeReach ? cTouchState::kSwipeRight : cTouchState::kSwipeLeft;
    }
    // Equal distances count as vertical.
    if (std::abs(dy) <= kSwipeReach) return slot.swipe;
    return dy > kSwipeReach ? cTouchState::kSwipeDown : cTouchState::kSwipeUp;
}

}  // namespace

cTouchState& TouchState() { return gTouchState; }

const sTouchSlot* GetActiveTouch() {
    for (const sTouchSlot& slot : gTouchState.Slots()) {
        if (slot.inUse != 0) return &slot;
    }
    return nullptr;
}

void cTouchState::OnTouchBegin(uint64_t id, int32_t x, int32_t y) {
    ToSmallScreen(x, y);
    const uint32_t frame = FrameCounter();
    // A touch-down that finds no slot still counts as touch activity.
    mLastTouchDownFrame = frame;
    for (sTouchSlot& slot : mSlots) {
        if (slot.inUse != 0) continue;
        const auto sx = static_cast<int16_t>(x);
        const auto sy = static_cast<int16_t>(y);
        slot.inUse = 1;
        slot.id = id;
        slot.lifted = 0;
        slot.tap = 0;
        slot.swipe = kSwipeNone;
        slot.claimant = 0;
        slot.claimTag = 0;
        slot.downFrame = frame;
        slot.startX = slot.currentX = slot.previousX = sx;
        slot.startY = slot.currentY = slot.previousY = sy;
        slot.longPress = 0;
        slot.longPressBefore = 0;
        return;
    }
}

void cTouchState::OnTouchMove(uint64_t id, int32_t x, int32_t y) {
    ToSmallScreen(x, y);
    // Identifiers are reused (the mouse is always 1), so only the live touch
    // that carries the identifier moves, never one lifted and waiting to be
    // freed.
    for (sTouchSlot& slot : mSlots) {
        if (slot.inUse == 0 || slot.lifted != 0 || slot.id != id) continue;
        slot.previousX = slot.currentX;
        slot.previousY = slot.currentY;
        slot.currentX = static_cast<int16_t>(x);
        slot.currentY = static_cast<int16_t>(y);
        return;
    }
}

void cTouchState::OnTouchEnd(uint64_t id, int32_t x, int32_t y) {
    ToSmallScreen(x, y);
    EndTouch(id, x, y);
}

void cTouchState::EndTouch(uint64_t id, int32_t x, int32_t y) {
    const uint32_t frame = FrameCounter();
    for (sTouchSlot& slot : mSlots) {
        // As for moves: a lifted slot keeps its identifier for two more
        // updates, and ending it again would count a second tap.
        if (slot.inUse == 0 || slot.lifted != 0 || slot.id != id) continue;
        slot.latestX = static_cast<int16_t>(x);
        slot.latestY = static_cast<int16_t>(y);
        slot.lifted = 1;
        const uint32_t elapsed = frame - slot.downFrame;
        if (elapsed >= kGestureFrames) continue;

        const bool series = mTapCount != 0;
        const int32_t refX = series ? mFirstTapX : slot.startX;
        const int32_t refY = series ? mFirstTapY : slot.startY;
        if (std::abs(x - refX) <= kTapReach && std::abs(y - refY) <= kTapReach) {
            if (!series) {
                mFirstTapX = static_cast<int16_t>(x);
                mFirstTapY = static_cast<int16_t>(y);
            }
            ++mTapCount;
            mTapTimeout = kTapSeriesUpdates;
            slot.tap = 1;
        }
        if (elapsed <= kSwipeFrames) slot.swipe = SwipeOf(slot);
    }
}

void cTouchState::Update() {
    const uint32_t frame = FrameCounter();
    mSwipeCode = kSwipeNone;
    mBegan = 0;
    mEnded = 0;
    for (sTouchSlot& slot : mSlots) {
        slot.wasDown = slot.isDown;
        slot.isDown = 0;
        if (slot.inUse == 0) continue;
        if (slot.lifted != 0 && slot.wasDown != 0) {
            mEnded = 1;
        } else if (slot.downFrame == frame - 1) {
            mBegan = 1;
        }
        mSwipeCode = slot.swipe;
        if (slot.id == 0) {
            slot.inUse = 0;
        } else {
            slot.latestX = slot.currentX;
            slot.latestY = slot.currentY;
            if (slot.lifted == 0) {
                slot.isDown = 1;
            } else if (slot.wasDown == 0) {
                slot.id = 0;
            }
        }
        slot.longPressBefore = slot.longPress;
        if (frame - slot.downFrame >= kLongPressFrames) {
            slot.longPress = 1;
            slot.tap = 0;
        }
    }

    mX = mSlots[0].latestX;
    mY = mSlots[0].latestY;
    mActiveCount = 0;
    mDownCount = 0;
    for (const sTouchSlot& slot : mSlots) {
        if (slot.inUse == 0) continue;
        ++mActiveCount;
        if (slot.lifted == 0) ++mDownCount;
    }

    if (mTapTimeout != 0 && --mTapTimeout == 0) mTapCount = 0;
    if (mActiveCount == 0 && frame - mLastTouchDownFrame >= kDragMemoryFrames) {
        mDragOriginX = mDragOriginY = 0;
        mDragX = mDragY = 0;
    }
    if (mBegan != 0) {
        mDragOriginX = mX;
        mDragOriginY = mY;
    }
    if (mActiveCount != 0) {
        mDragX = mX;
        mDragY = mY;
    }
}

void cTouchState::Reset() {
    const int32_t controllerX = mControllerX;
    const int32_t controllerY = mControllerY;
    *this = cTouchState{};
    mControllerX = controllerX;
    mControllerY = controllerY;
}

void cTouchState::ResetGestures() {
    mTapCount = 0;
    mBegan = 0;
    mEnded = 0;
    mDragOriginX = mDragOriginY = 0;
    mDragX = mDragY = 0;
    mX = mY = 0;
    mLastTouchDownFrame = UINT32_MAX;
}

void cTouchState::CancelAllTouches() {
    for (sTouchSlot& slot : mSlots) slot.inUse = 0;
}

bool cTouchState::HasMovedFromOrigin() const {
    return mRequireMovement == 0 || mDragOriginX != mDragX || mDragOriginY != mDragY;
}

bool cTouchState::IsOneFingerDrag() const { return mActiveCount == 1 && mDownCount == 1 && HasMovedFromOrigin(); }

bool cTouchState::IsDragging() const { return mEnded != 0 && HasMovedFromOrigin(); }

sTouchVector cTouchState::GetDragVector() const {
    if (IsControllerInUse()) return {mControllerX, mControllerY};
    if (mDragOriginX == mDragX && mDragOriginY == mDragY) return {};
    return {(mDragOriginX - mDragX) * kOne, (mDragOriginY - mDragY) * kOne};
}

sTouchVector cTouchState::GetDirection() const {
    const sTouchVector drag = GetDragVector();
    if (GetMoveLength() == 0) return drag;
    sFixedVector vector{drag.x, drag.y, 0};
    NormaliseVector2D(vector, vector);
    return {vector.x, vector.y};
}

uint32_t cTouchState::GetMoveLength() const {
    const sTouchVector vector = GetDragVector();
    const auto x = static_cast<int64_t>(vector.x);
    const auto y = static_cast<int64_t>(vector.y);
    return static_cast<uint32_t>(IntegerSqrt(static_cast<uint64_t>(x * x + y * y))) >> 12;
}

const sTouchSlot* cTouchState::GetLatestTouch() const {
    const sTouchSlot* latest = nullptr;
    for (const sTouchSlot& slot : mSlots) {
        if (slot.inUse == 0 || slot.downFrame == 0) continue;
        if (latest == nullptr || slot.downFrame > latest->downFrame) latest = &slot;
    }
    return latest;
}

const sTouchSlot& cTouchState::Slot(int32_t slot) const {
    const bool valid = slot >= 0 && slot < kSlotCount;
    return mSlots[valid ? static_cast<std::size_t>(slot) : 0];
}

template <typename Condition>
sTouchSlot* cTouchState::Claim(uint32_t tag, uint32_t claimant, Condition condition) {
    for (sTouchSlot& slot : mSlots) {
        if (slot.claimTag != 0 && slot.claimTag != tag) continue;
        if (!condition(slot)) continue;
        slot.claimTag = tag;
        if (slot.claimant == 0) slot.claimant = claimant;
        return &slot;
    }
    return nullptr;
}

sTouchSlot* cTouchState::ClaimNewTouchIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag, uint32_t claimant) {
    return Claim(tag, claimant, [&](const sTouchSlot& slot) {
        return slot.isDown != 0 && slot.wasDown == 0 && IsInside(slot.startX, slot.startY, x, y, w, h);
    });
}

sTouchSlot* cTouchState::ClaimLiftedTouchIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag,
                                            uint32_t claimant) {
    return Claim(tag, claimant, [&](const sTouchSlot& slot) {
        return slot.isDown == 0 && slot.wasDown != 0 && IsInside(slot.latestX, slot.latestY, x, y, w, h);
    });
}

sTouchSlot* cTouchState::ClaimHeldTouchFromIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag,
                                              uint32_t claimant) {
    return Claim(tag, claimant, [&](const sTouchSlot& slot) {
        return slot.isDown != 0 &&
               (IsInside(slot.startX, slot.startY, x, y, w, h) || IsInside(slot.latestX, slot.latestY, x, y, w, h));
    });
}

sTouchSlot* cTouchState::ClaimHeldTouchIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag, uint32_t claimant) {
    return Claim(tag, claimant, [&](const sTouchSlot& slot) {
        return slot.isDown != 0 && IsInside(slot.currentX, slot.currentY, x, y, w, h);
    });
}

std::optional<sStrokeFinger> cTouchStateFinger::FirstFingerDown() const {
    // Not the touch state's position, which is slot 0's: a finger that
    // comes back within two frames of lifting lands in another slot while
    // slot 0 still holds the lifted touch.
    for (const sTouchSlot& slot : TouchState().Slots()) {
        if (slot.inUse != 0 && slot.lifted == 0) return sStrokeFinger{slot.latestX, slot.latestY};
    }
    return std::nullopt;
}
