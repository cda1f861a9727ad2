/*
 * Loads pictures by name and remembers each outcome, a failure as a null entry, so Find tries a
 * name only once. Find checks the name, DecodePngFile reads and premultiplies the pixels, and the
 * destructor deletes the textures that drawing has since put into the pictures, which needs the GL
 * context current. A returned picture keeps its address until the store goes.
 */
#include "platform/host/vellum/paint/PictureStore.h"

#include <png.h>

bool DecodePngFile(const std::filesystem::path& file, sPicture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Checked before the pixels are allocated: at the limit they take 8192 * 8192 * 4 bytes, or
    // 256 MiB.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        error = "picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " is not allowed";
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
        for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * alpha + 127) / 255);
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba = std::move(pixels);
    return true;
}

cPictureStore::cPictureStore(std::filesystem::path assetFolder, tLog log)
    : mAssetFolder(std::move(assetFolder)), mLog(std::move(log)) {}

cPictureStore::~cPictureStore() {
    for (auto& [name, picture] : mPictures) {
        if (picture && picture->texture != 0) glDeleteTextures(1, &picture->texture);
    }
}

sPicture* cPictureStore::Find(std::string_view name) {
    if (const auto found = mPictures.find(name); found != mPictures.end()) return found->second.get();
    const std::filesystem::path relative(name);
    std::string error;
    auto picture = std::make_unique<sPicture>();
    // An absolute path would replace the asset folder in the join below. A ".." part is refused
    // even in a/../b.png, which would end up inside.
    bool inside = !name.empty() && relative.is_relative();
    for (const auto& part : relative) inside = inside && part != "..";
    if (!inside) {
        error = "the name leaves the asset folder";
    } else if (!DecodePngFile(mAssetFolder / relative, *picture, error)) {
        picture.reset();
    }
    if (!inside) picture.reset();
    if (!picture) mLog("cannot show the picture \"" + std::string(name) + "\": " + error);
    return mPictures.emplace(std::string(name), std::move(picture)).first->second.get();
}
