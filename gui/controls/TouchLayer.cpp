#include "gui/controls/TouchLayer.h"

namespace {

sTouchLayerCounts gCounts;

struct sLayerState {
    uint32_t rawPadBits = 0;
    uint32_t outputBits = 0;
    int32_t mode = 0;
    float actionButtonSeconds = 0.0f;
    uint32_t actionButtonRequests = 0;
};
sLayerState gLayer;

}  // namespace

void InitTouchLayer() { ++gCounts.inits; }

void UpdateTouchLayer() {
    ++gCounts.updates;
    gLayer.outputBits = gLayer.rawPadBits;
}

void DrawTouchLayer() { ++gCounts.draws; }

const sTouchLayerCounts& TouchLayerCounts() { return gCounts; }

void TouchControlLayer::AddRawPadBits(uint32_t bits) { gLayer.rawPadBits |= bits; }

void TouchControlLayer::ClearRawPadBits() { gLayer.rawPadBits = 0; }

uint32_t TouchControlLayer::RawPadBits() { return gLayer.rawPadBits; }

uint32_t TouchControlLayer::OutputBits() { return gLayer.outputBits; }

int32_t TouchControlLayer::Mode() { return gLayer.mode; }

void TouchControlLayer::SetMode(int32_t mode) { gLayer.mode = mode; }

void TouchControlLayer::ShowActionButton(float seconds) {
    gLayer.actionButtonSeconds = seconds;
    ++gLayer.actionButtonRequests;
}

float TouchControlLayer::ActionButtonSeconds() { return gLayer.actionButtonSeconds; }

uint32_t TouchControlLayer::ActionButtonRequests() { return gLayer.actionButtonRequests; }
