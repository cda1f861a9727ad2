#pragma once
// Reading the sample data's text sources: lines with '#' comments, split
// into blank-separated words, and error texts that name the line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Stores message when the caller asked for errors.
void SetError(std::string* error, std::string message);

std::vector<std::string_view> SplitWords(std::string_view line);

// A whole word that is a decimal number from low to high.
bool ParseNumber(std::string_view word, int32_t low, int32_t high, int32_t& out);
// A whole word that is a finite decimal number, fractions allowed.
std::optional<double> ParseDecimal(std::string_view word);
// A decimal word times scale, rounded, when it lies in low..high.
std::optional<int32_t> ParseScaled(std::string_view word, double scale, int32_t low, int32_t high);
// The word in double quotes, for error texts.
std::string Quoted(std::string_view word);
// Decimal or 0x hex within [low, high].
std::optional<int64_t> ParseInteger(std::string_view word, int64_t low, int64_t high);
// "key=value" as its two halves; a word without '=' is all key.
std::pair<std::string_view, std::string_view> SplitOption(std::string_view word);

// The id of the package resource an earlier line of resources.txt made
// from the named source file; none when no such line came before.
using tResourceLookup = std::function<std::optional<uint16_t>(std::string_view file)>;

// Walks a text line by line, giving each line's words without its comment.
class cSourceLines {
public:
    explicit cSourceLines(std::string_view text) : mRest(text) {}

    // The words of the next line that has any; false at the end.
    bool Next(std::vector<std::string_view>& words);
    // "line N: " for the line Next gave last.
    std::string Where() const;
    // The number of the line Next gave last, from 1.
    size_t LineNumber() const { return mLineNumber; }

private:
    std::string_view mRest;
    size_t mLineNumber = 0;
};
