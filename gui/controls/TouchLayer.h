#pragma once
// The on-screen touch control layer: made at start-up, updated in every
// process step and drawn in every render step. Its buttons come with the
// control layouts; until then the calls are counted.

#include <cstdint>

void InitTouchLayer();
void UpdateTouchLayer();
void DrawTouchLayer();

struct sTouchLayerCounts {
    uint32_t inits = 0;
    uint32_t updates = 0;
    uint32_t draws = 0;
};
const sTouchLayerCounts& TouchLayerCounts();
