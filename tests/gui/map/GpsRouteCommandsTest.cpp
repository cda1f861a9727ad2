/*
 * Drives the script commands for the GPS route, the taxi request and the radar's scramble, and
 * checks what they leave behind in the radar's one route object. A command goes through the
 * registered answers to Radar().Route(), which keeps a list of targets, the index of the current
 * one and the nodes of the route found to it over the AI nodes. Adding a target and leading to it
 * are separate steps, as are dropping the route and emptying the list. The radar and the PDA
 * outlive a test, so the fixture and some tests put their state back.
 */
#include "script/runtime/GpsRouteCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/AINodes.h"
#include "gui/hud/HudApp.h"
#include "gui/map/GpsRoute.h"
#include "gui/map/GpsRouteAnswers.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/gui/pda/PdaWiring.h"

namespace {

using Gui::cGpsRoute;

// Converts units to fixed point with 12 fractional bits: U(5) is 20480. The cast drops any
// fraction of a step towards zero.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// Stands at the receiving end of a callback handle and keeps the index of every event in order, so
// a test can check both the number of calls and the index they carried.
class cRequestLog final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    std::vector<uint32_t> calls;
};

// A road of nodes 0..6 every 30 units along y = 0, the player at its start,
// and the radar's route emptied.
class GpsRouteCommandsTest : public cEntityWorldTest {
protected:
    // The PDA these tests look into, the radar's route the commands reach
    // and its destination request the probe reads, put in place as the
    // shell wires them.
    cPdaWiring mPdaWiring;
    Gui::cScriptGpsRouteAnswers mRouteAnswers;
    // Each registration follows the object it refers to, so it is destroyed before that object.
    cSeamRegistration<iScriptGpsRoute> mRouteWiring{mRouteAnswers};
    cMapDestinationRequestAnswers mRequestAnswers;
    cSeamRegistration<iMapDestinationRequest> mRequestWiring{mRequestAnswers};

    void SetUp() override {
        // The PDA holds empty references from its first use on.
        Pda();
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        std::vector<ai_file_bytes::sNode> nodes;
        // Node x is in eighths of a unit: 240 is 30 units, so node 6 stands at 180, beyond the
        // farthest point used below. Neighbours link both ways; the two end nodes have one link
        // each.
        for (int16_t i = 0; i < 7; ++i) {
            ai_file_bytes::sNode node{.x = static_cast<int16_t>(i * 240), .links = {}};
            if (i > 0) node.links.push_back(static_cast<uint16_t>(i - 1));
            if (i < 6) node.links.push_back(static_cast<uint16_t>(i + 1));
            nodes.push_back(node);
        }
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes, 0), "ai.bin"));
        PlayerTable().SetCurrentIndex(0);
        PlacePlayer(0, {U(5), 0, 0});
    }

    void TearDown() override {
        // The route belongs to the radar, not to the fixture. Clear and ClearTargets are both
        // called because dropping a route leaves the target list, and the destination, the taxi
        // request and the two map values are reset one by one.
        cGpsRoute& route = Radar().Route();
        route.Clear();
        route.ClearTargets();
        route.DeleteDestinationBlip();
        route.SetDestination({});
        route.SetTaxiRequestOpen(false);
        route.SetMapReadyFlag(0);
        route.SetMapRouteState(0);
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
    }

    static cGpsRoute& Route() { return Radar().Route(); }
};

TEST_F(GpsRouteCommandsTest, ARouteToAPointIsATargetOfItsOwnAndLeadsThere) {
    const sFixedVector point{U(170), U(2), 0};
    EXPECT_EQ(GetGpsDestination().x, 0) << "nothing while no route is shown";
    SetGpsRouteToPoint(point, false, 12, 9);
    ASSERT_EQ(Route().Targets().size(), 1u);
    EXPECT_EQ(Route().Targets()[0].labelTextId, 12);
    EXPECT_EQ(Route().CurrentTarget(), 0);
    EXPECT_TRUE(Route().IsActive());
    EXPECT_GT(Route().NodeCount(), 0u);
    EXPECT_EQ(Route().RouteColour(), 9);
    EXPECT_EQ(GetGpsDestination().x, point.x);
    EXPECT_EQ(GetGpsDestinationPoint().x, point.x) << "the new destination, not the one before";

    // Only adding leaves the route as it is.
    SetGpsRouteToPoint({U(20), 0, 0}, true, 13, 5);
    EXPECT_EQ(Route().Targets().size(), 2u);
    EXPECT_EQ(Route().CurrentTarget(), 0);

    // Clearing drops the route to the script target; the list goes on
    // request only.
    ClearGpsRoute(false);
    EXPECT_FALSE(Route().IsActive());
    EXPECT_EQ(Route().Targets().size(), 2u);
    EXPECT_EQ(GetGpsDestination().x, 0);
    ClearGpsRoute(true);
    EXPECT_TRUE(Route().Targets().empty());
    EXPECT_EQ(Route().CurrentTarget(), cGpsRoute::kNoTarget);
}

