// The world starts of the main script's ambient objects: the swap
// manager's fifteen entries and their rebuild, the stock market's reset
// with its goods, its markets and a tip timer drawn at every set-up, the emergency
// service's options, counters and taxi-trip watch, and the rampage
// manager's world state.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/ObjectGroups.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/ambient/StockMarket.h"
#include "missions/rampages/RampageManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TradeCommands.h"
#include "tests/engine/core/DispatcherFixture.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kUnit = 4096;

// Every group row starts at 2, a value the swap set-up does not write. A row that reads 0
// afterwards was written by the set-up, and one that still reads 2 was left alone.
class WorldStartObjectsTest : public cDispatcherTest {
protected:
    void SetUp() override {
        cDispatcherTest::SetUp();
        for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 2);
    }
    void TearDown() override {
        // The rows belong to a global object that outlives the test, so they are put back to 0
        // before the base class takes its own part down.
        for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
        cDispatcherTest::TearDown();
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) RunFrame();
    }
    // The name of the function the process is due to run, as kept by the script probe. A process
    // without a record or without a state gives an empty string, which the tests read as "not
    // updating yet".
    static std::string State(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
};

// --- the swap manager ---------------------------------------------------------

struct sEntryRow {
    uint32_t group;
    uint32_t kind;
    uint32_t target;
    uint32_t mission;
    uint32_t doors;
};

// clang-format off
constexpr std::array<sEntryRow, 15> kEntries{{
    {0, 0, 3, 0, 2},    {8, 0, 1, 0, 1},    {1, 1, 1, 948, 0},  {2, 1, 1, 996, 0},  {3, 1, 2, 996, 0},
    {3, 1, 3, 998, 0},  {4, 1, 1, 963, 0},  {5, 1, 1, 988, 0},  {6, 1, 3, 1003, 0}, {7, 1, 3, 1003, 0},
    {9, 1, 3, 976, 0},  {9, 1, 0, 978, 0},  {12, 1, 1, 969, 0}, {13, 1, 1, 945, 0}, {14, 1, 2, 1001, 0},
}};
// clang-format on

void ExpectTable(const cScriptSwapManager& manager, const char* when) {
    // ASSERT and not EXPECT, because the loop reads all fifteen entries by index and must not run
    // on a shorter table.
    ASSERT_EQ(manager.EntryCount(), 15u) << when;
    for (uint32_t n = 0; n < kEntries.size(); ++n) {
        const sSwapEntry& entry = manager.Entry(n);
        const sEntryRow& row = kEntries[n];
        EXPECT_EQ(entry.group, row.group) << when << ", entry " << n;
        EXPECT_EQ(entry.kind, row.kind) << when << ", entry " << n;
        EXPECT_EQ(entry.state, 0u) << when << ", entry " << n;
        EXPECT_EQ(entry.targetState, row.target) << when << ", entry " << n;
        EXPECT_EQ(entry.missionId, row.mission) << when << ", entry " << n;
        // A set-up that added doors without clearing the old ones would give 4 and 2 instead of 2
        // and 1 the second time.
        EXPECT_EQ(entry.doorCount, row.doors) << when << ", entry " << n << ": door lists are not doubled";
    }
}

TEST_F(WorldStartObjectsTest, TheSwapSetUpBuildsTheFifteenEntriesAndASecondRebuildsTheSame) {
    cScriptSwapManager manager;
    manager.Setup();
    ExpectTable(manager, "first set-up");
    EXPECT_EQ(State(manager), "cScriptSwapManager::Update");
    for (const sEntryRow& row : kEntries) {
        EXPECT_EQ(ObjectGroups().RowState(static_cast<int32_t>(row.group)), 0) << "group " << row.group;
    }
    EXPECT_EQ(ObjectGroups().RowState(11), 2) << "a group without an entry keeps its state";
    // Groups 10 and 11 are the gaps in the table between 9 and 12, so they still show the 2 from
    // the fixture.
    EXPECT_EQ(ObjectGroups().RowState(10), 2);

    // Stands for a group that was swapped during play. The second set-up has to bring it back to 0
    // and not merely rebuild the table.
    ObjectGroups().SetRowState(3, 1);
    manager.Setup();
    ExpectTable(manager, "second set-up");
    EXPECT_EQ(ObjectGroups().RowState(3), 0);
}

