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
    const int64_t dx = int64_t{place.x} - from.x;
    const int64_t dy = int64_t{place.y} - from.y;
    const int64_t dz = int64_t{place.z} - from.z;
    // The squares of the 20.12 differences can pass 2^63 only for points far
    // outside the world; the sum is taken in double so that it cannot wrap.
    const double squared = static_cast<double>(dx * dx) + static_cast<double>(dy * dy) + static_cast<double>(dz * dz);
    const double root = std::sqrt(squared);
    const auto distance = root >= 4294967295.0 ? uint32_t{0xFFFFFFFF} : static_cast<uint32_t>(root);
    // 6719 / 2048 x 2457 / 4096 / 4096 of the 20.12 distance.
    const uint64_t t = (uint64_t{distance} * 6719u) >> 11;
    const auto scaled = static_cast<int32_t>((static_cast<int64_t>(t) * 2457) >> 12);
    return scaled >> 12;
}

size_t FormatDistance(const sFixedVector& place, const sFixedVector& from, std::span<uint16_t> out) {
    if (out.empty()) return 0;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", DistanceTextValue(place, from));
    const std::span<uint16_t> text = out.first(std::min(out.size(), kDistanceTextUnits));
    size_t length = WideFromAscii(digits, text);
    const uint16_t* unit = cTextTable::GetEntry(GetPdaSharedTextTable(), kDistanceUnitText);
    if (unit != nullptr) {
        WideStrAppend(text, unit, text.size());
        length = WideStrLength(text.data());
    }
    return length;
}
