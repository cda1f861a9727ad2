// The least of the ambient world objects that the script commands reach:
// the warehouse manager's job module start, retry and stop, the gang
// monitor's hate words, the toll-booth switch and the stock market's word.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/GangTruck.h"
#include "engine/foundation/RandomStreams.h"
#include "missions/ambient/StockMarket.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/core/DispatcherFixture.h"

namespace {

// Runs the ambient objects on cDispatcherTest's dispatcher, without starting a game. The helpers
// read a process through the script probe, so a test can tell which state it is in, and how often
// it entered one, without reaching into its members.
class AmbientWorldObjectsTest : public cDispatcherTest {
protected:
    void TearDown() override {
        // The overlay manager is reached through a global accessor and outlasts the test, so a
        // module left running could still hold its slot in the next one. The stop is requested
        // before the base fixture is taken down.
        GetOverlayManager().RequestStopAll();
        cDispatcherTest::TearDown();
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) RunFrame();
    }
    static std::string State(const cScriptProcessBase& process) {
        // A process without a record, or one in no state yet, gives "", so a comparison with a
        // state name fails instead of reading through null.
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // Matches by the text of the state's name. 0 stands both for a state never entered and for a
    // process without a record.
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
    // StopJob has already cleared the handle. The reap is called by hand so that the slot can be
    // checked before any frame runs.
    GetOverlayManager().ReapStopped();
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    // One frame short, then one more: the pair pins the restart to exactly kRestartFrames. Both
    // stops fell in the same frame, so two pending restarts would show here as two entries into
    // Init.
    Frames(cWHouseManager::kRestartFrames - 1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 0u);
    Frames(1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 1u);
    Frames(cWHouseManager::kLockedFrames - 1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 1u) << "the first stop's restart was dropped";
    Frames(1);
    EXPECT_EQ(Entries(manager, "cWHouseManager::Init"), 2u) << "before mission 951 it looks every 60 frames";
    // Init has run twice by now and still started no job; with the mission not reached it only
    // goes on looking.
    EXPECT_EQ(manager.JobHandle(), nullptr);

    // Called directly, DelayedStart passes by the mission check that Init waits on, so the job
    // starts although 951 is still not reached.
    manager.DelayedStart();
    EXPECT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor)) << "the job starts again";
}

TEST_F(AmbientWorldObjectsTest, ABusyMissionSlotPutsTheWarehouseJobOffByTenFrames) {
    // Another module holds the mission slot.
    static cPlaceholderScript busy("CBusy");
    // Both are static because the descriptor points at the script and the manager is given the
    // descriptor's address; they must still exist when TearDown asks all modules to stop.
    static OverlayDescriptor other{0, OverlayManager::kMissionSlot, 0, &busy};
    ASSERT_TRUE(StartOverlay(&other));

    cWHouseManager manager;
    manager.DelayedStart();
    EXPECT_EQ(manager.JobHandle(), nullptr);
    Frames(cWHouseManager::kRetryFrames);
    // The direct call above is the first entry and the retry is the second. The slot is still
    // taken, so the handle stays null and another retry is due.
    EXPECT_EQ(Entries(manager, "cWHouseManager::DelayedStart"), 2u);
    EXPECT_EQ(manager.JobHandle(), nullptr);

    StopOverlay(&other);
    GetOverlayManager().ReapStopped();
    // No one calls DelayedStart again: the retry left pending by the second attempt finds the slot
    // free and starts the job.
    Frames(cWHouseManager::kRetryFrames);
    EXPECT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    EXPECT_EQ(State(manager), "cWHouseManager::Update");
}

