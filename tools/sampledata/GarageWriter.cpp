/*
 * Turns garage source text into fixed-size binary records in two stages. ConvertGarageText parses
 * the lines into sGarageRecord values already scaled to file units, then hands the list to
 * EncodeGarages, which can also be called directly with records built in code. Parsing stops at
 * the first bad line and reports its place through error.
 */
#include "tools/sampledata/GarageWriter.h"

#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kFixedOne = 4096.0;
constexpr int32_t kTurn = 65536;
// 500000 * 4096 is 2048000000, just under the int32 limit of 2147483647, so the product and every
// accepted position fit.
constexpr int32_t kLargestPosition = 500000 * 4096;

}  // namespace

bool EncodeGarages(const std::vector<sGarageRecord>& garages, std::vector<uint8_t>& out, std::string* error) {
    // The size is checked before out is cleared, so a refused list leaves out as it was.
    if (garages.size() > kGarageMaxRecords) {
        SetError(error, "more than " + std::to_string(kGarageMaxRecords) + " garages");
        return false;
    }
    out.clear();
    for (const sGarageRecord& garage : garages) {
        for (const int32_t v : {garage.x, garage.y, garage.z}) AppendLittleEndian(out, static_cast<uint32_t>(v), 4);
        // Only the low 16 bits are kept, so whole turns drop out: 270 degrees scales to 49152 and
        // -90 to -16384, and both are written as 0xC000.
        AppendLittleEndian(out, static_cast<uint32_t>(garage.heading), 2);
        AppendLittleEndian(out, garage.doorType, 2);
    }
    return true;
}

bool ConvertGarageText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sGarageRecord> garages;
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
        // Counted here as well as in EncodeGarages so that the message can name the line that goes
        // over.
        if (++count > kGarageMaxRecords) {
            SetError(error, where + "more than " + std::to_string(kGarageMaxRecords) + " garages");
            return false;
        }
        // Positions stay well inside 32-bit 4.12.
        sGarageRecord garage;
        int32_t* const position[3] = {&garage.x, &garage.y, &garage.z};
        for (size_t i = 1; i <= 3; ++i) {
            const std::optional<int32_t> value =
                ParseScaled(words[i], kFixedOne, -kLargestPosition, kLargestPosition);
            if (!value) {
                SetError(error, where + Quoted(words[i]) + " is not a position in world units");
                return false;
            }
            *position[i - 1] = *value;
        }
        const std::optional<int32_t> heading = ParseScaled(words[4], kTurn / 360.0, -kTurn, kTurn);
        if (!heading) {
            SetError(error, where + Quoted(words[4]) + " is not a heading in degrees from -360 to 360");
            return false;
        }
        garage.heading = *heading;
        int32_t doorType = 0;
        if (!ParseNumber(words[5], 0, 0xFFFF, doorType)) {
            SetError(error, where + Quoted(words[5]) + " is not a door prop type from 0 to 65535");
            return false;
        }
        garage.doorType = static_cast<uint16_t>(doorType);
        garages.push_back(garage);
    }
    return EncodeGarages(garages, out, error);
}
