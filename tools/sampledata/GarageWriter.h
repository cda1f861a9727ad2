#pragma once
// Writes "garages.dat".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertGarageText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
