#pragma once
// Route files (".ltr"): a little-endian int32 segment count, then that many
// independent straight segments of six int32 (start x, y, z, end x, y, z;
// 4.12 world units). The helicopter routes and the train track use them.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/foundation/FixedMath.h"

struct sRouteSegment {
    sFixedVector start;
    sFixedVector end;
};

inline constexpr uint32_t kRouteHeaderBytes = 4;
inline constexpr uint32_t kRouteSegmentBytes = 24;

// The segments of a route file image. False (logged, naming the file) for a
// count that is negative, that the image cannot hold, or that is 0: a route
// with nothing to walk is not a route.
bool ParseRouteFile(std::string_view name, std::span<const uint8_t> bytes,
                    std::vector<sRouteSegment>& out);

// Reads the route file from the archive. False, quietly, when the archive
// has no such file; otherwise as ParseRouteFile.
bool LoadRouteFile(std::string_view name, std::vector<sRouteSegment>& out);
