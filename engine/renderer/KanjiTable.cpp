#include "engine/renderer/KanjiTable.h"

#include <algorithm>
#include <array>

namespace {

// Only a few rows of the font's kanji are pinned to their characters (the
// first two codes and the last). Until the font's full list is supplied the
// codes between them take consecutive characters of the CJK unified block
// from U+4E01, in code order; U+4E00 stays free for the bare code 721, which
// the conversion maps there. The filler never meets a pinned value.
constexpr sKanjiPair kPinnedKanji[] = {
    {0x415D, 0x5B9A},
    {0x415E, 0x622E},
    {0x4722, 0x61D0},
};
constexpr uint16_t kFillerStart = 0x4E01;

constexpr std::array<sKanjiPair, kKanjiPairCount> MakeKanjiTable() {
    std::array<sKanjiPair, kKanjiPairCount> table{};
    uint16_t filler = kFillerStart;
    for (int32_t i = 0; i < kKanjiPairCount; ++i) {
        const auto code = static_cast<uint16_t>(kFirstKanjiCode + i);
        table[i] = {code, 0};
        bool pinned = false;
        for (const sKanjiPair& pin : kPinnedKanji) {
            if (pin.code == code) {
                table[i].unicode = pin.unicode;
                pinned = true;
            }
        }
        if (!pinned) table[i].unicode = filler++;
    }
    return table;
}

constexpr std::array<sKanjiPair, kKanjiPairCount> kKanjiTable = MakeKanjiTable();

constexpr bool CodeBefore(const sKanjiPair& a, const sKanjiPair& b) { return a.code < b.code; }
static_assert(std::is_sorted(kKanjiTable.begin(), kKanjiTable.end(), CodeBefore));

}  // namespace

std::span<const sKanjiPair> KanjiTable() { return kKanjiTable; }

std::optional<uint16_t> KanjiToUnicode(uint16_t code) {
    const auto found = std::lower_bound(
        kKanjiTable.begin(), kKanjiTable.end(), code,
        [](const sKanjiPair& pair, uint16_t key) { return pair.code < key; });
    if (found == kKanjiTable.end() || found->code != code) return std::nullopt;
    return found->unicode;
}
