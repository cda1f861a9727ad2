#pragma once
// A decoded picture as the library's views show it: straight (not
// premultiplied) 8-bit RGBA, rows from the top. Pictures made here have
// scale 1, a pixel per point, so their sizes in points are their pixel sizes.
// Immutable once made, so the image cache, deliveries and views share one
// without locks.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class cImage {
public:
    // rgba holds width x height x 4 bytes.
    cImage(uint32_t width, uint32_t height, std::vector<uint8_t> rgba)
        : mWidth(width), mHeight(height), mRgba(std::move(rgba)) {}

    uint32_t width() const { return mWidth; }
    uint32_t height() const { return mHeight; }
    std::span<const uint8_t> rgba() const { return mRgba; }
    // The four bytes of one pixel.
    std::span<const uint8_t, 4> Pixel(uint32_t x, uint32_t y) const {
        return std::span<const uint8_t, 4>(mRgba.data() + (size_t{y} * mWidth + x) * 4, 4);
    }

private:
    uint32_t mWidth;
    uint32_t mHeight;
    std::vector<uint8_t> mRgba;
};
