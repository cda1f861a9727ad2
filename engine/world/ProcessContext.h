#pragma once
// The per-frame update context that a player's process hands down to its
// camera: the control bytes the cameras react to.

#include <cstdint>

struct sProcessContext {
    // Mode of a step that runs only the camera (no control input).
    static constexpr int32_t kModeCameraOnly = 2;
    // Override value that moves a camera even while tracking is off.
    static constexpr uint8_t kOverrideForce = 2;

    explicit sProcessContext(int32_t stepMode) : mode(stepMode) {
        if (stepMode == kModeCameraOnly) cameraOverride = kOverrideForce;
    }

    int32_t mode;
    uint8_t cameraOverride = 0;
    uint8_t moveInput = 0;
    uint8_t secondMove = 0;
    uint8_t strafe = 0;
    uint8_t carViewReset = 0;
    uint8_t aim = 0;
    int16_t aimAngle = 0;
};
