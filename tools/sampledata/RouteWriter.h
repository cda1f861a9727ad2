#pragma once
// Writes route files (".ltr") from text: one straight segment a line, six
// numbers in world units (decimals allowed) - start x y z, end x y z - with
// '#' comments. A route needs at least one segment.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A segment: start x, y, z, end x, y, z in 4.12.
using tRouteSegment = std::array<int32_t, 6>;

// False when there is no segment.
bool EncodeRoute(const std::vector<tRouteSegment>& segments, std::vector<uint8_t>& out, std::string* error);

bool ConvertRouteText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
