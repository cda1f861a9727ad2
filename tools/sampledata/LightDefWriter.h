#pragma once
// Writes the light-definition resource: one 28-byte little-endian record a
// light (u16 light-set id, u8 type, a zero byte, x, y, z int32 4.12, size
// int32 4.12, colour int32 holding a 15-bit colour, 4 zero bytes).
//
// Source lines: "light <set> <type> <x> <y> <z> <size> <red> <green> <blue>",
// set 1 to 65535, type 0 to 255 (0 lamp, 6 steady, 7 blinking), the offset
// and size in world units (decimals allowed) and each colour channel 0 to
// 31.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertLightDefText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
