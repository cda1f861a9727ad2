/*
 * Keeps the program's single pad record and turns a left stick position into an angle.
 */
#include "gui/controls/GameControllerState.h"

#include <cmath>

namespace {

GameControllerState gState;

}  // namespace

GameControllerState& GetGameControllerState() { return gState; }

void ResetGameControllerState() { gState = GameControllerState{}; }

float GetStickAngle(const GameControllerState& pad) {
    constexpr double kPi = 3.14159;
    const double x = static_cast<double>(pad.leftStickX) / 4096.0;
    const double y = static_cast<double>(pad.leftStickY) / 4096.0;
    const auto degrees = static_cast<float>(std::atan2(y, x) * 180.0 / kPi);
    // Stick up (y = -4096) gives about -90, returned as 90; a centred stick gives 360.
    return degrees < 0.0f ? -degrees : 360.0f - degrees;
}
