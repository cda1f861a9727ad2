#include "tools/sampledata/GarageWriter.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kFixedOne = 4096.0;
constexpr double kTurn = 65536.0;

// A decimal number within low..high.
std::optional<double> ParseDecimal(std::string_view word, double low, double high) {
    double value = 0.0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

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
            const std::optional<double> units = ParseDecimal(words[i], -500000.0, 500000.0);
            if (!units) {
                SetError(error, where + Quoted(words[i]) + " is not a position in world units");
                return false;
            }
            AppendLittleEndian(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(*units * kFixedOne))), 4);
        }
        const std::optional<double> degrees = ParseDecimal(words[4], -360.0, 360.0);
        if (!degrees) {
            SetError(error, where + Quoted(words[4]) + " is not a heading in degrees from -360 to 360");
            return false;
        }
        AppendLittleEndian(out, static_cast<uint64_t>(std::lround(*degrees * kTurn / 360.0)), 2);
        int32_t doorType = 0;
        if (!ParseNumber(words[5], 0, 0xFFFF, doorType)) {
            SetError(error, where + Quoted(words[5]) + " is not a door prop type from 0 to 65535");
            return false;
        }
        AppendLittleEndian(out, static_cast<uint32_t>(doorType), 2);
    }
    return true;
}
