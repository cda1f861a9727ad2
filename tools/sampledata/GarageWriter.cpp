#include "tools/sampledata/GarageWriter.h"

#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kFixedOne = 4096.0;
constexpr int32_t kTurn = 65536;
constexpr int32_t kLargestPosition = 500000 * 4096;

}  // namespace

bool ConvertGarageText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    size_t count = 0;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words.size() != 6 || words[0] != "garage") {
            SetError(error, where + "expected \"garage <x> <y> <z> <heading> <door prop type>\"");
            return false;
        }
        if (++count > kGarageMaxRecords) {
            SetError(error, where + "more than " + std::to_string(kGarageMaxRecords) + " garages");
            return false;
        }
        // Positions stay well inside 32-bit 4.12.
        for (size_t i = 1; i <= 3; ++i) {
            const std::optional<int32_t> position =
                ParseScaled(words[i], kFixedOne, -kLargestPosition, kLargestPosition);
            if (!position) {
                SetError(error, where + Quoted(words[i]) + " is not a position in world units");
                return false;
            }
            AppendLittleEndian(out, static_cast<uint32_t>(*position), 4);
        }
        const std::optional<int32_t> heading = ParseScaled(words[4], kTurn / 360.0, -kTurn, kTurn);
        if (!heading) {
            SetError(error, where + Quoted(words[4]) + " is not a heading in degrees from -360 to 360");
            return false;
        }
        AppendLittleEndian(out, static_cast<uint32_t>(*heading), 2);
        int32_t doorType = 0;
        if (!ParseNumber(words[5], 0, 0xFFFF, doorType)) {
            SetError(error, where + Quoted(words[5]) + " is not a door prop type from 0 to 65535");
            return false;
        }
        AppendLittleEndian(out, static_cast<uint32_t>(doorType), 2);
    }
    return true;
}
