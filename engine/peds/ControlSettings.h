#pragma once
// What the player's controls read of the settings the player switches on
// the settings screen, which lives above them. Without it wired the
// settings read as at the start of a fresh install.

#include "engine/foundation/Seam.h"

class iControlSettings {
public:
    virtual ~iControlSettings() = default;

    // Vehicles steer by the device's tilt; off at start.
    virtual bool IsTiltSteeringOn() { return false; }
};

inline iControlSettings& ControlSettings() { return cSeam<iControlSettings>::Get(); }
