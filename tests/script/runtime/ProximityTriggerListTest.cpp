#include "script/runtime/ProximityTriggerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/script/runtime/ScriptInjectors.h"

namespace {

constexpr int32_t U(int32_t units) { return units * 4096; }

// Notes every report as "enter <id>" or "leave <id>" and runs the test's
// hook afterwards, from inside the callback.
class cTriggerWatcher : public cScriptProcess<cTriggerWatcher, 2> {
public:
    explicit cTriggerWatcher(ProximityTriggerList& list) : mList(&list) { Arm(list); }

    void Arm(ProximityTriggerList& list) {
        mList = &list;
        list.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cTriggerWatcher::Callback_Enter)));
        list.SetLeaveHandle(MakeCallback(MVK_SCRIPT_FN(cTriggerWatcher::Callback_Leave)));
    }

    void Callback_Enter() { Note("enter"); }
    void Callback_Leave() { Note("leave"); }

    std::vector<std::string> log;
    std::function<void(const ProximityTriggerList::sPoint&)> onReport;
    // The active count that the list showed while the report ran.
    int32_t activeDuringReport = -1;

private:
    void Note(const char* what) {
        const ProximityTriggerList::sPoint* point = mList->CurrentPoint();
        ASSERT_NE(point, nullptr);
        log.push_back(std::string(what) + " " + std::to_string(point->id));
        activeDuringReport = mList->ActiveCount();
        if (onReport) onReport(*point);
    }

    ProximityTriggerList* mList;
};

class ProximityTriggerListTest : public cEntityWorldTest {
protected:
    // The list and its watcher hold proxies of the fixture's pools.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        list = std::make_unique<ProximityTriggerList>();
        watcher = std::make_unique<cTriggerWatcher>(*list);
    }
    void TearDown() override {
        watcher.reset();
        list.reset();
        cEntityWorldTest::TearDown();
    }

    // Points 10 units apart along x from (1000, 1000) units, half-size 2.
    static std::vector<sFixedVector> Row(int32_t count, int32_t z = 0) {
        std::vector<sFixedVector> points;
        for (int32_t i = 0; i < count; ++i) points.push_back({U(1000 + 10 * i), U(1000), z});
        return points;
    }

    void SetUpRow(int32_t count, int32_t spare = 0) { ASSERT_TRUE(list->Setup(Row(count), U(2), spare)); }

    // The player on point i of the row.
    void StandOn(int32_t i, int32_t dx = 0, int32_t dy = 0) { list->Update(U(1000 + 10 * i) + dx, U(1000) + dy); }

    std::vector<std::string> TakeLog() { return std::exchange(watcher->log, {}); }

    std::unique_ptr<ProximityTriggerList> list;
    std::unique_ptr<cTriggerWatcher> watcher;
};

using tLog = std::vector<std::string>;

TEST_F(ProximityTriggerListTest, SetUpCopiesThePointsWithTheirIndexAsIdAndASizeForTheSpare) {
    ASSERT_TRUE(list->Setup(Row(3, U(5)), U(2), 7));
    EXPECT_EQ(list->PointCount(), 3);
    EXPECT_EQ(list->ActiveCount(), 3);
    EXPECT_EQ(list->Capacity(), 7);
    EXPECT_EQ(list->HalfSize(), U(2));
    ASSERT_EQ(list->Points().size(), 3u);
    EXPECT_EQ(list->Points()[2].id, 2);
    EXPECT_EQ(list->Points()[2].x, U(1020));
    EXPECT_EQ(list->Points()[2].z16, U(5) / 16);
    EXPECT_EQ(list->Points()[2].inside, 0);
    EXPECT_EQ(list->CurrentPoint(), nullptr);

    ASSERT_TRUE(list->Setup(Row(4), U(2), 1));
    EXPECT_EQ(list->Capacity(), 4) << "never smaller than the points";
}

TEST_F(ProximityTriggerListTest, ListsSetUpOneAfterTheOtherTakePhasesOneStepApart) {
    ProximityTriggerList other;
    ASSERT_TRUE(list->Setup(Row(1), U(2), 0));
    ASSERT_TRUE(other.Setup(Row(1), U(2), 0));
    EXPECT_EQ(other.Phase() - list->Phase(), 32768);
}

