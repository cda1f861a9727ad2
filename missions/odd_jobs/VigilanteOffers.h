#pragma once
// The vigilante job's crime offers: the scene tables of the three islands,
// the candidate scenes about the player, the offer a crime kind makes, the
// choice of an offer's scene and the sums of a block of five encounters.
// Everything here is free functions over plain values, so that it can be
// checked without the game; the draws come in as a callable taking the
// bounds of RandomInt (upper bound excluded).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/foundation/FixedMath.h"

namespace vigilante {

inline constexpr int32_t kDescriptor = 4;
inline constexpr uint32_t kMissionId = 822;
inline constexpr uint32_t kOnFootModel = 127;
inline constexpr int32_t kMaxOffers = 3;
inline constexpr int32_t kMaxCandidates = 39;
inline constexpr int32_t kMaxCriminals = 8;
inline constexpr int32_t kIslandCount = 3;
inline constexpr int32_t kBlockLength = 5;
// The navigation zone whose few candidates are topped up from the table.
inline constexpr int32_t kFallbackZone = 144;

// Texts of the job's table "VIGIL".
enum eVigilanteText : uint16_t {
    kTextChosenCrime = 1327,
    kTextGiveUpWarning = 1328,
    kTextResultTitle = 1329,
    kTextResultBody = 1330,
    kTextUnarmed = 1345,
    kTextThreatLight = 1346,
    kTextThreatMedium = 1347,
    kTextThreatHeavy = 1348,
    // The give-up countdown's label, of the global table.
    kTextGiveUpCounter = 119,
};

struct sVigOffer {
    uint32_t textId = 0;
    uint32_t vehicleModel = 0;
    uint32_t threatTextId = 0;
    // The scene in bits 0-25 (map position), the criminal count in 26-31.
    uint32_t packed = 0;
    int32_t heading = 0;
    int32_t kind = 0;
    uint8_t victim = 0;
    uint8_t hostile = 0;
};

inline constexpr uint32_t kCountShift = 26;
constexpr int32_t CriminalCount(uint32_t packed) { return static_cast<int32_t>(packed >> kCountShift); }
constexpr uint32_t WithCriminalCount(uint32_t packed, int32_t count) {
    return (packed & ((1u << kCountShift) - 1)) | (static_cast<uint32_t>(count) & 0x3F) << kCountShift;
}
// The offer's scene as the PDA gets it: whole units, height 0.
sFixedVector ScenePosition(const sVigOffer& offer);
void SetScenePosition(sVigOffer& offer, const sFixedVector& position);

// One scene: a ground position (4.12, z 0) and a heading in degrees.
struct sScene {
    sFixedVector position;
    int32_t heading = 0;
};
// The table of island 0, 1 or 2; empty for any other island.
std::span<const sScene> SceneTable(int32_t island);

// The candidates about the player: every scene within 600 units on both
// axes but not within 150 on both, in table order; in the fallback zone
// with at most two found, the named rows are appended unless present. Rows
// the table does not hold are skipped (island 1's table is shorter than
// the rows the fallback names). The count found.
int32_t BuildCandidates(std::span<const sScene> scenes, const sFixedVector& player, int32_t navigationZone,
                        std::span<uint32_t, kMaxCandidates> out);

// The kinds a level's place in its block (the level modulo 5) draws from:
// [low, high).
struct sKindRange {
    int32_t low = 0;
    int32_t high = 0;
};
sKindRange KindRange(int32_t blockPlace);

// The vehicle model of a draw from the list (0 gives model 0).
uint32_t ListModel(int32_t draw);
// The threat text of a random class draw 0..2.
uint32_t ThreatText(int32_t draw);

// What the kind fixes of an offer (texts, model, flags, the count), drawn
// with draw(low, high). The scene and heading are not set.
template <class tDraw>
sVigOffer MakeOfferOfKind(int32_t kind, int32_t blockPlace, tDraw&& draw);

// The kind drawn for the block place, then the offer it makes.
template <class tDraw>
sVigOffer DrawOffer(int32_t blockPlace, tDraw&& draw) {
    const sKindRange range = KindRange(blockPlace);
    return MakeOfferOfKind(draw(range.low, range.high), blockPlace, draw);
}

// The scene row of offer index: random candidates are taken out of the list
// (the last moved into the gap) until one lies more than 150 units off on
// either axis from every earlier offer (offer 0 takes the first drawn);
// -1 when the list runs dry. Rejected candidates stay out.
template <class tDraw>
int32_t TakeCandidate(std::span<uint32_t, kMaxCandidates> candidates, int32_t& count, std::span<const sScene> scenes,
                      std::span<const sVigOffer> earlier, tDraw&& draw);

// kills x 100 / count, 0 for no criminals.
int32_t KillPercentage(int32_t kills, int32_t count);
// The block's running average with this encounter at the percentage.
int32_t BlockAverage(int32_t blockKillSum, int32_t blockIndex, int32_t percentage);
// The medal a closed block's average earns: 3 at 100, 2 at 80, 1 at 60.
int32_t BlockMedal(int32_t average);
// The encounter's place in its block as the result shows it (1..5), from
// the level after it counted.
int32_t ResultPlace(int32_t level);
// The give-up countdown in frames: a second per 4 units of the distance
// (whole units) plus 45 s a vehicle or 20 s a criminal on foot, less 5 s.
int32_t GiveUpFrames(int32_t distanceUnits, int32_t count, bool vehicles);
// Seats a vehicle of the convoy gives its criminals: one for kind 10, and
// at least one for a model without seats.
int32_t SeatsPerVehicle(int32_t seatCount, int32_t kind);
// Vehicles for the criminals: count / seats rounded up.
int32_t VehicleCount(int32_t count, int32_t seats);
// Weapon class of the criminals: 4 for kind 5 on foot, else by the threat.
int32_t WeaponClass(const sVigOffer& offer);

// --- templates ---

namespace detail {
// An inclusive range, drawn.
template <class tDraw>
int32_t Between(tDraw& draw, int32_t low, int32_t high) {
    return draw(low, high + 1);
}
}  // namespace detail

template <class tDraw>
sVigOffer MakeOfferOfKind(int32_t kind, int32_t blockPlace, tDraw&& draw) {
    using detail::Between;
    sVigOffer offer;
    offer.kind = kind;
    offer.vehicleModel = kOnFootModel;
    const int32_t b = blockPlace;
    // Counts that grow over the block: rows b 0, 1, 2, 3 (and 4).
    const auto byPlace = [&](std::initializer_list<std::array<int32_t, 2>> rows) {
        const size_t at = static_cast<size_t>(b) < rows.size() ? static_cast<size_t>(b) : rows.size() - 1;
        const auto& row = rows.begin()[at];
        return Between(draw, row[0], row[1]);
    };
    int32_t count = 2;
    switch (kind) {
        case 0:
            offer.textId = 1331;
            offer.threatTextId = kTextThreatMedium;
            offer.victim = 1;
            count = b == 0 ? Between(draw, 2, 4) : Between(draw, 2, 5);
            break;
        case 1:
            offer.textId = 1344;
            offer.threatTextId = kTextThreatLight;
            count = b == 0 ? Between(draw, 2, 4) : Between(draw, 2, 5);
            break;
        case 2:
            offer.textId = 1343;
            offer.vehicleModel = ListModel(Between(draw, 0, 23));
            offer.threatTextId = kTextUnarmed;
            offer.victim = 1;
            count = Between(draw, 2, 4);
            break;
        case 3:
            offer.textId = 1340;
            offer.vehicleModel = ListModel(Between(draw, 9, 12));
            offer.threatTextId = ThreatText(draw(0, 3));
            count = Between(draw, 2, 4);
            break;
        case 4:
            offer.textId = 1332;
            offer.vehicleModel = ListModel(Between(draw, 7, 8));
            offer.threatTextId = kTextUnarmed;
            count = byPlace({{2, 4}, {2, 5}, {3, 5}, {3, 6}});
            break;
        case 5:
            offer.textId = 1334;
            offer.threatTextId = kTextThreatHeavy;
            offer.hostile = 1;
            count = byPlace({{2, 4}, {2, 5}, {3, 5}, {3, 6}});
            break;
        case 6:
            offer.textId = 1337;
            offer.threatTextId = kTextThreatHeavy;
            count = b <= 2 ? Between(draw, 3, 5) : Between(draw, 3, 6);
            break;
        case 7:
            offer.textId = 1333;
            offer.threatTextId = ThreatText(draw(0, 3));
            count = b <= 2 ? Between(draw, 3, 5) : Between(draw, 3, 6);
            break;
        case 8:
            offer.textId = 1335;
            offer.vehicleModel = ListModel(Between(draw, 0, 23));
            offer.threatTextId = kTextThreatLight;
            count = b <= 2 ? Between(draw, 3, 5) : b == 3 ? Between(draw, 3, 6) : Between(draw, 5, 8);
            break;
        case 9:
            offer.textId = 1336;
            offer.vehicleModel = ListModel(Between(draw, 13, 18));
            offer.threatTextId = ThreatText(draw(0, 3));
            count = b <= 2 ? Between(draw, 3, 5) : b == 3 ? Between(draw, 3, 6) : Between(draw, 5, 8);
            break;
        case 10:
            offer.textId = 1341;
            offer.vehicleModel = ListModel(Between(draw, 19, 23));
            offer.threatTextId = kTextUnarmed;
            count = b <= 2 ? Between(draw, 2, 4) : b == 3 ? Between(draw, 3, 5) : Between(draw, 4, 6);
            break;
        case 11:
            offer.textId = 1338;
            offer.vehicleModel = ListModel(Between(draw, 0, 23));
            offer.threatTextId = kTextUnarmed;
            count = b <= 2 ? Between(draw, 3, 5) : b == 3 ? Between(draw, 4, 7) : Between(draw, 5, 8);
            break;
        case 12:
            offer.textId = 1339;
            offer.vehicleModel = ListModel(Between(draw, 0, 6));
            offer.threatTextId = kTextThreatMedium;
            offer.victim = 1;
            count = Between(draw, 5, 8);
            break;
        default:
            offer.kind = 13;
            offer.textId = 1342;
            offer.threatTextId = ThreatText(draw(0, 3));
            offer.hostile = 1;
            count = Between(draw, 7, 8);
            break;
    }
    offer.packed = WithCriminalCount(0, count);
    return offer;
}

template <class tDraw>
int32_t TakeCandidate(std::span<uint32_t, kMaxCandidates> candidates, int32_t& count, std::span<const sScene> scenes,
                      std::span<const sVigOffer> earlier, tDraw&& draw) {
    constexpr int64_t kApart = 150 * kFixedOne;
    while (count > 0) {
        const int32_t at = draw(0, count);
        const uint32_t row = candidates[static_cast<size_t>(at)];
        candidates[static_cast<size_t>(at)] = candidates[static_cast<size_t>(count - 1)];
        --count;
        if (row >= scenes.size()) continue;
        const sFixedVector& place = scenes[row].position;
        bool apart = true;
        for (const sVigOffer& offer : earlier) {
            const sFixedVector other = ScenePosition(offer);
            const int64_t dx = static_cast<int64_t>(place.x) - other.x;
            const int64_t dy = static_cast<int64_t>(place.y) - other.y;
            if ((dx > kApart || -dx > kApart) || (dy > kApart || -dy > kApart)) continue;
            apart = false;
            break;
        }
        if (apart) return static_cast<int32_t>(row);
    }
    return -1;
}

}  // namespace vigilante
