#pragma once
// The touch state record that the gesture recognizer and the touch layer
// read: where the screen is touched (game units, y down) and whether it is.
// The platform layer's touch events keep it up to date.

#include <cstdint>

struct sTouchState {
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t touched = 0;
    uint8_t enabled = 0;
    // The platform's identifier of the touch the record follows; 0 none.
    uint64_t id = 0;
};

// The game's one touch state.
sTouchState& TouchState();

// Clears the record and enables touch input.
void ResetTouchState(sTouchState& state);

// The platform layer's touch events, with positions in the game's screen
// space and a non-zero identifier that stays the same from begin to end.
// The record follows the first touch that begins while none is followed,
// until that touch ends; the others leave it alone. In the PDA's small-screen
// mode a position is first moved into the 480 x 320 window the small screen
// shows (except in app 51, which draws its small screen full size).
class cTouchState {
public:
    static void OnTouchBegin(uint64_t id, int32_t x, int32_t y);
    static void OnTouchMove(uint64_t id, int32_t x, int32_t y);
    static void OnTouchEnd(uint64_t id, int32_t x, int32_t y);
};

// The first active game touch: the record while it follows a touch, null
// when none is down.
const sTouchState* GetActiveTouch();
