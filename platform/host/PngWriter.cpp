/*
 * Checks that the pixel buffer matches the stated size, then has libpng write it to a file,
 * flipping the rows when they come bottom first.
 */
#include "platform/host/PngWriter.h"

#include <png.h>

#include <cstdint>
#include <limits>

bool WritePng(const std::filesystem::path& path, uint32_t width, uint32_t height,
              std::span<const uint8_t> rgba, eRowOrder rows, std::string& error) {
    const std::string prefix = "cannot write PNG " + path.string() + ": ";
    if (width == 0 || height == 0) {
        error = prefix + "the picture is empty";
        return false;
    }
    // libpng takes the row stride as a signed 32-bit count of bytes.
    if (width > static_cast<uint32_t>(std::numeric_limits<png_int_32>::max()) / 4) {
        error = prefix + "the picture is too wide";
        return false;
    }
    // Widening before multiplying keeps the product exact: with the width limit above, it stays
    // below 2^63.
    const uint64_t expectedBytes = uint64_t{width} * height * 4;
    if (rgba.size() != expectedBytes) {
        error = prefix + "expected " + std::to_string(expectedBytes) + " bytes of pixels, got " +
                std::to_string(rgba.size());
        return false;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    const auto rowBytes = static_cast<png_int_32>(width * 4);
    // A negative stride tells libpng that the last row in memory is the top of the picture, so no
    // rows are copied to flip them.
    const png_int_32 stride = rows == eRowOrder::TopFirst ? rowBytes : -rowBytes;

    // On failure libpng removes the partly written file itself.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), stride, nullptr) == 0) {
        error = prefix + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
