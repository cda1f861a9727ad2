/*
 * Looks up navigation zones and turns the distance between two points into a number and then into
 * display text. FormatDistance builds on DistanceTextValue and adds the unit from the PDA's shared
 * text table.
 */
#include "script/runtime/MapQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Zones.h"
#include "engine/renderer/TextTable.h"

int32_t GetNavigationZone(int32_t x, int32_t y, int32_t z) {
    return NavigationZones().GetTextAtPoint(sFixedVector{x, y, z});
}

int32_t DistanceTextValue(const sFixedVector& place, const sFixedVector& from) {
    // A difference of two int32 can reach 2^32 - 1, whose square passes
    // int64 but never uint64; the sum is taken in double so that it cannot
    // wrap either.
    const auto square = [](int32_t a, int32_t b) {
        const auto d = static_cast<uint64_t>(a >= b ? int64_t{a} - b : int64_t{b} - a);
        return static_cast<double>(d * d);
    };
    const double squared = square(place.x, from.x) + square(place.y, from.y) + square(place.z, from.z);
    const double root = std::sqrt(squared);
    // Converting a double beyond the uint32 range is undefined, so the root is capped first.
    const auto distance = root >= 4294967295.0 ? uint32_t{0xFFFFFFFF} : static_cast<uint32_t>(root);
    // 6719 / 2048 x 2457 / 4096 / 4096 of the 20.12 distance.
    const uint64_t t = (uint64_t{distance} * 6719u) >> 11;
    // For 100 units distance is 409600, t is 1343800 and scaled is 806083, which gives 196.
    const auto scaled = static_cast<int32_t>((static_cast<int64_t>(t) * 2457) >> 12);
    return scaled >> 12;
}

size_t FormatDistance(const sFixedVector& place, const sFixedVector& from, std::span<uint16_t> out) {
    if (out.empty()) return 0;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", DistanceTextValue(place, from));
    const std::span<uint16_t> text = out.first(std::min(out.size(), kDistanceTextUnits));
    size_t length = WideFromAscii(digits, text);
    // Without a unit entry the text is the number alone.
    const uint16_t* unit = cTextTable::GetEntry(GetPdaSharedTextTable(), kDistanceUnitText);
    if (unit != nullptr) {
        WideStrAppend(text, unit, text.size());
        // Counted again because the append may have been cut short.
        length = WideStrLength(text.data());
    }
    return length;
}
