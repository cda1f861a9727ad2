/*
 * Compiles gesture templates from text into one binary block. ParseGestures reads the whole source
 * into a list of sGestureSource, checking order and counts as it goes, and ConvertGestureText then
 * writes that list out. The number of points per template is shared by the whole source, so it has
 * to be known before a template line can be checked. Output is touched only after parsing has
 * succeeded, so a failed call leaves out as it was.
 */
#include "tools/sampledata/GestureWriter.h"

#include <limits>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kMaxPointsPerTemplate = 1024;

// The templates of one gesture lie end to end in points, so points.size() equals templates times
// the points per template.
struct sGestureSource {
    std::string name;
    std::vector<uint32_t> points;  // packed: x low, y high
    uint32_t templates = 0;
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII a to z are folded, by their fixed distance of 32 from the capitals; other
        // bytes must match exactly.
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// "x,y" with both 16-bit signed.
bool ParsePoint(std::string_view word, uint32_t& packed) {
    const size_t comma = word.find(',');
    if (comma == std::string_view::npos) return false;
    constexpr int32_t low = std::numeric_limits<int16_t>::min();
    constexpr int32_t high = std::numeric_limits<int16_t>::max();
    int32_t x = 0;
    int32_t y = 0;
    if (!ParseNumber(word.substr(0, comma), low, high, x) || !ParseNumber(word.substr(comma + 1), low, high, y)) {
        return false;
    }
    // Masking keeps the low half in two's complement, so a negative x can't spill into y: "-1,2"
    // packs to 0x0002FFFF. Written little-endian, x comes out before y.
    packed = static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y & 0xFFFF) << 16;
    return true;
}

bool ParseGestures(std::string_view text, int32_t& points, std::vector<sGestureSource>& gestures,
                   std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    points = 0;
    while (lines.Next(words)) {
        const std::string where = lines.Where();
        if (words[0] == "points") {
            // points stays 0 until its line has been read. The lowest count accepted is 1, so 0
            // can double as "not given yet".
            if (points != 0) {
                SetError(error, where + "points given twice");
                return false;
            }
            if (words.size() != 2 || !ParseNumber(words[1], 1, kMaxPointsPerTemplate, points)) {
                SetError(error, where + "expected points COUNT, COUNT 1 to 1024");
                return false;
            }
            continue;
        }
        if (points == 0) {
            SetError(error, where + "expected points COUNT before any gesture");
            return false;
        }
        if (words[0] == "name") {
            if (words.size() != 2) {
                SetError(error, where + "expected name NAME");
                return false;
            }
            // A gesture is known to be finished only when the next name arrives; the last one gets
            // the same check after the loop.
            if (!gestures.empty() && gestures.back().templates == 0) {
                SetError(error, where + "gesture " + Quoted(gestures.back().name) + " has no template");
                return false;
            }
            for (const sGestureSource& gesture : gestures) {
                if (SameIgnoringCase(gesture.name, words[1])) {
                    SetError(error, where + "gesture " + Quoted(words[1]) + " given twice");
                    return false;
                }
            }
            gestures.push_back({std::string(words[1]), {}, 0});
            continue;
        }
        if (gestures.empty()) {
            SetError(error, where + "template before any name");
            return false;
        }
        if (words.size() != static_cast<size_t>(points)) {
            SetError(error, where + std::to_string(words.size()) + " points, expected " + std::to_string(points));
            return false;
        }
        sGestureSource& gesture = gestures.back();
        for (std::string_view word : words) {
            uint32_t packed = 0;
            if (!ParsePoint(word, packed)) {
                SetError(error, where + Quoted(word) + " is not a point x,y of 16-bit numbers");
                return false;
            }
            gesture.points.push_back(packed);
        }
        ++gesture.templates;
    }
    if (gestures.empty()) {
        SetError(error, "no gestures");
        return false;
    }
    if (gestures.back().templates == 0) {
        SetError(error, "gesture " + Quoted(gestures.back().name) + " has no template");
        return false;
    }
    return true;
}

}  // namespace

bool ConvertGestureText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    int32_t points = 0;
    std::vector<sGestureSource> gestures;
    if (!ParseGestures(text, points, gestures, error)) return false;
    out.clear();
    // Template counts, points and names all follow the same gesture order, so a reader pairs them
    // by position. With 16 points per template, a gesture of two templates takes 2 * 16 * 4 = 128
    // bytes of point data.
    AppendLittleEndian(out, gestures.size(), 4);
    AppendLittleEndian(out, static_cast<uint32_t>(points), 4);
    for (const sGestureSource& gesture : gestures) AppendLittleEndian(out, gesture.templates, 4);
    for (const sGestureSource& gesture : gestures) {
        for (uint32_t point : gesture.points) AppendLittleEndian(out, point, 4);
    }
    for (const sGestureSource& gesture : gestures) {
        out.insert(out.end(), gesture.name.begin(), gesture.name.end());
        // The zero byte marks where a name ends, since no length is written.
        out.push_back(0);
    }
    return true;
}
