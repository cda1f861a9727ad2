#pragma once
// Writes "garages.dat": one 16-byte little-endian record a garage (x, y, z
// int32 4.12, heading int16 as a 16-bit angle, door prop type uint16), at
// most 30.
//
// Source lines: "garage <x> <y> <z> <heading> <door prop type>", the
// position in world units (decimals allowed), the heading in degrees
// (-360 to 360, decimals allowed).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kGarageMaxRecords = 30;

// One garage in the file's units.
struct sGarageRecord {
    int32_t x = 0, y = 0, z = 0;  // 4.12
    int32_t heading = 0;          // 16-bit angle
    uint16_t doorType = 0;
};

bool EncodeGarages(const std::vector<sGarageRecord>& garages, std::vector<uint8_t>& out, std::string* error);

bool ConvertGarageText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
