#pragma once
// The kanji of the game's fonts and their Unicode characters: one pair for
// every kanji code 0x415D to 0x4722 (glyph codes 349 to 1826 with the
// break-before bit set), sorted by code.

#include <cstdint>
#include <optional>
#include <span>

struct sKanjiPair {
    uint16_t code;
    uint16_t unicode;
};

inline constexpr uint16_t kFirstKanjiCode = 0x415D;
inline constexpr uint16_t kLastKanjiCode = 0x4722;
inline constexpr int32_t kKanjiPairCount = kLastKanjiCode - kFirstKanjiCode + 1;

std::span<const sKanjiPair> KanjiTable();

// The Unicode character of a kanji code, by binary search; none for any unit
// that is not in the table.
std::optional<uint16_t> KanjiToUnicode(uint16_t code);
