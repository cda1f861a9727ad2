// The least of the ambient world objects that the script commands reach:
// the warehouse manager's job module start, retry and stop, the gang
// monitor's hate words, the toll-booth switch and the stock market's word.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/StockMarket.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/core/DispatcherFixture.h"

namespace {

class AmbientWorldObjectsTest : public cDispatcherTest {
protected:
    void TearDown() override {
        GetOverlayManager().RequestStopAll();
        cDispatcherTest::TearDown();
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) RunFrame();
    }
    static std::string State(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    static uint32_t Entries(const cScriptProcessBase& process, const std::string& state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.count;
        }
        return 0;
    }
};

TEST_F(AmbientWorldObjectsTest, TheWarehouseJobStartsInAFreeMissionSlotAndStopsForARestart) {
    cWHouseManager manager;
    manager.DelayedStart();
    ASSERT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    EXPECT_EQ(State(manager), "cWHouseManager::Update");
    EXPECT_TRUE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));

    // Stopped twice: the module goes once, the watch restarts once.
    manager.StopJob();
    manager.StopJob();
    EXPECT_EQ(manager.JobHandle(), nullptr);
    GetOverlayManager().ReapStopped();
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    Frames(cWHouseManager::kRestartFrames - 1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 0u);
    Frames(1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 1u);
    Frames(cWHouseManager::kLockedFrames - 1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 1u) << "the first stop's restart was dropped";
    Frames(1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 2u) << "before mission 951 it looks every 60 frames";
    EXPECT_EQ(manager.JobHandle(), nullptr);

    manager.DelayedStart();
    EXPECT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor)) << "the job starts again";
}

TEST_F(AmbientWorldObjectsTest, ABusyMissionSlotPutsTheWarehouseJobOffByTenFrames) {
    // Another module holds the mission slot.
    static cPlaceholderScript busy("CBusy");
    static OverlayDescriptor other{0, OverlayManager::kMissionSlot, 0, &busy};
    ASSERT_TRUE(StartOverlay(&other));

    cWHouseManager manager;
    manager.DelayedStart();
    EXPECT_EQ(manager.JobHandle(), nullptr);
    Frames(cWHouseManager::kRetryFrames);
    EXPECT_EQ(Entries(manager, "cWHouseManager::DelayedStart"), 2u);
    EXPECT_EQ(manager.JobHandle(), nullptr);

    StopOverlay(&other);
    GetOverlayManager().ReapStopped();
    Frames(cWHouseManager::kRetryFrames);
    EXPECT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    EXPECT_EQ(State(manager), "cWHouseManager::Update");
}

TEST_F(AmbientWorldObjectsTest, OnlyTheTenMonitoredGangsKeepAHateWord) {
    cGangMonitor monitor;
    const struct {
        int32_t gang;
        int32_t slot;
    } cases[] = {{0, 0}, {3, 1}, {5, 2}, {7, 3}, {8, 4}, {11, 5}, {12, 6}, {15, 7}, {19, 8}, {18, 9},
                 {1, cGangMonitor::kNoSlot}, {2, cGangMonitor::kNoSlot}, {20, cGangMonitor::kNoSlot},
                 {-1, cGangMonitor::kNoSlot}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gang);
        EXPECT_EQ(cGangMonitor::SlotOf(c.gang), c.slot);
        EXPECT_EQ(monitor.Hate(c.gang), 0) << "zero at construction";
        EXPECT_EQ(monitor.SetHate(c.gang, 700 + c.gang), c.slot != cGangMonitor::kNoSlot);
        EXPECT_EQ(monitor.Hate(c.gang), c.slot != cGangMonitor::kNoSlot ? 700 + c.gang : 0);
    }
    EXPECT_EQ(monitor.HateInSlot(8), 719);
    EXPECT_EQ(monitor.HateInSlot(10), 0);
}

TEST_F(AmbientWorldObjectsTest, TheTollBoothSwitchAndTheStockMarketWordKeepWhatIsSet) {
    cTollBoothManager booths;
    EXPECT_FALSE(booths.IsEnabled());
    booths.SetEnabled(true);
    EXPECT_TRUE(booths.IsEnabled());
    booths.SetEnabled(false);
    EXPECT_FALSE(booths.IsEnabled());

    cStockMarket market;
    EXPECT_EQ(market.MarketWord(), 0);
    market.SetMarketWord(-42);
    EXPECT_EQ(market.MarketWord(), -42);
    EXPECT_EQ(market.TipIndex(), cStockMarket::kNoTip) << "the tip is a field of its own";
}

}  // namespace