TEST_F(WorldStartObjectsTest, GroupsThreeAndNineHaveTwoEntriesSideBySide) {
    cScriptSwapManager manager;
    manager.Setup();
    for (const uint32_t group : {3u, 9u}) {
        std::array<const sSwapEntry*, 2> found{};
        uint32_t count = 0;
        for (uint32_t n = 0; n < manager.EntryCount(); ++n) {
            // The count check comes first in effect: it keeps a third match from being written
            // past the end of the array.
            if (manager.Entry(n).group == group && count < 2) found[count++] = &manager.Entry(n);
        }
        ASSERT_EQ(count, 2u) << "group " << group;
        // Group 3 has missions 996 and 998 with targets 2 and 3, and group 9 has 976 and 978 with
        // targets 3 and 0. The two entries of a group therefore can't stand in for each other.
        EXPECT_NE(found[0]->missionId, found[1]->missionId) << "group " << group;
        EXPECT_NE(found[0]->targetState, found[1]->targetState) << "group " << group;
    }
}

TEST_F(WorldStartObjectsTest, AMissionsGroupStateGoesToTheFirstEntryOfTheGroupOnlyWhenItIsAGroupSwap) {
    cScriptSwapManager manager;
    manager.Setup();
    // Collects a group's entries in table order, so index 0 is the one that the manager's calls by
    // group act on. The pointers lead into the manager's table, so the states read through them
    // are the current ones.
    const auto entriesOf = [&](uint32_t group) {
        std::vector<const sSwapEntry*> found;
        for (uint32_t n = 0; n < manager.EntryCount(); ++n) {
            if (manager.Entry(n).group == group) found.push_back(&manager.Entry(n));
        }
        return found;
    };
    // Writes 2 both to the world's row and to the first entry of group 3. The second entry, whose
    // target is 3, keeps state 0.
    EXPECT_TRUE(manager.SetObjectGroupState(3, 2));
    EXPECT_EQ(ObjectGroups().RowState(3), 2);
    ASSERT_EQ(entriesOf(3).size(), 2u);
    EXPECT_EQ(entriesOf(3)[0]->state, 2u);
    EXPECT_EQ(entriesOf(3)[1]->state, 0u) << "only the first entry of the group";

    // ApplyGroup takes no state: group 4's first entry has target 1, so row and entry both go to
    // 1. The first entries of groups 6, 9 and 14 have targets 3, 3 and 2, and for those the call
    // has to return false and change nothing.
    EXPECT_TRUE(manager.ApplyGroup(4));
    EXPECT_EQ(ObjectGroups().RowState(4), 1);
    EXPECT_EQ(entriesOf(4)[0]->state, 1u);
    // Groups whose first entry stands for another state are not switched on.
    for (const uint32_t group : {6u, 9u, 14u}) {
        const int32_t before = ObjectGroups().RowState(static_cast<int32_t>(group));
        EXPECT_FALSE(manager.ApplyGroup(group)) << group;
        EXPECT_EQ(ObjectGroups().RowState(static_cast<int32_t>(group)), before) << group;
        EXPECT_EQ(entriesOf(group)[0]->state, 0u) << group;
    }

    // An interior's entry (mode word 0) and a group without an entry.
    for (const uint32_t group : {0u, 8u, 11u}) {
        EXPECT_FALSE(manager.SetObjectGroupState(group, 1)) << group;
        EXPECT_FALSE(manager.ApplyGroup(group)) << group;
    }
    // Rows 0 and 8 read 0 because the set-up wrote that, not because of the refused calls. Row 11
    // was not touched by either.
    EXPECT_EQ(ObjectGroups().RowState(0), 0);
    EXPECT_EQ(entriesOf(0)[0]->state, 0u);
    EXPECT_EQ(ObjectGroups().RowState(8), 0);
    EXPECT_EQ(ObjectGroups().RowState(11), 2) << "no entry: the world's group keeps its state";
}

