#pragma once
// Markers: the visible position primitives. What exists so far is the
// colour table that radar blips, 3D markers and chevrons share.

#include <array>
#include <cstdint>

// Three 5-bit components, 0-31.
struct sMarkerColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline constexpr int32_t kMarkerColourCount = 11;

// Indexed by colour code.
inline constexpr std::array<sMarkerColour, kMarkerColourCount> MarkerColourTable = {{
    {26, 2, 2},
    {18, 5, 5},
    {26, 25, 2},
    {18, 18, 5},
    {2, 18, 26},
    {5, 9, 18},
    {6, 26, 2},
    {6, 18, 4},
    {31, 0, 0},
    {0, 0, 0},
    {31, 31, 31},
}};
