#pragma once
// Writes the light-definition resource.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertLightDefText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
