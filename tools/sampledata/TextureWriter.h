#pragma once
// Texture resources for the sample data. A texture file is a 12-byte
// little-endian header (u16 width, u16 height, u16 format, u16 0, u32
// pixel-data size) and the pixel data. Made from a readable source:
//
//     size 8 8                      # width height, 1 to 2048
//     format rgb565
//     fill 0 0 255 255              # R G B A, the whole picture
//     quadrants 255 0 0 255  0 255 0 255  0 0 255 255  255 255 255 255
//     pixel 3 4 255 255 0 255       # x y R G B A
//     spot 0 0 16 16 255 255 255 255  # x y width height R G B A
//
// "size" and "format" come once each, before any picture line. The picture
// starts opaque black; picture lines paint it in order: "quadrants" gives
// the top-left, top-right, bottom-left and bottom-right colours (the left
// and top halves are width / 2 and height / 2 wide); "spot" paints its
// rectangle with the colour, the alpha falling from A in the middle to 0 at
// the rim of the circle the rectangle holds (the soft sprites of the effect
// sheets). Rows run from the top, which is the first row of the file.
// Formats:
//
//     rgba4444 rgba5551 rgb565   16-bit texels (5551 alpha set from 128)
//     rgba rgb luminance         bytes; luminance needs grey colours (R = G = B)
//     png                        a PNG: RGB when every alpha is 255, else RGBA
//                                (the game brightens RGBA PNG colours by its
//                                alpha rule when it loads them)
//     png-grey-alpha             a grey-with-alpha PNG; grey colours only
//     dxt1                       DXT1, each 4 x 4 block one opaque colour
//     pvrtc4                     PVRTC 4 bpp (format 0x8C02); sides powers of two
//
// Blank lines and everything after '#' are skipped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t kTextureSourceMaxSide = 2048;
inline constexpr size_t kTextureFileHeaderSize = 12;

std::vector<uint8_t> TextureFileBytes(uint16_t width, uint16_t height, uint16_t format,
                                      std::span<const uint8_t> pixelData);

// False, with the line and word at fault in error when one is given, on
// malformed input.
bool ConvertTextureText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// A picture made in memory: width x height RGBA pixels, rows from the top.
struct sTexturePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The texture file of a picture in one of the formats above (by name);
// false, with the reason, when the format is unknown or cannot hold it.
bool EncodeTexture(const sTexturePicture& picture, std::string_view format, std::vector<uint8_t>& out,
                   std::string* error);
// The picture as the bytes of a PNG file alone, without the texture header.
bool EncodePngPicture(const sTexturePicture& picture, std::vector<uint8_t>& png, std::string* error);