TEST_F(WorldStartObjectsTest, TheInteriorDoorsKeepTheirStoredValues) {
    cScriptSwapManager manager;
    manager.Setup();
    // The second set-up is deliberate: the values below have to hold after a rebuild, not only in
    // a fresh table.
    manager.Setup();
    const sSwapEntry& first = manager.Entry(0);
    ASSERT_EQ(first.doorCount, 2u);
    EXPECT_EQ(first.doorIds[0], 130u);
    EXPECT_EQ(first.doorPositions[0].x, -319 * kUnit);
    EXPECT_EQ(first.doorPositions[0].y, -590 * kUnit);
    EXPECT_EQ(first.doorHeadings[0], -90);
    EXPECT_EQ(first.doorOffsets[0].y, 20 * kUnit);
    EXPECT_EQ(first.doorIds[1], 131u);
    // In fixed point, -252.5 * 4096 = -1034240. Half units are exact, so no rounding is involved.
    EXPECT_EQ(first.doorPositions[1].x, -1034240) << "-252.5 units";
    EXPECT_EQ(first.doorPositions[1].y, -2324480) << "-567.5 units";
    EXPECT_EQ(first.doorHeadings[1], 0);
    EXPECT_EQ(first.doorOffsets[1].x, 10 * kUnit);
    EXPECT_EQ(first.doorFlag, 1) << "the last door added sets the flag";

    const sSwapEntry& second = manager.Entry(1);
    ASSERT_EQ(second.doorCount, 1u);
    EXPECT_EQ(second.doorIds[0], 60u);
    // This is 1207.49 units: 1207.49 * 4096 is 4945879.04, stored as 4945879.
    EXPECT_EQ(second.doorPositions[0].x, 4945879);
    EXPECT_EQ(second.doorPositions[0].y, -1513472) << "-369.5 units";
    EXPECT_EQ(second.doorHeadings[0], 180);
    EXPECT_EQ(second.doorOffsets[0].z, 5 * kUnit);
    EXPECT_EQ(second.doorFlag, 0);
}

// The sample city's plan stands each interior door where the set-up puts
// it, as a swap door named by the door's id.
TEST_F(WorldStartObjectsTest, TheSampleCityPlanPlacesEveryInteriorDoor) {
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    cScriptSwapManager manager;
    manager.Setup();
    // Has to round as the stored values do, since the comparison below is exact. For door 60 an x
    // of 1207.49 gives 4945879.
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 4096)); };
    size_t doors = 0;
    // Goes through the full capacity of the table, not just the filled entries, so a door count
    // left in an entry beyond the fifteenth would show up in the total.
    for (uint32_t n = 0; n < cScriptSwapManager::kMaxEntries; ++n) {
        const sSwapEntry& entry = manager.Entry(n);
        for (uint32_t d = 0; d < entry.doorCount; ++d) {
            const std::string name = "door-" + std::to_string(entry.doorIds[d]);
            SCOPED_TRACE(name);
            const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSwapDoor, name);
            // ASSERT, because the checks that follow read through the pointer.
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(fixed(place->x), entry.doorPositions[d].x);
            EXPECT_EQ(fixed(place->y), entry.doorPositions[d].y);
            EXPECT_EQ(fixed(place->z), entry.doorPositions[d].z);
            EXPECT_EQ(place->degrees, entry.doorHeadings[d]);
            ++doors;
        }
    }
    // Guards against a loop that found no doors and so checked nothing.
    EXPECT_EQ(doors, 3u);
    // The reverse direction: the plan must not hold a swap door that no entry knows.
    EXPECT_EQ(plan.Places().OfRole(eCityPlaceRole::kSwapDoor).size(), doors);
}

