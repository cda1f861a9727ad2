#pragma once
// Little-endian fields of record and file fixtures, written out byte by byte
// so that the tests do not share the engine's own byte-order helpers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace record_bytes {

inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Read32(const uint8_t* p) {
    return Read16(p) | static_cast<uint32_t>(Read16(p + 2)) << 16;
}
inline void Write16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Write32(uint8_t* p, uint32_t v) {
    Write16(p, static_cast<uint16_t>(v));
    Write16(p + 2, static_cast<uint16_t>(v >> 16));
}

// The same at an offset of a record.
inline uint16_t Get16(const uint8_t* record, uint32_t offset) { return Read16(record + offset); }
inline uint32_t Get32(const uint8_t* record, uint32_t offset) { return Read32(record + offset); }
inline void Put16(uint8_t* record, uint32_t offset, uint16_t value) { Write16(record + offset, value); }
inline void Put32(uint8_t* record, uint32_t offset, uint32_t value) { Write32(record + offset, value); }

// The same in a byte vector; the field must lie inside it.
inline void Put8(std::vector<uint8_t>& bytes, size_t offset, uint8_t value) { bytes.at(offset) = value; }
inline void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    Write16(&bytes.at(offset + 1) - 1, value);
}
inline void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    Write32(&bytes.at(offset + 3) - 3, value);
}
inline uint16_t Get16(const std::vector<uint8_t>& bytes, size_t offset) { return Read16(&bytes.at(offset + 1) - 1); }
inline uint32_t Get32(const std::vector<uint8_t>& bytes, size_t offset) { return Read32(&bytes.at(offset + 3) - 3); }

}  // namespace record_bytes
