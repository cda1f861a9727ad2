#pragma once
// The start of a PNG laid out by hand, for the checks that read only a
// picture's first bytes: signature, IHDR length and type, then width and
// height big-endian; the rest is filler.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tests/platform/host/TestFolders.h"

inline std::vector<uint8_t> PngHeaderBytes(uint32_t width, uint32_t height, size_t size, uint8_t fill) {
    std::vector<uint8_t> file = PatternBytes(size, fill);
    const uint8_t start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::copy(std::begin(start), std::end(start), file.begin());
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        file[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    return file;
}
