#pragma once
// The two pad records of the controls layer.

#include <cstdint>

struct sPadRecord {
    uint16_t pressedButtons = 0;  // bits 0-11: pressed in this frame
};

constexpr int32_t kPadCount = 2;

// pad is 0 or 1.
sPadRecord& GetPadRecord(int32_t pad);

// The first frame's start of the pad layer: no button held on either pad.
void InitPads();
