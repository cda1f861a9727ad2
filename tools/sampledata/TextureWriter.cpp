/*
 * Builds texture files from a text description or from a picture in memory. Both ways fill an
 * sTextureSource, an RGBA canvas with a chosen format: ConvertTextureText parses and paints it
 * line by line, EncodeTexture copies the caller's pixels into it. EncodeSource then has
 * EncodePixels pick the encoder for the format, and TextureFileBytes puts the header in front.
 * Painting does no bounds checks, so the parsers must refuse any position outside the picture
 * first. The public functions leave their output as it was when they fail.
 */
#include "tools/sampledata/TextureWriter.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/PvrtcWriter.h"
#include "tools/sampledata/SourceText.h"

namespace {

using tColour = std::array<uint8_t, 4>;

// Kept apart from the file's format number because the two PNG kinds share 0xBEEF and differ only
// in how their pixels are encoded.
enum class eTextureKind {
    kRgba4444,
    kRgba5551,
    kRgb565,
    kRgba,
    kRgb,
    kLuminance,
    kPng,
    kPngGreyAlpha,
    kDxt1,
    kPvrtc4
};

struct sKindName {
    const char* name;
    eTextureKind kind;
    uint16_t format;
};

// sTextureSource keeps a pointer to one of these rows, which works because the table lives as long
// as the program. A new row also needs its name in kFormatList and, unless it is a 16-bit format
// packed by Pack16, a case in the encoders.
constexpr sKindName kKinds[] = {
    {"rgba4444", eTextureKind::kRgba4444, 0x8033},
    {"rgba5551", eTextureKind::kRgba5551, 0x8034},
    {"rgb565", eTextureKind::kRgb565, 0x8363},
    {"rgba", eTextureKind::kRgba, 0x1908},
    {"rgb", eTextureKind::kRgb, 0x1907},
    {"luminance", eTextureKind::kLuminance, 0x1909},
    {"png", eTextureKind::kPng, 0xBEEF},
    {"png-grey-alpha", eTextureKind::kPngGreyAlpha, 0xBEEF},
    {"dxt1", eTextureKind::kDxt1, 0x83F0},
    {"pvrtc4", eTextureKind::kPvrtc4, 0x8C02},
};

constexpr const char* kFormatList =
    "rgba4444, rgba5551, rgb565, rgba, rgb, luminance, png, png-grey-alpha, dxt1, pvrtc4";

// A width of 0 means that no "size" line has been read, and a null kind that no "format" line has.
// Once sized, rgba holds width x height x 4 bytes, which At and Paint rely on.
struct sTextureSource {
    int32_t width = 0;
    int32_t height = 0;
    const sKindName* kind = nullptr;
    std::vector<uint8_t> rgba;  // rows from the top

    // In a picture 8 wide, the texel at 3, 4 starts at byte (4 * 8 + 3) * 4 = 140.
    tColour At(int32_t x, int32_t y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
    // x1 and y1 are exclusive, so a single texel is x, y, x + 1, y + 1 and an empty range paints
    // nothing. The colour replaces what was there, alpha included; nothing is blended. The
    // rectangle must lie inside the picture.
    void Paint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const tColour& colour) {
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                std::memcpy(&rgba[(static_cast<size_t>(y) * width + x) * 4], colour.data(), 4);
            }
        }
    }
    // The colour over the whole rectangle, its alpha the given one times
    // (1 - r)^2, r the distance of the texel's middle from the rectangle's
    // middle over the half side: a soft round spot, clear outside the circle.
    void PaintSpot(int32_t x0, int32_t y0, int32_t w, int32_t h, const tColour& colour) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // The + 0.5 takes the texel's middle. In a 16 x 16 spot, texel 8, 8 has dx = dy =
                // 0.0625, so r is about 0.088 and an alpha of 255 becomes 212; with even sides no
                // texel sits exactly in the middle. Each axis is scaled by its own side, so
                // unequal sides give an ellipse.
                const double dx = (x + 0.5) / w * 2 - 1;
                const double dy = (y + 0.5) / h * 2 - 1;
                // Without the floor at 0, the square below would turn the negative values outside
                // the circle into a visible alpha again, about 0.17 of the full one towards the
                // corners.
                const double fall = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy));
                tColour texel = colour;
                texel[3] = static_cast<uint8_t>(std::lround(colour[3] * fall * fall));
                // Texels outside the circle are written too, with alpha 0, so a spot erases
                // whatever was painted earlier in its whole rectangle.
                Paint(x0 + x, y0 + y, x0 + x + 1, y0 + y + 1, texel);
            }
        }
    }
};