TEST_F(GpsRouteCommandsTest, ALocationListsItsMarkersPlaceAndTheDefaultFormNone) {
    Marker marker;
    marker.MakeAtPosition(0, {U(100), U(1), 0});
    ASSERT_TRUE(marker.IsValid());
    Area area;
    area.MakeRound({U(130), 0, 0}, U(5), 0, false);
    ASSERT_TRUE(area.IsValid());

    // Only adding, in the order the scripts pass them: point, add-only,
    // label, colour, location.
    SetGpsRouteToLocation({U(100), U(1), 0}, true, 20, 3, marker);
    EXPECT_FALSE(Route().IsActive());
    SetGpsRouteToLocationDefault({U(60), 0, 0}, true);
    // The area's own centre is passed as the point, so the route ends at x = 130 while
    // markerPosition stays 0.
    SetGpsRouteToLocation(area.GetCentre(), false, 21, 4, area);
    ASSERT_EQ(Route().Targets().size(), 3u);
    EXPECT_EQ(Route().Targets()[0].labelTextId, 20);
    EXPECT_EQ(Route().Targets()[0].colour, 3);
    EXPECT_EQ(Route().Targets()[0].markerPosition.x, U(100));
    EXPECT_EQ(Route().Targets()[1].labelTextId, cGpsRoute::kDefaultLabelTextId);
    EXPECT_EQ(Route().Targets()[1].colour, cGpsRoute::kDefaultTargetColour);
    EXPECT_EQ(Route().Targets()[1].markerPosition.x, 0) << "a bare point has no place of its own";
    EXPECT_EQ(Route().Targets()[2].markerPosition.x, 0) << "an area has no marker of its own";
    EXPECT_EQ(Route().CurrentTarget(), 2);
    EXPECT_TRUE(Route().IsActive());
    EXPECT_EQ(GetGpsDestination().x, U(130));

    RemoveGpsRouteTarget(area);
    EXPECT_FALSE(Route().IsActive()) << "it was the current target";
    ASSERT_EQ(Route().Targets().size(), 2u);
    RemoveGpsRouteTarget(marker);
    ASSERT_EQ(Route().Targets().size(), 1u);
    RemoveGpsRouteTarget(sFixedVector{U(60), 0, 0});
    EXPECT_TRUE(Route().Targets().empty());
}

TEST_F(GpsRouteCommandsTest, ARouteToAMarkerLeadsToThePointAndListsTheMarkersPlace) {
    Marker marker;
    marker.MakeAtPosition(0, {U(100), U(1), 0});
    ASSERT_TRUE(marker.IsValid());
    const sFixedVector point{U(170), U(2), 0};
    SetGpsRouteToMarker(point, marker, 21);
    ASSERT_EQ(Route().Targets().size(), 1u);
    const Gui::sGpsTarget& target = Route().Targets()[0];
    EXPECT_EQ(target.position.x, point.x) << "the point, not the marker";
    EXPECT_EQ(target.markerPosition.x, U(100));
    EXPECT_EQ(target.labelTextId, 21);
    EXPECT_EQ(target.colour, cGpsRoute::kDefaultTargetColour);
    EXPECT_EQ(Route().CurrentTarget(), 0);
    EXPECT_TRUE(Route().IsActive());
    EXPECT_GT(Route().NodeCount(), 0u);
    EXPECT_EQ(GetGpsTarget().x, point.x);

    // An empty marker lends no place; the route still goes to the point.
    SetGpsRouteToMarker({U(120), 0, 0}, Marker(), 22);
    ASSERT_EQ(Route().Targets().size(), 2u);
    EXPECT_EQ(Route().Targets()[1].markerPosition.x, 0);
    EXPECT_EQ(Route().CurrentTarget(), 1);
    EXPECT_EQ(GetGpsTarget().x, U(120));
}

