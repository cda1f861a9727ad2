#pragma once
// "timecycle.dat" for the sample data: 8 weather blocks of 38 rows, each row
// 24 little-endian int32 values (hours 0 to 23) in 4.12 fixed point, with
// -4096 for an hour that has no value. Made from a readable source:
//
//     weather 2 from 0          # starts as a copy of weather 0
//     sky    6=18,14,16 12=12,20,31
//     rain   0=4
//
// A "weather N" line starts a block (optionally a copy of an earlier one);
// each row line is a row name and hour=value entries, three comma-separated
// bytes for colour rows and one byte otherwise. A line replaces the whole
// row; hours it does not list have no value, which the game fills in from
// the neighbouring hours. Blank lines and everything after '#' are skipped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t kTimeCycleWeathers = 8;
inline constexpr int32_t kTimeCycleRows = 38;
inline constexpr int32_t kTimeCycleHours = 24;
inline constexpr int32_t kTimeCycleNoValue = -4096;
inline constexpr size_t kTimeCycleFileSize = size_t{kTimeCycleWeathers} * kTimeCycleRows * kTimeCycleHours * 4;

// 4.12 values by weather, file row and hour.
using tTimeCycleRow = std::array<int32_t, kTimeCycleHours>;
using tTimeCycleBlock = std::array<tTimeCycleRow, kTimeCycleRows>;

struct sTimeCycleSource {
    std::array<tTimeCycleBlock, kTimeCycleWeathers> weathers;
    sTimeCycleSource();
};

// The rows the source names, in file order: a colour row name covers three
// rows (red, green, blue).
struct sTimeCycleRowName {
    const char* name;
    int32_t rows;
};
extern const std::array<sTimeCycleRowName, 18> kTimeCycleRowNames;

// Applies the source's lines to out; false, with the line at fault in
// error when one is given, on a malformed line.
bool ParseTimeCycleText(std::string_view text, sTimeCycleSource& out, std::string* error);

void EncodeTimeCycleFile(const sTimeCycleSource& source, std::vector<uint8_t>& out);

// The two steps at once, for the sample-data program.
bool ConvertTimeCycleText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