TEST_F(ProximityTriggerListTest, SetUpBeyondTheByteCountsIsRefusedAndKeepsTheList) {
    SetUpRow(2);
    const int32_t phase = list->Phase();
    EXPECT_FALSE(list->Setup(Row(256), U(2), 0));
    EXPECT_FALSE(list->Setup(Row(1), U(2), 256));
    EXPECT_FALSE(list->Setup(Row(1), U(2), -1));
    EXPECT_EQ(list->PointCount(), 2);
    EXPECT_EQ(list->Phase(), phase);
    EXPECT_TRUE(list->Setup(Row(255), U(2), 0));
    EXPECT_EQ(list->PointCount(), 255);
}

TEST_F(ProximityTriggerListTest, TheSquareCountsItsEdgeAndNeverTheHeight) {
    const struct {
        int32_t dx;
        int32_t dy;
        bool inside;
    } cases[] = {
        {0, 0, true},           {U(2), 0, true},         {-U(2), 0, true},     {0, U(2), true},
        {0, -U(2), true},       {U(2), U(2), true},      {U(2) + 1, 0, false}, {0, -U(2) - 1, false},
        {-U(2) - 1, U(2), false},
    };
    for (const auto& c : cases) {
        ProximityTriggerList one;
        cTriggerWatcher seen(one);
        // Far above or below the player makes no difference.
        ASSERT_TRUE(one.Setup(std::vector<sFixedVector>{{U(1000), U(1000), U(500)}}, U(2), 0));
        one.Update(U(1000) + c.dx, U(1000) + c.dy);
        EXPECT_EQ(seen.log, c.inside ? tLog{"enter 0"} : tLog{}) << c.dx << ", " << c.dy;
    }
}

TEST_F(ProximityTriggerListTest, EnterAndLeaveFireOnceEachAndTellWhichPoint) {
    SetUpRow(3);
    std::vector<int32_t> reportedX;
    watcher->onReport = [&](const ProximityTriggerList::sPoint& point) { reportedX.push_back(point.x); };
    StandOn(1);
    StandOn(1, 100);
    EXPECT_EQ(TakeLog(), (tLog{"enter 1"}));
    StandOn(2);
    EXPECT_EQ(TakeLog(), (tLog{"leave 1", "enter 2"}));
    EXPECT_EQ(reportedX, (std::vector<int32_t>{U(1010), U(1010), U(1020)}));
    StandOn(2, 0, U(2) + 1);
    EXPECT_EQ(TakeLog(), (tLog{"leave 2"}));
}

TEST_F(ProximityTriggerListTest, OnlyPointsNearThePlayersCellAreTested) {
    // Ten points around the player, ten 200 units away.
    std::vector<sFixedVector> points = Row(10);
    for (int32_t i = 0; i < 10; ++i) points.push_back({U(1200 + 10 * i), U(1200), 0});
    ASSERT_TRUE(list->Setup(points, U(2), 0));
    list->Update(U(1000), U(1000));
    EXPECT_EQ(TakeLog(), (tLog{"enter 0"}));
    // The near ones lie within the cell widened by the half-size.
    EXPECT_GT(list->NearCount(), 0);
    EXPECT_LE(list->NearCount(), 10);
    for (int32_t i = 0; i < list->NearCount(); ++i) EXPECT_LT(list->Points()[i].x, U(1200));
    list->Update(U(1200), U(1200));
    // Point 0 was entered: the front cursor meets it and tells its leave.
    EXPECT_EQ(TakeLog(), (tLog{"leave 0", "enter 10"}));
    for (int32_t i = 0; i < list->NearCount(); ++i) EXPECT_GE(list->Points()[i].x, U(1200));
}

