/*
 * Decodes PNG data into straight RGBA with libpng's simplified API, in two steps: the header
 * first, then the pixels once the size is accepted. ReadPngFile loads the whole file into memory
 * and puts its path in front of the decoder's message.
 */
#include "platform/host/PngReader.h"

#include <png.h>

#include <fstream>
#include <iterator>

bool DecodePngRgba(std::span<const uint8_t> bytes, sRgbaPicture& picture, std::string& error) {
    picture = sRgbaPicture{};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = std::string("not a PNG: ") + image.message;
        return false;
    }
    if (image.width > static_cast<uint32_t>(kMaxPictureSide) ||
        image.height > static_cast<uint32_t>(kMaxPictureSide)) {
        // Leaving between the two steps means freeing libpng's read state here; its own failures
        // free it themselves.
        png_image_free(&image);
        error = "a PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " is larger than " + std::to_string(kMaxPictureSide) + " a side";
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        error = std::string("a broken PNG: ") + image.message;
        return false;
    }
    // The picture is filled only after a complete read, so a failure leaves it empty.
    picture.width = static_cast<int32_t>(image.width);
    picture.height = static_cast<int32_t>(image.height);
    picture.rgba = std::move(rgba);
    return true;
}

bool ReadPngFile(const std::filesystem::path& path, sRgbaPicture& picture, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        picture = sRgbaPicture{};
        error = "cannot open " + path.string();
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!DecodePngRgba(bytes, picture, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}
