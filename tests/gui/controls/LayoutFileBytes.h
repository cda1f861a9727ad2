#pragma once
// A control layout file made from its format: byte 0 (not read), then 20
// entries of int32 control, int16 x, int16 y and 4 radius bytes, all
// little-endian.

#include <cstdint>
#include <cstring>
#include <vector>

struct sLayoutFileEntry {
    int32_t control;
    int16_t x;
    int16_t y;
    float radius = 0.0f;
};

inline void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> LayoutFileBytes(const std::vector<sLayoutFileEntry>& entries, uint8_t first = 0x5A) {
    std::vector<uint8_t> out{first};
    for (const sLayoutFileEntry& entry : entries) {
        AppendLittleEndian(out, static_cast<uint32_t>(entry.control), 4);
        AppendLittleEndian(out, static_cast<uint16_t>(entry.x), 2);
        AppendLittleEndian(out, static_cast<uint16_t>(entry.y), 2);
        uint32_t bits = 0;
        std::memcpy(&bits, &entry.radius, sizeof(bits));
        AppendLittleEndian(out, bits, 4);
    }
    return out;
}
