#pragma once
// Writes route files (".ltr").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertRouteText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
