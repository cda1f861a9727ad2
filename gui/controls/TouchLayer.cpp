#include "gui/controls/TouchLayer.h"

namespace {

sTouchLayerCounts gCounts;

}  // namespace

void InitTouchLayer() { ++gCounts.inits; }

void UpdateTouchLayer() { ++gCounts.updates; }

void DrawTouchLayer() { ++gCounts.draws; }

const sTouchLayerCounts& TouchLayerCounts() { return gCounts; }
