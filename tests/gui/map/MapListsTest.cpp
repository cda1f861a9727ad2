// The map's location lists on a test world: the tab-0 rows, the nearest-
// first order, the category rows, row presses and swipes, the GPS-target
// rows and the list codes the second lists store; and the list helpers
// (dealer icons, the marker text scale, the order itself).

#include <array>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/foundation/Seam.h"
#include "gui/map/MapLists.h"
#include "gui/map/MapMissions.h"
#include "gui/window/ListBox.h"
#include "gui/window/WidgetBar.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/map/DealerSitesDouble.h"
#include "tests/gui/map/MapAppFixture.h"
#include "tests/gui/map/MapWorldPlacesDouble.h"

namespace {

using Gui::cListBox;
using Gui::cListBoxItem;
using Gui::cMapApp;

// Row ids are signed. From 0 up they name a place by its position among the list's icons; the
// negative ones seen here are fixed rows: -2 a message, -3 the dealers, -4 the safehouses and -5
// the garages.
int32_t RowIdOf(const cListBoxItem& row) { return static_cast<int32_t>(static_cast<intptr_t>(row.UserValue())); }

// Collects the ids in display order, so that one comparison with an expected vector catches a
// missing, an extra and a misplaced row alike. An empty list gives an empty vector.
std::vector<int32_t> RowIds(const cListBox& list) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.ItemCount(); ++i) ids.push_back(RowIdOf(*list.GetItem(i)));
    return ids;
}

// Scans from the top and returns the first match, or nullptr when no row has the id. Callers
// therefore assert the result first, or use it directly only where their own set-up guarantees the
// row.
cListBoxItem* RowWithId(const cListBox& list, int32_t id) {
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        if (RowIdOf(*list.GetItem(i)) == id) return list.GetItem(i);
    }
    return nullptr;
}

// Player 0 stands at the world's origin in these tests, so a place at {U(x), 0, 0} is |x| units
// away and the expected order can be read straight off the numbers.
class MapListsTest : public cMapAppTest {
protected:
    void SetUp() override {
        cMapAppTest::SetUp();
        PlacePlayer(0, {0, 0, 0});
        Radar().Route().ClearTargets();
        cProgressRecord::ClearDealerTips();
    }

    // The targets, the route and the dealer tips are held outside the map app, so closing the map
    // does not remove them. A tip left behind would shift the tip numbers that later tests rely
    // on, such as GetDealerTip(0). The base fixture's tear-down runs last, mirroring SetUp.
    void TearDown() override {
        Radar().Route().ClearTargets();
        Radar().Route().Clear();
        cProgressRecord::ClearDealerTips();
        Game().SetPaused(false, false);
        cMapAppTest::TearDown();
    }

    // Hands the event straight to the static handler with the row as its sender, so no hit test is
    // involved. The x within the row matters: the tests use 40 for an ordinary press, and 0 for
    // the click that only records the row.
    static void Press(cListBoxItem& row, uint32_t code, int32_t x) {
        Gui::GuiEvent event(code, &row);
        event.touch = {x, 10, 0, 0};
        cMapApp::OnRowPress(&event);
    }
    // A swipe to the right goes through OnCategory, not OnRowPress, so the two ways of opening a
    // category are separate paths in the map.
    static void Swipe(cListBoxItem& row) {
        Gui::GuiEvent event(Gui::kGuiEventSwipeRight, &row);
        cMapApp::OnCategory(&event);
    }
};

