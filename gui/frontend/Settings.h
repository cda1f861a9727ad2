#pragma once
// What the settings screen switches that the shell reads.

#include <cstdint>

#include "engine/peds/ControlSettings.h"

// While on, the hardware keys stand in for the touch controls and a game
// controller is not read. On at start: a desktop always has a keyboard.
bool IsKeyboardPadSettingOn();
void SetKeyboardPadSetting(bool on);

// While on, vehicles steer by the device's tilt (and, with most control
// schemes, by nothing else). Off at start.
bool IsTiltSteeringOn();
void SetTiltSteering(bool on);

// The switches as the player's controls read them.
class cControlSettingsAnswers final : public iControlSettings {
public:
    bool IsTiltSteeringOn() override { return ::IsTiltSteeringOn(); }
};
