#pragma once
// A flick's 2D velocity that carries on after the finger is lifted, decays
// by a quarter every few frames and stops below one pixel per frame. Lists,
// the button carousels, the map and the scope keep one each.

#include <cstdint>

namespace Gui {

struct ScrollMomentum {
    // 4.12: one pixel per frame.
    static constexpr int32_t kOnePixel = 4096;

    // Unit vector (4.12) of the last non-zero velocity given.
    int32_t directionX = kOnePixel;
    int32_t directionY = 0;
    // Pixels per frame, 4.12.
    int32_t velocityX = 0;
    int32_t velocityY = 0;
    // The velocity decays on frames whose counter is a multiple of this.
    uint32_t period = 2;
    uint8_t moving = 0;

    void Init(uint32_t decayPeriod);
    void Stop() {
        velocityX = 0;
        velocityY = 0;
    }
    // A non-zero vector is normalised in place to length 4096 and becomes
    // the direction; the velocity takes the vector as given. A zero vector
    // makes the direction (0, 0).
    void SetVelocity(int32_t& x, int32_t& y);
    // Takes a copy: for callers whose vector need not change.
    void SetVelocityValue(int32_t x, int32_t y) { SetVelocity(x, y); }
    // Once a frame.
    void Update();
    // The truncated length of the velocity, 4.12.
    int32_t Speed() const;
    bool IsMoving() const { return moving != 0; }
};

// The truncated length of a 4.12 vector.
int32_t VectorLength(int32_t x, int32_t y);

}  // namespace Gui
