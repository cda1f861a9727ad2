#pragma once
// Reading and writing integers of a fixed byte order in file images,
// whatever the order of the machine.

#include <cstdint>

inline uint16_t ReadBigEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline uint16_t ReadLittleEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadLittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void WriteLittleEndian16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLittleEndian32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Seven bytes holding a 56-bit value.
inline uint64_t ReadLittleEndian56(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 6; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// Writes the low 56 bits of value.
inline void WriteLittleEndian56(uint8_t* out, uint64_t value) {
    for (int i = 0; i < 7; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
