#pragma once
// PNG files for fixtures, written by libpng's simplified writer from pixels
// laid out by the test.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

// pixels: rows from the top in the layout of format (PNG_FORMAT_RGB, ...).
inline std::vector<uint8_t> SimplePng(uint32_t width, uint32_t height, uint32_t format,
                                      const std::vector<uint8_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}