// Four bytes from words[first ...]; the word at fault in bad.
bool ParseColour(const std::vector<std::string_view>& words, size_t first, tColour& colour,
                 std::string_view& bad) {
    // The caller has checked that four words follow first. bad is set only on failure, so callers
    // can take an empty bad to mean that no colour byte was at fault.
    for (size_t c = 0; c < 4; ++c) {
        int32_t value = 0;
        if (!ParseNumber(words[first + c], 0, 255, value)) {
            bad = words[first + c];
            return false;
        }
        colour[c] = static_cast<uint8_t>(value);
    }
    return true;
}

bool ParseSizeLine(const std::vector<std::string_view>& words, sTextureSource& source,
                   std::string& why) {
    if (source.width != 0) {
        why = "a second \"size\" line";
        return false;
    }
    if (words.size() != 3 || !ParseNumber(words[1], 1, kTextureSourceMaxSide, source.width) ||
        !ParseNumber(words[2], 1, kTextureSourceMaxSide, source.height)) {
        // The width may already have been stored when the height is the one refused; setting it
        // back keeps 0 meaning "no size yet".
        source.width = 0;
        why = "expected \"size WIDTH HEIGHT\" with sides 1 to 2048";
        return false;
    }
    source.rgba.assign(static_cast<size_t>(source.width) * source.height * 4, 0);
    // The buffer starts as zeros, which would be clear black; this pass makes the alpha 255.
    source.Paint(0, 0, source.width, source.height, {0, 0, 0, 255});
    return true;
}

bool ParseFormatLine(const std::vector<std::string_view>& words, sTextureSource& source,
                     std::string& why) {
    if (source.kind != nullptr) {
        why = "a second \"format\" line";
        return false;
    }
    if (words.size() != 2) {
        why = std::string("expected \"format NAME\" with a name of ") + kFormatList;
        return false;
    }
    for (const sKindName& kind : kKinds) {
        if (words[1] == kind.name) {
            // kind is a reference into kKinds, so the address stays valid after the loop.
            source.kind = &kind;
            return true;
        }
    }
    why = "unknown format " + Quoted(words[1]) + " (" + kFormatList + ")";
    return false;
}

