#pragma once
// Zone-file fixtures, written from the record layout: each zone is 16 bytes,
// the name zero-padded to 8 bytes, then minX, minY, maxX, maxY as
// little-endian int16 cells of 5 world units.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "tests/engine/foundation/RecordBytes.h"

namespace zone_bytes {

struct sZoneRect {
    std::string_view name;
    int16_t minX, minY, maxX, maxY;
};

inline std::vector<uint8_t> ZoneBytes(std::initializer_list<sZoneRect> zones) {
    std::vector<uint8_t> bytes;
    for (const sZoneRect& zone : zones) {
        uint8_t record[16] = {};
        std::memcpy(record, zone.name.data(), zone.name.size() < 8 ? zone.name.size() : 8);
        const int16_t bounds[4] = {zone.minX, zone.minY, zone.maxX, zone.maxY};
        for (uint32_t i = 0; i < 4; ++i) record_bytes::Put16(record, 8 + 2 * i, static_cast<uint16_t>(bounds[i]));
        bytes.insert(bytes.end(), record, record + 16);
    }
    return bytes;
}

}  // namespace zone_bytes
