#pragma once
// Flick momentum: a 2D velocity (4.12 pixels per frame) that keeps moving a
// list, a map or a scope after the finger has let go, losing a quarter of
// itself every period frames until it is slower than a pixel per frame.

#include <cstdint>

class ScrollMomentum {
public:
    // 4.12: one pixel per frame.
    static constexpr int32_t kOnePixel = 4096;

    explicit ScrollMomentum(uint32_t period = 2) { Init(period); }

    // Direction (4096, 0), no velocity, the period, not moving. A period of 0
    // would decay on no frame at all; it counts as every frame.
    void Init(uint32_t period);
    void Stop() { mVelocityX = mVelocityY = 0; }
    // Velocity = vector; a non-zero vector is normalised to length 4096 in
    // place and becomes the direction; a zero vector makes the direction 0.
    void SetVelocity(int32_t& x, int32_t& y);
    // For callers whose vector need not change.
    void SetVelocityValue(int32_t x, int32_t y) { SetVelocity(x, y); }
    // Once a frame: below one pixel per frame the momentum ends; otherwise on
    // frames whose counter is a multiple of the period each component
    // becomes 3/4 of itself, rounded toward minus infinity.
    void Update(uint32_t frameCounter);

    int32_t VelocityX() const { return mVelocityX; }
    int32_t VelocityY() const { return mVelocityY; }
    int32_t DirectionX() const { return mDirectionX; }
    int32_t DirectionY() const { return mDirectionY; }
    uint32_t Period() const { return mPeriod; }
    bool IsMoving() const { return mMoving != 0; }
    // The truncated length of the velocity.
    int32_t Speed() const;

private:
    int32_t mDirectionX = 4096;
    int32_t mDirectionY = 0;
    int32_t mVelocityX = 0;
    int32_t mVelocityY = 0;
    uint32_t mPeriod = 2;
    uint8_t mMoving = 0;
};

// The truncated length of a 4.12 vector.
int32_t VectorLength(int32_t x, int32_t y);
