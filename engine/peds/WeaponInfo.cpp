/*
 * Holds one constant record for each weapon type and hands it out by type number. The row's
 * position in the table is its type, so rows may not be reordered or left out, and the ammunition
 * packs of the shop follow the same order. Both lookups test the type before they index. A wrong
 * type gets a zeroed record from the one and a pack of 0 from the other, so neither can fail or
 * read past its table.
 */
#include "engine/peds/WeaponInfo.h"

#include <array>
#include <cstddef>

namespace {

// 16-bit angles of one, three, five, ten, fifteen and twenty-five degrees.
constexpr int16_t kDeg1 = 182;
// Whole steps out of a 65536-step turn: 3 * 65536 / 360 is 546.1, cut to 546.
constexpr int16_t kDeg3 = 546;
constexpr int16_t kDeg5 = 910;
constexpr int16_t kDeg10 = 1820;
constexpr int16_t kDeg15 = 2730;
// Taken from the full turn and not as a multiple of kDeg1: 25 * 182 would give 4550, while 25 *
// 65536 / 360 is 4551.1.
constexpr int16_t kDeg25 = 4551;
// The factor 1.0 in 4.12. The one speed factor in the table that differs is the alternate one of
// type 7, which is 0.
constexpr int16_t kOne = 4096;

// Turns tenths of a unit into 4.12, so Range(45) is 45 * 4096 / 10 = 18432, or 4.5 units. It
// multiplies before it divides to keep the fraction.
constexpr int32_t Range(int32_t tenths) { return tenths * 4096 / 10; }

// clang-format off
constexpr std::array<sWeaponInfo, kWeaponTypeCount> kWeaponInfo{{
    // flags, max, clip, pickup, damage, interval, reload, range, base spread, {spread 1..3},
    // text, slot, reaction, speed, alt. speed, order
    {0,   -1,   0,  -1,  20, 10,   0, Range(45),  0,      {0, 0, 0},              1298,  0, 0, kOne, kOne, 1},
    {0,   -1,   0,  -1,  25, 18,   0, Range(45),  0,      {0, 0, 0},              1299,  1, 8, kOne, kOne, 1},
    {0,   -1,   0,  -1,  50, 18,   0, Range(45),  0,      {0, 0, 0},              1300,  1, 1, kOne, kOne, 1},
    {0,   -1,   0,  -1, 300, 34,   0, Range(50),  0,      {0, 0, 0},              1301,  1, 0, kOne, kOne, 1},
    {2,   -1,   0,  -1,   1,  0,   0, Range(35),  0,      {0, 0, 0},              1302,  1, 5, kOne, kOne, 1},
    {0,  999,  17,   8,  25, 20,  40, Range(250), kDeg1,  {kDeg1, kDeg5, kDeg10},  1303,  2, 0, kOne, kOne, 1},
    {0,  999,  34,  34,  27,  8,  70, Range(250), kDeg5,  {kDeg1, kDeg5, kDeg10},  1305,  2, 0, kOne, kOne, 2},
    {1,  999,   6,   6, 125, 32,  50, Range(350), 0,      {kDeg5, kDeg10, kDeg15}, 1304,  2, 0, kOne, 0,    3},
    {0,  999,  50,  25,  15,  3,  40, Range(250), kDeg5,  {kDeg1, kDeg3, kDeg10},  1306,  4, 0, kOne, kOne, 2},
    {1,  999,  30,  15,  25,  4,  40, Range(250), kDeg1,  {kDeg1, kDeg5, kDeg10},  1307,  4, 0, kOne, kOne, 3},
    {2,  999,   1,   5,  80,  0,  50, Range(300), kDeg15, {0, 0, 0},              1308,  3, 1, kOne, kOne, 2},
    {2,  999,   2,   6, 120, 10,  50, Range(200), kDeg25, {0, 0, 0},              1309,  3, 1, kOne, kOne, 3},
    {1,  999,   2,   6,  90, 10,  50, Range(300), kDeg15, {0, 0, 0},              1310,  3, 1, kOne, kOne, 4},
    {0,  999,  30,  15,  35,  5,  50, Range(300), kDeg1,  {kDeg1, kDeg5, kDeg10},  1311,  5, 0, kOne, kOne, 3},
    {1,  999,  50,  25,  40,  4,  50, Range(300), kDeg1,  {kDeg1, kDeg5, kDeg10},  1312,  5, 0, kOne, kOne, 4},
    {3,  999, 200, 100, 100,  1,  30, Range(450), kDeg5,  {kDeg1, kDeg5, kDeg10},  1313,  6, 1, kOne, kOne, 5},
    {2, 3000,   0, 500, 200,  1,   0, Range(170), kDeg1,  {kDeg1, kDeg5, kDeg10},  1314,  6, 0, kOne, kOne, 3},
    {2,  999,   1,   5, 500,  0,  60, Range(200), 0,      {kDeg1, kDeg5, kDeg10},  1315,  6, 0, kOne, kOne, 4},
    {2,  999,   5,   5, 255, 15,  60, Range(500), 0,      {0, 0, 0},              1316,  7, 1, kOne, kOne, 1},
    {0,  100,   0, 100,  12, 50,  50, Range(130), kDeg5,  {kDeg5, kDeg5, kDeg5},   1317,  1, 6, kOne, kOne, 1},
    {0,   99,   0,   5, 500,  0,  60, Range(20),  0,      {0, 0, 0},              1318,  8, 0, kOne, kOne, 3},
    {0,   99,   0,   5, 300,  0,  60, Range(20),  0,      {0, 0, 0},              1319,  8, 0, kOne, kOne, 2},
    {0,   99,   0,   5, 300,  0,  60, Range(20),  0,      {0, 0, 0},              1320,  8, 0, kOne, kOne, 1},
    {1,   99,   0,   5, 500,  0, 120, Range(20),  0,      {0, 0, 0},              1321,  8, 0, kOne, kOne, 4},
    {0,   99,   0,   5, 500,  0,  60, Range(20),  0,      {0, 0, 0},              1318,  9, 0, kOne, kOne, 1},
    {0,   -1,   0,   5,  10, 15,   0, Range(30),  0,      {0, 0, 0},              1298,  9, 0, kOne, kOne, 1},
    {0,   -1,   0,   0,   0,  0,   0, Range(30),  0,      {0, 0, 0},              1324, 10, 0, kOne, kOne, 0},
    {0,   -1,   0,   0,   0,  0,   0, Range(30),  0,      {0, 0, 0},              1298, 10, 0, kOne, kOne, 0},
}};

// Indexed by type like the records: entry 5 is 68, four clips of 17. The zeros at 0-4, 19 and
// 24-27 mean that a purchase adds no cartridges.
constexpr std::array<uint16_t, kWeaponTypeCount> kShopAmmoPack{
    0, 0, 0, 0, 0, 68, 24, 102, 150, 120, 16, 32, 32, 120, 150, 300, 500, 8, 10, 0, 8, 8, 8, 8, 0, 0, 0, 0,
};
// clang-format on

constexpr sWeaponInfo kNoWeaponInfo{};

}  // namespace

// The reference points into constant storage, so it stays valid for the whole run and may be kept.
const sWeaponInfo& GetWeaponInfo(int32_t type) {
    // The zeroed record names slot 0 and clip size 0, which look like real values, so a caller
    // can't tell a wrong type from the result.
    return IsWeaponType(type) ? kWeaponInfo[static_cast<size_t>(type)] : kNoWeaponInfo;
}

// Tests the type itself, so callers may pass the empty-slot value 29 and get 0.
uint16_t GetShopAmmoPack(int32_t type) { return IsWeaponType(type) ? kShopAmmoPack[static_cast<size_t>(type)] : 0; }
