#pragma once
// The finger a stroke test draws with, in place of the game's touch state
// while it lives: down at a point, or lifted.

#include <optional>

#include "engine/foundation/GestureRecogniser.h"

class cTestStrokeFinger final : public iStrokeFinger {
public:
    std::optional<sStrokeFinger> FirstFingerDown() const override { return mFinger; }

    void Touch(int32_t x, int32_t y) { mFinger = sStrokeFinger{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }
    void Lift() { mFinger.reset(); }

private:
    std::optional<sStrokeFinger> mFinger;
    cSeamRegistration<iStrokeFinger> mRegistration{*this};
};
