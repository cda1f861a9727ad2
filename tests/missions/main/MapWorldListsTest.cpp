// What the map's lists read of the world scripts: the safehouse and garage
// lists and their flags, the vehicle-storage slots kept in the progress
// record, the answers the map reads them through, and the dealer network's
// sites with the saved tips that name them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MapWorldLists.h"
#include "missions/main/SafehouseManager.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// The script section of the live record and the fields written here: the
// storage slots' garage and vehicle bytes, the dealer tips (12 bytes each,
// byte 11 the site) and their count.
constexpr uint32_t kScript = 1144;
constexpr uint32_t kSlotGarages = 1907;
constexpr uint32_t kSlotVehicles = 1928;
constexpr uint32_t kTips = 950;
constexpr uint32_t kTipSize = 12;
constexpr uint32_t kTipCount = 1955;

uint8_t& ScriptByte(uint32_t offset) { return SaveGameRecord().bytes[kScript + offset]; }

void PutTip(uint32_t index, uint8_t site) {
    ScriptByte(kTips + index * kTipSize + 0) = 0x48;  // goods text 1096
    ScriptByte(kTips + index * kTipSize + 1) = 0x04;
    ScriptByte(kTips + index * kTipSize + 11) = site;
}

// The garage manager is a script process: it lives in the test's pools and
// goes with them.
class MapWorldListsTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        ReleaseGarageManager();
        cSystemPoolsTest::TearDown();
    }
    static void Reset() {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        ReleaseSafehouseManager();
        GetGarageManager().ClearGarages();
        GetGarageManager().SetGarageListHidden(false);
        GetGarageManager().SetLocationRowsHidden(false);
        DealerNetwork().ClearSites();
    }
};

TEST_F(MapWorldListsTest, TheSafehouseListIsEmptyUntilTheWorldStarts) {
    // No manager before the main script makes one: nothing is owned, and
    // the nearest owned safehouse is safehouse 0.
    EXPECT_FALSE(HasSafehouseManager());
    EXPECT_EQ(FindNearestOwnedSafehouse({4096, 4096, 0}, false, false), 0);
    EXPECT_FALSE(HasSafehouseManager()) << "asking makes none";
    EXPECT_EQ(FindNearestOwnedSafehouse({-4096, 0, 0}, true, true), 0);
}

TEST_F(MapWorldListsTest, TheGarageListAndItsTwoFlags) {
    GarageManager& garages = GetGarageManager();
    EXPECT_FALSE(garages.IsGarageListHidden());
    EXPECT_FALSE(garages.AreLocationRowsHidden());
    garages.SetGarageListHidden(true);
    EXPECT_TRUE(garages.IsGarageListHidden());
    EXPECT_FALSE(garages.AreLocationRowsHidden()) << "the flags are apart";
    garages.SetLocationRowsHidden(true);
    EXPECT_TRUE(garages.AreLocationRowsHidden());

    EXPECT_EQ(garages.GarageCount(), 0);
    for (int32_t i = 0; i < GarageManager::kMaxGarages; ++i) {
        ASSERT_TRUE(garages.AddGarage({static_cast<uint32_t>(1 + i % 2), static_cast<uint32_t>(i % 3), {i, 0, 0}}));
    }
    EXPECT_FALSE(garages.AddGarage({})) << "a 28th is refused";
    ASSERT_EQ(garages.GarageCount(), 27);
    ASSERT_NE(garages.Garage(26), nullptr);
    EXPECT_EQ(garages.Garage(26)->state, sGarageEntry::kStateLocation);
    EXPECT_EQ(garages.Garage(26)->kind, 2u);
    EXPECT_EQ(garages.Garage(26)->position.x, 26);
    EXPECT_EQ(garages.Garage(27), nullptr);
    EXPECT_EQ(garages.Garage(-1), nullptr);
}

TEST_F(MapWorldListsTest, TheGarageAtAPointIsTheManagersGarageStandingThere) {
    EXPECT_EQ(GetGarageIdAt({0, 0, 0}), -1) << "no garages";
    ASSERT_TRUE(GetGarageManager().AddGarage({1, 0, {4096, 8192, 0}}));
    ASSERT_TRUE(GetGarageManager().AddGarage({2, 1, {-4096, 8192, 0}}));
    ASSERT_TRUE(GetGarageManager().AddGarage({2, 2, {-4096, 8192, 0}}));
    EXPECT_EQ(GetGarageIdAt({-4096, 8192, 0}), 1) << "the first of two at one point";
    EXPECT_EQ(GetGarageIdAt({4096, 8192, 0}), 0);
    EXPECT_EQ(GetGarageIdAt({4096, 8192, 1}), -1) << "only a garage exactly there";
}

TEST_F(MapWorldListsTest, StorageSlotsAreReadOnlyBelowTwentyOneAndOthersReadAsEmpty) {
    for (uint32_t slot = 0; slot < 21; ++slot) {
        ScriptByte(kSlotGarages + slot) = static_cast<uint8_t>(slot + 3);
        ScriptByte(kSlotVehicles + slot) = static_cast<uint8_t>(slot + 40);
    }
    // The bytes after each run of slots are other fields (the garage run
    // ends where the vehicle run begins); a slot index past the slots must
    // not read them as a stored car.
    ScriptByte(kSlotVehicles + 21) = 9;
    for (int32_t slot = 0; slot < 21; ++slot) {
        EXPECT_EQ(GetStorageSlotGarage(slot), slot + 3) << slot;
        EXPECT_EQ(GetStorageSlotVehicle(slot), slot + 40) << slot;
    }
    for (const int32_t slot : {21, 22, 26, 255, -1, -21}) {
        EXPECT_EQ(GetStorageSlotGarage(slot), 255) << slot;
        EXPECT_EQ(GetStorageSlotVehicle(slot), 127) << slot;
    }
}

