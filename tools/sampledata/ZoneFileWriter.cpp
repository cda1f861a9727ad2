/*
 * Turns zone text into fixed-size binary records in two steps. Parsing checks each source line and
 * collects zones in a vector; encoding checks that vector again and lays each zone out as bytes.
 * The vector is all that passes between the steps, so zones built by other means can be encoded
 * directly and meet the same name limit. A step that refuses its input returns false and puts the
 * reason in error.
 */
#include "tools/sampledata/ZoneFileWriter.h"

#include <limits>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

// Eight name bytes and four cells of two bytes each: 8 + 4 * 2 = 16.
constexpr size_t kRecordBytes = 16;
constexpr size_t kNameBytes = 8;

// The value is read as 32 bits against the limits of int16_t, so the narrowing cast cannot change
// it. On failure out keeps its old value.
bool ParseCell(std::string_view word, int16_t& out) {
    int32_t value = 0;
    if (!ParseNumber(word, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), value)) {
        return false;
    }
    out = static_cast<int16_t>(value);
    return true;
}

bool IsValidName(std::string_view name) { return !name.empty() && name.size() <= kZoneNameMaxLength; }

}  // namespace

bool ParseZoneText(std::string_view text, std::vector<sZoneSource>& out, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words.size() != 5) {
            SetError(error, where + "expected NAME minX minY maxX maxY");
            return false;
        }
        if (!IsValidName(words[0])) {
            SetError(error, where + "zone name \"" + std::string(words[0]) + "\" is longer than 7 characters");
            return false;
        }
        sZoneSource zone;
        zone.name = std::string(words[0]);
        int16_t* const cells[] = {&zone.minX, &zone.minY, &zone.maxX, &zone.maxY};
        for (size_t i = 0; i < 4; ++i) {
            if (!ParseCell(words[i + 1], *cells[i])) {
                SetError(error, where + "\"" + std::string(words[i + 1]) + "\" is not a 16-bit cell number");
                return false;
            }
        }
        // Zones are added line by line, so those above a malformed line are already in out when
        // the parse fails.
        out.push_back(std::move(zone));
    }
    return true;
}

bool EncodeZoneFile(std::span<const sZoneSource> zones, std::vector<uint8_t>& out, std::string* error) {
    if (zones.size() > kZoneMaxRecords) {
        SetError(error, std::to_string(zones.size()) + " zones, more than " + std::to_string(kZoneMaxRecords));
        return false;
    }
    // Every name is checked before out is touched, so a refused list leaves the caller's bytes as
    // they were.
    for (const sZoneSource& zone : zones) {
        if (!IsValidName(zone.name)) {
            SetError(error, "zone name \"" + zone.name + "\" must have 1 to 7 characters");
            return false;
        }
    }
    out.clear();
    out.reserve(zones.size() * kRecordBytes);
    for (const sZoneSource& zone : zones) {
        // Zero padding leaves the name terminated.
        for (size_t i = 0; i < kNameBytes; ++i) {
            out.push_back(i < zone.name.size() ? static_cast<uint8_t>(zone.name[i]) : 0);
        }
        // The cast to unsigned keeps the bit pattern of a negative cell: -2 becomes 0xFFFE and is
        // written as FE FF.
        AppendLittleEndian(out, static_cast<uint16_t>(zone.minX), 2);
        AppendLittleEndian(out, static_cast<uint16_t>(zone.minY), 2);
        AppendLittleEndian(out, static_cast<uint16_t>(zone.maxX), 2);
        AppendLittleEndian(out, static_cast<uint16_t>(zone.maxY), 2);
    }
    return true;
}

bool ConvertZoneText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sZoneSource> zones;
    return ParseZoneText(text, zones, error) && EncodeZoneFile(zones, out, error);
}
