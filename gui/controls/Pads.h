#pragma once
// The two pad records of the controls layer. Each holds its pad's buttons,
// the control map of its layout, and what the touch and motion input of the
// frame reported: the recognised gesture and the tilt.

#include <cstdint>

#include "gui/controls/PadControlMap.h"

class cMainPad {
public:
    // The gesture codes the recogniser reports; 0 is none.
    static constexpr int32_t kNoGesture = 0;
    static constexpr int32_t kGestureCount = 4;

    // pad is the pad's index, also its control layout's.
    explicit cMainPad(int32_t pad) : mControlMap(pad) {}

    cPadControlMap& ControlMap() { return mControlMap; }
    const cPadControlMap& ControlMap() const { return mControlMap; }

    // The pad's per-frame update. The touch layer's output that drives it
    // comes with the layer; until then the updates are counted.
    void Update() { ++updates; }
    // Forgets every button held, so none counts as held until pressed again.
    void ClearLatch() { activeHeld = 0; }

    uint16_t pressedButtons = 0;  // bits 0-11: pressed in this frame
    // Set on press and cleared on release; the held state the control map
    // tests.
    uint16_t activeHeld = 0;
    uint32_t updates = 0;

    // The gesture recognised this frame (1..kGestureCount, kNoGesture when
    // none), and the recogniser's two further results.
    int32_t gestureCode = kNoGesture;
    uint8_t secondGesture = 0;
    uint8_t thirdGesture = 0;

    // The tilt of the device along its two screen axes, 4.12 (1.0 = 4096).
    int32_t tiltX = 0;
    int32_t tiltY = 0;
    // Whether the player steers vehicles by tilting; off, the buttons steer.
    uint8_t tiltSteering = 0;

private:
    cPadControlMap mControlMap;
};

constexpr int32_t kPadCount = 2;
static_assert(kPadCount == cPadControlMap::kLayoutCount, "every pad holds a layout of its own");

// pad is 0 or 1.
cMainPad& GetPad(int32_t pad);

// The first frame's start of the pad layer: no button held on either pad.
void InitPads();