// fill, quadrants and pixel.
bool ParsePictureLine(const std::vector<std::string_view>& words, sTextureSource& source,
                      std::string& why) {
    // Without a size there is no buffer to paint and no range to check positions against. This
    // comes before the word itself is looked at, so an unknown word ahead of "size" gets this
    // message too.
    if (source.width == 0) {
        why = Quoted(words[0]) + " before the \"size\" line";
        return false;
    }
    std::string_view bad;
    if (words[0] == "fill") {
        tColour colour{};
        // The count is tested first, so ParseColour never reads past the words; with a wrong count
        // bad stays empty and the message names no word.
        if (words.size() != 5 || !ParseColour(words, 1, colour, bad)) {
            why = "expected \"fill R G B A\" with bytes 0 to 255" +
                  (bad.empty() ? "" : ", not " + Quoted(bad));
            return false;
        }
        source.Paint(0, 0, source.width, source.height, colour);
        return true;
    }
    if (words[0] == "quadrants") {
        std::array<tColour, 4> colours{};
        // The count stands in the loop condition because the last colour reads up to words[16].
        // The first bad byte ends the loop and is the one reported.
        for (size_t q = 0; q < 4 && words.size() == 17; ++q) {
            if (!ParseColour(words, 1 + q * 4, colours[q], bad)) break;
        }
        if (words.size() != 17 || !bad.empty()) {
            why =
                "expected \"quadrants\" and four colours R G B A (top-left, top-right, "
                "bottom-left, bottom-right)" +
                (bad.empty() ? "" : ", not " + Quoted(bad));
            return false;
        }
        // Whole-number halves: a width of 5 gives 2 columns on the left and 3 on the right. With a
        // side of 1 the left or top half is empty, so a 1 x 1 picture takes the bottom-right
        // colour.
        const int32_t midX = source.width / 2;
        const int32_t midY = source.height / 2;
        source.Paint(0, 0, midX, midY, colours[0]);
        source.Paint(midX, 0, source.width, midY, colours[1]);
        source.Paint(0, midY, midX, source.height, colours[2]);
        source.Paint(midX, midY, source.width, source.height, colours[3]);
        return true;
    }
    if (words[0] == "pixel") {
        int32_t x = 0;
        int32_t y = 0;
        tColour colour{};
        if (words.size() != 7) {
            why = "expected \"pixel X Y R G B A\"";
            return false;
        }
        if (!ParseNumber(words[1], 0, source.width - 1, x) ||
            !ParseNumber(words[2], 0, source.height - 1, y)) {
            why = "pixel position " + Quoted(words[1]) + " " + Quoted(words[2]) +
                  " is outside the picture";
            return false;
        }
        if (!ParseColour(words, 3, colour, bad)) {
            why = "colour byte " + Quoted(bad) + " is not 0 to 255";
            return false;
        }
        source.Paint(x, y, x + 1, y + 1, colour);
        return true;
    }
    if (words[0] == "spot") {
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
        tColour colour{};
        if (words.size() != 9) {
            why = "expected \"spot X Y WIDTH HEIGHT R G B A\"";
            return false;
        }
        // The order matters: x and y must be read before they limit the width and height. In a
        // picture 16 wide, x = 10 leaves a width of 1 to 6, which keeps PaintSpot inside the
        // buffer.
        if (!ParseNumber(words[1], 0, source.width - 1, x) || !ParseNumber(words[2], 0, source.height - 1, y) ||
            !ParseNumber(words[3], 1, source.width - x, w) || !ParseNumber(words[4], 1, source.height - y, h)) {
            why = "spot " + Quoted(words[1]) + " " + Quoted(words[2]) + " " + Quoted(words[3]) + " " +
                  Quoted(words[4]) + " does not lie inside the picture";
            return false;
        }
        if (!ParseColour(words, 5, colour, bad)) {
            why = "colour byte " + Quoted(bad) + " is not 0 to 255";
            return false;
        }
        source.PaintSpot(x, y, w, h, colour);
        return true;
    }
    why = "unknown word " + Quoted(words[0]) + " (size, format, fill, quadrants, pixel, spot)";
    return false;
}

// Stops at the first line at fault. Encoding waits until all lines are read, and only then is it
// known whether "size" or "format" is missing, so those two messages carry no line number.
bool ParseTextureText(std::string_view text, sTextureSource& source, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        std::string why;
        bool ok = false;
        if (words[0] == "size") {
            ok = ParseSizeLine(words, source, why);
        } else if (words[0] == "format") {
            ok = ParseFormatLine(words, source, why);
        } else {
            ok = ParsePictureLine(words, source, why);
        }
        if (!ok) {
            SetError(error, lines.Where() + why);
            return false;
        }
    }
    if (source.width == 0 || source.kind == nullptr) {
        SetError(error, source.width == 0 ? "no \"size\" line" : "no \"format\" line");
        return false;
    }
    return true;
}

// --- encoders ---

uint16_t Pack16(eTextureKind kind, const tColour& c) {
    // Channels are cut to their top bits, not rounded, with red in the highest bits. For 255, 128,
    // 0, 255 the 4444 form is 0xF80F.
    switch (kind) {
        case eTextureKind::kRgba4444:
            return static_cast<uint16_t>((c[0] >> 4) << 12 | (c[1] >> 4) << 8 | (c[2] >> 4) << 4 |
                                         c[3] >> 4);
        case eTextureKind::kRgba5551:
            return static_cast<uint16_t>((c[0] >> 3) << 11 | (c[1] >> 3) << 6 | (c[2] >> 3) << 1 |
                                         (c[3] >= 128 ? 1 : 0));
        // 5-6-5, where alpha is dropped: 255, 128, 8 gives 0xF800 | 0x0400 | 0x0001 = 0xFC01.
        default:
            return static_cast<uint16_t>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3);
    }
}

