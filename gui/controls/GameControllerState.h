#pragma once
// The pad record the shell fills once a frame from the keys, the first game
// controller and the tilt (shell/PadInput.h), and that the controls,
// the PDA and the HUD read: whether the pad rather than the touch controls
// drives the game, which control scheme it uses, its sticks and triggers,
// the tilt vector and the controller's virtual cursor. The pad button word
// itself goes to the touch control layer as its raw input (TouchLayer.h).

#include <array>
#include <cstddef>
#include <cstdint>

// Where the controller's virtual touch stands, in game units, and whether it
// is pressed.
struct sVirtualCursor {
    bool down = false;
    int32_t x = 0;
    int32_t y = 0;
};

struct GameControllerState {
    // Logical controller buttons 0-11; button n is pad bit 1 << n.
    static constexpr int32_t kButtonCount = 12;

    // 1 while keys or a game controller drive the game; a touch clears it
    // and so hands control back to the touch controls.
    uint8_t inUse = 0;
    // The control scheme: 0 for keys; a controller's pad type code (10
    // basic, 9 extended) when it takes over.
    int32_t controllerType = 0;
    float leftTrigger = 0.0f;  // 0 to 1
    float rightTrigger = 0.0f;
    // Sticks, 4.12 fixed point, -1.0 to 1.0, y positive downwards.
    int32_t leftStickX = 0;
    int32_t leftStickY = 0;
    int32_t rightStickX = 0;
    int32_t rightStickY = 0;
    // The tilt vector in m/s^2, 4.12 fixed point.
    int32_t tiltX = 0;
    int32_t tiltY = 0;
    int32_t tiltZ = 0;
    sVirtualCursor cursor;
    // Set by the HUD's weapon wheel while it is open with a controller in
    // use (cleared at the start of each of its updates): the on-screen
    // controls are not made transparent meanwhile.
    uint8_t weaponWheelOpen = 0;
    // The button table: the pad bits of the logical buttons, entry n = 1 << n.
    std::array<uint64_t, kButtonCount> buttonValues = [] {
        std::array<uint64_t, kButtonCount> values{};
        for (int32_t n = 0; n < kButtonCount; ++n) values[static_cast<std::size_t>(n)] = uint64_t{1} << n;
        return values;
    }();
};

// The left stick's angle in degrees: 90 up, 180 left, 270 down, 360 right.
float GetStickAngle(const GameControllerState& pad);

// The game's one pad record.
GameControllerState& GetGameControllerState();
// Back to its program-start values (tests).
void ResetGameControllerState();