TEST_F(GpsRouteCommandsTest, ARouteFromAGivenStartOnlyAddsWhenAskedAndRefusesASixthTarget) {
    Marker marker;
    marker.MakeAtPosition(0, {U(60), U(1), 0});
    SetGpsRoute({U(5), 0, 0}, {U(150), 0, 0}, true, 12, 9, marker);
    ASSERT_EQ(Route().Targets().size(), 1u);
    EXPECT_EQ(Route().Targets()[0].markerPosition.x, U(60));
    EXPECT_EQ(Route().CurrentTarget(), cGpsRoute::kNoTarget) << "only added";
    EXPECT_FALSE(Route().IsActive());

    // The same points again make a second entry, not a reuse of the first: the current index
    // becomes 1.
    SetGpsRoute({U(5), 0, 0}, {U(150), 0, 0}, false, 12, 9, Marker());
    EXPECT_EQ(Route().CurrentTarget(), 1);
    EXPECT_TRUE(Route().IsActive());
    EXPECT_GT(Route().NodeCount(), 0u);
    EXPECT_EQ(GetGpsTarget().x, U(150));

    // Two entries plus these three make five, the limit. They go to 20, 21 and 22 units, and being
    // add-only they leave index 1 current.
    for (int32_t i = 0; i < 3; ++i) SetGpsRoute({U(5), 0, 0}, {U(20 + i), 0, 0}, true, 12, 9, Marker());
    ASSERT_EQ(Route().Targets().size(), cGpsRoute::kMaxTargets);
    // Asks for a route, not just an entry, so it shows that a refusal leaves the current target
    // and the destination untouched.
    SetGpsRoute({U(5), 0, 0}, {U(30), 0, 0}, false, 12, 9, Marker());
    EXPECT_EQ(Route().Targets().size(), cGpsRoute::kMaxTargets) << "a sixth target is refused";
    EXPECT_EQ(Route().CurrentTarget(), 1) << "and the route stays";
    EXPECT_EQ(GetGpsTarget().x, U(150));
}

TEST_F(GpsRouteCommandsTest, TheMapsReadyFlagIsStoredAsAByteAndItsRouteStateReadBack) {
    EXPECT_EQ(Route().MapReadyFlag(), 0) << "0 at start";
    EXPECT_EQ(GetMapRouteState(), 0);
    // The flag keeps the low eight bits: 257 is 256 + 1 and reads 1, and -1 reads 255.
    for (const auto& [value, stored] : {std::pair{1, 1}, {0, 0}, {7, 7}, {257, 1}, {-1, 255}}) {
        SCOPED_TRACE(value);
        SetMapReadyFlag(value);
        EXPECT_EQ(Route().MapReadyFlag(), stored);
    }
    // The route state is not narrowed like the flag, so -2 comes back as -2.
    for (int32_t state : {3, 0, -2}) {
        Route().SetMapRouteState(state);
        EXPECT_EQ(GetMapRouteState(), state);
    }
}

TEST_F(GpsRouteCommandsTest, ATaxiRequestOpensTheMapAndCallsBackOnce) {
    auto log = std::make_unique<cRequestLog>();
    // The handle carries a weak proxy and the index 7, so log keeps ownership and must live until
    // the request is completed to receive the event.
    RequestGpsTaxiDestination(sCallbackHandle(log->WeakProxy(), 7));
    EXPECT_TRUE(IsGpsTaxiRequestActive());
    EXPECT_EQ(Pda().GetNextAppId(), Gui::cMapApp::kAppId);
    Route().UpdateColour();
    EXPECT_EQ(Route().RouteColour(), 7);

    Route().SetTaxiFare(250);
    EXPECT_EQ(GetGpsTaxiFare(), 250);
    Route().CompleteTaxiRequest();
    // The first call closed the request, so this one finds none to answer and the log keeps a
    // single 7.
    Route().CompleteTaxiRequest();
    EXPECT_EQ(log->calls, (std::vector<uint32_t>{7}));
    EXPECT_FALSE(IsGpsTaxiRequestActive());
    // TearDown has no call for the fare, so the test puts it back itself.
    Route().SetTaxiFare(0);
}

