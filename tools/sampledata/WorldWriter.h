#pragma once
// Writes the world sector data "world.bin": a table of 14,000 u32 sector
// descriptors (stream offset in 64-byte units in bits 0-16, packed size in
// 64-byte units in bits 17-23, inflated minus packed size in 64-byte units
// in bits 24-30), then each sector's zlib stream at a 64-byte boundary. A
// stream inflates to 12 blocks, each a u32 length and its bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using tWorldBlocks = std::array<std::vector<uint8_t>, 12>;

struct sWorldSector {
    int32_t column = 0;
    int32_t row = 0;
    tWorldBlocks blocks;
};

// Every sector not listed shares one stream of the default blocks. False,
// with the reason, when a stream outgrows what a descriptor can hold.
bool EncodeWorldFile(const tWorldBlocks& defaultBlocks, const std::vector<sWorldSector>& sectors,
                     std::vector<uint8_t>& out, std::string* error);

// The readable source (tools/sample/world/world.txt) to "world.bin".
bool ConvertWorldText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
