/*
 * Keeps a velocity and its direction, and lets the velocity decay until it falls below one pixel
 * per frame.
 */
#include "gui/window/ScrollMomentum.h"

#include "engine/foundation/FixedMath.h"

namespace {

// 3/4 of v, rounded toward minus infinity.
int32_t ThreeQuarters(int32_t v) {
    // Widened so that the product cannot overflow. For -5 the result is -((15 + 3) / 4) = -4, for
    // 5 it is 3.
    const int64_t scaled = int64_t{v} * 3;
    return static_cast<int32_t>(scaled >= 0 ? scaled / 4 : -((-scaled + 3) / 4));
}

}  // namespace

void ScrollMomentum::Init(uint32_t period) {
    mDirectionX = 4096;
    mDirectionY = 0;
    mVelocityX = mVelocityY = 0;
    mPeriod = period != 0 ? period : 1;
    mMoving = 0;
}

void ScrollMomentum::SetVelocity(int32_t& x, int32_t& y) {
    // Stored before x and y are overwritten: (8192, 0) stays the velocity while the caller gets
    // (4096, 0) back.
    mVelocityX = x;
    mVelocityY = y;
    if (x == 0 && y == 0) {
        mDirectionX = mDirectionY = 0;
        return;
    }
    sFixedVector v{x, y, 0};
    NormaliseVector2D(v, v);
    x = v.x;
    y = v.y;
    mDirectionX = x;
    mDirectionY = y;
}

int32_t VectorLength(int32_t x, int32_t y) { return Length(sFixedVector{x, y, 0}); }

int32_t ScrollMomentum::Speed() const { return VectorLength(mVelocityX, mVelocityY); }

void ScrollMomentum::Update(uint32_t frameCounter) {
    // Stop leaves mMoving as it was; this test clears it on the next update.
    if (Speed() < kOnePixel) {
        mVelocityX = mVelocityY = 0;
        mMoving = 0;
        return;
    }
    mMoving = 1;
    if (frameCounter % mPeriod == 0) {
        mVelocityX = ThreeQuarters(mVelocityX);
        mVelocityY = ThreeQuarters(mVelocityY);
    }
}
