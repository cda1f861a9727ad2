#pragma once
// Writes RGBA pictures (screenshots, test output) as PNG files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

enum class eRowOrder {
    TopFirst,     // image order, as cHeadlessGlSurface::ReadPixels gives it
    BottomFirst,  // GL order, as glReadPixels gives it
};

// Writes width x height pixels of 4 bytes (R, G, B, A; not premultiplied)
// as an 8-bit RGBA PNG. On failure returns false and sets error.
bool WritePng(const std::filesystem::path& path, uint32_t width, uint32_t height,
              std::span<const uint8_t> rgba, eRowOrder rows, std::string& error);