bool IsGrey(const tColour& c) { return c[0] == c[1] && c[1] == c[2]; }

// Each pixel to bytes of the given channels; false when a colour is not
// grey and grey was asked for.
bool EncodeBytes(const sTextureSource& source, eTextureKind kind, std::vector<uint8_t>& out) {
    // At most four bytes a pixel: one allocation for the whole picture.
    out.reserve(out.size() + static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4);
    // Rows follow each other without padding. After a false return out holds the pixels before the
    // one that was not grey, so the caller must discard it.
    for (int32_t y = 0; y < source.height; ++y) {
        for (int32_t x = 0; x < source.width; ++x) {
            const tColour c = source.At(x, y);
            switch (kind) {
                case eTextureKind::kRgba:
                    for (size_t k = 0; k < 4; ++k) out.push_back(c[k]);
                    break;
                case eTextureKind::kRgb:
                    for (size_t k = 0; k < 3; ++k) out.push_back(c[k]);
                    break;
                case eTextureKind::kLuminance:
                    if (!IsGrey(c)) return false;
                    out.push_back(c[0]);
                    break;
                case eTextureKind::kPngGreyAlpha:
                    if (!IsGrey(c)) return false;
                    out.push_back(c[0]);
                    out.push_back(c[3]);
                    break;
                // The 16-bit kinds end up here; the compressed kinds never reach this function,
                // and "png" calls it as kRgb or kRgba.
                default:
                    AppendLittleEndian(out, Pack16(kind, c), 2);
                    break;
            }
        }
    }
    return true;
}

bool EncodePng(const sTextureSource& source, std::vector<uint8_t>& out, std::string& why) {
    std::vector<uint8_t> pixels;
    uint32_t format = PNG_FORMAT_GA;
    if (source.kind->kind == eTextureKind::kPngGreyAlpha) {
        if (!EncodeBytes(source, eTextureKind::kPngGreyAlpha, pixels)) {
            why = "png-grey-alpha needs grey colours (R = G = B)";
            return false;
        }
    } else {
        bool opaque = true;
        // Starts at byte 3 and steps by 4, so it looks at alphas only. One alpha below 255 is
        // enough to keep the fourth channel for the whole picture.
        for (size_t at = 3; at < source.rgba.size(); at += 4)
            opaque = opaque && source.rgba[at] == 255;
        format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
        // The result needs no check, since only the grey kinds can fail.
        EncodeBytes(source, opaque ? eTextureKind::kRgb : eTextureKind::kRgba, pixels);
    }
    // The zeroed struct matters: libpng expects the opaque pointer to be null and the version to
    // be set before a write.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source.width);
    image.height = static_cast<png_uint_32>(source.height);
    image.format = format;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed. The row stride of 0 means tightly
    // packed rows, as EncodeBytes makes them.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        why = std::string("PNG not written: ") + image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
        why = std::string("PNG not written: ") + image.message;
        return false;
    }
    // The second call stores the number of bytes really written in size, so anything beyond that
    // is cut off.
    out.resize(size);
    return true;
}

// Each 4 x 4 block as colour0 = colour1 = its colour in 5-6-5 and indices 0.
bool EncodeDxt1(const sTextureSource& source, std::vector<uint8_t>& out, std::string& why) {
    for (int32_t by = 0; by < source.height; by += 4) {
        for (int32_t bx = 0; bx < source.width; bx += 4) {
            const tColour colour = source.At(bx, by);
            // Blocks at the right and bottom edges are clipped to the picture but still take a
            // full 8 bytes: 6 x 4 texels make two blocks, 16 bytes.
            for (int32_t y = by; y < std::min(by + 4, source.height); ++y) {
                for (int32_t x = bx; x < std::min(bx + 4, source.width); ++x) {
                    // Compares the full 8-bit colours, so two shades that would pack to the same
                    // 5-6-5 value are still refused.
                    if (source.At(x, y) != colour || colour[3] != 255) {
                        why = "dxt1 needs each 4 x 4 block to be one opaque colour; the block at " +
                              std::to_string(bx) + ", " + std::to_string(by) + " is not";
                        return false;
                    }
                }
            }
            const uint16_t packed = Pack16(eTextureKind::kRgb565, colour);
            AppendLittleEndian(out, packed, 2);
            // Equal end colours select DXT1's three-colour mode, in which index 3 is transparent;
            // indices of 0 always pick the first colour, so the block stays opaque.
            AppendLittleEndian(out, packed, 2);
            AppendLittleEndian(out, 0, 4);
        }
    }
    return true;
}