TEST_F(MapListsTest, TabZeroShowsOneRowWhenNoMissionIsAvailable) {
    const struct {
        const char* what;
        int32_t mapWord;
        int32_t row;
    } cases[] = {
        {"GPS tutorial unfinished: the message row", 3, -2},
        {"tutorial finished: only the dealers row", 5, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the map opens, so that both the opening and the fill run under this state.
        Pda().SetMapHintState(c.mapWord);
        cMapApp& map = OpenRunningMap();
        map.FillMissionStartList();
        // The braces build a vector holding the one id. With parentheses the id would be taken as
        // a size. Comparing the whole vector also proves that no second row is there.
        EXPECT_EQ(RowIds(map.WidgetBar()->LeftList()), std::vector<int32_t>{c.row});
        EXPECT_EQ(map.ListCurrent(), cMapApp::kListMissions);
        Open(Gui::cPda::kHudAppId);
    }
}

// The director's records in place of the mission flow's: each with its
// start point and whether it may start.
class cMapMissionsDouble final : public iMapMissions {
public:
    struct sEntry {
        sMapMission mission;
        bool available = true;
        sFixedVector start{};
    };
    bool IsActiveModuleRunning() const override { return moduleRuns; }
    int32_t RecordCount() const override { return static_cast<int32_t>(entries.size()); }
    // An index out of range yields a default record instead of reading past the vector.
    sMapMission Record(int32_t index) const override { return Has(index) ? At(index).mission : sMapMission{}; }
    // Has must come first: the && stops there for a bad index, so At is never reached with one.
    bool IsMissionStartAvailable(int32_t index) const override { return Has(index) && At(index).available; }
    // Looks a mission up by its id, not by its index, and ignores the variant. The first match
    // wins, so entries need distinct ids; an unknown id gives the origin.
    sFixedVector MissionStartPosition(uint32_t missionId, int32_t /*variant*/) const override {
        for (const sEntry& entry : entries) {
            if (entry.mission.missionId == missionId) return entry.start;
        }
        return {0, 0, 0};
    }

    bool moduleRuns = false;
    std::vector<sEntry> entries;

private:
    bool Has(int32_t index) const { return index >= 0 && index < RecordCount(); }
    const sEntry& At(int32_t index) const { return entries[static_cast<size_t>(index)]; }
    // Declared last, so it is constructed after the entries and destroyed before them. Whoever
    // reaches the double through the seam finds its data alive.
    cSeamRegistration<iMapMissions> mRegistration{*this};
};

TEST_F(MapListsTest, TabZeroListsTheStartableMissionsNearestFirstUnlessAnotherRuns) {
    cMapMissionsDouble director;
    // The two missions that must be left out are also the nearest, at 50 and 60 units, so a filter
    // that let one through would put it at the head of the list. What remains is 200 and 100,
    // which must come out as 100, 200.
    director.entries = {
        {{945, 931, 0, false}, true, {U(200.0), 0, 0}},
        {{946, 932, 0, false}, true, {U(100.0), 0, 0}},
        {{947, 933, 3, false}, true, {U(50.0), 0, 0}},   // done
        {{948, 934, 0, false}, false, {U(60.0), 0, 0}},  // not available
    };
    Pda().SetMapHintState(3);
    {
        cMapApp& map = OpenRunningMap();
        map.FillMissionStartList();
        // The ids count the rows, not the director's records: row 0 is the second record, at 100
        // units. The extra parentheses keep the preprocessor from splitting the macro's arguments
        // at the comma inside the braces.
        EXPECT_EQ(RowIds(map.WidgetBar()->LeftList()), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(map.TopMap().GetEntry(0).position.x, U(100.0));
        EXPECT_EQ(map.TopMap().GetEntry(1).position.x, U(200.0));
        Open(Gui::cPda::kHudAppId);
    }
    // Created only after the first half, which must run with no mission active. The director's
    // entries stay as they were, so the two startable missions vanish from the list solely because
    // another one runs.
    cMissionStateDouble missions;
    missions.activeMission = 950;
    director.moduleRuns = true;
    cMapApp& map = OpenRunningMap();
    map.FillMissionStartList();
    EXPECT_EQ(RowIds(map.WidgetBar()->LeftList()), std::vector<int32_t>{-2}) << "only the message row";
}

TEST_F(MapListsTest, RowsSortNearestFirstAndKeepEqualDistancesInOrder) {
    cMapApp& map = OpenRunningMap();
    auto& route = Radar().Route();
    // Targets 0 to 3 at 300, 100, 200 and again 100 units.
    for (double x : {300.0, 100.0, 200.0, -100.0}) {
        // The target at -100 ties with the one at 100, because only the distance counts. Being
        // added later it must stay behind, so the order 300, 100, 200, -100 becomes 100, -100,
        // 200, 300.
        ASSERT_TRUE(route.AddTarget({U(x), 0, 0}, 77, 7, {0, 0, 0}));
    }
    map.FillLocationCategories();
    const cListBox& list = map.WidgetBar()->LeftList();
    // At least four, not exactly four: the category rows share this list with the targets.
    ASSERT_GE(list.ItemCount(), 4);
    // Rows name the register's icons in row order; the icons lie nearest first.
    std::vector<int32_t> xs;
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(RowIdOf(*list.GetItem(i)), i);
        xs.push_back(map.TopMap().GetEntry(i).position.x);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{U(100.0), U(-100.0), U(200.0), U(300.0)}));
}