TEST_F(ProximityTriggerListTest, RemovingAnInsidePointFiresLeaveFirstAndRestoringWaitsForTheNextUpdate) {
    SetUpRow(3);
    StandOn(1);
    TakeLog();
    list->Remove(1);
    EXPECT_EQ(TakeLog(), (tLog{"leave 1"}));
    EXPECT_EQ(watcher->activeDuringReport, 3) << "leave is told before the point goes";
    EXPECT_EQ(list->ActiveCount(), 2);
    EXPECT_GE(list->FindPoint(1), list->ActiveCount()) << "kept among the removed points";
    StandOn(1);
    EXPECT_TRUE(TakeLog().empty());

    list->Restore(1);
    EXPECT_EQ(list->ActiveCount(), 3);
    EXPECT_TRUE(TakeLog().empty());
    StandOn(1);
    EXPECT_EQ(TakeLog(), (tLog{"enter 1"}));

    list->Remove(7);
    list->Restore(7);
    EXPECT_EQ(list->ActiveCount(), 3);
}

TEST_F(ProximityTriggerListTest, RestoringAnActivePointReArmsItsEnterWhileThePlayerStays) {
    SetUpRow(2);
    StandOn(0);
    list->Restore(0);
    StandOn(0);
    EXPECT_EQ(TakeLog(), (tLog{"enter 0", "enter 0"}));
}

TEST_F(ProximityTriggerListTest, AddedPointsTakeTheCountAsIdAndTheArrayBoundsTheirNumber) {
    SetUpRow(3, 5);
    list->Remove(0);
    ASSERT_TRUE(list->AddPoint({U(2000), U(2000), 0}));
    EXPECT_EQ(list->PointCount(), 4);
    EXPECT_EQ(list->ActiveCount(), 3);
    EXPECT_EQ(list->Points()[2].id, 3) << "at the first removed place";
    EXPECT_EQ(list->Points()[3].id, 0) << "the removed point moved to the end";
    ASSERT_TRUE(list->AddPoint({U(2100), U(2000), 0}));
    EXPECT_FALSE(list->AddPoint({U(2200), U(2000), 0})) << "the array holds five";
    EXPECT_EQ(list->PointCount(), 5);
    list->Update(U(2000), U(2000));
    EXPECT_EQ(TakeLog(), (tLog{"enter 3"}));

    ProximityTriggerList empty;
    EXPECT_FALSE(empty.AddPoint({0, 0, 0}));
    EXPECT_EQ(empty.FindPoint(0), 0);
}

TEST_F(ProximityTriggerListTest, WithTheSectorCheckEnterWaitsForThePointsSectorToLoad) {
    SetUpRow(1);
    list->SetSectorCheck(true);
    const sSectorCell cell = WorldToSector(U(1000), U(1000));
    StandOn(0);
    EXPECT_TRUE(TakeLog().empty());
    sSector& sector = SectorGrid().MakeResident(cell, false);
    StandOn(0);
    EXPECT_TRUE(TakeLog().empty()) << "resident but not loaded";
    sector.loaded = true;
    StandOn(0);
    EXPECT_EQ(TakeLog(), (tLog{"enter 0"}));
    SectorGrid().DestroySector(cell);
}

// Point 0 lies where the player starts, point 1 far away in another cell.
// Jumping to point 1 makes point 0 far; the front cursor swaps it to the
// back and tells it was left.
TEST_F(ProximityTriggerListTest, AJumpTellsTheLeaveOfAnInsidePointThatThePartitionSwapsAway) {
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>{{U(1000), U(1000), 0}, {U(1500), U(1000), 0}}, U(2), 0));
    list->Update(U(1000), U(1000));
    EXPECT_EQ(list->NearCount(), 1);
    list->Update(U(1500), U(1000));
    EXPECT_EQ(TakeLog(), (tLog{"enter 0", "leave 0", "enter 1"}));
}

// The phase the next list set up takes.
int32_t NextPhase() {
    ProximityTriggerList probe;
    EXPECT_TRUE(probe.Setup({}, 0, 0));
    return probe.Phase() + ProximityTriggerList::kPhaseStep;
}

// A point of cell (cx, cy) of the grid shifted by phase, offset from the
// cell's centre.
sFixedVector InCell(int32_t phase, int32_t cx, int32_t cy, int32_t ox = 0, int32_t oy = 0) {
    const int32_t centre = U(32) - phase;
    return {cx * U(64) + centre + ox, cy * U(64) + centre + oy, 0};
}

