#pragma once
// Reading the sample data's text sources: lines with '#' comments, split
// into blank-separated words, and error texts that name the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Stores message when the caller asked for errors.
void SetError(std::string* error, std::string message);

std::vector<std::string_view> SplitWords(std::string_view line);

// A whole word that is a decimal number from low to high.
bool ParseNumber(std::string_view word, int32_t low, int32_t high, int32_t& out);

// Walks a text line by line, giving each line's words without its comment.
class cSourceLines {
public:
    explicit cSourceLines(std::string_view text) : mRest(text) {}

    // The words of the next line that has any; false at the end.
    bool Next(std::vector<std::string_view>& words);
    // "line N: " for the line Next gave last.
    std::string Where() const;

private:
    std::string_view mRest;
    size_t mLineNumber = 0;
};