TEST_F(AmbientWorldObjectsTest, OnlyTheTenMonitoredGangsKeepAHateWord) {
    cGangMonitor monitor;
    // Slots don't follow the gang numbers to the end: 19 has slot 8 and 18 has slot 9. The last
    // four rows are gangs without a slot, among them numbers below and above the monitored ones.
    const struct {
        int32_t gang;
        int32_t slot;
    } cases[] = {{0, 0}, {3, 1}, {5, 2}, {7, 3}, {8, 4}, {11, 5}, {12, 6}, {15, 7}, {19, 8}, {18, 9},
                 {1, cGangMonitor::kNoSlot}, {2, cGangMonitor::kNoSlot}, {20, cGangMonitor::kNoSlot},
                 {-1, cGangMonitor::kNoSlot}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gang);
        EXPECT_EQ(cGangMonitor::SlotOf(c.gang), c.slot);
        // Each gang comes once in the table, so this must read 0 in every round. If 18 and 19
        // shared a slot, 18 would read 719 here.
        EXPECT_EQ(monitor.Hate(c.gang), 0) << "zero at construction";
        EXPECT_EQ(monitor.SetHate(c.gang, 700 + c.gang), c.slot != cGangMonitor::kNoSlot);
        EXPECT_EQ(monitor.Hate(c.gang), c.slot != cGangMonitor::kNoSlot ? 700 + c.gang : 0);
    }
    // Slot 8 is gang 19's, hence 700 + 19 = 719, unchanged by the later write for gang 18. Slot 10
    // is one past the last, 9, and reads 0.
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

// Over many vans of each gang: the gang's model, its two haul lines with
// their big marks, the swap to goods 1096-1098 and the empty van all come,
// and nothing else.
TEST(GangVanHaulTest, EachGangSendsItsVanWithItsHaulsTheSwapAndTheEmptyVan) {
    // What one gang's van may carry: its model and two goods, each with its largest quantity. That
    // maximum also decides the big mark: from 12 up when it is 19, from 6 up when it is 9.
    struct sGang {
        int32_t gang;
        int32_t model;
        int32_t goodsA;
        int32_t maxA;
        int32_t goodsB;
        int32_t maxB;
    };
    const sGang gangs[] = {{0, 69, 1100, 9, 1102, 9},   {3, 78, 1096, 19, 1100, 9}, {5, 71, 1104, 9, 1106, 9},
                           {7, 73, 1100, 9, 1106, 9},   {8, 79, 1096, 19, 1102, 9}, {11, 77, 1104, 9, 1106, 9},
                           {12, 76, 1106, 9, 1104, 9},  {15, 74, 1102, 9, 1096, 19}};
    // A fixed seed makes the counts below repeatable. It is set once for all gangs, so reordering
    // the rows or changing the number of draws changes what later gangs get.
    SeedRandomStreams(193);
    for (const sGang& g : gangs) {
        SCOPED_TRACE(g.gang);
        int32_t lineA = 0, lineB = 0, swapped = 0, empty = 0;
        for (int32_t i = 0; i < 3000; ++i) {
            const sGangVanHaul haul = ChooseGangVanHaul(g.gang);
            ASSERT_EQ(haul.model, g.model);
            if (haul.goods == 0) {
                EXPECT_EQ(haul.quantity, 0);
                EXPECT_FALSE(haul.big);
                ++empty;
                continue;
            }
            const auto fromLine = [&](int32_t goods, int32_t max) {
                return haul.goods == goods && haul.quantity >= 2 && haul.quantity <= max &&
                       haul.big == (haul.quantity >= (max == 19 ? 12 : 6));
            };
            // For a gang that hauls 1096 itself, one van can fit both its line and the swap. At a
            // quantity of 12 the mark tells them apart: big fits only the line, not big only the
            // swap.
            const bool fromSwap = haul.goods >= 1096 && haul.goods <= 1098 && haul.quantity >= 3 &&
                                  haul.quantity <= 19 && haul.big == (haul.quantity >= 13);
            const bool a = fromLine(g.goodsA, g.maxA);
            const bool b = fromLine(g.goodsB, g.maxB);
            ASSERT_TRUE(a || b || fromSwap) << haul.goods << " x" << haul.quantity << (haul.big ? " big" : "");
            lineA += a ? 1 : 0;
            lineB += b ? 1 : 0;
            // 1097 and 1098 come from the swap alone.
            swapped += haul.goods == 1097 || haul.goods == 1098 ? 1 : 0;
        }
        EXPECT_GT(lineA, 0);
        EXPECT_GT(lineB, 0);
        // Of 3000 vans a third, 1000, are swapped, and two thirds of those carry 1097 or 1098:
        // about 667. Of the 2000 left a tenth are empty: about 200.
        EXPECT_NEAR(swapped, 667, 150) << "one in three, two goods of the three";
        EXPECT_NEAR(empty, 200, 80) << "one in ten of the rest";
    }
    EXPECT_EQ(ChooseGangVanHaul(1).model, 0) << "no van for a gang without one";
}

}  // namespace
