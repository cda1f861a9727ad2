#pragma once
// The two pad records of the controls layer.

#include <cstdint>

struct sPadRecord {
    uint16_t pressedButtons = 0;  // bits 0-11: pressed in this frame
    // Set on press and cleared on release; the held state the control map
    // tests.
    uint16_t activeHeld = 0;
    uint32_t updates = 0;

    // The pad's per-frame update. The touch layer's output that drives it
    // comes with the layer; until then the updates are counted.
    void Update() { ++updates; }
    // Forgets every button held, so none counts as held until pressed again.
    void ClearLatch() { activeHeld = 0; }
};

constexpr int32_t kPadCount = 2;

// pad is 0 or 1.
sPadRecord& GetPadRecord(int32_t pad);

// The first frame's start of the pad layer: no button held on either pad.
void InitPads();
