#pragma once
// The touch state record that the gesture recognizer and the touch layer
// read: where the screen is touched (pixels, y down) and whether it is.

#include <cstdint>

struct sTouchState {
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t touched = 0;
    uint8_t enabled = 0;
};

// The game's one touch state.
sTouchState& TouchState();

// Clears the record and enables touch input.
void ResetTouchState(sTouchState& state);
