#pragma once
// Zone files for the sample data: 16-byte records (an 8-byte zero-padded
// name, then minX, minY, maxX, maxY as little-endian int16 cells of 5 world
// units), made from a readable source with one zone a line:
//     NAME minX minY maxX maxY    # comment
// Blank lines and everything after '#' are skipped.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sZoneSource {
    std::string name;  // 1 to 7 characters
    int16_t minX = 0;
    int16_t minY = 0;
    int16_t maxX = 0;
    int16_t maxY = 0;
};

inline constexpr size_t kZoneNameMaxLength = 7;
// The game keeps the record count in 16 bits.
inline constexpr size_t kZoneMaxRecords = 32767;

// Appends the source's zones to out; false, with the line at fault in
// error when one is given, on a malformed line.
bool ParseZoneText(std::string_view text, std::vector<sZoneSource>& out, std::string* error);

// False for a name the format cannot hold or too many zones.
bool EncodeZoneFile(std::span<const sZoneSource> zones, std::vector<uint8_t>& out, std::string* error);

// The two steps at once, for the sample-data program.
bool ConvertZoneText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
