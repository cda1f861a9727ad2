/*
 * Turns line-based text into raw palette or bitmap bytes, with ConvertBitmap2dSource choosing the
 * converter by the output name's suffix. A palette is collected in a fixed table and written at
 * the end, so its lines may come in any order. A bitmap is written row by row as it is read, so
 * the size and the colours a row uses must come before that row. Errors tied to a line carry its
 * position through the local Fail.
 */
#include "tools/sampledata/Bitmap2dWriter.h"

#include <array>
#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kPaletteSize = 256;
constexpr int32_t kMaxBitmapSide = 1024;

struct sRgbaBytes {
    uint8_t r, g, b, a;
};

bool Fail(std::string* error, const cSourceLines& lines, const std::string& message) {
    SetError(error, lines.Where() + message);
    return false;
}

// The numbers of words[first..], each from 0 to high.
bool ParseChannels(const std::vector<std::string_view>& words, size_t first, int32_t high,
                   std::vector<int32_t>& values) {
    // The callers reuse one vector for all lines, so values of the previous line have to go first.
    values.clear();
    for (size_t i = first; i < words.size(); ++i) {
        int32_t value = 0;
        if (!ParseNumber(words[i], 0, high, value)) return false;
        values.push_back(value);
    }
    return true;
}

}  // namespace

bool ConvertPaletteText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    // Zero-filled, which gives unlisted entries their 0. An entry listed twice keeps its last
    // colour.
    std::array<uint16_t, kPaletteSize> colours{};
    cSourceLines lines(text);
    std::vector<int32_t> channels;
    for (std::vector<std::string_view> words; lines.Next(words);) {
        int32_t entry = 0;
        // The word count is tested first, so words[0] exists and exactly three channels follow it.
        if (words.size() != 4 || !ParseNumber(words[0], 0, kPaletteSize - 1, entry) ||
            !ParseChannels(words, 1, 31, channels)) {
            return Fail(error, lines, "expected \"<entry 0-255> <r> <g> <b>\" with channels 0-31");
        }
        // Five bits per channel: 1 2 3 gives 1 | 64 | 3072 = 3137 (0x0C41), stored as the bytes 41
        // 0C.
        colours[entry] = static_cast<uint16_t>(channels[0] | channels[1] << 5 | channels[2] << 10);
    }
    // Cleared only once the whole source has parsed, so a malformed palette leaves out as it was.
    // ConvertBitmapText clears at the start and may leave part of a picture behind on failure.
    out.clear();
    for (const uint16_t colour : colours) AppendLittleEndian(out, colour, 2);
    return true;
}

bool ConvertBitmapText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    cSourceLines lines(text);
    int32_t width = 0;
    int32_t height = 0;
    // An empty slot marks a character without a colour, which keeps it distinct from a colour
    // whose channels are all 0.
    std::array<std::optional<sRgbaBytes>, 256> palette{};
    std::vector<int32_t> channels;
    out.clear();
    int32_t rows = 0;
    for (std::vector<std::string_view> words; lines.Next(words);) {
        if (words[0] == "size") {
            // Sides start at 1, so a width of 0 means no size has been read yet, and a second
            // "size" line is refused.
            if (width != 0 || words.size() != 3 ||
                !ParseNumber(words[1], 1, kMaxBitmapSide, width) ||
                !ParseNumber(words[2], 1, kMaxBitmapSide, height)) {
                return Fail(error, lines, "expected one \"size <width> <height>\", sides 1-1024");
            }
        } else if (words[0] == "colour") {
            if (words.size() != 6 || words[1].size() != 1 ||
                !ParseChannels(words, 2, 255, channels)) {
                return Fail(error, lines,
                            "expected \"colour <c> <r> <g> <b> <a>\", channels 0-255");
            }
            // char may be signed, so the cast keeps the index within 0 to 255. Naming a character
            // again changes its colour for the rows that follow only.
            palette[static_cast<uint8_t>(words[1][0])] =
                sRgbaBytes{static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                           static_cast<uint8_t>(channels[2]), static_cast<uint8_t>(channels[3])};
        } else if (words[0] == "row") {
            // A surplus row is refused here; too few rows show only after the last line.
            if (width == 0 || words.size() != 2 ||
                static_cast<int32_t>(words[1].size()) != width || rows == height) {
                return Fail(error, lines,
                            "expected \"row\" and one pixel per column after \"size\"");
            }
            for (const char c : words[1]) {
                const std::optional<sRgbaBytes>& pixel = palette[static_cast<uint8_t>(c)];
                if (!pixel) return Fail(error, lines, std::string("no colour '") + c + "'");
                // Four bytes per pixel, so a 2 by 3 bitmap ends up as 24 bytes.
                out.insert(out.end(), {pixel->r, pixel->g, pixel->b, pixel->a});
            }
            ++rows;
        } else {
            return Fail(error, lines, "expected \"size\", \"colour\" or \"row\"");
        }
    }
    if (width == 0 || rows != height) {
        SetError(error, "expected \"size\" and " + std::to_string(height) + " rows, found " +
                            std::to_string(rows));
        return false;
    }
    return true;
}

bool ConvertBitmap2dSource(std::string_view outputName, std::string_view text,
                           std::vector<uint8_t>& out, std::string* error) {
    // The suffix match is case-sensitive and expects the name without ".txt", such as "title.pal".
    if (outputName.ends_with(".pal")) return ConvertPaletteText(text, out, error);
    if (outputName.ends_with(".raw")) return ConvertBitmapText(text, out, error);
    SetError(error, "not a \".pal\" or \".raw\" file");
    return false;
}
