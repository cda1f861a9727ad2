#include "gui/window/ScrollMomentum.h"

#include <cmath>

#include "engine/core/FrameCounters.h"

namespace Gui {

int32_t VectorLength(int32_t x, int32_t y) {
    const double dx = x;
    const double dy = y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

void ScrollMomentum::Init(uint32_t decayPeriod) {
    directionX = kOnePixel;
    directionY = 0;
    velocityX = 0;
    velocityY = 0;
    // A period of 0 would decay on no frame at all; it counts as every frame.
    period = decayPeriod != 0 ? decayPeriod : 1;
    moving = 0;
}

void ScrollMomentum::SetVelocity(int32_t& x, int32_t& y) {
    velocityX = x;
    velocityY = y;
    if (x == 0 && y == 0) {
        directionX = 0;
        directionY = 0;
        return;
    }
    const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    x = static_cast<int32_t>(static_cast<double>(x) * kOnePixel / length);
    y = static_cast<int32_t>(static_cast<double>(y) * kOnePixel / length);
    directionX = x;
    directionY = y;
}

int32_t ScrollMomentum::Speed() const { return VectorLength(velocityX, velocityY); }

void ScrollMomentum::Update() {
    if (Speed() < kOnePixel) {
        Stop();
        moving = 0;
        return;
    }
    moving = 1;
    if (FrameCounter() % period != 0) return;
    // Three quarters, rounded towards minus infinity.
    velocityX = static_cast<int32_t>((int64_t{velocityX} * 3) >> 2);
    velocityY = static_cast<int32_t>((int64_t{velocityY} * 3) >> 2);
}

}  // namespace Gui
