// The world start's fixed tables: the twelve police stations and five
// hospitals of the respawn lists (also after a second world start), and
// the Ammozone stock: the twenty weapons in shop order, a weapon entered
// twice keeping one place, and the offered states.

#include "missions/main/StartupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/core/SaveGame.h"
#include "gui/worldapps/EmailStore.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace record_bytes;

// --- the respawn lists -------------------------------------------------------

struct sPoint {
    int32_t x, y, z;
    int32_t degrees;
};

// clang-format off
constexpr std::array<sPoint, 12> kPoliceStations{{
    {-488980, -4094197, 0, 0},       {1325506, -2739486, 0, 90},     {5474058, -164823, 0, 90},
    {1393827, 600064, 10240, 180},   {-221470, 7733288, 0, 270},     {-2788556, 5437480, 0, 270},
    {-7466352, -3645358, 10240, 90}, {-4054466, -3434905, 0, 180},   {-7627448, -812236, 0, 180},
    {-5174845, 1414430, 4096, 260},  {-4837007, 4097187, 0, 180},    {-7648952, 3593134, 0, 180},
}};
constexpr std::array<sPoint, 5> kHospitals{{
    {1095925, -1198120, 0, -90}, {1352499, 441589, 10240, 315}, {-4839669, -1488527, 0, 180},
    {-7490027, 4610416, 0, 135}, {-221224, 7554744, 0, 270},
}};
// clang-format on

template <size_t N>
void ExpectList(eRespawnList list, const std::array<sPoint, N>& points, const char* name) {
    const sRespawnPointList& held = RespawnPoints(list);
    ASSERT_EQ(held.count, N) << name;
    for (size_t n = 0; n < N; ++n) {
        const sRespawnPoint& point = held.points[n];
        EXPECT_EQ(point.position.x, points[n].x) << name << " " << n;
        EXPECT_EQ(point.position.y, points[n].y) << name << " " << n;
        EXPECT_EQ(point.position.z, points[n].z) << name << " " << n;
        // Degrees x 182 kept in 16 bits: 270 degrees reads -16396.
        EXPECT_EQ(point.heading, static_cast<int16_t>(points[n].degrees * 182)) << name << " " << n;
    }
}

TEST(StartupTablesTest, TheRespawnListsHoldTheTwelvePoliceStationsAndTheFiveHospitals) {
    ClearRespawnPoints();
    RegisterRespawnPoints();
    ExpectList(RESPAWN_POLICE_STATIONS, kPoliceStations, "police stations");
    ExpectList(RESPAWN_HOSPITALS, kHospitals, "hospitals");
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).points[0].heading, -16380) << "-90 degrees";

    RegisterRespawnPoints();
    ExpectList(RESPAWN_POLICE_STATIONS, kPoliceStations, "police stations after a second world start");
    ExpectList(RESPAWN_HOSPITALS, kHospitals, "hospitals after a second world start");
    ClearRespawnPoints();
}

// The sample city's plan gives each point the scripts register a police
// station or a hospital place at that point, in the lists' order.
TEST(StartupTablesTest, TheSampleCityPlanPlacesEveryRespawnPointTheScriptsRegister) {
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    RegisterRespawnPoints();
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 4096)); };
    const struct {
        eRespawnList list;
        eCityPlaceRole role;
        const char* name;
    } lists[] = {{RESPAWN_POLICE_STATIONS, eCityPlaceRole::kPoliceStation, "police-"},
                 {RESPAWN_HOSPITALS, eCityPlaceRole::kHospital, "hospital-"}};
    for (const auto& list : lists) {
        const sRespawnPointList& held = RespawnPoints(list.list);
        EXPECT_EQ(plan.Places().OfRole(list.role).size(), held.count) << list.name;
        for (uint32_t n = 0; n < held.count; ++n) {
            const std::string name = list.name + std::to_string(n);
            SCOPED_TRACE(name);
            const sCityPlace* place = plan.Places().Find(list.role, name);
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(fixed(place->x), held.points[n].position.x);
            EXPECT_EQ(fixed(place->y), held.points[n].position.y);
            EXPECT_EQ(fixed(place->z), held.points[n].position.z);
            EXPECT_EQ(static_cast<int16_t>(place->degrees * 182), held.points[n].heading);
        }
    }
    ClearRespawnPoints();
}

// --- the Ammozone stock --------------------------------------------------------

// The record's script section and its shop list: four bytes an entry
// (price, weapon type in bits 2-7 with the state in bits 0-1, third byte)
// and the count byte.
constexpr uint32_t kScript = 1144;
constexpr uint32_t kShop = 758;
constexpr uint32_t kShopCount = 1951;
constexpr uint32_t kMailCount = 1949;

uint8_t* Script() { return SaveGameRecord().bytes + kScript; }
uint32_t ShopCount() { return Script()[kShopCount]; }
const uint8_t* ShopEntry(uint32_t n) { return Script() + kShop + 4 * n; }
int32_t ShopWeapon(uint32_t n) { return ShopEntry(n)[2] >> 2; }
uint8_t ShopState(uint32_t n) { return ShopEntry(n)[2] & 3; }
uint16_t ShopPrice(uint32_t n) { return Read16(ShopEntry(n)); }
uint8_t ShopThird(uint32_t n) { return ShopEntry(n)[3]; }

std::vector<int32_t> ShopWeapons() {
    std::vector<int32_t> weapons;
    for (uint32_t n = 0; n < ShopCount(); ++n) weapons.push_back(ShopWeapon(n));
    return weapons;
}

