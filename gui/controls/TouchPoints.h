#pragma once
// The two touch-point records: marks of where the screen is being touched,
// updated once per process step while the world is not frozen.

#include <cstdint>

struct sTouchPoint {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t active = 0;
    // The flag of the latest update: the player's second screen fade runs or
    // covers the screen.
    uint8_t fadeCovering = 0;
    // Updates since the record was last cleared.
    uint32_t frames = 0;
};

constexpr int32_t kTouchPointCount = 2;

// which is 0 or 1; any other index reaches the first record.
sTouchPoint& TouchPoint(int32_t which);

void ClearTouchPoint(sTouchPoint& point);

void UpdateTouchPoint(sTouchPoint& point, bool fadeCovering);
