/*
 * Turns text sources into words and numbers for the converters. A cSourceLines walks the text,
 * cuts each line at its '#' and skips lines left without words; the parse functions then accept a
 * word only when all of it is a number in range. Words are views into the caller's text, which
 * must outlive them. Failure comes back as a false or empty result, and callers pair Where with
 * SetError to name the line.
 */
#include "tools/sampledata/SourceText.h"

#include <charconv>
#include <cmath>

namespace {

// Counting '\r' as blank lets sources with CRLF line ends read the same as those with LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// from_chars takes no leading blank or '+' and reports overflow, so "12x", "+5", "" and
// "9999999999" all fail. out changes only on success.
bool ParseNumber(std::string_view word, int32_t low, int32_t high, int32_t& out) {
    int32_t value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

std::optional<double> ParseDecimal(std::string_view word) {
    double value = 0.0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int32_t> ParseScaled(std::string_view word, double scale, int32_t low, int32_t high) {
    const std::optional<double> value = ParseDecimal(word);
    if (!value) return std::nullopt;
    // The range is checked on the double, since casting a value outside int32_t is undefined.
    // "1.5" with scale 100 gives 150.
    const double scaled = std::round(*value * scale);
    if (scaled < low || scaled > high) return std::nullopt;
    return static_cast<int32_t>(scaled);
}

std::string Quoted(std::string_view word) {
    // Built in place: GCC 12 takes the inlined concatenation for an
    // overlapping copy (-Wrestrict) in an optimised build.
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted.push_back('"');
    quoted.append(word);
    quoted.push_back('"');
    return quoted;
}

std::optional<int64_t> ParseInteger(std::string_view word, int64_t low, int64_t high) {
    int base = 10;
    // A bare "0x" is too short for the prefix, stays decimal and fails at the 'x'; "0x1F" gives
    // 31.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    int64_t value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || status != std::errc() || end != word.data() + word.size() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

std::pair<std::string_view, std::string_view> SplitOption(std::string_view word) {
    const size_t equals = word.find('=');
    if (equals == std::string_view::npos) return {word, {}};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

bool cSourceLines::Next(std::vector<std::string_view>& words) {
    while (!mRest.empty()) {
        // Blank and comment lines count too, so Where matches the line number an editor shows.
        ++mLineNumber;
        const size_t end = mRest.find('\n');
        std::string_view line = mRest.substr(0, end);
        mRest = end == std::string_view::npos ? std::string_view() : mRest.substr(end + 1);
        words = SplitWords(line.substr(0, line.find('#')));
        if (!words.empty()) {
            return true;
        }
    }
    return false;
}

std::string cSourceLines::Where() const { return "line " + std::to_string(mLineNumber) + ": "; }