// X is entered in cell (15, 15); Y shares its cell, A lies in cell (40, 15).
// After the first partition the list reads Y, X, A. Jumping to A, the front
// cursor stops at Y and swaps it with A; the cursors then meet on X, which
// is far now and told that it was left. Coming back, X is entered again.
TEST_F(ProximityTriggerListTest, AnInsidePointThatTheCursorsMeetOnIsToldItWasLeft) {
    const int32_t phase = NextPhase();
    const sFixedVector a = InCell(phase, 40, 15);
    const sFixedVector x = InCell(phase, 15, 15);
    const sFixedVector y = InCell(phase, 15, 15, U(5));
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>{a, x, y}, U(2), 0));
    ASSERT_EQ(list->Phase(), phase);
    list->Update(x.x, x.y);
    EXPECT_EQ(TakeLog(), (tLog{"enter 1"}));
    list->Update(a.x, a.y);
    EXPECT_EQ(TakeLog(), (tLog{"leave 1", "enter 0"}));
    EXPECT_EQ(list->Points()[list->FindPoint(1)].inside, 0);
    list->Update(x.x, x.y);
    EXPECT_EQ(TakeLog(), (tLog{"leave 0", "enter 1"}));
    EXPECT_EQ(list->Points()[list->FindPoint(1)].inside, 1);
}

// With a wide square the list reads Y, A, X after the first partition in
// cell (15, 15): all three are near, Y and X entered. A step into cell
// (17, 15) leaves A near and the other two far: the front cursor swaps Y
// away (its leave), the back cursor passes over X, which is left as well.
TEST_F(ProximityTriggerListTest, AnInsidePointThatTheBackCursorPassesIsToldItWasLeft) {
    const int32_t phase = NextPhase();
    const sFixedVector y = InCell(phase, 15, 15, U(-30));
    const sFixedVector a = InCell(phase, 16, 15, U(-2));
    const sFixedVector x = InCell(phase, 15, 15);
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>{y, a, x}, U(40), 0));
    ASSERT_EQ(list->Phase(), phase);
    list->Update(x.x, x.y);
    EXPECT_EQ(TakeLog(), (tLog{"enter 0", "enter 2"}));
    EXPECT_EQ(list->NearCount(), 3);
    const sFixedVector away = InCell(phase, 17, 15, U(-22));
    list->Update(away.x, away.y);
    EXPECT_EQ(TakeLog(), (tLog{"leave 0", "leave 2"}));
    EXPECT_EQ(list->NearCount(), 1);
    for (const ProximityTriggerList::sPoint& point : list->Points()) EXPECT_EQ(point.inside, 0) << int{point.id};
}

// A leave callback that removes another far point during the re-partition
// ends the walk; the next update tells the remaining far point.
TEST_F(ProximityTriggerListTest, ALeaveDuringTheRepartitionThatChangesTheListEndsTheWalk) {
    const int32_t phase = NextPhase();
    const sFixedVector y = InCell(phase, 15, 15, U(-30));
    const sFixedVector a = InCell(phase, 16, 15, U(-2));
    const sFixedVector x = InCell(phase, 15, 15);
    const sFixedVector z = InCell(phase, 15, 15, U(-10));
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>{y, a, x, z}, U(40), 0));
    list->Update(x.x, x.y);
    EXPECT_EQ(TakeLog(), (tLog{"enter 0", "enter 2", "enter 3"}));
    bool removed = false;
    watcher->onReport = [&](const ProximityTriggerList::sPoint& point) {
        if (point.id != 0 || removed) return;
        removed = true;
        list->Remove(1);
    };
    const sFixedVector away = InCell(phase, 17, 15, U(-22));
    list->Update(away.x, away.y);
    EXPECT_EQ(TakeLog(), (tLog{"leave 0"}));
    list->Update(away.x, away.y);
    const tLog rest = TakeLog();
    EXPECT_EQ(rest.size(), 2u);
    for (const ProximityTriggerList::sPoint& point : list->Points()) EXPECT_EQ(point.inside, 0) << int{point.id};
}

// --- callbacks that change their own list ---

