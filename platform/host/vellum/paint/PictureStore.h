#pragma once
// The App's pictures: PNG files from its asset folder, decoded on first use
// into premultiplied RGBA and kept for the instance's life; the painter
// gives each its texture the first time it is drawn. A picture that is
// missing or does not decode is logged once and then draws nothing.
//
// Names stay inside the asset folder: a name with a ".." part or an
// absolute name finds nothing.

#include <GLES2/gl2.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // premultiplied, rows top-first
    GLuint texture = 0;         // 0 until first drawn
};

// Decodes a PNG file into premultiplied RGBA; on failure returns false and
// sets error.
bool DecodePngFile(const std::filesystem::path& file, sPicture& picture, std::string& error);

class cPictureStore {
public:
    using tLog = std::function<void(std::string_view line)>;

    cPictureStore(std::filesystem::path assetFolder, tLog log);
    ~cPictureStore();
    cPictureStore(const cPictureStore&) = delete;
    cPictureStore& operator=(const cPictureStore&) = delete;

    // The picture, or null when it cannot be shown.
    sPicture* Find(std::string_view name);

private:
    std::filesystem::path mAssetFolder;
    tLog mLog;
    std::map<std::string, std::unique_ptr<sPicture>, std::less<>> mPictures;  // null: failed
};
