/*
 * Packs a fixed-point world position into two 13-bit fields of an entry.
 */
#include "script/runtime/MapPosition.h"

#include "engine/foundation/FixedMath.h"

namespace {

constexpr int32_t kOffsetX = 3540;
constexpr int32_t kOffsetY = 2520;
constexpr uint32_t kAxisMask = 0x1FFF;
constexpr uint32_t kShiftY = 13;

}  // namespace

void PackMapPosition(uint32_t& entry, const sFixedVector& position) {
    // The shift rounds down: x = -0.5 becomes -1 and is stored as 3539.
    const uint32_t x = static_cast<uint32_t>((position.x >> kFixedShift) + kOffsetX) & kAxisMask;
    const uint32_t y = static_cast<uint32_t>((position.y >> kFixedShift) + kOffsetY) & kAxisMask;
    entry = (entry & ~(kAxisMask | kAxisMask << kShiftY)) | x | y << kShiftY;
}