// Twelve points about the player in the cell whose key is 0; a set-up of
// three replaces them while he stays there.
TEST_F(ProximityTriggerListTest, ASmallerSetUpInCellZeroPartitionsAgain) {
    int32_t phase = NextPhase();
    sFixedVector player = InCell(phase, 0, 0);
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>(12, player), U(2), 0));
    list->Update(player.x, player.y);
    EXPECT_EQ(list->NearCount(), 12);
    EXPECT_EQ(TakeLog().size(), 12u);

    phase += ProximityTriggerList::kPhaseStep;
    player = InCell(phase, 0, 0);
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>(3, player), U(2), 0));
    ASSERT_EQ(list->Phase(), phase);
    EXPECT_LE(list->NearCount(), list->ActiveCount());
    list->Update(player.x, player.y);
    EXPECT_EQ(list->NearCount(), 3);
    EXPECT_EQ(TakeLog(), (tLog{"enter 0", "enter 1", "enter 2"}));
}

TEST_F(ProximityTriggerListTest, RemovalsInCellZeroKeepTheNearCountWithinTheActivePoints) {
    const int32_t phase = NextPhase();
    const sFixedVector player = InCell(phase, 0, 0);
    ASSERT_TRUE(list->Setup(std::vector<sFixedVector>(4, player), U(2), 0));
    list->Update(player.x, player.y);
    EXPECT_EQ(TakeLog().size(), 4u);
    list->Remove(0);
    list->Remove(1);
    EXPECT_EQ(TakeLog(), (tLog{"leave 0", "leave 1"}));
    EXPECT_LE(list->NearCount(), list->ActiveCount());
    list->Update(player.x, player.y);
    EXPECT_TRUE(TakeLog().empty()) << "the removed points are not walked";
    EXPECT_EQ(list->NearCount(), 2);
    list->Restore(0);
    list->Update(player.x, player.y);
    EXPECT_EQ(TakeLog(), (tLog{"enter 0"})) << "a restored point is tested at once, even in cell 0";
}

// The player stands on three points at once; the first report changes the
// list in some way. The update ends there; the next one carries on over the
// list as it now is.
TEST_F(ProximityTriggerListTest, ACallbackThatChangesItsListEndsThatUpdate) {
    const std::vector<sFixedVector> three(3, sFixedVector{U(1000), U(1000), 0});
    const struct {
        const char* name;
        std::function<void(ProximityTriggerList&, const ProximityTriggerList::sPoint&)> change;
        tLog first;
        tLog second;
    } cases[] = {
        {"remove", [](ProximityTriggerList& l, const auto& p) { l.Remove(p.id); }, {"enter 0", "leave 0"},
         {"enter 2", "enter 1"}},
        {"remove another", [](ProximityTriggerList& l, const auto&) { l.Remove(2); }, {"enter 0"}, {"enter 1"}},
        {"restore", [](ProximityTriggerList& l, const auto& p) { l.Restore(p.id); }, {"enter 0"},
         {"enter 0", "enter 1", "enter 2"}},
        {"add", [](ProximityTriggerList& l, const auto&) { l.AddPoint({U(1000), U(1000), 0}); }, {"enter 0"},
         {"enter 1", "enter 2", "enter 3"}},
        {"set up", [&](ProximityTriggerList& l, const auto&) { l.Setup(std::span(three).first(2), U(2), 0); },
         {"enter 0"}, {"enter 0", "enter 1"}},
        {"update", [](ProximityTriggerList& l, const auto&) { l.Update(U(1000), U(1000)); },
         {"enter 0", "enter 1", "enter 2"}, {}},
    };
    for (const auto& c : cases) {
        ProximityTriggerList one;
        cTriggerWatcher seen(one);
        ASSERT_TRUE(one.Setup(three, U(2), 4));
        bool once = true;
        seen.onReport = [&](const ProximityTriggerList::sPoint& point) {
            if (std::exchange(once, false)) c.change(one, point);
        };
        one.Update(U(1000), U(1000));
        EXPECT_EQ(seen.log, c.first) << c.name;
        seen.log.clear();
        one.Update(U(1000), U(1000));
        EXPECT_EQ(seen.log, c.second) << c.name;
        EXPECT_LE(one.NearCount(), one.ActiveCount()) << c.name;
    }
}

