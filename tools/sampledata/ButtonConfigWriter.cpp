/*
 * Converts button layout texts into small binary files. The result is one leading byte followed by
 * a fixed number of 12-byte entries, in the order of the source lines. ConvertButtonConfigText
 * does the parsing and encoding in memory, and WriteButtonConfigs runs it over the sources in the
 * controls folder, writing a file only once its whole text has converted.
 */
#include "tools/sampledata/ButtonConfigWriter.h"

#include <cstring>
#include <fstream>
#include <limits>

#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"

namespace {

void Append(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    // Lowest byte first, whatever the byte order of the machine running the tool: 0x1234 in 2
    // bytes becomes 34 12.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool ConvertButtonConfigText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    // Reserves the leading byte, which stays 0 unless a "first" line sets it. Since the place is
    // fixed, that line may stand anywhere, and the last one wins.
    out.push_back(0);
    int32_t entries = 0;
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        if (words[0] == "first" && words.size() == 2) {
            int32_t first = 0;
            if (!ParseNumber(words[1], 0, 255, first)) {
                SetError(error, lines.Where() + "expected \"first <byte 0-255>\"");
                return false;
            }
            out[0] = static_cast<uint8_t>(first);
            continue;
        }
        // A "first" line with the wrong number of words also ends up here, which is why the
        // message names both forms.
        if (words[0] != "entry" || words.size() != 5) {
            SetError(error, lines.Where() + "expected \"entry <control> <x> <y> <radius>\" or \"first <byte>\"");
            return false;
        }
        // Checked before anything is appended, so out never holds more than the allowed entries.
        if (entries == kButtonConfigEntries) {
            SetError(error, lines.Where() + "more than 20 entries");
            return false;
        }
        int32_t control = 0;
        int32_t x = 0;
        int32_t y = 0;
        const std::optional<double> radius = ParseDecimal(words[4]);
        constexpr int32_t kLow = std::numeric_limits<int16_t>::min();
        constexpr int32_t kHigh = std::numeric_limits<int16_t>::max();
        // The test for a missing radius has to come before *radius, as reading an empty optional
        // is undefined.
        if (!ParseNumber(words[1], -1, 12, control) || !ParseNumber(words[2], kLow, kHigh, x) ||
            !ParseNumber(words[3], kLow, kHigh, y) || !radius || *radius < 0.0) {
            SetError(error, lines.Where() + "control -1 to 12, x and y within int16, a radius of 0 or more");
            return false;
        }
        // A control of -1 wraps to 0xFFFFFFFF and is stored as four FF bytes.
        Append(out, static_cast<uint32_t>(control), 4);
        // The range check above makes the narrowing lossless; -2 becomes 0xFFFE, stored as FE FF.
        Append(out, static_cast<uint16_t>(static_cast<int16_t>(x)), 2);
        Append(out, static_cast<uint16_t>(static_cast<int16_t>(y)), 2);
        const float value = static_cast<float>(*radius);
        uint32_t bits = 0;
        // Copies the float's bit pattern instead of converting its value: a radius of 1 gives
        // 0x3F800000, stored as 00 00 80 3F.
        std::memcpy(&bits, &value, sizeof(bits));
        Append(out, bits, 4);
        ++entries;
    }
    // Too many entries already failed in the loop, so this catches too few. With 20 entries the
    // result is 1 + 20 * 12 = 241 bytes.
    if (entries != kButtonConfigEntries) {
        SetError(error, "expected 20 entries, found " + std::to_string(entries));
        return false;
    }
    return true;
}

bool WriteButtonConfigs(const std::filesystem::path& source, const std::filesystem::path& output,
                        std::string& error) {
    return ForEachTextSource(source / "controls", "buttonConfig", error,
                             [&](const std::filesystem::path& path, const std::string& text) {
                                 std::vector<uint8_t> bytes;
                                 if (!ConvertButtonConfigText(text, bytes, &error)) {
                                     error = path.string() + ": " + error;
                                     return false;
                                 }
                                 // Dropping the last extension gives the output name, so
                                 // "buttonConfig1.txt" is written as "buttonConfig1".
                                 const std::filesystem::path target = output / path.stem();
                                 std::ofstream file(target, std::ios::binary);
                                 file.write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size()));
                                 if (!file) {
                                     error = "cannot write " + target.string();
                                     return false;
                                 }
                                 return true;
                             });
}