TEST_F(MapWorldListsTest, TheMapsAnswersReadTheGarageAndSafehouseManagersOfTheMoment) {
    const cMapWorldPlacesAnswers answers;
    EXPECT_EQ(answers.SafehouseCount(), 0);
    EXPECT_FALSE(answers.Safehouse(2).owned);
    EXPECT_EQ(answers.StoredCarModel(2), -1);
    EXPECT_FALSE(HasSafehouseManager()) << "the map makes no safehouse manager";

    GarageManager& garages = GetGarageManager();
    garages.SetLocationRowsHidden(true);
    ASSERT_TRUE(garages.AddGarage({sGarageEntry::kStateGarageList, 1, {4096, 8192, 0}}));
    EXPECT_FALSE(answers.IsGarageListHidden());
    EXPECT_TRUE(answers.AreLocationRowsHidden());
    ASSERT_EQ(answers.GarageCount(), 1);
    const sMapGarage garage = answers.Garage(0);
    EXPECT_EQ(garage.state, sMapGarage::kStateGarageList);
    EXPECT_EQ(garage.kind, 1u);
    EXPECT_EQ(garage.position.x, 4096);
    EXPECT_EQ(garage.position.y, 8192);
    EXPECT_EQ(answers.Garage(1).state, 0u) << "none past the count";
    EXPECT_EQ(answers.GarageKindIcon(1), GarageManager::GetBlipIcon(1));

    // The safehouses' blips.
    CreatePositionPool();
    ResetPositionList();
    SafehouseManager().Begin();
    SafehouseManager().Buy(2, true);
    ASSERT_EQ(answers.SafehouseCount(), SafehouseManager().SafehouseCount());
    const sSafehouse& owned = *SafehouseManager().Safehouse(2);
    EXPECT_TRUE(answers.Safehouse(2).owned);
    EXPECT_EQ(answers.Safehouse(2).doorPoint.x, owned.doorPoint.x);
    EXPECT_EQ(answers.Safehouse(2).doorPoint.y, owned.doorPoint.y);
    EXPECT_FALSE(answers.Safehouse(1).owned);

    // The stored car is the first filled slot of the garage at the
    // safehouse's lock-up.
    ASSERT_TRUE(owned.HasLockup());
    ASSERT_TRUE(garages.AddGarage({sGarageEntry::kStateLocation, 0, owned.lockupPoint}));
    EXPECT_EQ(answers.StoredCarModel(2), -1) << "no slot of garage 1";
    ScriptByte(kSlotGarages + 3) = 1;
    ScriptByte(kSlotVehicles + 3) = GarageManager::kNoModel;
    ScriptByte(kSlotGarages + 5) = 1;
    ScriptByte(kSlotVehicles + 5) = 50;
    ScriptByte(kSlotGarages + 7) = 1;
    ScriptByte(kSlotVehicles + 7) = 60;
    EXPECT_EQ(answers.StoredCarModel(2), 50);
}

TEST_F(MapWorldListsTest, DealerSitesHaveNoPositionUntilPlacedAndOnlyEightyOneExist) {
    for (const int32_t site : {0, 40, 80}) {
        const sFixedVector position = GetDealerSitePosition(site);
        EXPECT_EQ(position.x, 0);
        EXPECT_EQ(position.y, 0);
        EXPECT_EQ(position.z, 0);
    }
    DealerNetwork().SetSitePosition(80, {-4096, 8192, 12});
    DealerNetwork().SetSitePosition(81, {1, 1, 1});
    DealerNetwork().SetSitePosition(-1, {1, 1, 1});
    EXPECT_EQ(GetDealerSitePosition(80).x, -4096);
    EXPECT_EQ(GetDealerSitePosition(80).y, 8192);
    EXPECT_EQ(GetDealerSitePosition(80).z, 12);
    for (const int32_t site : {81, -1, 1000}) {
        EXPECT_EQ(GetDealerSitePosition(site).x, 0) << site;
        EXPECT_EQ(GetDealerSitePosition(site).y, 0) << site;
    }
}

TEST_F(MapWorldListsTest, ASiteFindsItsFirstTipAndTipsNamingNoSiteMatchNothing) {
    PutTip(0, 81);   // past the sites
    PutTip(1, 7);
    PutTip(2, 7);
    ScriptByte(kTipCount) = 3;
    EXPECT_EQ(FindFirstDealerTip(7), 1) << "the first of two tips";
    EXPECT_EQ(FindFirstDealerTip(8), -1);
    EXPECT_EQ(FindFirstDealerTip(81), -1) << "no site 81, whatever a tip holds";
    EXPECT_EQ(FindFirstDealerTip(-1), -1);

    PutTip(0, 255);
    PutTip(1, 0);
    EXPECT_EQ(FindFirstDealerTip(0), 1);
    EXPECT_EQ(FindFirstDealerTip(255), -1);

    ScriptByte(kTipCount) = 1;
    EXPECT_EQ(FindFirstDealerTip(0), -1) << "tips past the count are not read";
    ScriptByte(kTipCount) = 0;
    EXPECT_EQ(FindFirstDealerTip(7), -1);
}

}  // namespace
