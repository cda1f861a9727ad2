/*
 * Checks how the table of opened games is read from a keychain item and how a repeating main-queue
 * timer is kept beside it. A test stores JSON under the shared key, calls refresh and looks at the
 * table and at the queue's pending work. The table and the timer are static, so they outlast a
 * test unless they are reset.
 */
#include "services/gameservices/BVInstallTracker.h"

#include <gtest/gtest.h>

#include "tests/services/ServicesTestHost.h"

namespace {

constexpr const char* kKey = "devopenedappstoregames";

// A complete record that reads without error; tests damage a copy of it. Texts derive from the
// name, so "ridge" gets the bundleid com.maker.ridge.
tJson Game(const std::string& name) {
    return {{"gamename", name}, {"bundleid", "com.maker." + name}, {"timestamp", 1'700'000'000},
            {"id", "id-" + name}, {"iconurl", "https://icons/" + name + ".png"}};
}

class BVInstallTrackerTest : public testing::Test {
protected:
    BVInstallTrackerTest() {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BVState::SetUpSharedKeychain());
        testing::internal::GetCapturedStdout();
        BVState::KeyPrefix = "dev";
    }
    // Runs while host still exists, as members are destroyed after this body, so the timer is
    // dropped before its queue goes.
    ~BVInstallTrackerTest() override { BVInstallTracker::Reset(); }

    // Stored as another application of the maker would, read afresh as after
    // the lifecycle handler's cache reset.
    static void Store(const std::string& text) {
        BVState::KeychainWrite(kKey, text);
        BVState::ResetCaches();
    }

    cServicesTestHost host;
};

TEST_F(BVInstallTrackerTest, WithoutAnItemThereIsNoTimer) {
    BVInstallTracker::refresh();
    EXPECT_TRUE(BVInstallTracker::openedGames().entries.empty());
    EXPECT_FALSE(BVInstallTracker::timer().IsActive());
    EXPECT_EQ(host.mainQueue.PendingCount(), 0u);
}

TEST_F(BVInstallTrackerTest, RecordsKeepOneTimerEveryThreeSeconds) {
    Store(tJson{{"first", Game("harbour")}, {"second", Game("ridge")}}.dump());
    BVInstallTracker::refresh();
    const auto& games = BVInstallTracker::openedGames();
    ASSERT_EQ(games.entries.size(), 2u);
    EXPECT_EQ(games.Find("second")->bundleid, "com.maker.ridge");
    EXPECT_EQ(games.Find("first")->timestamp, 1'700'000'000);
    EXPECT_EQ(host.mainQueue.PendingCount(), 1u);
    EXPECT_EQ(host.mainQueue.NextDue(), 3.0);
    host.mainQueue.Run(3.0);
    EXPECT_EQ(host.mainQueue.NextDue(), 6.0) << "it repeats";

    // A second refresh replaces the timer, starting from now.
    host.mainQueue.Run(4.0);
    BVInstallTracker::refresh();
    EXPECT_EQ(host.mainQueue.PendingCount(), 1u);
    // Three seconds from the refresh at 4.0; the old timer would have been due at 6.0.
    EXPECT_EQ(host.mainQueue.NextDue(), 7.0);
}

TEST_F(BVInstallTrackerTest, ADocumentThatDoesNotReadEmptiesTheTableAndLeavesTheTimer) {
    Store(tJson{{"first", Game("harbour")}}.dump());
    BVInstallTracker::refresh();
    ASSERT_EQ(BVInstallTracker::openedGames().entries.size(), 1u);

    tJson noIcon = Game("ridge");
    noIcon.erase("iconurl");
    tJson textTime = Game("ridge");
    textTime["timestamp"] = "1700000000";
    // One faulty record spoils the document: the first text also holds a good "a", yet the table
    // ends up empty.
    for (const std::string& bad : {tJson{{"a", Game("harbour")}, {"b", noIcon}}.dump(),
                                   tJson{{"b", textTime}}.dump(), std::string("[]"), std::string("not json")}) {
        // A good document goes in before each bad one, so the table has something to lose.
        Store(tJson{{"first", Game("harbour")}}.dump());
        BVInstallTracker::refresh();
        Store(bad);
        BVInstallTracker::refresh();
        EXPECT_TRUE(BVInstallTracker::openedGames().entries.empty()) << bad;
        EXPECT_EQ(host.mainQueue.PendingCount(), 1u) << "the earlier timer runs on";
    }
}

}  // namespace
