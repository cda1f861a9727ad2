#pragma once
// Appending little-endian integers to a file image being written.

#include <cstdint>
#include <vector>

// The low `bytes` bytes of value, lowest first.
inline void AppendLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Zero bytes up to the next multiple of four.
inline void PadToFour(std::vector<uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}
