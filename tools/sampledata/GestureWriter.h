#pragma once
// Writes "gestures.tpl" from a readable source, '#' starting a comment:
//     points 16                  # points per template, 1 to 1024, first
//     name a                     # starts a gesture name
//     0,0 20,40 ... 300,300      # one template of it: that many x,y points
// Every template line belongs to the name above it; a name needs at least
// one template. Coordinates are int16 in the normalised 300 x 300 box of a
// recognised stroke, y down. Names are compared ignoring letter case, so two
// names that differ only in case are refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertGestureText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
