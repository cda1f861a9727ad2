/*
 * Packs a world position and a marker colour into one 32-bit map entry and reads them back, with
 * plain shifts and masks and no state of its own.
 */
#include "engine/core/MapPosition.h"

#include <array>

namespace {

constexpr int32_t kOffsetX = 3540;
constexpr int32_t kOffsetY = 2520;
constexpr uint32_t kAxisMask = 0x1FFF;
constexpr uint32_t kShiftY = 13;
constexpr uint32_t kColourShift = 26;
constexpr uint32_t kColourMask = 0xF;

constexpr std::array<uint32_t, kMarkerColourCount> kColourTints{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};

}  // namespace

void PackMapPosition(uint32_t& entry, const sFixedVector& position) {
    // The shift rounds down and drops the fraction: x = -0.5 becomes -1 and is stored as 3539, so
    // unpacking gives -1. Thirteen bits hold x from -3540 to 4651; beyond that the value wraps.
    const uint32_t x = static_cast<uint32_t>((position.x >> kFixedShift) + kOffsetX) & kAxisMask;
    const uint32_t y = static_cast<uint32_t>((position.y >> kFixedShift) + kOffsetY) & kAxisMask;
    entry = (entry & ~(kAxisMask | kAxisMask << kShiftY)) | x | y << kShiftY;
}

sFixedVector UnpackMapPosition(uint32_t entry) {
    const auto x = static_cast<int32_t>(entry & kAxisMask) - kOffsetX;
    const auto y = static_cast<int32_t>((entry >> kShiftY) & kAxisMask) - kOffsetY;
    return {x * kFixedOne, y * kFixedOne, 0};
}

uint32_t MarkerColourBits(uint32_t entry) { return (entry >> kColourShift) & kColourMask; }

uint32_t MarkerColour(uint32_t entry) {
    const uint32_t colour = MarkerColourBits(entry);
    return colour < kMarkerColourCount ? colour : 0;
}

uint32_t WithMarkerColour(uint32_t entry, uint32_t colour) {
    return (entry & ~(kColourMask << kColourShift)) | (colour & kColourMask) << kColourShift;
}

uint32_t StepMarkerColour(uint32_t colour, bool up) {
    // Saved colours past the table count as the first, so stepping 9 up gives 1 and down gives 3.
    if (colour >= kMarkerColourCount) colour = 0;
    if (up) return colour < kMarkerColourCount - 1 ? colour + 1 : 0;
    return colour > 0 ? colour - 1 : kMarkerColourCount - 1;
}

uint32_t MarkerColourTint(uint32_t colour) { return kColourTints[colour < kMarkerColourCount ? colour : 0]; }