int32_t PlaceOf(int32_t weapon) {
    const std::vector<int32_t> weapons = ShopWeapons();
    const auto it = std::find(weapons.begin(), weapons.end(), weapon);
    return it == weapons.end() ? -1 : static_cast<int32_t>(it - weapons.begin());
}

class AmmozoneStockTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        GetEmailStore().ClearNewMail();
    }
};

TEST_F(AmmozoneStockTest, TheTwentyWeaponsStandInShopOrderWithTheirPricesAndThirdBytes) {
    // A list left from before is emptied first.
    Script()[kShopCount] = 3;
    SetupAmmozoneStock();
    // Each new weapon goes before the first listed one whose shop order is
    // 0 or not below its own; the two of order 0 and the last of order 1
    // therefore go to the front.
    const std::vector<int32_t> order{19, 26, 27, 22, 5, 21, 10, 8, 6, 20, 16, 13, 11, 9, 7, 23, 17, 14, 12, 15};
    EXPECT_EQ(ShopWeapons(), order);

    struct sItem {
        int32_t weapon;
        uint16_t price;
        uint8_t third;
    };
    // clang-format off
    constexpr std::array<sItem, 20> kItems{{
        {5, 200, 10}, {7, 1200, 7}, {6, 450, 7}, {8, 350, 9}, {9, 1500, 5}, {10, 600, 9}, {11, 800, 5},
        {12, 1000, 5}, {13, 2500, 6}, {14, 3500, 5}, {15, 10000, 1}, {16, 6000, 2}, {17, 8000, 1},
        {20, 350, 7}, {21, 300, 4}, {22, 150, 7}, {23, 500, 7}, {27, 10000, 0}, {26, 500, 0}, {19, 300, 0},
    }};
    // clang-format on
    for (const sItem& item : kItems) {
        const int32_t place = PlaceOf(item.weapon);
        ASSERT_GE(place, 0) << "weapon " << item.weapon;
        EXPECT_EQ(ShopPrice(static_cast<uint32_t>(place)), item.price) << "weapon " << item.weapon;
        EXPECT_EQ(ShopThird(static_cast<uint32_t>(place)), item.third) << "weapon " << item.weapon;
    }
}

TEST_F(AmmozoneStockTest, TheOfferedStatesFollowTheTableQuietly) {
    SetupAmmozoneStock();
    struct sCase {
        int32_t weapon;
        uint8_t state;
    };
    // clang-format off
    constexpr std::array<sCase, 20> kCases{{
        {5, 1}, {7, 1}, {8, 1}, {9, 1}, {12, 1}, {14, 1}, {19, 1}, {23, 1},
        {6, 0}, {10, 0}, {11, 0}, {13, 0}, {15, 0}, {16, 0}, {17, 0}, {20, 0}, {21, 0}, {22, 0}, {26, 0}, {27, 0},
    }};
    // clang-format on
    for (const sCase& c : kCases) {
        const int32_t place = PlaceOf(c.weapon);
        ASSERT_GE(place, 0) << "weapon " << c.weapon;
        EXPECT_EQ(ShopState(static_cast<uint32_t>(place)), c.state) << "weapon " << c.weapon;
    }
    EXPECT_EQ(Script()[kMailCount], 0) << "no new-weapon mail";
}

TEST_F(AmmozoneStockTest, AWeaponEnteredTwiceKeepsOneItemAndItsPlace) {
    SetupAmmozoneStock();
    const int32_t place = PlaceOf(7);
    ASSERT_GE(place, 0);
    const uint8_t state = ShopState(static_cast<uint32_t>(place));
    EXPECT_TRUE(EnterAmmozoneItem(7, 999, 3));
    EXPECT_EQ(ShopCount(), 20u);
    EXPECT_EQ(PlaceOf(7), place);
    EXPECT_EQ(ShopPrice(static_cast<uint32_t>(place)), 999);
    EXPECT_EQ(ShopThird(static_cast<uint32_t>(place)), 3);
    EXPECT_EQ(ShopState(static_cast<uint32_t>(place)), state) << "the state is kept";
    const std::vector<int32_t> weapons = ShopWeapons();
    EXPECT_EQ(std::count(weapons.begin(), weapons.end(), 7), 1);

    // A second stock set-up gives the same list.
    const std::vector<int32_t> before = ShopWeapons();
    SetupAmmozoneStock();
    EXPECT_EQ(ShopWeapons(), before);
    EXPECT_EQ(ShopPrice(static_cast<uint32_t>(place)), 1200);
}

TEST_F(AmmozoneStockTest, AWeaponOutsideTheTableOrAFullListIsRefused) {
    EXPECT_FALSE(EnterAmmozoneItem(28, 100, 1));
    EXPECT_FALSE(EnterAmmozoneItem(-1, 100, 1));
    EXPECT_EQ(ShopCount(), 0u);
    // Twenty-eight entries of weapon 1, written by hand.
    for (uint32_t n = 0; n < 28; ++n) Script()[kShop + 4 * n + 2] = 1 << 2;
    Script()[kShopCount] = 28;
    EXPECT_FALSE(EnterAmmozoneItem(5, 20, 1)) << "no room for a new weapon";
    EXPECT_EQ(ShopCount(), 28u);
    EXPECT_EQ(PlaceOf(5), -1);
    EXPECT_TRUE(EnterAmmozoneItem(1, 20, 1)) << "a listed weapon still takes its price";
    EXPECT_EQ(ShopPrice(0), 20);
}

}  // namespace
