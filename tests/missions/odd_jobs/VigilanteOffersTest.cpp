// The vigilante job's arithmetic without the game: the offers each crime
// kind makes by a table of cases, the kinds a block place draws from, the
// candidate scenes with the fallback zone's rows (those past a short table
// skipped), the choice of apart scenes, the scene tables, and the sums of a
// block: kill percentage, average, medal, result place, the give-up
// countdown and the convoy's vehicles (a model without seats counts one).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "missions/odd_jobs/VigilanteOffers.h"

namespace {

using namespace vigilante;

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// Every draw answers its lowest (or highest) value and is recorded.
struct sEdgeDraws {
    bool highest = false;
    std::vector<std::array<int32_t, 2>> calls;
    int32_t operator()(int32_t low, int32_t high) {
        calls.push_back({low, high});
        return highest ? high - 1 : low;
    }
};

// Draws from a list, then 0.
struct sListDraws {
    std::vector<int32_t> values;
    size_t next = 0;
    int32_t operator()(int32_t /*low*/, int32_t /*high*/) { return next < values.size() ? values[next++] : 0; }
};

struct sKindCase {
    int32_t kind;
    int32_t blockPlace;
    uint32_t textId;
    // Models at the lowest and the highest draw; 127 on foot.
    uint32_t lowModel;
    uint32_t highModel;
    // Threat at the lowest and highest draw.
    uint32_t lowThreat;
    uint32_t highThreat;
    uint8_t victim;
    uint8_t hostile;
    int32_t fewest;
    int32_t most;
};

constexpr uint32_t F = kOnFootModel;
const sKindCase kKindCases[] = {
    {0, 0, 1331, F, F, 1347, 1347, 1, 0, 2, 4},
    {0, 1, 1331, F, F, 1347, 1347, 1, 0, 2, 5},
    {1, 0, 1344, F, F, 1346, 1346, 0, 0, 2, 4},
    {1, 1, 1344, F, F, 1346, 1346, 0, 0, 2, 5},
    {2, 0, 1343, 0, 32, 1345, 1345, 1, 0, 2, 4},
    {3, 1, 1340, 16, 21, 1346, 1348, 0, 0, 2, 4},
    {4, 0, 1332, 12, 14, 1345, 1345, 0, 0, 2, 4},
    {4, 1, 1332, 12, 14, 1345, 1345, 0, 0, 2, 5},
    {4, 2, 1332, 12, 14, 1345, 1345, 0, 0, 3, 5},
    {4, 3, 1332, 12, 14, 1345, 1345, 0, 0, 3, 6},
    {5, 0, 1334, F, F, 1348, 1348, 0, 1, 2, 4},
    {5, 3, 1334, F, F, 1348, 1348, 0, 1, 3, 6},
    {6, 2, 1337, F, F, 1348, 1348, 0, 0, 3, 5},
    {6, 3, 1337, F, F, 1348, 1348, 0, 0, 3, 6},
    {7, 2, 1333, F, F, 1346, 1348, 0, 0, 3, 5},
    {7, 3, 1333, F, F, 1346, 1348, 0, 0, 3, 6},
    {8, 2, 1335, 0, 32, 1346, 1346, 0, 0, 3, 5},
    {8, 3, 1335, 0, 32, 1346, 1346, 0, 0, 3, 6},
    {8, 4, 1335, 0, 32, 1346, 1346, 0, 0, 5, 8},
    {9, 2, 1336, 57, 62, 1346, 1348, 0, 0, 3, 5},
    {9, 4, 1336, 57, 62, 1346, 1348, 0, 0, 5, 8},
    {10, 2, 1341, 28, 32, 1345, 1345, 0, 0, 2, 4},
    {10, 3, 1341, 28, 32, 1345, 1345, 0, 0, 3, 5},
    {10, 4, 1341, 28, 32, 1345, 1345, 0, 0, 4, 6},
    {11, 2, 1338, 0, 32, 1345, 1345, 0, 0, 3, 5},
    {11, 3, 1338, 0, 32, 1345, 1345, 0, 0, 4, 7},
    {11, 4, 1338, 0, 32, 1345, 1345, 0, 0, 5, 8},
    {12, 4, 1339, 0, 24, 1347, 1347, 1, 0, 5, 8},
    {13, 4, 1342, F, F, 1346, 1348, 0, 1, 7, 8},
};

TEST(VigilanteOffersTest, EachKindMakesItsOfferAtBothEndsOfItsDraws) {
    for (const sKindCase& c : kKindCases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at block place " + std::to_string(c.blockPlace));
        for (const bool highest : {false, true}) {
            sEdgeDraws draws{highest, {}};
            const sVigOffer offer = MakeOfferOfKind(c.kind, c.blockPlace, draws);
            EXPECT_EQ(offer.kind, c.kind);
            EXPECT_EQ(offer.textId, c.textId);
            EXPECT_EQ(offer.vehicleModel, highest ? c.highModel : c.lowModel);
            EXPECT_EQ(offer.threatTextId, highest ? c.highThreat : c.lowThreat);
            EXPECT_EQ(offer.victim, c.victim);
            EXPECT_EQ(offer.hostile, c.hostile);
            EXPECT_EQ(CriminalCount(offer.packed), highest ? c.most : c.fewest);
            // Only the count is in the packed word yet.
            EXPECT_EQ(offer.packed & ((1u << kCountShift) - 1), 0u);
        }
    }
}

TEST(VigilanteOffersTest, TheBlockPlaceChoosesTheKindsAndTheListItsModels) {
    EXPECT_EQ(KindRange(0).low, 0);
    EXPECT_EQ(KindRange(1).high, 6);
    EXPECT_EQ(KindRange(2).low, 4);
    EXPECT_EQ(KindRange(3).high, 12);
    EXPECT_EQ(KindRange(4).low, 8);
    EXPECT_EQ(KindRange(4).high, 14);
    sEdgeDraws draws;
    const sVigOffer first = DrawOffer(4, draws);
    ASSERT_FALSE(draws.calls.empty());
    EXPECT_EQ(draws.calls[0], (std::array<int32_t, 2>{8, 14}));
    EXPECT_EQ(first.kind, 8);
    // A draw of 0 is model 0; 1 to 23 the list's entries in order.
    const std::array<uint32_t, 24> models{0, 1, 2, 5, 22, 23, 24, 12, 14, 16, 17, 20,
                                          21, 57, 58, 59, 60, 61, 62, 28, 29, 30, 31, 32};
    for (int32_t d = 0; d < 24; ++d) EXPECT_EQ(ListModel(d), models[static_cast<size_t>(d)]) << d;
    EXPECT_EQ(ListModel(24), 0u);
    EXPECT_EQ(ThreatText(0), 1346u);
    EXPECT_EQ(ThreatText(1), 1347u);
    EXPECT_EQ(ThreatText(2), 1348u);
}

TEST(VigilanteOffersTest, TheWeaponClassComesFromTheThreatBarKindFive) {
    sVigOffer offer;
    offer.vehicleModel = kOnFootModel;
    for (const auto& [threat, weapons] : {std::pair{1345u, 0}, {1346u, 1}, {1347u, 2}, {1348u, 3}}) {
        offer.threatTextId = threat;
        EXPECT_EQ(WeaponClass(offer), weapons);
    }
    offer.kind = 5;
    EXPECT_EQ(WeaponClass(offer), 4);
}

// A table of rows far from the origin but for those named, which lie 300
// units east of it.
std::vector<sScene> FarTableWithNear(int32_t count, std::initializer_list<int32_t> near) {
    std::vector<sScene> scenes(static_cast<size_t>(count), sScene{{U(-5000), U(-5000), 0}, 0});
    for (const int32_t row : near) scenes[static_cast<size_t>(row)].position = {U(300), U(0), 0};
    return scenes;
}

TEST(VigilanteOffersTest, CandidatesLieInTheSquareLessItsMiddle) {
    std::vector<sScene> scenes = {
        {{U(0), U(0), 0}, 0},       // under the player
        {{U(150), U(150), 0}, 0},   // 150 on both: too near
        {{U(151), U(0), 0}, 0},     // just out of the middle square
        {{U(0), U(-599), 0}, 0},    // just inside the reach
        {{U(600), U(0), 0}, 0},     // at the reach: out
        {{U(-300), U(590), 0}, 0},  // both axes inside
        {{U(700), U(700), 0}, 0},
    };
    std::array<uint32_t, kMaxCandidates> out{};
    ASSERT_EQ(BuildCandidates(scenes, {0, 0, 0}, 0, out), 3);
    EXPECT_EQ(out[0], 2u);
    EXPECT_EQ(out[1], 3u);
    EXPECT_EQ(out[2], 5u);
}

TEST(VigilanteOffersTest, TheFallbackZoneTopsUpFewCandidatesAndSkipsRowsPastTheTable) {
    struct sCase {
        const char* what;
        std::vector<sScene> scenes;
        int32_t zone;
        std::vector<uint32_t> expected;
    };
    const sCase cases[] = {
        {"two found, then the named rows not yet there", FarTableWithNear(39, {5, 33}), 144,
         {5, 33, 32, 24, 19, 31, 18, 25}},
        {"another zone adds none", FarTableWithNear(39, {5, 33}), 145, {5, 33}},
        {"three found: no top-up", FarTableWithNear(39, {5, 6, 7}), 144, {5, 6, 7}},
        {"island 1's short table: the rows it lacks are skipped", FarTableWithNear(21, {19}), 144, {19, 18}},
        {"none found on the short table", FarTableWithNear(21, {}), 144, {19, 18}},
        {"an empty table", {}, 144, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<uint32_t, kMaxCandidates> out{};
        const int32_t count = BuildCandidates(c.scenes, {0, 0, 0}, c.zone, out);
        ASSERT_EQ(count, static_cast<int32_t>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
    }
}

TEST(VigilanteOffersTest, LaterOffersTakeOnlyScenesApartAndLoseTheOthers) {
    const std::vector<sScene> scenes = {
        {{U(0), U(0), 0}, 0},
        {{U(150), U(-150), 0}, 0},  // within 150 on both axes of row 0
        {{U(100), U(151), 0}, 0},   // apart on y
        {{U(400), U(0), 0}, 0},
    };
    std::array<uint32_t, kMaxCandidates> list{0, 1, 2, 3};
    int32_t count = 4;
    std::array<sVigOffer, kMaxOffers> offers{};
    // Offer 0 takes the first drawn: row 0, and the last fills its place.
    sListDraws draws{{0}};
    ASSERT_EQ(TakeCandidate(list, count, scenes, std::span<const sVigOffer>(), draws), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(list[0], 3u);
    SetScenePosition(offers[0], scenes[0].position);
    // Offer 1 draws row 1 (too near, dropped), then row 2.
    std::array<uint32_t, kMaxCandidates> list1{1, 2, 3};
    count = 3;
    sListDraws draws1{{0, 1}};
    EXPECT_EQ(TakeCandidate(list1, count, scenes, std::span<const sVigOffer>(offers.data(), 1), draws1), 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list1[0], 3u);
    // Only near rows left: the list runs dry.
    std::array<uint32_t, kMaxCandidates> near{1};
    count = 1;
    sListDraws draws2;
    EXPECT_EQ(TakeCandidate(near, count, scenes, std::span<const sVigOffer>(offers.data(), 1), draws2), -1);
    EXPECT_EQ(count, 0);
}

TEST(VigilanteOffersTest, ThePackedWordHoldsWholeUnitsAndTheCount) {
    sVigOffer offer;
    offer.packed = WithCriminalCount(0, 7);
    SetScenePosition(offer, {U(199.46), U(-36.80), 0});
    EXPECT_EQ(offer.packed & 0x1FFF, 199u + 3540u);
    EXPECT_EQ((offer.packed >> 13) & 0x1FFF, 2520u - 37u);
    EXPECT_EQ(CriminalCount(offer.packed), 7);
    EXPECT_EQ(ScenePosition(offer).x, U(199));
    EXPECT_EQ(ScenePosition(offer).y, U(-37));
    EXPECT_EQ(ScenePosition(offer).z, 0);
}

TEST(VigilanteOffersTest, TheSceneTablesHoldTheirRowsAndTheFixedOnes) {
    EXPECT_EQ(SceneTable(0).size(), 39u);
    EXPECT_EQ(SceneTable(1).size(), 21u);
    EXPECT_EQ(SceneTable(2).size(), 38u);
    EXPECT_TRUE(SceneTable(3).empty());
    EXPECT_TRUE(SceneTable(-1).empty());
    struct sFixedRow {
        int32_t island, row;
        double x, y;
        int32_t heading;
    };
    const sFixedRow fixed[] = {
        {0, 0, 199.46, -36.80, 0},    {1, 0, -475.58, 1603.78, 0},  {2, 0, -2023.44, 1382.14, 180},
        {0, 18, 841.81, 127.66, 90},  {0, 19, 859.18, 346.51, 180}, {0, 24, 1076.56, 182.88, 270},
        {0, 25, 780.29, -277.42, 180}, {0, 31, 982.40, 603.27, 270}, {0, 32, 914.35, -77.51, 90},
        {0, 33, 1004.48, -416.96, 270},
    };
    for (const sFixedRow& f : fixed) {
        const sScene& scene = SceneTable(f.island)[static_cast<size_t>(f.row)];
        EXPECT_NEAR(scene.position.x, f.x * 4096.0, 1.0) << f.island << " " << f.row;
        EXPECT_NEAR(scene.position.y, f.y * 4096.0, 1.0) << f.island << " " << f.row;
        EXPECT_EQ(scene.position.z, 0);
        EXPECT_EQ(scene.heading, f.heading);
    }
    for (int32_t island = 0; island < kIslandCount; ++island) {
        for (const sScene& scene : SceneTable(island)) {
            EXPECT_LT(std::abs(scene.position.x), U(3500));
            EXPECT_LT(std::abs(scene.position.y), U(2500));
            EXPECT_GE(scene.heading, 0);
            EXPECT_LT(scene.heading, 360);
        }
    }
}

TEST(VigilanteOffersTest, TheBlockSums) {
    EXPECT_EQ(KillPercentage(2, 3), 66);
    EXPECT_EQ(KillPercentage(3, 3), 100);
    EXPECT_EQ(KillPercentage(0, 0), 0);
    // Two earlier encounters at an average of 70 and this one at 100.
    EXPECT_EQ(BlockAverage(2 * 70, 2, 100), 80);
    EXPECT_EQ(BlockAverage(0, 0, 0), 0);
    EXPECT_EQ(BlockAverage(4 * 90, 4, 0), 72);
    for (const auto& [average, medal] : {std::pair{100, 3}, {99, 2}, {80, 2}, {79, 1}, {60, 1}, {59, 0}, {0, 0}}) {
        EXPECT_EQ(BlockMedal(average), medal) << average;
    }
    EXPECT_EQ(ResultPlace(1), 1);
    EXPECT_EQ(ResultPlace(4), 4);
    EXPECT_EQ(ResultPlace(5), 5);
    EXPECT_EQ(ResultPlace(10), 5);
    EXPECT_EQ(ResultPlace(11), 1);
}

TEST(VigilanteOffersTest, TheGiveUpCountdownAndTheConvoy) {
    // Three on foot 300 units away: 75 x 30 + 1800 - 150.
    EXPECT_EQ(GiveUpFrames(300, 3, false), 3900);
    EXPECT_EQ(GiveUpFrames(301, 3, false), 3900);
    EXPECT_EQ(GiveUpFrames(0, 2, true), 2550);
    // Kind 10: one criminal to a car.
    EXPECT_EQ(SeatsPerVehicle(4, 10), 1);
    EXPECT_EQ(VehicleCount(5, SeatsPerVehicle(4, 10)), 5);
    EXPECT_EQ(SeatsPerVehicle(2, 3), 2);
    EXPECT_EQ(VehicleCount(5, 2), 3);
    EXPECT_EQ(VehicleCount(4, 4), 1);
    // A model without seats (or none at all) counts one seat.
    EXPECT_EQ(SeatsPerVehicle(0, 8), 1);
    EXPECT_EQ(VehicleCount(3, SeatsPerVehicle(0, 8)), 3);
}

}  // namespace
