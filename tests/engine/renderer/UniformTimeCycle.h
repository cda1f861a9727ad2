#pragma once
// "timecycle.dat" for the tests that draw under the time cycle's colours:
// every hour of every weather the same, only the rows the draws read set.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/renderer/TimeCycle.h"

// The ambient (rows 13 to 15) and water (rows 26 to 28) colours as 5-bit
// channels, each stored in 4.12; every other row, the sun's among them,
// holds 0.
inline std::vector<uint8_t> UniformTimeCycleBytes(const std::array<int32_t, 3>& ambient,
                                                  const std::array<int32_t, 3>& water = {}) {
    std::vector<uint8_t> bytes;
    for (int32_t weather = 0; weather < cTimeCycle::kWeatherCount; ++weather) {
        for (int32_t row = 0; row < cTimeCycle::kFileRows; ++row) {
            int32_t value = 0;
            if (row >= 13 && row <= 15) value = ambient[static_cast<size_t>(row - 13)] * 4096;
            if (row >= 26 && row <= 28) value = water[static_cast<size_t>(row - 26)] * 4096;
            for (int32_t hour = 0; hour < cTimeCycle::kHourCount; ++hour) {
                for (int32_t i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        }
    }
    return bytes;
}