// --- the stock market ---------------------------------------------------------

struct sEventRow {
    uint32_t index;
    uint32_t first;
    uint32_t second;
    int32_t x1, y1, x2, y2;
};

// clang-format off
constexpr std::array<sEventRow, 9> kEvents{{
    {0, 1102, 1102, -1869, 1154, 487, -1141},
    {3, 1100, 1106, -24, -1286, 0, 0},
    {5, 1106, 1100, 1094, 438, 0, 0},
    {7, 1102, 1100, 182, 492, 0, 0},
    {11, 1100, 1106, -1519, -898, 0, 0},
    {12, 1104, 1102, 298, 1677, 0, 0},
    {8, 1106, 1100, -1297, 1139, -493, 1179},
    {15, 1096, 1098, 544, -486, 0, 0},
    {19, 1098, 1104, -1219, -1073, 377, -61},
}};
// clang-format on

TEST_F(WorldStartObjectsTest, TheStockMarketSetUpWritesItsRecordsAndStartsUpdating90FramesLater) {
    // Cleared first, so that the 50 read below must come from the set-up and not from an earlier
    // test.
    TradeMgr().SetMarketFlag(0);
    cStockMarket market;
    market.Setup();
    EXPECT_EQ(TradeMgr().MarketFlag(), 50);
    EXPECT_FALSE(market.IsHeld());
    EXPECT_EQ(market.TipIndex(), cStockMarket::kNoTip);
    ASSERT_EQ(market.StockCount(), 6);
    for (int32_t n = 0; n < 6; ++n) {
        // The six goods have the even numbers from 1096 to 1106: n = 5 gives 1096 + 10.
        EXPECT_EQ(market.Stock(n).goods, 1096 + 2 * n);
        // Whole-number division puts the goods in pairs: 0 and 1 in class 0, 2 and 3 in class 1, 4
        // and 5 in class 2.
        EXPECT_EQ(market.Stock(n).priceClass, n / 2);
        EXPECT_EQ(market.Stock(n).price, GetGoodsPrice(1096 + 2 * n));
        EXPECT_EQ(market.StartingPrice(n), market.Stock(n).price);
    }
    for (uint32_t n = 0; n < kEvents.size(); ++n) {
        // Records are read by their place in the list, which is not the order of their index
        // values: the seventh record has index 8 and follows the one with 12.
        const sStockMarketEvent& event = market.Events()[n];
        const sEventRow& row = kEvents[n];
        EXPECT_EQ(event.index, row.index) << "record " << n;
        EXPECT_EQ(event.firstCommodity, row.first) << "record " << n;
        EXPECT_EQ(event.secondCommodity, row.second) << "record " << n;
        EXPECT_EQ(event.firstPoint.x, row.x1 * kUnit) << "record " << n;
        EXPECT_EQ(event.firstPoint.y, row.y1 * kUnit) << "record " << n;
        EXPECT_EQ(event.firstPoint.z, 0) << "record " << n;
        EXPECT_EQ(event.secondPoint.x, row.x2 * kUnit) << "record " << n;
        EXPECT_EQ(event.secondPoint.y, row.y2 * kUnit) << "record " << n;
    }

    // Stops one frame short of the delay, so that a start even one frame early is caught; the
    // single frame after it catches a late one.
    Frames(89);
    EXPECT_EQ(State(market), "");
    Frames(1);
    EXPECT_EQ(State(market), "cStockMarket::Update");
}