TEST_F(MapListsTest, TheInsertionOrderMatchesTheSwapPasses) {
    std::vector<Gui::sMapPlace> places;
    for (int32_t i = 0; i < 40; ++i) {
        // The distances run 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7 and then repeat. Forty places over
        // eleven values give each distance three or four times, so there are plenty of ties. The
        // index keeps the place's starting position.
        places.push_back({{0, 0, 0}, static_cast<uint32_t>((i * 37) % 11), i, 0});
    }
    std::vector<Gui::sMapPlace> swapped = places;
    Gui::SortNearestFirst(places);
    Gui::SortNearestFirstBySwaps(swapped);
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].index, swapped[i].index) << i;
        if (i > 0 && places[i].distance == places[i - 1].distance) {
            // Indexes were handed out in rising order and are unique, so among equal distances
            // they must still rise strictly. A sort that is not stable would break this even with
            // all distances in order.
            EXPECT_GT(places[i].index, places[i - 1].index);
        }
    }
}

TEST_F(MapListsTest, ACategoryRowOpensByClickAndSwipeButNotByAPadStep) {
    const struct {
        const char* what;
        int input;  // 0 click, 1 swipe right, 2 pad down
        bool opens;
    } cases[] = {{"click", 0, true}, {"swipe right", 1, true}, {"pad step", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMapApp& map = OpenRunningMap();
        map.FillLocationCategories();
        map.Update();  // the list's open frame
        cListBoxItem* safehouses = RowWithId(map.WidgetBar()->LeftList(), -4);
        ASSERT_NE(safehouses, nullptr);
        if (c.input == 0) Press(*safehouses, Gui::kGuiEventClick, 40);
        if (c.input == 1) Swipe(*safehouses);
        // The pad-down code is formed as the one after pad-up. The same handler receives it as
        // receives the click, so it is the event code that must keep the category shut.
        if (c.input == 2) Press(*safehouses, Gui::kGuiEventPadUp + 1, 0);
        map.Update();
        EXPECT_EQ(map.ListCurrent(), c.opens ? cMapApp::kListGarages : cMapApp::kListLocations)
            << "the safehouse list stores the garage code";
        Open(Gui::cPda::kHudAppId);
    }
}

// Compare with the presses at x 40: at x 0 the row and its icon become the selected ones, but the
// panel stays idle, so the following frame neither closes the list nor chooses the target.
TEST_F(MapListsTest, AClickAtRowXZeroOnlyRecordsTheRow) {
    cMapApp& map = OpenRunningMap();
    ASSERT_TRUE(Radar().Route().AddTarget({U(50.0), 0, 0}, 77, 7, {0, 0, 0}));
    map.FillLocationCategories();
    map.Update();
    cListBoxItem* target = RowWithId(map.WidgetBar()->LeftList(), 0);
    ASSERT_NE(target, nullptr);
    Press(*target, Gui::kGuiEventClick, 0);
    EXPECT_EQ(map.ListPanel().state, Gui::sMapListPanel::kIdle);
    EXPECT_EQ(map.ListPanel().pressedRow, target);
    EXPECT_EQ(map.TopMap().SelectedEntry(), 0);
    map.Update();
    EXPECT_EQ(map.ListCurrent(), cMapApp::kListLocations);
}

TEST_F(MapListsTest, AGpsTargetRowBecomesTheCurrentTargetAndAnyOtherRowClearsIt) {
    cMapWorldPlacesDouble world;
    world.garages.push_back({sMapGarage::kStateLocation, 0, {U(400.0), 0, 0}});
    cMapApp& map = OpenRunningMap();
    auto& route = Radar().Route();
    ASSERT_TRUE(route.AddTarget({U(50.0), 0, 0}, 77, 7, {0, 0, 0}));
    ASSERT_TRUE(route.AddTarget({U(80.0), 0, 0}, 77, 7, {0, 0, 0}));

    map.FillLocationCategories();
    map.Update();
    // Row 1 is also target 1 here only because the targets were added nearest first, 50 and then
    // 80. With another order the row number and the target number would differ.
    Press(*RowWithId(map.WidgetBar()->LeftList(), 1), Gui::kGuiEventClick, 40);
    map.Update();
    EXPECT_EQ(route.CurrentTarget(), 1);
    EXPECT_EQ(map.ListCurrent(), cMapApp::kListNone);
    EXPECT_EQ(map.ListShown(), 0) << "the view scrolls again";

    // Choosing a row closed the list, so it has to be filled and given its opening frame again
    // before the next press.
    map.FillLocationCategories();
    map.Update();
    // The garage row comes after the two targets and the category rows.
    const cListBox& list = map.WidgetBar()->LeftList();
    cListBoxItem* garage = list.GetItem(list.ItemCount() - 1);
    // Place ids run on across the kinds: the two targets take 0 and 1, so the garage is 2 although
    // it is the only garage. The category rows in between use negative ids and take no number.
    ASSERT_EQ(RowIdOf(*garage), 2);
    Press(*garage, Gui::kGuiEventClick, 40);
    map.Update();
    EXPECT_EQ(route.CurrentTarget(), -1);
}

TEST_F(MapListsTest, SwipingLeftFromTheDealersListReturnsToTheMissionList) {
    cMapApp& map = OpenRunningMap();
    map.FillMissionStartList();
    map.Update();
    cListBoxItem* dealers = RowWithId(map.WidgetBar()->LeftList(), -3);
    ASSERT_NE(dealers, nullptr);
    Press(*dealers, Gui::kGuiEventClick, 40);
    map.Update();
    ASSERT_EQ(map.ListCurrent(), cMapApp::kListDealers);
    // The dealers list gets a frame of its own before the swipe arrives, as the other lists do
    // before their input.
    map.Update();
    // This event's sender is the map itself, not a row. Back depends on the list that is open:
    // from the dealers it leads to the missions, from the garages to the locations.
    Gui::GuiEvent swipe(Gui::kGuiEventSwipeLeft, &map);
    EXPECT_TRUE(map.OnSwipeLeft(swipe));
    map.Update();
    EXPECT_EQ(map.ListCurrent(), cMapApp::kListMissions);
}

TEST_F(MapListsTest, TheGarageAndSafehouseListsBothStoreTheGarageCode) {
    for (int32_t list : {cMapApp::kListGarages, cMapApp::kListSafehouses}) {
        SCOPED_TRACE(list);
        cMapApp& map = OpenRunningMap();
        // Filled directly, without passing through the locations list. Back still ends at the
        // locations, so the way back follows from the stored code and needs no earlier visit.
        map.FillList(list);
        EXPECT_EQ(map.ListCurrent(), cMapApp::kListGarages);
        map.Update();
        Gui::GuiEvent swipe(Gui::kGuiEventSwipeLeft, &map);
        map.OnSwipeLeft(swipe);
        map.Update();
        EXPECT_EQ(map.ListCurrent(), cMapApp::kListLocations) << "back leads to the locations";
        Open(Gui::cPda::kHudAppId);
    }
}

// The world's garages: those of state 1 among the locations (the garage
// category row, -5, apart), those of state 2 in the garage list, each list
// hidden by its own flag.
TEST_F(MapListsTest, TheGarageRowsFollowTheWorldsGaragesAndTheirTwoFlags) {
    // The flags act crosswise on this list: garageListHidden takes away the category row -5, while
    // locationRowsHidden takes away the garage's own row 0. Neither touches the other's row.
    const struct {
        const char* what;
        bool garageListHidden;
        bool locationRowsHidden;
        std::vector<int32_t> locationRows;  // after the first category rows
    } cases[] = {
        {"nothing hidden", false, false, {-5, 0}},
        {"the garage list hidden", true, false, {0}},
        {"the location rows hidden", false, true, {-5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMapWorldPlacesDouble world;
        world.garageListHidden = c.garageListHidden;
        world.locationRowsHidden = c.locationRowsHidden;
        // Two garages belong to the garage list, one to the locations, and the one with state 0 to
        // neither. Hence one location row at most, and two rows in the garage list below.
        world.garages = {{sMapGarage::kStateGarageList, 1, {U(100.0), 0, 0}},
                         {sMapGarage::kStateLocation, 0, {U(400.0), 0, 0}},
                         {0, 2, {U(200.0), 0, 0}},
                         {sMapGarage::kStateGarageList, 2, {U(50.0), 0, 0}}};
        cMapApp& map = OpenRunningMap();
        map.FillLocationCategories();
        std::vector<int32_t> rows = RowIds(map.WidgetBar()->LeftList());
        // Drops the other fixed rows, such as the safehouses' -4, so that the expected vectors
        // hold just the garage category and the place rows.
        std::erase_if(rows, [](int32_t id) { return id < 0 && id != -5; });
        EXPECT_EQ(rows, c.locationRows);

        map.FillList(cMapApp::kListGarages);
        EXPECT_EQ(map.WidgetBar()->RightList().ItemCount(), 2) << "the garage list's garages, whatever the flags";
        // Leaves the map while this case's world double still exists; the double goes at the end
        // of the loop body.
        Open(Gui::cPda::kHudAppId);
    }
}

TEST_F(MapListsTest, ARowBeyondTheRegistersEntriesChoosesNothing) {
    // 25 garages among the locations: more rows than the register's 20 icons.
    cMapWorldPlacesDouble world;
    for (int32_t i = 0; i < 25; ++i) {
        // The garages stand 10, 20 and so on up to 250 units away, so the rows are numbered 0 to
        // 24 in this same order and the last one lies past the register's end.
        world.garages.push_back({sMapGarage::kStateLocation, 0, {U(10.0 * (i + 1)), 0, 0}});
    }
    cMapApp& map = OpenRunningMap();
    map.FillLocationCategories();
    map.Update();
    EXPECT_EQ(map.TopMap().GetCount(), Gui::cTopScreenMap::kMaxEntries);
    const cListBox& list = map.WidgetBar()->LeftList();
    cListBoxItem* last = list.GetItem(list.ItemCount() - 1);
    ASSERT_GE(RowIdOf(*last), Gui::cTopScreenMap::kMaxEntries);
    // A copy, taken before the press. A reference would follow the destination and make the
    // comparison below always true.
    const sFixedVector before = Radar().Route().Destination().position;
    Press(*last, Gui::kGuiEventClick, 40);
    map.Update();
    EXPECT_EQ(map.ListCurrent(), cMapApp::kListNone) << "the list closes";
    EXPECT_EQ(Radar().Route().Destination().position.x, before.x) << "no destination from outside the register";
    EXPECT_EQ(map.SelectedIcon(), nullptr);

    // A row inside the register is chosen as usual.
    map.FillLocationCategories();
    map.Update();
    Press(*RowWithId(map.WidgetBar()->LeftList(), 0), Gui::kGuiEventClick, 40);
    map.Update();
    // Row 0 is the nearest garage, the one with i = 0, at 10 * (0 + 1) units.
    EXPECT_EQ(Radar().Route().Destination().position.x, U(10.0));
    ASSERT_NE(map.TopMap().CurrentIcon(), nullptr) << "the chosen place keeps its icon";
    EXPECT_EQ(map.SelectedIcon(), map.TopMap().CurrentIcon());
    EXPECT_EQ(map.TopMap().GetCount(), 0) << "the other icons went with the list";
}

TEST_F(MapListsTest, BackLeavesForTheAppBeforeTheMapUnlessAControllerClosesAListFirst) {
    cMapApp& map = OpenRunningMap();
    ASSERT_EQ(Pda().GetTaskBar().HistoryEntry(1), Gui::cPda::kHudAppId);
    GetGameControllerState().inUse = 1;
    map.FillMarkerList();
    map.WidgetBar()->StartOpen();
    // Bounded at 30 frames, so a bar that never opens fails the assertion below instead of hanging
    // the test.
    for (int32_t i = 0; i < 30 && map.WidgetBar()->State() < Gui::cWidgetBar::kOpen; ++i) map.Update();
    ASSERT_GT(map.WidgetBar()->State(), 1u);
    cMapApp::OnBack(nullptr);
    EXPECT_FALSE(Pda().IsSwitchPending()) << "the first back closes the bar";
    cMapApp::OnBack(nullptr);
    EXPECT_TRUE(Pda().IsSwitchPending());
    EXPECT_EQ(Pda().GetNextAppId(), Gui::cPda::kHudAppId);
    GetGameControllerState() = {};
}

TEST_F(MapListsTest, AChosenPlaceOfASharedIconListGetsTheDestinationBlip) {
    // Three set bits make three places in the list, which is the count expected below.
    for (uint32_t n : {0u, 1u, 2u}) cProgressRecord::SetPackageBit(n, true);
    cMapApp& map = OpenRunningMap();
    map.FillList(cMapApp::kListSetB);
    ASSERT_EQ(map.ListCurrent(), cMapApp::kListSetB);
    EXPECT_TRUE(map.TopMap().IsSharedMode());
    EXPECT_EQ(map.TopMap().GetCount(), 3);
    map.Update();
    // Rows name their icons nearest first: the first row is table B's third
    // place, about 1,500 units away against about 1,800 and 1,900.
    Press(*RowWithId(map.WidgetBar()->RightList(), 0), Gui::kGuiEventClick, 40);
    map.Update();
    EXPECT_NE(Radar().Route().DestinationBlip(), nullptr);
    EXPECT_EQ(Radar().Route().Destination().position.x, Gui::PlaceTableB()[2].x);
    EXPECT_NE(map.TopMap().CurrentIcon(), nullptr);
    // The blip belongs to the route, not to the map, so leaving the map is not relied on to remove
    // it.
    Radar().Route().DeleteDestinationBlip();
    Open(Gui::cPda::kHudAppId);  // the map goes with the icon it kept
    for (uint32_t n : {0u, 1u, 2u}) cProgressRecord::SetPackageBit(n, false);
}

// The locations list leaves its icons in the register's entries when a
// second list opens from it; the second list's rows name their places in
// the shared icon from 0, whatever the first list left.
TEST_F(MapListsTest, ASecondListsRowChoosesItsOwnPlaceAfterTheFirstListsIcons) {
    constexpr int32_t kSite = 5;
    const struct {
        const char* what;
        int32_t list;
        sFixedVector place;
    } cases[] = {
        {"dealers", cMapApp::kListDealers, {U(300.0), 0, 0}},
        {"nine fixed places", cMapApp::kListFixedPlaces, Gui::FixedPlaces()[0]},
        {"table entries (the extra entry)", cMapApp::kListTableEntries, Gui::kExtraEntryPosition},
        {"named places", cMapApp::kListNamedPlaces, Gui::PlaceTableC()[0]},
        // The owned safehouse's door.
        {"safehouses", cMapApp::kListSafehouses, {348323, 2300108, 0}},
    };
    cDealerSitesDouble sites;
    sites.Place(kSite, {U(300.0), 0, 0});
    cProgressRecord::SetDealerSite(kSite, 1);
    ASSERT_TRUE(cProgressRecord::AddDealerTip(1098, 0, 0, 0, 0));
    // The tip is changed in a local copy, so the new site reaches the record only through
    // SetDealerTip.
    sDealerTip tip = cProgressRecord::GetDealerTip(0);
    tip.dealerSite = kSite;
    cProgressRecord::SetDealerTip(0, tip);
    SetExtraEntryFlag(1);
    SetProgressByteC(0, 1);
    cMapWorldPlacesDouble world;
    // The two safehouses that are not owned lie far nearer, at 20 and 30 units, than the owned one
    // at about (85, 561.5). The list must pass over them, and the owned one is row 0 although it
    // is the third in the world.
    world.safehouses = {{false, {U(20.0), 0, 0}}, {false, {U(30.0), 0, 0}}, {true, {348323, 2300108, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMapApp& map = OpenRunningMap();
        // One target, so the first list leaves exactly one icon behind, at x 50. A second list
        // that took its place from that leftover entry would send the route to 50 instead of the
        // expected place.
        ASSERT_TRUE(Radar().Route().AddTarget({U(50.0), 0, 0}, 77, 7, {0, 0, 0}));
        map.FillLocationCategories();
        map.Update();
        ASSERT_EQ(map.TopMap().GetCount(), 1) << "the target's icon";
        map.FillList(c.list);
        map.Update();
        const cListBox& list = map.WidgetBar()->RightList();
        cListBoxItem* row = nullptr;
        for (int32_t i = 0; i < list.ItemCount() && row == nullptr; ++i) {
            // Skips fixed rows, whose ids are negative, and stops at the first row that names a
            // place.
            if (RowIdOf(*list.GetItem(i)) >= 0) row = list.GetItem(i);
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(RowIdOf(*row), 0) << "the first place of the shared icon";
        Press(*row, Gui::kGuiEventClick, 40);
        // The pressed row's distance text lights up; its icons keep their
        // colours.
        for (int32_t i = 0; i < row->ExtraCount(); ++i) {
            if (row->ExtraIsText(i)) {
                EXPECT_EQ(row->Extra(i)->style, 4u) << "distance text " << i;
            } else {
                EXPECT_NE(row->Extra(i)->style, 4u) << "icon " << i;
            }
        }
        map.Update();
        EXPECT_EQ(Radar().Route().Destination().position.x, c.place.x);
        EXPECT_EQ(Radar().Route().Destination().position.y, c.place.y);
        Radar().Route().DeleteDestinationBlip();
        // Without this the next case would add a second target, and its check for exactly one icon
        // would fail.
        Radar().Route().ClearTargets();
        Open(Gui::cPda::kHudAppId);
    }
    cProgressRecord::SetDealerSite(kSite, 0);
    ClearProgressSets();
}

TEST_F(MapListsTest, BackFromASecondListKeepsTheFirstListAsItWas) {
    cMapApp& map = OpenRunningMap();
    ASSERT_TRUE(Radar().Route().AddTarget({U(50.0), 0, 0}, 77, 7, {0, 0, 0}));
    map.FillLocationCategories();
    map.Update();
    const cListBox& first = map.WidgetBar()->LeftList();
    // A copy of the ids, while the list itself is held by reference: the second list fills the
    // bar's other list box, so this one must come back with the same rows.
    const std::vector<int32_t> rows = RowIds(first);
    Press(*RowWithId(first, -4), Gui::kGuiEventClick, 40);  // the safehouses: none, a message row
    map.Update();
    ASSERT_EQ(map.ListCurrent(), cMapApp::kListGarages);
    map.Update();
    Gui::GuiEvent swipe(Gui::kGuiEventSwipeLeft, &map);
    ASSERT_TRUE(map.OnSwipeLeft(swipe));
    map.Update();
    EXPECT_EQ(map.ListCurrent(), cMapApp::kListLocations);
    EXPECT_NE(map.ListShown(), 0) << "the view stays still under the list";
    EXPECT_EQ(RowIds(first), rows);
    EXPECT_FALSE(map.TopMap().IsSharedMode());
    EXPECT_EQ(map.TopMap().GetCount(), 1) << "the target's icon, once";
    // Its row still chooses the target, from the frame after the list opens.
    map.Update();
    Press(*RowWithId(first, 0), Gui::kGuiEventClick, 40);
    map.Update();
    EXPECT_EQ(Radar().Route().CurrentTarget(), 0);
    EXPECT_EQ(Radar().Route().Destination().position.x, U(50.0));
}

TEST_F(MapListsTest, TheMarkerTextScaleShrinksPast105PixelsAndStopsAtHalf) {
    const struct {
        float widest;
        float scale;
    } cases[] = {{80.0f, 1.0f}, {105.0f, 1.0f}, {126.0f, 0.8f}, {157.5f, 0.5f}, {210.0f, 0.5f}, {400.0f, 0.5f}};
    for (const auto& c : cases) EXPECT_NEAR(Gui::MarkerTextScale(c.widest), c.scale, 1e-5f) << c.widest;
}

TEST_F(MapListsTest, DealerIconsComeFromTheSitesFirstTip) {
    Gui::sDealerIcons icons;
    // With no tip for the site the result is -1, yet the icons are still filled with defaults, so
    // a caller can draw them without looking at the result.
    EXPECT_EQ(Gui::GetDealerIcons(4, icons), -1);
    EXPECT_EQ(icons.icon1, 23);
    EXPECT_EQ(icons.colour2, 9);
    // Valid sites are 0 to 80, so 81 is the first one outside.
    EXPECT_EQ(Gui::GetDealerIcons(81, icons), -1) << "a site beyond the 81";

    // Tip 0 names a site that does not exist; tip 1 is site 4's.
    for (uint8_t site : {uint8_t{200}, uint8_t{4}}) {
        ASSERT_TRUE(cProgressRecord::AddDealerTip(1098, 0, 0, 0, 0));
        const uint32_t n = GetDealerTipCount() - 1;
        sDealerTip tip = cProgressRecord::GetDealerTip(n);
        tip.dealerSite = site;
        tip.active = 1;
        cProgressRecord::SetDealerTip(n, tip);
    }
    // The result is the tip's number, not the site's: site 4 is named by the second tip added,
    // hence 1. Tip 0 with site 200 has to be passed over without matching anything.
    EXPECT_EQ(Gui::GetDealerIcons(4, icons), 1);
    EXPECT_EQ(icons.icon1, 28);
    EXPECT_EQ(icons.colour1, 9);
    EXPECT_EQ(icons.icon2, 26);
    EXPECT_EQ(icons.colour2, 11);
    for (int32_t site = 0; site < Gui::kDealerSiteCount; ++site) {
        if (site != 4) {
            EXPECT_EQ(Gui::GetDealerIcons(site, icons), -1) << site;
        }
    }
}

}  // namespace
