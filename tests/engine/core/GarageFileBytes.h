#pragma once
// "garages.dat" written from its layout, for tests that need engine garages
// standing at points of their own: one 16-byte record a garage, x, y, z as
// int32 4.12, the heading as int16 and the door prop type as uint16.

#include <cstdint>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace garage_bytes {

constexpr uint16_t kDoorPropType = 24;

struct sEngineGarage {
    sFixedVector position;
    int16_t heading = 0;
};

inline std::vector<uint8_t> GarageFile(const std::vector<sEngineGarage>& garages) {
    std::vector<uint8_t> bytes(garages.size() * 16, 0);
    for (size_t i = 0; i < garages.size(); ++i) {
        const size_t at = i * 16;
        record_bytes::Put32(bytes, at + 0, static_cast<uint32_t>(garages[i].position.x));
        record_bytes::Put32(bytes, at + 4, static_cast<uint32_t>(garages[i].position.y));
        record_bytes::Put32(bytes, at + 8, static_cast<uint32_t>(garages[i].position.z));
        record_bytes::Put16(bytes, at + 12, static_cast<uint16_t>(garages[i].heading));
        record_bytes::Put16(bytes, at + 14, kDoorPropType);
    }
    return bytes;
}

}  // namespace garage_bytes