TEST_F(GpsRouteCommandsTest, TheTargetReadsZeroWithoutAnActiveRoute) {
    const sFixedVector none = GetGpsTarget();
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
    SetGpsRouteToPoint({U(90), U(1), 0}, true, 12, 9);
    EXPECT_EQ(GetGpsTarget().x, 0) << "only added: no route";
    EXPECT_FALSE(Route().IsActive());
    SetGpsRouteToPoint({U(120), U(1), 0}, false, 12, 9);
    EXPECT_EQ(GetGpsTarget().x, U(120));
    ClearGpsRouteNow();
    EXPECT_EQ(GetGpsTarget().x, 0);
}

TEST_F(GpsRouteCommandsTest, TheMapDestinationsFareIsZeroUntilTheMapSetsIt) {
    auto log = std::make_unique<cRequestLog>();
    // A fare left from before, so that the 0 read after the request shows a reset and not just a
    // start value.
    Route().SetTaxiFare(40);
    // The bars must be up beforehand, or the amount of 0 below would prove nothing.
    PlayerTable().Current()->CamManager().SetLetterbox(1, 1);
    SelectDestinationOnMap(sCallbackHandle(log->WeakProxy(), 3));
    EXPECT_TRUE(IsSelectingDestination());
    EXPECT_EQ(GetDestinationFare(), 0) << "an earlier choice's fare is forgotten";
    EXPECT_EQ(Pda().GetNextAppId(), Gui::cMapApp::kAppId);
    EXPECT_EQ(PlayerTable().Current()->CamManager().GetLetterboxAmount(), 0.0f) << "the bars go at once";

    Route().SetTaxiFare(125);
    Route().CompleteTaxiRequest();
    EXPECT_EQ(log->calls, (std::vector<uint32_t>{3}));
    EXPECT_FALSE(IsSelectingDestination());
    // Closing the request does not clear the fare: a script can read it after its callback.
    EXPECT_EQ(GetDestinationFare(), 125);
    Route().SetTaxiFare(0);
}

TEST_F(GpsRouteCommandsTest, RadarScrambleOffsetsStartAtZeroAndStayInRange) {
    // Amount 0 is checked apart, since the half-open range used below would be empty for it.
    SetRadarScramble(0);
    for (const int8_t offset : Radar().InterferenceOffsets()) EXPECT_EQ(offset, 0);
    SetRadarScramble(0);
    for (const int8_t offset : Radar().InterferenceOffsets()) EXPECT_EQ(offset, 0) << "a second draw as well";

    for (const int32_t amount : {1, 5, 127}) {
        SetRadarScramble(amount);
        const auto offsets = Radar().InterferenceOffsets();
        // The first offset stays 0 at each amount tested. The others lie from -amount up to amount
        // - 1: for 127 that is -127 to 126, which fits the int8_t they are read as.
        EXPECT_EQ(offsets[0], 0) << amount;
        for (size_t i = 1; i < offsets.size(); ++i) {
            EXPECT_GE(offsets[i], -amount) << amount;
            EXPECT_LT(offsets[i], amount) << amount;
        }
    }
    SetRadarScramble(0);
}