TEST_F(WorldStartObjectsTest, EachStockMarketSetUpDrawsANewTipTimerFrom80To169) {
    constexpr uint32_t kSeed = 1234;
    SeedRandomStreams(kSeed);
    std::array<int32_t, 3> expected{};
    // Random64A(90) gives 0 to 89, so the timer runs from 80 to 169.
    for (int32_t& countdown : expected) countdown = 80 + static_cast<int32_t>(Random64A(90));
    // The stream is wound back, so that the market meets the same numbers. This works only while
    // each set-up takes exactly one number from this stream and the constructor none: one more
    // draw would shift the later timers.
    SeedRandomStreams(kSeed);

    cStockMarket market;
    for (const int32_t countdown : expected) {
        market.Setup();
        EXPECT_EQ(market.TipTimer(), countdown);
    }

    // The range's both ends come up.
    bool least = false;
    bool most = false;
    // For either end, the chance of not coming up in 5000 draws is (89/90)^5000, far below one in
    // a billion billion. The stream was seeded above, so the outcome is also the same in each run.
    for (int32_t i = 0; i < 5000 && !(least && most); ++i) {
        market.Setup();
        ASSERT_GE(market.TipTimer(), 80);
        ASSERT_LE(market.TipTimer(), 169);
        least = least || market.TipTimer() == 80;
        most = most || market.TipTimer() == 169;
    }
    EXPECT_TRUE(least);
    EXPECT_TRUE(most);
}

TEST_F(WorldStartObjectsTest, ASecondStockMarketSetUpPutsItsUpdatesOffAgain) {
    cStockMarket market;
    market.Setup();
    // The first set-up's update would be due 30 frames into the second wait. If it were still
    // pending, the state would no longer be empty at the check after 89 frames.
    Frames(60);
    market.Setup();
    Frames(89);
    EXPECT_EQ(State(market), "") << "the first set-up's update was cancelled";
    Frames(1);
    EXPECT_EQ(State(market), "cStockMarket::Update");
    EXPECT_EQ(market.TipIndex(), cStockMarket::kNoTip) << "the tip is not the set-up's";
}

TEST_F(WorldStartObjectsTest, TheGameReadsTheRunningMarketsRecordAndARestingOneWithoutIt) {
    // Gives the resting record a known tip while no market exists. The check after the block
    // relies on this value.
    StockMarket().SetTipIndex(cStockMarket::kNoTip);
    {
        auto market = std::make_unique<cStockMarket>();
        // StockMarket() refers to the record base of the market, so the pointer is converted to
        // that base before the addresses are compared.
        EXPECT_EQ(&StockMarket(), static_cast<cStockMarketRecord*>(market.get()));
        // Written through the global access and read back through the object, which shows that
        // both are the same record and not copies.
        StockMarket().SetTipIndex(2);
        EXPECT_EQ(market->TipIndex(), 2);
        cStockMarket second;
        EXPECT_EQ(&StockMarket(), static_cast<cStockMarketRecord*>(market.get())) << "the first made stays";
    }
    // Both markets are gone by now. The tip of 2 went with the running one, and the resting record
    // still holds what was set before the block.
    EXPECT_EQ(StockMarket().TipIndex(), cStockMarket::kNoTip) << "the resting record";
    StockMarket().SetMarketWord(5);
    EXPECT_EQ(StockMarket().MarketWord(), 5);
    // The resting record outlives the test, so the word is put back.
    StockMarket().SetMarketWord(0);
}

// --- the emergency service ----------------------------------------------------

TEST_F(WorldStartObjectsTest, TheEmergencyServiceBeginSwitchesTheEventsOnAndWatchesTheTaxiTrip) {
    struct sCase {
        uint32_t before;
        uint32_t after;
    };
    // Begin sets the five lowest bits and keeps the others, which is the old value with 31 or-ed
    // in: 2 | 32 is 34 and becomes 63, while 95 already has them all and stays 95.
    for (const sCase c : {sCase{0, 31}, sCase{32, 63}, sCase{31 | 64, 31 | 64}, sCase{2 | 32, 63}}) {
        cEmergService service;
        service.SetOptions(c.before);
        service.TaxiTrip().SetActive(true);
        // Kept to show at the end that exactly two frames were counted: Begin itself doesn't
        // advance the counter.
        const uint32_t start = ScriptFrameCounter();
        service.Begin();
        EXPECT_EQ(service.Options(), c.after) << "from " << c.before << ": the accident bit keeps its value";
        EXPECT_EQ(service.TaxiTrip().PressCounter(), 0);
        EXPECT_FALSE(service.TaxiTrip().IsActive()) << "a riding trip is ended";
        EXPECT_EQ(service.TaxiTrip().TouchRect().right, 1024);
        EXPECT_EQ(service.TaxiTrip().TouchRect().bottom, 200);
        EXPECT_EQ(service.TaxiTrip().TouchRect().left, 0);
        EXPECT_EQ(service.TaxiTrip().TouchRect().top, 0);
        EXPECT_EQ(State(service), "cEmergService::Update");
        Frames(1);
        // The trip's watch does not start in the first frame after Begin, only in the second,
        // while the service's own update is already set when Begin returns.
        EXPECT_EQ(State(service.TaxiTrip()), "");
        Frames(1);
        EXPECT_EQ(State(service.TaxiTrip()), "cTaxiTrip::CheckPress");
        EXPECT_EQ(ScriptFrameCounter(), start + 2);
    }
}

