/*
 * Turns text lines of six world-unit numbers into a binary route: a four-byte segment count, then
 * 24 bytes a segment, all little-endian. ConvertRouteText gathers the segments and hands them to
 * EncodeRoute, which alone refuses an empty route, so that error carries no line position.
 */
#include "tools/sampledata/RouteWriter.h"

#include <array>
#include <limits>
#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

// Steps per world unit in 4.12: 1.5 becomes 6144.
constexpr double kFixedOne = 4096.0;
constexpr size_t kValuesPerSegment = 6;

}  // namespace

bool EncodeRoute(const std::vector<tRouteSegment>& segments, std::vector<uint8_t>& out, std::string* error) {
    if (segments.empty()) {
        SetError(error, "a route needs at least one segment");
        return false;
    }
    // Cleared only after the check, so an empty segment list leaves the caller's buffer as it was.
    out.clear();
    AppendLittleEndian(out, segments.size(), 4);
    for (const tRouteSegment& segment : segments) {
        for (const int32_t value : segment) AppendLittleEndian(out, static_cast<uint32_t>(value), 4);
    }
    return true;
}

bool ConvertRouteText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<tRouteSegment> segments;
    out.clear();
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        if (words.size() != kValuesPerSegment) {
            SetError(error, lines.Where() + "a segment is six numbers: start x y z, end x y z");
            return false;
        }
        tRouteSegment values{};
        for (size_t i = 0; i < kValuesPerSegment; ++i) {
            // The int32 limits give the range in the message: -524288 * 4096 is exactly INT32_MIN,
            // while +524288 would be one past INT32_MAX.
            const std::optional<int32_t> value = ParseScaled(
                words[i], kFixedOne, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            if (!value) {
                SetError(error, lines.Where() + "'" + std::string(words[i]) +
                                    "' is not a number of world units within -524288..524287");
                return false;
            }
            values[i] = *value;
        }
        segments.push_back(values);
    }
    return EncodeRoute(segments, out, error);
}
