/*
 * Holds the fixed scene tables and the arithmetic behind the offers, the kill averages and the
 * size and timing of an encounter. It keeps no changing state: results depend on the arguments and
 * the constant tables, and random draws come in as plain numbers. SceneTable picks an island's
 * rows and BuildCandidates narrows them to row numbers, which are meaningful only against that
 * same table. The percentage, average and medal functions form a chain, each taking the result of
 * the one before, and they round down throughout.
 */
#include "missions/odd_jobs/VigilanteOffers.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/MapPosition.h"

namespace vigilante {

namespace {

constexpr int32_t kUnit = kFixedOne;
// Both limits are raw 4.12 values, 2457600 and 614400. They are 64-bit to match the distances,
// because the difference of two 32-bit coordinates can overflow 32 bits.
constexpr int64_t kCandidateReach = 600 * kUnit;
constexpr int64_t kCandidateClear = 150 * kUnit;
// The top-up applies to a list of this many rows or fewer.
constexpr int32_t kFallbackMost = 2;
// The rows the fallback zone tops the list up with, in order.
constexpr std::array<uint32_t, 7> kFallbackRows{33, 32, 24, 19, 31, 18, 25};

// The vehicle list; a draw d of 1..23 takes entry d.
constexpr std::array<uint32_t, 23> kModelList{1, 2, 5, 22, 23, 24, 12, 14, 16, 17, 20, 21,
                                              57, 58, 59, 60, 61, 62, 28, 29, 30, 31, 32};

// The scenes: x, y in 4.12 at the ground, and the heading. Rows the job's
// history fixes are kept as they stand; the others lie on the sample
// city's streets of the island: island 0's in the middle, the south-east
// and the airport (the fallback zone's rows lie there), island 1's in the
// north, island 2's in the west.
constexpr std::array<sScene, 39> kIsland0{{
    {{816988, -150733, 0}, 0},  // 0: (199.46, -36.8)
    {{4096000, -6553600, 0}, 0},  // 1: (1000, -1600)
    {{4096000, -5324800, 0}, 180},  // 2: (1000, -1300)
    {{4096000, -4710400, 0}, 0},  // 3: (1000, -1150)
    {{4096000, -2867200, 0}, 180},  // 4: (1000, -700)
    {{4096000, -2252800, 0}, 0},  // 5: (1000, -550)
    {{5939200, -6553600, 0}, 0},  // 6: (1450, -1600)
    {{5939200, -5324800, 0}, 180},  // 7: (1450, -1300)
    {{5939200, -3276800, 0}, 0},  // 8: (1450, -800)
    {{5939200, -2457600, 0}, 180},  // 9: (1450, -600)
    {{-409600, -4096000, 0}, 90},  // 10: (-100, -1000)
    {{1228800, -4096000, 0}, 270},  // 11: (300, -1000)
    {{2867200, -4096000, 0}, 90},  // 12: (700, -1000)
    {{4915200, -4096000, 0}, 270},  // 13: (1200, -1000)
    {{-409600, -6144000, 0}, 90},  // 14: (-100, -1500)
    {{1024000, -6144000, 0}, 270},  // 15: (250, -1500)
    {{2457600, -6144000, 0}, 90},  // 16: (600, -1500)
    {{3276800, -6144000, 0}, 270},  // 17: (800, -1500)
    {{3448054, 522895, 0}, 90},  // 18: (841.81, 127.66)
    {{3519201, 1419305, 0}, 180},  // 19: (859.18, 346.51)
    {{4915200, -6144000, 0}, 90},  // 20: (1200, -1500)
    {{6963200, -6144000, 0}, 270},  // 21: (1700, -1500)
    {{5939200, -1433600, 0}, 0},  // 22: (1450, -350)
    {{5939200, -409600, 0}, 180},  // 23: (1450, -100)
    {{4409590, 749076, 0}, 270},  // 24: (1076.56, 182.88)
    {{3196068, -1136312, 0}, 180},  // 25: (780.29, -277.42)
    {{5939200, 614400, 0}, 0},  // 26: (1450, 150)
    {{5939200, 1638400, 0}, 180},  // 27: (1450, 400)
    {{4915200, 2906112, 0}, 90},  // 28: (1200, 709.5)
    {{6963200, 2906112, 0}, 270},  // 29: (1700, 709.5)
    {{8192000, 2906112, 0}, 90},  // 30: (2000, 709.5)
    {{4023910, 2470994, 0}, 270},  // 31: (982.4, 603.27)
    {{3745178, -317481, 0}, 90},  // 32: (914.35, -77.51)
    {{4114350, -1707868, 0}, 270},  // 33: (1004.48, -416.96)
    {{4096000, -1024000, 0}, 0},  // 34: (1000, -250)
    {{4096000, 1843200, 0}, 180},  // 35: (1000, 450)
    {{6963200, 0, 0}, 90},  // 36: (1700, 0)
    {{7782400, 1228800, 0}, 210},  // 37: (1900, 300)
    {{8396800, -1228800, 0}, 300},  // 38: (2050, -300)
}};

// Scenes are known by their index, so inserting or reordering rows changes what a stored row
// number points at. This holds for the first table above all, as the fallback list names its rows
// by number.
constexpr std::array<sScene, 21> kIsland1{{
    {{-1947976, 6569083, 0}, 0},  // 0: (-475.58, 1603.78)
    {{409600, 5324800, 0}, 90},  // 1: (100, 1300)
    {{1228800, 5324800, 0}, 270},  // 2: (300, 1300)
    {{2252800, 5324800, 0}, 90},  // 3: (550, 1300)
    {{3072000, 5324800, 0}, 270},  // 4: (750, 1300)
    {{3686400, 5324800, 0}, 90},  // 5: (900, 1300)
    {{4505600, 5324800, 0}, 270},  // 6: (1100, 1300)
    {{4915200, 5324800, 0}, 90},  // 7: (1200, 1300)
    {{-614400, 7782400, 0}, 90},  // 8: (-150, 1900)
    {{204800, 7782400, 0}, 270},  // 9: (50, 1900)
    {{819200, 7782400, 0}, 90},  // 10: (200, 1900)
    {{1843200, 7782400, 0}, 270},  // 11: (450, 1900)
    {{2662400, 7782400, 0}, 90},  // 12: (650, 1900)
    {{3276800, 7782400, 0}, 270},  // 13: (800, 1900)
    {{3686400, 7782400, 0}, 90},  // 14: (900, 1900)
    {{4096000, 3891200, 0}, 0},  // 15: (1000, 950)
    {{4096000, 4505600, 0}, 180},  // 16: (1000, 1100)
    {{4096000, 5939200, 0}, 0},  // 17: (1000, 1450)
    {{4096000, 6553600, 0}, 180},  // 18: (1000, 1600)
    {{4096000, 7168000, 0}, 0},  // 19: (1000, 1750)
    {{4096000, 8192000, 0}, 180},  // 20: (1000, 2000)
}};

// A coordinate is the map value times 4096, so -1386.5 is written -5679104.
constexpr std::array<sScene, 38> kIsland2{{
    {{-8288010, 5661245, 0}, 180},  // 0: (-2023.44, 1382.14)
    {{-7847936, -4096000, 0}, 0},  // 1: (-1916, -1000)
    {{-7847936, -2867200, 0}, 180},  // 2: (-1916, -700)
    {{-7847936, -1638400, 0}, 0},  // 3: (-1916, -400)
    {{-7847936, -409600, 0}, 180},  // 4: (-1916, -100)
    {{-7847936, 819200, 0}, 0},  // 5: (-1916, 200)
    {{-7847936, 3686400, 0}, 180},  // 6: (-1916, 900)
    {{-7847936, 4915200, 0}, 0},  // 7: (-1916, 1200)
    {{-7847936, 6144000, 0}, 180},  // 8: (-1916, 1500)
    {{-5679104, -5324800, 0}, 0},  // 9: (-1386.5, -1300)
    {{-5679104, -2867200, 0}, 180},  // 10: (-1386.5, -700)
    {{-5679104, -1638400, 0}, 0},  // 11: (-1386.5, -400)
    {{-5679104, 409600, 0}, 180},  // 12: (-1386.5, 100)
    {{-5679104, 3276800, 0}, 0},  // 13: (-1386.5, 800)
    {{-5679104, 4505600, 0}, 180},  // 14: (-1386.5, 1100)
    {{-5679104, 6553600, 0}, 0},  // 15: (-1386.5, 1600)
    {{-6963200, -4096000, 0}, 90},  // 16: (-1700, -1000)
    {{-4710400, -4096000, 0}, 270},  // 17: (-1150, -1000)
    {{-8601600, -6144000, 0}, 90},  // 18: (-2100, -1500)
    {{-7372800, -6144000, 0}, 270},  // 19: (-1800, -1500)
    {{-6963200, 5324800, 0}, 90},  // 20: (-1700, 1300)
    {{-4505600, 5324800, 0}, 270},  // 21: (-1100, 1300)
    {{-6144000, -6144000, 0}, 90},  // 22: (-1500, -1500)
    {{-4915200, -6144000, 0}, 270},  // 23: (-1200, -1500)
    {{-3686400, -6144000, 0}, 90},  // 24: (-900, -1500)
    {{-2457600, -6144000, 0}, 270},  // 25: (-600, -1500)
    {{-8601600, 2906112, 0}, 90},  // 26: (-2100, 709.5)
    {{-3072000, 2906112, 0}, 270},  // 27: (-750, 709.5)
    {{-2048000, 2906112, 0}, 90},  // 28: (-500, 709.5)
    {{-8601600, 5324800, 0}, 270},  // 29: (-2100, 1300)
    {{-7847936, 7372800, 0}, 0},  // 30: (-1916, 1800)
    {{-7847936, -5324800, 0}, 180},  // 31: (-1916, -1300)
    {{-5679104, 8192000, 0}, 180},  // 32: (-1386.5, 2000)
    {{-5679104, -4710400, 0}, 0},  // 33: (-1386.5, -1150)
    {{-8601600, 7782400, 0}, 90},  // 34: (-2100, 1900)
    {{-6963200, 7782400, 0}, 270},  // 35: (-1700, 1900)
    {{-5324800, 7782400, 0}, 90},  // 36: (-1300, 1900)
    {{-4505600, 7782400, 0}, 270},  // 37: (-1100, 1900)
}};

}  // namespace

// The place is kept in the offer in packed form only, so reads and writes must go through this
// matching pair.
sFixedVector ScenePosition(const sVigOffer& offer) { return UnpackMapPosition(offer.packed); }

void SetScenePosition(sVigOffer& offer, const sFixedVector& position) { PackMapPosition(offer.packed, position); }

// The spans point at constant tables that last as long as the program, so a caller may hold on to
// them. An unknown island gives an empty span, from which BuildCandidates returns no rows, even in
// the fallback zone.
std::span<const sScene> SceneTable(int32_t island) {
    switch (island) {
        case 0: return kIsland0;
        case 1: return kIsland1;
        case 2: return kIsland2;
        default: return {};
    }
}

// Writes the row numbers to the front of out and returns how many there are; entries past that
// count are left as they were. Rows are tried in table order, so when more qualify than fit, the
// later ones are dropped.
int32_t BuildCandidates(std::span<const sScene> scenes, const sFixedVector& player, int32_t navigationZone,
                        std::span<uint32_t, kMaxCandidates> out) {
    int32_t count = 0;
    for (size_t i = 0; i < scenes.size() && count < kMaxCandidates; ++i) {
        const int64_t dx = std::abs(static_cast<int64_t>(player.x) - scenes[i].position.x);
        const int64_t dy = std::abs(static_cast<int64_t>(player.y) - scenes[i].position.y);
        // The area is a square ring: under 600 units away on both axes and over 150 on at least
        // one. For a player at (1000, -1000) on island 0, row 12 at (700, -1000) qualifies, row 3
        // at (1000, -1150) is too near at exactly 150, and row 1 at (1000, -1600) is too far at
        // exactly 600.
        if (dx < kCandidateReach && dy < kCandidateReach && (dx > kCandidateClear || dy > kCandidateClear)) {
            out[static_cast<size_t>(count++)] = static_cast<uint32_t>(i);
        }
    }
    if (navigationZone != kFallbackZone || count > kFallbackMost) return count;
    for (const uint32_t row : kFallbackRows) {
        // The fallback numbers must be checked against the table given. One of 21 rows, for
        // example, has room for rows 19 and 18 alone.
        if (row >= scenes.size() || count >= kMaxCandidates) continue;
        const auto listed = out.first(static_cast<size_t>(count));
        // Fallback rows skip the distance test, so one of them may already have been listed by it.
        // Without this search the same scene could be offered twice.
        if (std::find(listed.begin(), listed.end(), row) != listed.end()) continue;
        out[static_cast<size_t>(count++)] = row;
    }
    return count;
}

// The place is the level modulo the block length, so it runs from 0 to 4 and the kinds move up as
// the block goes on. Level 7 is place 2 and gets 4 to 12. Neighbouring ranges overlap, so some
// kinds turn up in two stages.
sKindRange KindRange(int32_t blockPlace) {
    if (blockPlace <= 1) return {0, 6};
    if (blockPlace <= 3) return {4, 12};
    return {8, 14};
}

uint32_t ListModel(int32_t draw) {
    // A draw outside the list gives 0, which is not an entry of the list, instead of reading past
    // the array.
    if (draw < 1 || draw > static_cast<int32_t>(kModelList.size())) return 0;
    return kModelList[static_cast<size_t>(draw - 1)];
}

// Any draw other than 1 or 2 counts as light, so the function has no failing input.
uint32_t ThreatText(int32_t draw) {
    if (draw == 1) return kTextThreatMedium;
    if (draw == 2) return kTextThreatHeavy;
    return kTextThreatLight;
}

// Multiplying first keeps the fraction: 2 of 3 gives 200 / 3 = 66, where dividing first would give
// 0. An empty encounter counts as 0 and avoids the division by zero.
int32_t KillPercentage(int32_t kills, int32_t count) { return count == 0 ? 0 : kills * 100 / count; }

// The mean over the earlier levels and the current one. Four levels summing to 300 and a fifth at
// 100 give 400 / 5 = 80; at index 0 the result is the percentage itself. The fraction dropped is
// not recovered later, because the next sum is rebuilt from the stored whole number.
int32_t BlockAverage(int32_t blockKillSum, int32_t blockIndex, int32_t percentage) {
    return (percentage + blockKillSum) / (blockIndex + 1);
}

// The limits are inclusive and apply to an average already rounded down, so 79.8 arrives as 79 and
// earns 1, not 2.
int32_t BlockMedal(int32_t average) {
    if (average >= 100) return 3;
    if (average >= 80) return 2;
    if (average >= 60) return 1;
    return 0;
}

// Turns the remainder into a place counted from 1: level 5 is place 5, not 0, and level 6 is place
// 1.
int32_t ResultPlace(int32_t level) {
    const int32_t place = level % kBlockLength;
    return place == 0 ? kBlockLength : place;
}

// The distance is divided by 4 first, so it counts in whole steps of 30 frames. For 250 units and
// four criminals on foot this is 62 * 30 + 2400 - 150 = 4110 frames, and 7110 with vehicles. One
// criminal at no distance still leaves 450.
int32_t GiveUpFrames(int32_t distanceUnits, int32_t count, bool vehicles) {
    return distanceUnits / 4 * 30 + (vehicles ? 1350 : 600) * count - 150;
}

int32_t SeatsPerVehicle(int32_t seatCount, int32_t kind) {
    // This kind puts one criminal in each vehicle however many seats the model has, which makes
    // the convoy as long as the criminal count.
    if (kind == 10) return 1;
    // A model without seats would divide by nothing: it counts as one.
    return std::max(seatCount, 1);
}

int32_t VehicleCount(int32_t count, int32_t seats) {
    seats = std::max(seats, 1);
    // Rounds up so that nobody is left without a seat: five criminals at two seats need (5 + 1) /
    // 2 = 3 vehicles, four need 2, and none need 0.
    return (count + seats - 1) / seats;
}

int32_t WeaponClass(const sVigOffer& offer) {
    // Tested first so that kind 5 on foot gets class 4 whatever its threat text says. The same
    // kind in a vehicle falls through to the threat, and an unrecognised text gives 0.
    if (offer.kind == 5 && offer.vehicleModel == kOnFootModel) return 4;
    switch (offer.threatTextId) {
        case kTextThreatLight: return 1;
        case kTextThreatMedium: return 2;
        case kTextThreatHeavy: return 3;
        default: return 0;
    }
}

}  // namespace vigilante
