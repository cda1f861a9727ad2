/*
 * Converts light source lines straight into binary records, one line at a time, with no list in
 * between. A line is checked in full before its record is appended, so out grows by whole records.
 * When a later line fails, the records of the lines before it are still in out. An empty source
 * succeeds with an empty result.
 */
#include "tools/sampledata/LightDefWriter.h"

#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kFixedOne = 4096.0;
// Offsets and sizes stay well inside 32-bit 4.12.
constexpr int32_t kLargestUnits = 100000 * 4096;

}  // namespace

bool ConvertLightDefText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words.size() != 10 || words[0] != "light") {
            SetError(error, where + "expected \"light <set> <type> <x> <y> <z> <size> <red> <green> <blue>\"");
            return false;
        }
        // Set 0 would make a record that can be all zeros, which the game
        // takes for padding.
        int32_t set = 0;
        int32_t type = 0;
        if (!ParseNumber(words[1], 1, 0xFFFF, set)) {
            SetError(error, where + Quoted(words[1]) + " is not a light set from 1 to 65535");
            return false;
        }
        if (!ParseNumber(words[2], 0, 255, type)) {
            SetError(error, where + Quoted(words[2]) + " is not a light type from 0 to 255");
            return false;
        }
        int32_t values[4] = {};
        for (size_t i = 0; i < 4; ++i) {
            // The first three values are offsets and may be negative; the fourth is the size,
            // which starts at 0.
            const int32_t low = i < 3 ? -kLargestUnits : 0;
            const std::optional<int32_t> units = ParseScaled(words[3 + i], kFixedOne, low, kLargestUnits);
            if (!units) {
                SetError(error, where + Quoted(words[3 + i]) +
                                    (i < 3 ? " is not an offset in world units" : " is not a size in world units"));
                return false;
            }
            values[i] = *units;
        }
        uint32_t colour = 0;
        for (size_t i = 0; i < 3; ++i) {
            int32_t channel = 0;
            if (!ParseNumber(words[7 + i], 0, 31, channel)) {
                SetError(error, where + Quoted(words[7 + i]) + " is not a colour channel from 0 to 31");
                return false;
            }
            // Red lands in bits 0 to 4, green in 5 to 9 and blue in 10 to 14: channels 31 0 16
            // give 31 + 16 * 1024 = 16415.
            colour |= static_cast<uint32_t>(channel) << (5 * i);
        }
        // The order of these calls is the record layout: 2 + 1 + 1 + 4 * 4 + 4 + 4 = 28 bytes.
        AppendLittleEndian(out, static_cast<uint32_t>(set), 2);
        AppendLittleEndian(out, static_cast<uint32_t>(type), 1);
        AppendLittleEndian(out, 0, 1);
        for (const int32_t value : values) AppendLittleEndian(out, static_cast<uint32_t>(value), 4);
        AppendLittleEndian(out, colour, 4);
        AppendLittleEndian(out, 0, 4);
    }
    return true;
}
