#pragma once
// Writes route files (".ltr") from text: one straight segment a line, six
// numbers in world units (decimals allowed) - start x y z, end x y z - with
// '#' comments. A route needs at least one segment.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertRouteText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
