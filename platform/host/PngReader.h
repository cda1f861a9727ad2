#pragma once
// Reads PNG pictures (the legal splash, screenshots in tests) as straight
// 8-bit RGBA, rows from the top.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct sRgbaPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Sides above this are refused, so a corrupt header cannot ask for
// gigabytes.
constexpr int32_t kMaxPictureSide = 16384;

// False, with a message and the picture left empty, when the bytes are not
// a PNG that can be read whole.
bool DecodePngRgba(std::span<const uint8_t> bytes, sRgbaPicture& picture, std::string& error);
bool ReadPngFile(const std::filesystem::path& path, sRgbaPicture& picture, std::string& error);
