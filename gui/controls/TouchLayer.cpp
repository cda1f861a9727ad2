#include "gui/controls/TouchLayer.h"

#include <array>
#include <cstddef>

#include "gui/controls/Pads.h"

namespace {

sTouchLayerCounts gCounts;

struct sLayerState {
    uint32_t rawPadBits = 0;
    uint32_t outputBits = 0;
    int32_t mode = 0;
    float actionButtonSeconds = 0.0f;
    uint32_t actionButtonRequests = 0;
    std::array<uint8_t, TouchControlLayer::kControlCount> controlEnabled = [] {
        std::array<uint8_t, TouchControlLayer::kControlCount> enabled{};
        enabled.fill(1);
        return enabled;
    }();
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

uint8_t TouchControlLayer::SetControlEnabled(int32_t control, bool enabled) {
    if (control < 0 || control >= kControlCount) return 0;
    uint8_t& byte = gLayer.controlEnabled[static_cast<std::size_t>(control)];
    const uint8_t previous = byte;
    byte = enabled ? 1 : 0;
    return previous;
}

bool TouchControlLayer::IsControlEnabled(int32_t control) {
    return control >= 0 && control < kControlCount && gLayer.controlEnabled[static_cast<std::size_t>(control)] != 0;
}

bool TouchControlLayer::IsStickAiming(const cPadControlMap& layout, int32_t vehicleModel) {
    if (vehicleModel == kStickAimBlockedModel) return false;
    const cMainPad* pad = layout.Pad();
    const uint16_t mask = layout.Mask(kStickAimAction);
    if (pad == nullptr || mask == cPadControlMap::kUnassigned) return false;
    if ((pad->State().activeHeld & mask) != mask) return false;
    return cMainPad::RightStickMagnitude() > cMainPad::kStickDeadZone;
}
