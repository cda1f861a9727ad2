/*
 * Holds the fixed tables behind the thirty rampages and answers questions about them: rules,
 * weapon names, chain windows, inventory slots and gang vehicle models. The tables are constant
 * and the accessors hand out spans over them, so callers read them in place and may call in any
 * order. The functions that take a weapon, gang or model accept any integer and return a fallback
 * for one they do not know. Two small sums at the end keep score and chain bonus under the score
 * limit, so the kill scoring does not have to check it.
 */
#include "missions/rampages/RampageTypes.h"

#include <algorithm>

namespace rampage {

namespace {

// Every rampage's hostile driver chance is 100; the score to beat is filled
// at set-up.
constexpr std::array<sRampageRow, kRampageCount> kRows{{
    {{0, 34, 6, 5, 0, 7, 30, 20, 30, 2, 70, 100, 900, 2700, 3600, 0}, false},
    {{1, 35, 16, 5, 0, 7, 10, 25, 10, 1, 70, 100, 990, 1900, 3000, 0}, true},
    {{2, 36, 15, 5, 2, 11, 10, 25, 10, 0, 70, 100, 1000, 2500, 4000, 0}, false},
    {{3, 37, 14, 8, 2, 11, 50, 35, 20, 2, 70, 100, 1000, 3280, 4790, 0}, false},
    {{4, 38, 17, 5, 0, 11, 30, 20, 30, 0, 70, 100, 1340, 3200, 4100, 0}, true},
    {{5, 39, 16, 5, 2, 12, 10, 25, 10, 0, 70, 100, 990, 1900, 3000, 0}, true},
    {{6, 40, 13, 5, 2, 0, 10, 25, 10, 1, 70, 100, 1000, 2000, 3000, 0}, false},
    {{7, 41, 4, 5, 0, 8, 10, 25, 10, 1, 60, 100, 1000, 1950, 3100, 0}, false},
    {{8, 42, 14, 9, 5, 0, 50, 35, 20, 1, 70, 100, 1000, 3280, 4790, 0}, false},
    {{9, 43, 16, 5, 2, 8, 10, 25, 10, 0, 70, 100, 990, 1900, 3000, 0}, true},
    {{10, 44, 13, 2, 8, 19, 1, 100, 10, 1, 70, 100, 1000, 2000, 3000, 0}, false},
    {{11, 45, 16, 5, 0, 8, 10, 25, 10, 0, 70, 100, 990, 1900, 3000, 0}, true},
    {{12, 46, 11, 5, 0, 11, 30, 20, 30, 2, 70, 100, 1000, 1800, 2500, 0}, false},
    {{13, 47, 10, 5, 0, 11, 30, 20, 30, 2, 70, 100, 990, 2100, 3000, 0}, false},
    {{14, 48, 12, 5, 0, 5, 30, 20, 30, 2, 70, 100, 1010, 2700, 3800, 0}, false},
    {{15, 49, 8, 5, 0, 5, 10, 25, 10, 1, 70, 100, 900, 2890, 4010, 0}, false},
    {{16, 50, 0, 2, 0, 12, 1, 100, 10, 2, 70, 100, 300, 900, 1200, 0}, false},
    {{17, 51, 9, 5, 2, 5, 10, 25, 10, 1, 70, 100, 990, 2650, 3900, 0}, false},
    {{18, 52, 16, 5, 2, 15, 10, 25, 10, 2, 70, 100, 990, 1900, 3000, 0}, true},
    {{19, 53, 15, 13, 4, 3, 45, 30, 20, 0, 70, 100, 1000, 2500, 4000, 0}, false},
    {{20, 54, 6, 0, 7, 3, 1, 100, 10, 1, 70, 100, 900, 2700, 3600, 0}, false},
    {{21, 55, 8, 8, 5, 3, 50, 35, 20, 2, 70, 100, 900, 2890, 4010, 0}, false},
    {{22, 56, 12, 13, 5, 18, 45, 30, 20, 1, 70, 100, 1010, 2700, 3800, 0}, false},
    {{23, 57, 16, 8, 13, 11, 50, 35, 20, 0, 70, 100, 990, 1900, 3000, 0}, true},
    {{24, 58, 4, 2, 5, 15, 1, 100, 10, 1, 60, 100, 1000, 1950, 3100, 0}, false},
    {{25, 59, 14, 8, 8, 11, 50, 35, 20, 1, 100, 100, 1000, 3280, 4790, 0}, false},
    {{26, 60, 3, 5, 5, 19, 10, 25, 10, 2, 100, 100, 1150, 1900, 3100, 0}, false},
    {{27, 61, 17, 5, 4, 18, 10, 25, 10, 0, 80, 100, 1340, 3200, 4100, 0}, true},
    {{28, 62, 11, 14, 0, 8, 45, 30, 20, 1, 70, 100, 1000, 1800, 2500, 0}, false},
    {{29, 63, 13, 3, 8, 19, 1, 100, 10, 2, 70, 100, 1000, 2000, 3000, 0}, false},
}};

// Indexed by weapon type. The ids do not simply follow the index: types 6 and 7 are swapped (1305,
// 1304), and types 19 and 24 to 27 have no name. Look the text up here instead of adding an
// offset.
constexpr std::array<int32_t, kWeaponTypes> kWeaponNames{
    1298, 1299, 1300, 1301, 1302, 1303, 1305, 1304, 1306, 1307, 1308, 1309, 1310, 1311,
    1312, 1313, 1314, 1315, 1316, 0,    1318, 1319, 1320, 1321, 0,    0,    0,    0,
};

// Frames by weapon type, from 38 for weapon 15 up to 240 for weapon 23.
constexpr std::array<int32_t, kWeaponTypes> kChainWindows{
    210, 180, 180, 60, 90, 75, 92, 89, 74, 60, 58, 69, 69, 69,
    65,  38,  90,  90, 60, 150, 45, 90, 180, 240, 150, 150, 150, 150,
};
constexpr int32_t kNoWeaponWindow = 90;

// A gang with up to three vehicle models; a gang with two fills the last place with kNoModel.
struct sGangModels {
    int32_t gang;
    std::array<int32_t, 3> models;
};
constexpr int32_t kNoModel = -1;
// Each gang used in kRows has one entry here. A rampage with a gang missing from this list would
// score no vehicle kills, since the lookup then answers false.
constexpr std::array<sGangModels, 10> kGangModels{{
    {0, {69, 94, kNoModel}},
    {3, {86, 78, kNoModel}},
    {5, {71, 97, kNoModel}},
    {7, {72, 73, kNoModel}},
    {8, {85, 79, kNoModel}},
    {11, {82, 84, 77}},
    {12, {81, 76, kNoModel}},
    {15, {88, 74, kNoModel}},
    {18, {68, 70, 83}},
    {19, {67, 87, 80}},
}};

constexpr std::array<int32_t, 7> kExcludedModels{18, 34, 4, 7, 3, 8, 6};

}  // namespace

// Rows stand in index order, so a row's position equals its def.index. New or moved rows must keep
// that.
std::span<const sRampageRow> RampageRows() { return kRows; }

std::span<const int32_t, kWeaponTypes> WeaponNameTexts() { return kWeaponNames; }

std::span<const int32_t, kWeaponTypes> ChainWindows() { return kChainWindows; }

int32_t ChainWindow(int32_t weapon) {
    // A weapon type with no entry (29, none, or any stray type) gets the
    // window of a kill without a weapon.
    if (weapon < 0 || weapon >= kWeaponTypes) return kNoWeaponWindow;
    return kChainWindows[static_cast<size_t>(weapon)];
}

// Slots do not rise with the weapon number: 8 and 9 go to slot 4, while 10 to 12 go to slot 3.
// Weapon 0, which rampage 16 uses, also falls through to -1, so callers must test for it before
// using the result as a slot.
int32_t RampageWeaponSlot(int32_t weapon) {
    if (weapon >= 1 && weapon <= 4) return 1;
    if (weapon >= 5 && weapon <= 7) return 2;
    if (weapon >= 8 && weapon <= 9) return 4;
    if (weapon >= 10 && weapon <= 12) return 3;
    if (weapon >= 13 && weapon <= 14) return 5;
    if (weapon >= 15 && weapon <= 17) return 6;
    if (weapon == 18) return 7;
    if (weapon == 20 || weapon == 21) return 8;
    return -1;
}

bool IsExcludedVehicleModel(int32_t model) {
    return std::find(kExcludedModels.begin(), kExcludedModels.end(), model) != kExcludedModels.end();
}

bool IsGangVehicleModel(int32_t gang, int32_t model) {
    // Without this a model of -1 would match the kNoModel filler and count as a gang vehicle.
    if (model < 0) return false;
    for (const sGangModels& row : kGangModels) {
        if (row.gang != gang) continue;
        // The search stops at the gang's first entry, so a second entry for the same gang would
        // never be read.
        return std::find(row.models.begin(), row.models.end(), model) != row.models.end();
    }
    return false;
}

int32_t AddScore(int32_t score, int32_t points) {
    // The sum is made in 64 bits and then capped: 65520 + 18 gives 65530. There is no lower limit,
    // so negative points would lower the score.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{score} + points, kMaxScore));
}

int32_t ChainEndBonus(int32_t length, int32_t points) {
    // A single kill is no chain and earns nothing. Three kills worth 15 each give 45 * 3 = 135.
    // With 40 kills and 600 points the length counts as 32, giving 19200, and 2100 points at that
    // length would be 67200, cut to 65530.
    if (length < 2) return 0;
    const int64_t bonus = int64_t{points} * std::min(length, 32);
    return static_cast<int32_t>(std::min<int64_t>(bonus, kMaxScore));
}

}  // namespace rampage