TEST_F(GpsRouteCommandsTest, ARouteToAPlaceOfTheMapsRangeIsDroppedAtTheLaunch) {
    // The icon of the place the player picked on the map: 8 to 16 are the
    // places the map lists.
    struct sCase {
        uint16_t iconId;
        bool dropped;
    } const cases[] = {{7, false}, {8, true}, {12, true}, {16, true}, {17, false}, {0, false}};
    // The cases sit on both sides of each end, 7 and 8, 16 and 17, with 12 inside and 0 for no
    // place.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.iconId);
        SetGpsRouteToPoint({U(150), 0, 0}, false, 12, 9);
        ASSERT_TRUE(Route().IsActive());
        // A copy is changed and set back whole, so the point and the other fields of the
        // destination stay as the command left them.
        Gui::sGpsDestination destination = Route().Destination();
        destination.iconId = c.iconId;
        Route().SetDestination(destination);

        ClearGpsRouteIfArrived();
        EXPECT_EQ(Route().IsActive(), !c.dropped);
        EXPECT_EQ(Route().NodeCount() == 0, c.dropped);
        EXPECT_EQ(Route().Destination().iconId, c.dropped ? 0 : c.iconId) << "the place is forgotten with it";
        // Empties the target list between cases. Six cases with one target each would pass the
        // limit of five, and the last request could be refused.
        ClearGpsRoute(true);
    }
    ClearGpsRouteIfArrived();
    EXPECT_FALSE(Route().IsActive()) << "nothing to drop without a route";
}

TEST_F(GpsRouteCommandsTest, TheRouteDisplayIsRefreshedOnTheHudScreenAndSwitchedOffElsewhere) {
    SetGpsRouteToPoint({U(150), 0, 0}, false, 12, 9);
    ASSERT_TRUE(Route().IsShown());
    ASSERT_NE(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    RefreshGpsRouteDisplay(true);
    EXPECT_FALSE(Route().IsShown()) << "off outside the HUD screen, whatever the flag";
    // IsActive goes false with the display although the nodes are kept, so NodeCount is what tells
    // a hidden route from a cleared one.
    EXPECT_FALSE(Route().IsActive());
    EXPECT_GT(Route().NodeCount(), 0u) << "the route itself stays";

    Gui::cHudApp hud;
    Pda().SetCurrentApp(&hud);
    ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    // On the HUD screen a route that is shown with the flag set is left alone; the other
    // combinations flip the display. The calls trace it: hidden and set goes on, shown and set
    // stays, shown and unset goes off, hidden and unset goes on.
    RefreshGpsRouteDisplay(true);
    EXPECT_TRUE(Route().IsShown()) << "the HUD's switch brings a hidden route back";
    EXPECT_EQ(GetGpsDestinationPoint().x, U(150));
    RefreshGpsRouteDisplay(true);
    EXPECT_TRUE(Route().IsShown()) << "kept: shown with the flag set";
    RefreshGpsRouteDisplay(false);
    EXPECT_FALSE(Route().IsShown()) << "without the flag the switch is thrown";
    RefreshGpsRouteDisplay(false);
    EXPECT_TRUE(Route().IsShown());

    ClearGpsRouteNow();
    RefreshGpsRouteDisplay(false);
    EXPECT_FALSE(Route().IsShown()) << "no route to show";
    // hud is a local, so the PDA must let go of it before the test returns.
    Pda().SetCurrentApp(nullptr);
}

// A script that does nothing in its state and counts the answers it gets, so a change of chosen
// can come from the callback alone.
class cFareScript : public cScriptProcess<cFareScript, 2> {
public:
    void State_Choosing() {}
    void Chosen() { ++chosen; }
    sCallbackHandle OnChosen() { return MakeCallback(MVK_SCRIPT_FN(cFareScript::Chosen)); }
    int32_t chosen = 0;
};

TEST_F(GpsRouteCommandsTest, TheMapsDestinationCallbackIsAWaitWhileTheMapIsOpenForIt) {
    const auto mapRows = [](const cScriptProcessBase& process) {
        std::vector<sScriptWait> rows;
        const uint32_t kind = ScriptProbe().FindWaitKind("HUD element");
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.kind == kind) rows.push_back(wait);
        }
        return rows;
    };
    cFareScript script;
    script.SetState(MVK_SCRIPT_FN(cFareScript::State_Choosing));
    SelectDestinationOnMap(script.OnChosen());
    const std::vector<sScriptWait> rows = mapRows(script);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].subject, "the map: destination chosen");
    EXPECT_EQ(rows[0].outlook, eWaitOutlook::kCanFire);
    // Completing the request runs the script's method directly: chosen is 1 with no script update
    // in between.
    Route().CompleteTaxiRequest();
    EXPECT_EQ(script.chosen, 1);
    EXPECT_TRUE(mapRows(script).empty()) << "answered: nothing is held";
}

}  // namespace