bool EncodePixels(const sTextureSource& source, std::vector<uint8_t>& out, std::string& why) {
    switch (source.kind->kind) {
        case eTextureKind::kPng:
        case eTextureKind::kPngGreyAlpha:
            return EncodePng(source, out, why);
        case eTextureKind::kDxt1:
            return EncodeDxt1(source, out, why);
        case eTextureKind::kPvrtc4:
            return EncodePvrtc4(source.rgba, static_cast<uint32_t>(source.width),
                                static_cast<uint32_t>(source.height), out, &why);
        default:
            if (!EncodeBytes(source, source.kind->kind, out)) {
                // Of the kinds that come this way only luminance can fail, so the message can name
                // it; png-grey-alpha reports its own in EncodePng.
                why = "luminance needs grey colours (R = G = B)";
                return false;
            }
            return true;
    }
}

// The texture file of a parsed or made picture.
bool EncodeSource(const sTextureSource& source, std::vector<uint8_t>& out, std::string* error) {
    // Encoding goes to a local buffer, so a failure part way leaves the caller's out alone.
    std::vector<uint8_t> pixels;
    std::string why;
    if (!EncodePixels(source, pixels, why)) {
        SetError(error, std::string(source.kind->name) + ": " + why);
        return false;
    }
    // The casts lose nothing, as both ways of filling the source limit the sides to 2048.
    out = TextureFileBytes(static_cast<uint16_t>(source.width), static_cast<uint16_t>(source.height),
                           source.kind->format, pixels);
    return true;
}

}  // namespace

std::vector<uint8_t> TextureFileBytes(uint16_t width, uint16_t height, uint16_t format,
                                      std::span<const uint8_t> pixelData) {
    std::vector<uint8_t> out;
    // The fields below must add up to kTextureFileHeaderSize (2 + 2 + 2 + 2 + 4), because
    // EncodePngPicture cuts off that many bytes. An 8 x 8 rgb565 picture has 128 bytes of pixels
    // and a file of 140.
    out.reserve(kTextureFileHeaderSize + pixelData.size());
    AppendLittleEndian(out, width, 2);
    AppendLittleEndian(out, height, 2);
    AppendLittleEndian(out, format, 2);
    AppendLittleEndian(out, 0, 2);
    AppendLittleEndian(out, pixelData.size(), 4);
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    return out;
}

bool ConvertTextureText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    sTextureSource source;
    return ParseTextureText(text, source, error) && EncodeSource(source, out, error);
}

bool EncodeTexture(const sTexturePicture& picture, std::string_view format, std::vector<uint8_t>& out,
                   std::string* error) {
    sTextureSource source;
    for (const sKindName& kind : kKinds) {
        if (format == kind.name) source.kind = &kind;
    }
    if (source.kind == nullptr) {
        SetError(error, "unknown format " + Quoted(format) + " (" + kFormatList + ")");
        return false;
    }
    // The sides are checked before they are multiplied, so a negative one never reaches the size
    // comparison. A 2 x 2 picture must bring exactly 16 bytes; At would read past the end of a
    // shorter buffer.
    if (picture.width < 1 || picture.height < 1 || picture.width > kTextureSourceMaxSide ||
        picture.height > kTextureSourceMaxSide ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
        SetError(error, "a picture needs sides of 1 to 2048 and 4 bytes a pixel");
        return false;
    }
    source.width = picture.width;
    source.height = picture.height;
    source.rgba = picture.rgba;
    return EncodeSource(source, out, error);
}

bool EncodePngPicture(const sTexturePicture& picture, std::vector<uint8_t>& png, std::string* error) {
    std::vector<uint8_t> texture;
    if (!EncodeTexture(picture, "png", texture, error)) return false;
    // What follows the header is the complete PNG file, so dropping the first 12 bytes is enough.
    png.assign(texture.begin() + kTextureFileHeaderSize, texture.end());
    return true;
}
