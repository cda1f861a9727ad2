#include "missions/ambient/GangTruck.h"

#include <array>
#include <cstddef>

#include "engine/core/RandomInt.h"

namespace {

struct sHaulLine {
    int32_t goods;
    // 9 for a haul of 2-9 (big from 6), 19 for 2-19 (big from 12).
    int32_t maxQuantity;
};

struct sGangRow {
    int32_t gang;
    int32_t model;
    // Each line one half of the cases; a line of two goods picks one.
    std::array<sHaulLine, 2> lines;
};

constexpr std::array<sGangRow, 8> kRows{{
    {0, 69, {{{1100, 9}, {1102, 9}}}},
    {3, 78, {{{1096, 19}, {1100, 9}}}},
    {5, 71, {{{1104, 9}, {1106, 9}}}},
    {7, 73, {{{1100, 9}, {1106, 9}}}},
    {8, 79, {{{1096, 19}, {1102, 9}}}},
    {11, 77, {{{1104, 9}, {1106, 9}}}},
    {12, 76, {{{1106, 9}, {1104, 9}}}},
    {15, 74, {{{1102, 9}, {1096, 19}}}},
}};

constexpr int32_t kMinQuantity = 2;
constexpr int32_t kSmallBigFrom = 6;
constexpr int32_t kLargeBigFrom = 12;
constexpr int32_t kLargeHaul = 19;
constexpr int32_t kSwapGoodsFirst = 1096;
constexpr int32_t kSwapGoodsEnd = 1099;
constexpr int32_t kSwapMinQuantity = 3;
constexpr int32_t kSwapMaxQuantity = 19;
constexpr int32_t kSwapBigFrom = 13;

}  // namespace

sGangVanHaul ChooseGangVanHaul(int32_t gang) {
    sGangVanHaul haul;
    for (const sGangRow& row : kRows) {
        if (row.gang != gang) continue;
        haul.model = row.model;
        const sHaulLine& line = row.lines[static_cast<size_t>(RandomInt(0, 2))];
        haul.goods = line.goods;
        haul.quantity = RandomInt(kMinQuantity, line.maxQuantity + 1);
        haul.big = haul.quantity >= (line.maxQuantity == kLargeHaul ? kLargeBigFrom : kSmallBigFrom);
        break;
    }
    if (haul.model == 0) return haul;
    if (RandomInt(0, 3) == 0) {
        haul.goods = RandomInt(kSwapGoodsFirst, kSwapGoodsEnd);
        haul.quantity = RandomInt(kSwapMinQuantity, kSwapMaxQuantity + 1);
        haul.big = haul.quantity >= kSwapBigFrom;
    } else if (RandomInt(0, 10) == 0) {
        haul = {haul.model, 0, 0, false};
    }
    return haul;
}
