#pragma once
// Writes "gestures.tpl".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertGestureText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