TEST_F(ProximityTriggerListTest, ACallbackMayDestroyTheListItIsCalledFrom) {
    auto owned = std::make_unique<ProximityTriggerList>();
    cTriggerWatcher seen(*owned);
    ASSERT_TRUE(owned->Setup(std::vector<sFixedVector>(3, sFixedVector{U(1000), U(1000), 0}), U(2), 0));
    seen.onReport = [&](const ProximityTriggerList::sPoint&) { owned.reset(); };
    owned->Update(U(1000), U(1000));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(seen.log.size(), 1u);

    // The same from the leave that a removal reports.
    owned = std::make_unique<ProximityTriggerList>();
    seen.Arm(*owned);
    seen.onReport = nullptr;
    ASSERT_TRUE(owned->Setup(std::vector<sFixedVector>(1, sFixedVector{U(1000), U(1000), 0}), U(2), 0));
    owned->Update(U(1000), U(1000));
    seen.onReport = [&](const ProximityTriggerList::sPoint&) { owned.reset(); };
    owned->Remove(0);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(ProximityTriggerListTest, AReceiverThatIsGoneIsSkipped) {
    SetUpRow(1);
    {
        cTriggerWatcher gone(*list);
    }
    StandOn(0);
    EXPECT_EQ(list->Points()[0].inside, 1) << "the point still counts as entered";
    EXPECT_TRUE(TakeLog().empty());
}

// --- the probe ---

class ProximityTriggerProbeTest : public ProximityTriggerListTest {
protected:
    void SetUp() override {
        ProximityTriggerListTest::SetUp();
        RegisterScriptInjectors();
    }

    std::vector<sScriptWait> ListListWaits() {
        std::vector<sScriptWait> rows;
        for (sScriptWait& row : ScriptProbe().ListWaits(*watcher)) {
            if (row.kind == ScriptProbe().FindWaitKind("trigger list")) rows.push_back(std::move(row));
        }
        return rows;
    }
};

TEST_F(ProximityTriggerProbeTest, EachHandleWaitsOnItsPointsAndTheInjectorMovesThePlayerThere) {
    SetUpRow(7);
    list->Remove(6);
    cPlayer& player = PlacePlayer(0, {U(500), U(500), U(3)});

    std::vector<sScriptWait> rows = ListListWaits();
    ASSERT_EQ(rows.size(), 2u) << "one row for each handle the list holds";
    EXPECT_EQ(rows[0].subject,
              "the player enters trigger point 0 at (1000, 1000), 1 at (1010, 1000), 2 at (1020, 1000), "
              "3 at (1030, 1000) and 2 more");
    EXPECT_STREQ(rows[0].callback, "cTriggerWatcher::Callback_Enter");
    EXPECT_EQ(rows[0].outlook, eWaitOutlook::kCanFire);
    EXPECT_EQ(rows[1].subject, "the player leaves a trigger point");
    EXPECT_EQ(rows[1].outlook, eWaitOutlook::kCannotFire);
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());

    ASSERT_TRUE(ScriptProbe().IsInjectable(rows[0]));
    EXPECT_EQ(ScriptProbe().Inject(rows[0]), 1);
    list->Update();
    EXPECT_EQ(TakeLog(), (tLog{"enter 0"}));
    EXPECT_EQ(player.GetPosition().z, U(3));

    rows = ListListWaits();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].subject, "the player leaves trigger point 0 at (1000, 1000)");
    EXPECT_STREQ(rows[1].callback, "cTriggerWatcher::Callback_Leave");
    EXPECT_EQ(ScriptProbe().Inject(rows[1]), 1);
    list->Update();
    EXPECT_EQ(TakeLog(), (tLog{"leave 0"}));
}

TEST_F(ProximityTriggerProbeTest, AListWithoutActivePointsCannotFire) {
    SetUpRow(1);
    list->Remove(0);
    for (const sScriptWait& row : ListListWaits()) {
        EXPECT_EQ(row.outlook, eWaitOutlook::kCannotFire) << row.subject;
        EXPECT_LT(ScriptProbe().Inject(row), 0) << "no point to move the player to";
    }
}

}  // namespace
