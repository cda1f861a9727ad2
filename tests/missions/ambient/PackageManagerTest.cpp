// The hidden packages: the table, the lock until mission 947 is done (and
// while it runs), the scan within 40 units, and a package prop that cannot
// be made sending the manager back to its lock with no package shown.

#include <gtest/gtest.h>

#include <cstdint>

#include "missions/ambient/PackageManager.h"
#include "tests/missions/ambient/DealerTestWorld.h"

namespace {

class PackageManagerTest : public cDealerTestWorld {
protected:
    void SetUp() override {
        cDealerTestWorld::SetUp();
        PutPlayer(3000 * kUnit, 3000 * kUnit);
    }
};

TEST_F(PackageManagerTest, TheTableHoldsTheMapsRowsAndTwoHeadings) {
    struct sRow {
        int32_t n;
        int32_t x;
        int32_t y;
        int32_t z;
        int32_t heading;
    };
    // Raw 4.12, to the nearest unit: 115.01 is 471,080.96.
    for (const sRow& row : {sRow{0, 471081, 7355310, 12288, 0}, sRow{24, 1477059, 1389609, 32768, 145},
                            sRow{54, -8479048, 5406802, 23347, -90}, sRow{99, -8493875, 4247921, 32768, 0}}) {
        const sPackagePlace& place = cPackageManager::Package(row.n);
        EXPECT_EQ(place.position.x, row.x) << row.n;
        EXPECT_EQ(place.position.y, row.y) << row.n;
        EXPECT_EQ(place.position.z, row.z) << row.n;
        EXPECT_EQ(place.heading, row.heading) << row.n;
    }
    int32_t turned = 0;
    for (int32_t n = 0; n < cPackageManager::kPackageCount; ++n) turned += cPackageManager::Package(n).heading != 0;
    EXPECT_EQ(turned, 2);
}

TEST_F(PackageManagerTest, NothingShowsBeforeMission947IsDoneOrWhileItRuns) {
    cPackageManager packages;
    mStory.reached = false;
    packages.BeginWorld();
    EXPECT_EQ(State(packages), "cPackageManager::WaitUntilUnlocked");
    PutPlayer(cPackageManager::PackagePoint(7).x, cPackageManager::PackagePoint(7).y);
    Frames(120);
    EXPECT_EQ(State(packages), "cPackageManager::WaitUntilUnlocked");
    mStory.reached = true;
    mStory.running = true;
    mStory.current = 947;
    Frames(120);
    EXPECT_EQ(State(packages), "cPackageManager::WaitUntilUnlocked") << "947 running";
    mStory.running = false;
    PutPlayer(3000 * kUnit, 3000 * kUnit);
    // The next poll, then the scan three frames on.
    Frames(cPackageManager::kLockedPollFrames + cPackageManager::kScanFrames);
    EXPECT_EQ(State(packages), "cPackageManager::Update");
}

TEST_F(PackageManagerTest, APropThatCannotBeMadeLeavesTheScanRunningWithNoPackageShown) {
    // The entity world has no prop classes: the prop is never made.
    cPackageManager packages;
    packages.BeginWorld();
    Frames(3);
    EXPECT_EQ(State(packages), "cPackageManager::Update");
    PutPlayer(cPackageManager::PackagePoint(7).x + 10 * kUnit, cPackageManager::PackagePoint(7).y);
    Frames(3);
    EXPECT_EQ(packages.CurrentPackage(), cPackageManager::kNoPackage);
    EXPECT_FALSE(packages.Prop().IsValid());
    EXPECT_EQ(State(packages), "cPackageManager::WaitUntilUnlocked") << "back to the lock";
    Frames(30);
    EXPECT_EQ(packages.CurrentPackage(), cPackageManager::kNoPackage);
    EXPECT_EQ(packages.CollectedCount(), 0);
    PutPlayer(3000 * kUnit, 3000 * kUnit);
    Frames(6);
    EXPECT_EQ(State(packages), "cPackageManager::Update") << "the scan never stopped";
}

TEST_F(PackageManagerTest, ACollectedPackagesBitHoldsAfterALoad) {
    cProgressRecord::SetPackageBit(7, true);
    cPackageManager packages;
    packages.BeginWorld();
    EXPECT_EQ(packages.CollectedCount(), 1);
    EXPECT_EQ(packages.Triggers().ActiveCount(), cPackageManager::kPackageCount - 1);
    PutPlayer(cPackageManager::PackagePoint(7).x + 10 * kUnit, cPackageManager::PackagePoint(7).y);
    Frames(30);
    EXPECT_EQ(packages.CurrentPackage(), cPackageManager::kNoPackage);
}

}  // namespace
