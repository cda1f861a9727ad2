#include "gui/window/AnimateSpriteWindow.h"

#include <cstdlib>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteManager.h"

namespace Gui {

namespace {

constexpr int32_t kOne = 4096;
constexpr int32_t kFractionMask = kOne - 1;

int64_t Length(int64_t x, int64_t y) { return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(x * x + y * y))); }

}  // namespace

cAnimateSpriteWindow::cAnimateSpriteWindow(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                           int16_t speed, cSprite* sprite)
    : cSpriteWindow(id, parent, {x, y, w, h}, sprite),
      mPathId(id),
      mPosX(x * kOne),
      mPosY(y * kOne),
      mSpeed(speed) {}

bool cAnimateSpriteWindow::AddWaypoint(int16_t x, int16_t y) {
    if (mWaypointCount >= kMaxWaypoints) return false;
    mWaypoints[mWaypointCount++] = {x, y};
    return true;
}

void cAnimateSpriteWindow::SetPathCallback(uint32_t index, PathCallback callback) {
    if (index < kPathCallbackCount) mPathCallbacks[index] = callback;
}

void cAnimateSpriteWindow::SetFollowerOffset(int16_t x, int16_t y) {
    const cSprite* sprite = GetSprite();
    const int32_t spriteX = sprite != nullptr ? sprite->x : 0;
    const int32_t spriteY = sprite != nullptr ? sprite->y : 0;
    mFollowerOffsetX = static_cast<int16_t>(x - spriteX);
    mFollowerOffsetY = static_cast<int16_t>(y - spriteY);
}

void cAnimateSpriteWindow::Start() {
    mRunning = 1;
    Report(kPathStarted);
    // Without a waypoint the update would read one that is not there.
    if (mWaypointCount == 0) {
        mRunning = 0;
        Report(kPathFinished);
        return;
    }
    // A path already run goes again from its first waypoint rather than
    // past its last. Its last waypoint may have been reached in the update
    // before, with the snap there still due: the new run drops it, since the
    // snap would look up the waypoint before the first.
    if (mCurrentWaypoint >= mWaypointCount) {
        mCurrentWaypoint = 0;
        mArrived = 0;
    }
}

void cAnimateSpriteWindow::Report(uint32_t code) {
    sPathEvent event{code, mPathId};
    if (mPathCallbacks[code] != nullptr) mPathCallbacks[code](&event);
}

void cAnimateSpriteWindow::PlaceFollower(int32_t x, int32_t y) {
    if (mFollower != nullptr) mFollower->SetPosition(x + mFollowerOffsetX, y + mFollowerOffsetY);
}

void cAnimateSpriteWindow::Update() {
    if (mArrived != 0) {
        Arrive();
    } else if (mRunning != 0) {
        Advance();
    }
}

void cAnimateSpriteWindow::Arrive() {
    const sWndPoint p = mWaypoints[mCurrentWaypoint - 1];
    SetPosition(p.x, p.y);
    mPosX = p.x * kOne;
    mPosY = p.y * kOne;
    PlaceFollower(p.x, p.y);
    mArrived = 0;
    if (mCurrentWaypoint == mWaypointCount) {
        mRunning = 0;
        Report(kPathFinished);
    } else {
        Report(kPathWaypointReached);
    }
}

void cAnimateSpriteWindow::Advance() {
    const sWndPoint waypoint = mWaypoints[mCurrentWaypoint];
    const int32_t targetX = waypoint.x * kOne;
    const int32_t targetY = waypoint.y * kOne;
    sFixedVector d{targetX - mPosX, targetY - mPosY, 0};
    if (Length(d.x, d.y) != 0) NormaliseVector2D(d, d);
    mVelX = static_cast<int32_t>(int64_t{d.x} * mSpeed / kOne);
    mVelY = static_cast<int32_t>(int64_t{d.y} * mSpeed / kOne);
    mPosX += mVelX;
    mPosY += mVelY;
    const int32_t x = mPosX >> 12;
    const int32_t y = mPosY >> 12;
    SetPosition(x, y);
    // Dropping the fraction keeps whole-pixel steps; below one pixel per
    // update it would lose every step towards the right and down, so slow
    // sprites keep it.
    if (mSpeed >= kOne) {
        mPosX &= ~kFractionMask;
        mPosY &= ~kFractionMask;
    }
    PlaceFollower(x, y);
    // The remaining distance is at most one step.
    const int64_t remaining = int64_t{mSpeed} * Length(targetX - mPosX, targetY - mPosY) / kOne;
    const int64_t step = int64_t{mSpeed} * Length(mVelX, mVelY) / kOne;
    if (std::llabs(remaining) <= std::llabs(step)) {
        ++mCurrentWaypoint;
        mArrived = 1;
    }
}

}  // namespace Gui
