#pragma once
// PVRTC 1 encoding at 4 bits per pixel for the sample data. Each block's two
// colours are the average of its 4 x 4 pixels and every modulation value is
// 0, so a flat image decodes exactly and others decode as a smooth blend of
// block averages.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// rgba holds width x height pixels, rows from the top. False, with the
// reason in error when given, when the sides are not powers of two or rgba
// has the wrong size.
bool EncodePvrtc4(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                  std::vector<uint8_t>& out, std::string* error);