// A riding taxi trip is ended at the world start by taking player 0's tasks
// away; a trip that is not riding leaves them.
class EmergServicePlayerTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The pool is set up before the player is given a task, since tasks are taken from it.
        AITaskPool().Init();
        mPlayer = &PlacePlayer(0, {});
        mPlayer->SetAlive();
        // Lets GetScriptPlayer(0) reach the player placed above. The teardown undoes it before the
        // base class clears the world, so that no handle is left on a player that has gone.
        BindScriptPlayerHandles();
    }
    void TearDown() override {
        ResetScriptPlayerHandles();
        cEntityWorldTest::TearDown();
    }
    bool HasTasks() const { return mPlayer->GetTaskList()->HasAnyTask(); }

    cPlayer* mPlayer = nullptr;
};

TEST_F(EmergServicePlayerTest, ARidingTaxiTripClearsPlayerZerosTasksAndAnIdleOneLeavesThem) {
    // The idle case comes first and keeps its task, so the last step of the loop has to abort it.
    for (const bool riding : {false, true}) {
        ASSERT_TRUE(GetScriptPlayer(0).LookAround(30, 0, 0));
        ASSERT_TRUE(HasTasks());
        cEmergService service;
        service.TaxiTrip().SetActive(riding);
        service.Begin();
        // Tasks remain exactly when the trip was not riding.
        EXPECT_EQ(HasTasks(), !riding) << "riding " << riding;
        EXPECT_FALSE(service.TaxiTrip().IsActive());
        // Without this the idle round's task would satisfy the HasTasks check at the start of the
        // riding round, even if LookAround had added nothing.
        mPlayer->GetTaskList()->AbortAll();
    }
}

// --- the rampage manager ------------------------------------------------------

// The set-up arms the thirty spots' triggers and looks round a second
// later; a second set-up starts afresh.
TEST_F(WorldStartObjectsTest, TheRampageManagerSetUpArmsTheSpots) {
    cRampageManager manager;
    EXPECT_FALSE(manager.pickup.IsValid());
    // Both rounds use the same manager. A set-up that added to the old state would show twice the
    // points and two waiting callbacks in the second round.
    for (int32_t round = 0; round < 2; ++round) {
        manager.Setup();
        EXPECT_EQ(manager.triggers.PointCount(), cRampageManager::kSpotCount);
        EXPECT_EQ(manager.triggers.HalfSize(), cRampageManager::kTriggerHalfSize);
        EXPECT_EQ(manager.currentSpot, -1);
        EXPECT_FALSE(manager.IsRampageStarting());
        // One pending callback means that the look round is scheduled but hasn't run. No frame
        // passes in this test, so the spot is still -1.
        EXPECT_EQ(manager.CallbackCount(), 1) << "the first look waits";
    }
    const sFixedVector ninth = cRampageManager::SpotPosition(9);
    // 8 * 4096 is 32768, a height of 8 units. Spots are counted from 0.
    EXPECT_EQ(ninth.z, 8 * 4096) << "spot 9 stands on its roof";
}

}  // namespace
