#include "gui/map/GpsRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Markers.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using Gui::cGpsRoute;

constexpr int32_t U(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
constexpr sFixedVector At(double x, double y, double z = 0) { return {U(x), U(y), U(z)}; }
constexpr AINodeRef Static(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }

// An "ai.bin" node at whole units, on the ground.
ai_file_bytes::sNode Node(int32_t x, int32_t y, std::vector<uint16_t> links) {
    return {.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .links = std::move(links)};
}

// Links both ways between consecutive indices from first to last.
void Chain(std::vector<ai_file_bytes::sNode>& nodes, uint16_t first, uint16_t last) {
    for (uint16_t i = first; i < last; ++i) {
        nodes[i].links.push_back(static_cast<uint16_t>(i + 1));
        nodes[i + 1].links.push_back(i);
    }
}

void Join(std::vector<ai_file_bytes::sNode>& nodes, uint16_t a, uint16_t b) {
    nodes[a].links.push_back(b);
    nodes[b].links.push_back(a);
}

// Every node a ped node, as the route's road query searches them.
void LoadNetwork(const std::vector<ai_file_bytes::sNode>& nodes) {
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes, 0), "ai.bin"));
}

// A road from 0 to 6 along y = 0 with a longer detour 1-4-5 beside the
// straight 1-2-3-5.
std::vector<ai_file_bytes::sNode> Ladder() {
    return {
        Node(0, 0, {1}),          Node(20, 0, {0, 2, 4}), Node(60, 0, {1, 3}),  Node(100, 0, {2, 5}),
        Node(60, 80, {1, 5}),     Node(140, 0, {3, 4, 6}), Node(180, 0, {5}),
    };
}

// Nodes 0..count-1 along y = 0, spacing units apart.
std::vector<ai_file_bytes::sNode> Road(uint16_t count, int32_t spacing) {
    std::vector<ai_file_bytes::sNode> nodes;
    for (uint16_t i = 0; i < count; ++i) nodes.push_back(Node(i * spacing, 0, {}));
    Chain(nodes, 0, static_cast<uint16_t>(count - 1));
    return nodes;
}

std::vector<AINodeRef> Refs(std::initializer_list<uint32_t> indices) {
    std::vector<AINodeRef> refs;
    for (uint32_t index : indices) refs.push_back(Static(index));
    return refs;
}

std::vector<AINodeRef> RouteOf(const cGpsRoute& route) { return {route.Nodes().begin(), route.Nodes().end()}; }

// Arrows as the route hands them over.
class cArrowLog final : public Gui::iGpsArrowPainter {
public:
    struct sArrow {
        sFixedVector at;
        int32_t angle;
    };

    void Begin(std::span<const cGlVtx2dPC, Gui::kGpsArrowVertices> shape) override {
        ++begins;
        colour = {shape[0].r, shape[0].g, shape[0].b};
    }
    void DrawArrow(const sFixedVector& at, int32_t angle) override { arrows.push_back({at, angle}); }
    void End() override { ++ends; }

    std::vector<double> XsInUnits() const {
        std::vector<double> xs;
        for (const sArrow& arrow : arrows) xs.push_back(arrow.at.x / 4096.0);
        return xs;
    }

    std::vector<sArrow> arrows;
    std::array<int, 3> colour{};
    int begins = 0;
    int ends = 0;
};

class GpsRouteTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        // The PDA holds empty references from its first use on.
        Pda();
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        PlayerTable().SetCurrentIndex(0);
        Gui::cRadar& radar = Radar();
        radar.SetMode(Gui::cRadar::kModeHud);
        radar.SetCentre({0, 0, 0});
        radar.SetViewOrigin(0, 0);
        radar.SetDestinationOnMap(false);
        mRoute = std::make_unique<cGpsRoute>();
        mRoute->SetArrowPainter(&mArrows);
        mRoute->PrepareDrawing();
        SetSettings(0);
    }

    void TearDown() override {
        mRoute->DeleteDestinationBlip();
        mRoute.reset();
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        StaticAINodes().Clear();
        Radar().SetMode(Gui::cRadar::kModeHud);
        Radar().SetDestinationOnMap(false);
        SetSettings(0);
        cEntityWorldTest::TearDown();
    }

    static void SetSettings(uint32_t word) {
        uint8_t* at = SaveGameRecord().bytes + savegame::kSettings;
        for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
    }

    cPlayer& PlayerAt(const sFixedVector& position) { return PlacePlayer(0, position); }

    // A new route from the player's place.
    void RouteFrom(const sFixedVector& start, const sFixedVector& end) {
        cPlayer& player = PlayerAt(start);
        ASSERT_EQ(mRoute->SetRoute(&player, start, end, cGpsRoute::kModeNew), 1);
    }

    // Walks the player node by node until the route's progress reaches k.
    void WalkTo(int32_t k) {
        for (int32_t frame = 0; frame < 200 && mRoute->Progress() < k; ++frame) {
            const int32_t next = mRoute->Progress() + 1;
            PlayerAt(GetNodePosition(*ResolveNodeRef(mRoute->Nodes()[static_cast<size_t>(next)])));
            mRoute->FollowPlayer();
        }
        ASSERT_EQ(mRoute->Progress(), k);
    }

    // What the colours are chosen from: an open taxi request, the current
    // target's colour (-1: no target), the player's mark and the
    // destination's colour.
    void SetColouring(bool request, int32_t target, bool marked, uint8_t destination) {
        mRoute->ClearTargets();
        mRoute->SetTaxiRequestOpen(request);
        mRoute->SetDestinationMarked(marked);
        mRoute->SetDestination({At(1, 0), destination, 0, -1});
        if (target >= 0) {
            mRoute->AddTarget(At(1, 0), 0, static_cast<uint8_t>(target), {0, 0, 0});
            mRoute->SetCurrentTarget(0);
        }
        mRoute->UpdateColour();
    }

    static void ExpectNoRepeats(const cGpsRoute& route) {
        std::set<AINodeRef> seen;
        for (AINodeRef node : route.Nodes()) EXPECT_TRUE(seen.insert(node).second) << "node " << NodeRefIndex(node);
    }

    cArrowLog mArrows;
    std::unique_ptr<cGpsRoute> mRoute;
};

// --- search ---

TEST_F(GpsRouteTest, TheSearchFindsTheCheapestRouteListedFromTheStart) {
    LoadNetwork(Ladder());
    cPlayer& player = PlayerAt(At(5, 0));
    cGpsRoute::tNodeList nodes{};
    uint32_t count = 99;
    sFixedVector start = At(5, 0);
    sFixedVector end = At(175, 0);
    ASSERT_EQ(mRoute->FindRoute(nodes, count, &player, start, end), 1);

    // Through 2 and 3 (120 units) rather than the detour by 4 (202); it
    // begins at the start link's far node and stops short of the end link's
    // far node.
    EXPECT_EQ(std::vector<AINodeRef>(nodes.begin(), nodes.begin() + count), Refs({1, 2, 3, 5}));
    EXPECT_FALSE(mRoute->IsDirect());
    EXPECT_EQ(mRoute->StartTarget().a, Static(0));
    EXPECT_EQ(mRoute->StartTarget().b, Static(1));
    EXPECT_EQ(mRoute->EndTarget().a, Static(5));
    EXPECT_EQ(mRoute->EndTarget().b, Static(6));
    // The destination point is the nearest point of the end link.
    EXPECT_EQ(mRoute->DestinationPoint().x, U(175));
    EXPECT_EQ(mRoute->DestinationPoint().y, 0);
}

TEST_F(GpsRouteTest, StartAndEndOnOneLinkMakeADirectRouteEndingOnTheLink) {
    LoadNetwork(Ladder());
    cPlayer& player = PlayerAt(At(5, 1));
    cGpsRoute::tNodeList nodes{};
    uint32_t count = 99;
    sFixedVector start = At(5, 1);
    sFixedVector end = At(15, -2);
    ASSERT_EQ(mRoute->FindRoute(nodes, count, &player, start, end), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(mRoute->IsDirect());
    EXPECT_NEAR(mRoute->DestinationPoint().x, U(15), 2);
    EXPECT_EQ(mRoute->DestinationPoint().y, 0);
}

TEST_F(GpsRouteTest, AStartInsideASnapRectangleMovesToItsPointInTheCallersRecordToo) {
    // The first rectangle sends x 339.1..390.7, y -0.9..50.4 to (363.9, 25).
    std::vector<ai_file_bytes::sNode> nodes = {
        Node(340, 0, {1}), Node(345, 0, {0}),    // beside the unsnapped start
        Node(360, 25, {3}), Node(370, 25, {2}),  // through the rectangle's point
        Node(600, 0, {5}), Node(610, 0, {4}),    // the end, elsewhere
    };
    LoadNetwork(nodes);
    cPlayer& player = PlayerAt(At(341, 0));
    cGpsRoute::tNodeList list{};
    uint32_t count = 0;
    sFixedVector start{U(341), 0, U(3)};
    sFixedVector end = At(605, 0);
    mRoute->FindRoute(list, count, &player, start, end);
    EXPECT_EQ(start.x, 1490534);
    EXPECT_EQ(start.y, 102400);
    EXPECT_EQ(start.z, U(3));
    EXPECT_EQ(end.x, U(605)) << "an end outside every rectangle stays";
    EXPECT_EQ(mRoute->StartTarget().a, Static(2)) << "the start link is searched from the snapped point";
}

TEST_F(GpsRouteTest, ALaterEndLinkAttemptSkipsEveryLinkAtOrBelowTheLastDistance) {
    // A 30 x 30 grid too big for the search's 850 records, a spur from
    // grid node 1 westward, and two links the grid cannot reach right at
    // the end: the first attempt runs out of records on them, the second
    // takes the spur.
    std::vector<ai_file_bytes::sNode> nodes;
    constexpr uint16_t kSide = 30;
    for (uint16_t row = 0; row < kSide; ++row) {
        for (uint16_t column = 0; column < kSide; ++column) nodes.push_back(Node(column * 10, row * 10, {}));
    }
    for (uint16_t row = 0; row < kSide; ++row) {
        for (uint16_t column = 0; column < kSide; ++column) {
            const auto at = static_cast<uint16_t>(row * kSide + column);
            if (column + 1 < kSide) Join(nodes, at, static_cast<uint16_t>(at + 1));
            if (row + 1 < kSide) Join(nodes, at, static_cast<uint16_t>(at + kSide));
        }
    }
    const auto spur = static_cast<uint16_t>(nodes.size());
    nodes.push_back(Node(-30, 0, {}));
    Join(nodes, 1, spur);
    const auto island = static_cast<uint16_t>(nodes.size());
    nodes.push_back(Node(-35, 20, {static_cast<uint16_t>(island + 1)}));
    nodes.push_back(Node(-25, 20, {island}));
    nodes.push_back(Node(-30, 15, {static_cast<uint16_t>(island + 3)}));
    nodes.push_back(Node(-30, 25, {static_cast<uint16_t>(island + 2)}));
    LoadNetwork(nodes);

    cPlayer& player = PlayerAt(At(5, 0));
    cGpsRoute::tNodeList list{};
    uint32_t count = 0;
    sFixedVector start = At(5, 0);
    sFixedVector end = At(-30, 20);
    ASSERT_EQ(mRoute->FindRoute(list, count, &player, start, end), 1);
    EXPECT_EQ(mRoute->EndTarget().a, Static(1));
    EXPECT_EQ(mRoute->EndTarget().b, Static(spur));
}

TEST_F(GpsRouteTest, ARouteBeginsAtStartNodeAOnlyWhenItPassesBackThroughIt) {
    // Start on 0-1 near 1, the destination beyond 0.
    LoadNetwork({Node(0, 0, {1, 2}), Node(20, 0, {0}), Node(-40, 0, {0, 3}), Node(-80, 0, {2})});
    RouteFrom(At(15, 0), At(-70, 0));
    EXPECT_EQ(RouteOf(*mRoute), Refs({0, 2}));

    // Onward from the start link the route begins at its far node.
    StaticAINodes().Clear();
    LoadNetwork(Ladder());
    RouteFrom(At(5, 0), At(175, 0));
    EXPECT_EQ(RouteOf(*mRoute)[0], Static(1));
}

TEST_F(GpsRouteTest, AGoalAtStartNodeAMakesARouteOfThatNodeAlone) {
    // Start on 0-1, the destination on the next link 0-2: the search from
    // node 1 ends at once at node 0, the start link's own node A.
    LoadNetwork({Node(0, 0, {1, 2}), Node(20, 0, {0}), Node(-40, 0, {0})});
    RouteFrom(At(15, 0), At(-30, 0));
    ASSERT_EQ(mRoute->StartTarget().a, Static(0));
    ASSERT_EQ(mRoute->EndTarget().a, Static(0));
    EXPECT_FALSE(mRoute->IsDirect());
    EXPECT_EQ(RouteOf(*mRoute), Refs({0}));

    // It is followed and drawn, not searched for again.
    mRoute->Render();
    mRoute->Render();
    EXPECT_EQ(mRoute->WaitFrames(), 0);
    EXPECT_TRUE(mRoute->AreLinesVisible());
    EXPECT_FALSE(mRoute->LinePoints().empty());
}

TEST_F(GpsRouteTest, ANewRouteSetsTheArrowRhythmFromTheNodeSpacing) {
    // 40 units: phase (40 x 273 >> 12 & 0xFFF) x 15 is 10 units of the 15,
    // so node 1's first arrow is 5 units in; the next 40 ends 5 units
    // past an arrow, below the 6-unit minimum, and the rhythm carries.
    LoadNetwork(Road(6, 40));
    RouteFrom(At(5, 0), At(195, 0));
    ASSERT_EQ(RouteOf(*mRoute), Refs({1, 2, 3, 4}));
    EXPECT_EQ(mRoute->ArrowOffset(0), 0);
    const int32_t phase1 = ((U(40) * 273 >> 12) & 0xFFF) * 15;
    ASSERT_GT(phase1, 24576);
    EXPECT_EQ(mRoute->ArrowOffset(1), 61440 - phase1);
    const int32_t phase2 = (((U(40) + U(40)) * 273 >> 12) & 0xFFF) * 15;
    ASSERT_LE(phase2, 24576);
    EXPECT_EQ(mRoute->ArrowOffset(2), 0);
}

// --- re-routes ---

// The road of 20 nodes 30 units apart; a side street of three nodes comes
// down to the road at x = joinX from (streetX, 90).
std::vector<ai_file_bytes::sNode> RoadWithStreet(int32_t streetX, uint16_t joinNode) {
    std::vector<ai_file_bytes::sNode> nodes = Road(20, 30);
    const auto s0 = static_cast<uint16_t>(nodes.size());
    nodes.push_back(Node(streetX, 90, {}));
    nodes.push_back(Node(streetX, 60, {}));
    nodes.push_back(Node(streetX, 30, {}));
    Chain(nodes, s0, static_cast<uint16_t>(s0 + 2));
    Join(nodes, static_cast<uint16_t>(s0 + 2), joinNode);
    return nodes;
}

TEST_F(GpsRouteTest, AReRouteEndingOnTheFirstRemainingNodeDoesNotRepeatIt) {
    LoadNetwork(RoadWithStreet(300, 10));
    RouteFrom(At(5, 0), At(565, 0));
    ASSERT_EQ(mRoute->NodeCount(), 18u);  // nodes 1 to 18
    WalkTo(2);

    // Up the side street: the nearest node five or more ahead is node 10,
    // and the new stretch down the street ends on it.
    PlayerAt(At(300, 85));
    mRoute->FollowPlayer();
    std::vector<AINodeRef> expected = Refs({21, 22});
    for (uint32_t i = 10; i <= 18; ++i) expected.push_back(Static(i));
    EXPECT_EQ(RouteOf(*mRoute), expected);
    EXPECT_EQ(mRoute->WaitFrames(), 0) << "the new start lies at the player";
    EXPECT_EQ(mRoute->Progress(), -1);
}

TEST_F(GpsRouteTest, ANodeVisitedTwiceAfterTheSpliceLeavesNoLoop) {
    // The street joins at node 11, past the node 10 the re-route leads to:
    // the new stretch runs 21, 22, 11, 10 and the rest goes on 10, 11, 12.
    LoadNetwork(RoadWithStreet(315, 11));
    RouteFrom(At(5, 0), At(565, 0));
    WalkTo(2);
    PlayerAt(At(315, 85));
    mRoute->FollowPlayer();
    std::vector<AINodeRef> expected = Refs({21, 22, 11});
    for (uint32_t i = 12; i <= 18; ++i) expected.push_back(Static(i));
    EXPECT_EQ(RouteOf(*mRoute), expected);
    ExpectNoRepeats(*mRoute);
}

TEST_F(GpsRouteTest, ASpliceOverAHundredNodesAnswersZeroAndFollowingBuildsANewRoute) {
    // 110 nodes 10 units apart: the route is cut at 100 nodes (9..108).
    // A street of 20 nodes leads down to node 20 from (200, 300).
    std::vector<ai_file_bytes::sNode> nodes = Road(110, 10);
    const auto s0 = static_cast<uint16_t>(nodes.size());
    for (int32_t i = 0; i < 20; ++i) nodes.push_back(Node(200, 300 - 15 * i, {}));
    Chain(nodes, s0, static_cast<uint16_t>(s0 + 19));
    Join(nodes, static_cast<uint16_t>(s0 + 19), 20);
    LoadNetwork(nodes);
    RouteFrom(At(5, 0), At(1085, 0));
    ASSERT_EQ(mRoute->NodeCount(), 100u);
    EXPECT_EQ(mRoute->Nodes()[0], Static(9));
    WalkTo(0);

    cPlayer& player = PlayerAt(At(200, 298));
    EXPECT_EQ(mRoute->SetRoute(&player, At(200, 298), At(200, 0), cGpsRoute::kModeReroute), 0);
    EXPECT_EQ(mRoute->NodeCount(), 100u) << "only the moved rest is kept";

    // Following off the route: the splice does not fit, so a new route
    // from the player to the end replaces it.
    mRoute->FollowPlayer();
    ASSERT_GT(mRoute->NodeCount(), 0u);
    // Cut at 100 nodes counted from the end: it begins part way down the
    // street.
    EXPECT_EQ(NodeRefIndex(mRoute->Nodes()[0]), s0 + 9u);
    EXPECT_EQ(mRoute->EndTarget().a, Static(108));
    ExpectNoRepeats(*mRoute);
}

TEST_F(GpsRouteTest, AReRouteStartingFarFromThePlayerPausesFollowingFor150Frames) {
    // The player stands 40 units from the side street's nearest point.
    LoadNetwork(RoadWithStreet(300, 10));
    RouteFrom(At(5, 0), At(565, 0));
    WalkTo(2);
    PlayerAt(At(340, 85));
    mRoute->FollowPlayer();
    ASSERT_EQ(mRoute->WaitFrames(), 150);
    const std::vector<AINodeRef> rerouted = RouteOf(*mRoute);

    // Far off the route again, yet nothing moves for 150 frames.
    PlayerAt(At(500, 200));
    for (int32_t frame = 0; frame < 150; ++frame) mRoute->FollowPlayer();
    EXPECT_EQ(mRoute->WaitFrames(), 0);
    EXPECT_EQ(RouteOf(*mRoute), rerouted);
    mRoute->FollowPlayer();
    EXPECT_NE(RouteOf(*mRoute), rerouted);
}

TEST_F(GpsRouteTest, AnEmptyResultIsSearchedAgainEveryTenFrames) {
    // The end lies on a road the start cannot reach.
    std::vector<ai_file_bytes::sNode> apart = Road(4, 30);
    apart[1].links = {0};
    apart[2].links = {3};
    LoadNetwork(apart);
    RouteFrom(At(5, 0), At(85, 0));
    ASSERT_EQ(mRoute->NodeCount(), 0u);
    ASSERT_TRUE(mRoute->IsShown());
    mRoute->FollowPlayer();
    EXPECT_EQ(mRoute->WaitFrames(), 10);

    // The road is joined; the route comes with the next search only.
    StaticAINodes().Clear();
    LoadNetwork(Road(4, 30));
    for (int32_t frame = 0; frame < 10; ++frame) {
        mRoute->FollowPlayer();
        EXPECT_EQ(mRoute->NodeCount(), 0u) << "frame " << frame;
    }
    mRoute->FollowPlayer();
    EXPECT_EQ(RouteOf(*mRoute), Refs({1, 2}));
}

// --- targets and state ---

TEST_F(GpsRouteTest, ARouteWhoseFirstNodeIsTheStartTargetBeginsWithProgressZero) {
    LoadNetwork(Ladder());
    RouteFrom(At(20, 0), At(175, 0));
    ASSERT_EQ(RouteOf(*mRoute)[0], Static(1));
    EXPECT_EQ(mRoute->Progress(), 0);
    RouteFrom(At(5, 0), At(175, 0));
    EXPECT_EQ(mRoute->Progress(), -1);
}

TEST_F(GpsRouteTest, RemovingTheCurrentTargetClearsTheRouteAndKeepsTheIndex) {
    LoadNetwork(Ladder());
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(mRoute->AddTarget(At(100 + i, 0), 10 + i, static_cast<uint8_t>(i), {0, 0, 0}));
    }
    mRoute->SetCurrentTarget(1);
    RouteFrom(At(5, 0), At(101, 0));
    ASSERT_TRUE(mRoute->IsActive());

    mRoute->RemoveTarget(U(101), 0);
    EXPECT_FALSE(mRoute->IsActive());
    EXPECT_FALSE(mRoute->IsShown());
    EXPECT_EQ(mRoute->NodeCount(), 0u);
    EXPECT_EQ(mRoute->CurrentTarget(), 1) << "now the target that came after";
    ASSERT_EQ(mRoute->Targets().size(), 2u);
    EXPECT_EQ(mRoute->Targets()[1].labelTextId, 12);

    // Another target goes without touching the route's state.
    mRoute->RemoveTarget(U(100), 0);
    EXPECT_EQ(mRoute->CurrentTarget(), 1);
    mRoute->RemoveTarget(U(102), 0);
    EXPECT_EQ(mRoute->CurrentTarget(), cGpsRoute::kNoTarget) << "the list became empty";
}

TEST_F(GpsRouteTest, SetShownThreeChangesNothing) {
    LoadNetwork(Ladder());
    mRoute->SetDestination({At(170, 0), 3, 0, -1});
    RouteFrom(At(5, 0), At(175, 0));
    Radar().SetDestinationOnMap(true);
    const std::vector<AINodeRef> nodes = RouteOf(*mRoute);
    const sFixedVector point = mRoute->DestinationPoint();

    mRoute->SetShown(3);
    EXPECT_TRUE(mRoute->IsActive());
    EXPECT_TRUE(mRoute->IsShown());
    EXPECT_TRUE(mRoute->AreLinesVisible());
    EXPECT_TRUE(Radar().IsDestinationOnMap());
    EXPECT_EQ(RouteOf(*mRoute), nodes);
    EXPECT_EQ(mRoute->DestinationPoint().x, point.x);

    mRoute->SetShown(0);
    EXPECT_FALSE(mRoute->IsActive());
    EXPECT_FALSE(mRoute->AreLinesVisible());
    EXPECT_FALSE(Radar().IsDestinationOnMap());
    EXPECT_EQ(mRoute->DestinationPoint().x, 0);
    mRoute->SetShown(1);
    EXPECT_TRUE(mRoute->IsActive());
    EXPECT_EQ(mRoute->DestinationPoint().x, U(170));
}

TEST_F(GpsRouteTest, ASixthTargetIsRefused) {
    for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(mRoute->AddTarget(At(i, 0), i, 5, {0, 0, 0}));
    EXPECT_FALSE(mRoute->AddTarget(At(9, 0), 9, 5, {0, 0, 0}));
    ASSERT_EQ(mRoute->Targets().size(), 5u);
    EXPECT_EQ(mRoute->Targets()[4].labelTextId, 4);
}

TEST_F(GpsRouteTest, TheDestinationBlipIsMadeAsAChosenDestinationAndShownWithTheRoute) {
    LoadNetwork(Ladder());
    mRoute->CreateDestinationBlip(At(170, 0), 3, 36, true, 40, 2);
    sBlipMarker* blip = mRoute->DestinationBlip();
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->MainIcon(), 36);
    EXPECT_EQ(blip->MainColour(), 3);
    EXPECT_EQ(blip->OverlayIcon(), 40);
    EXPECT_EQ(blip->OverlayColour(), 2);
    EXPECT_EQ(blip->SpriteLayer(), 5);
    EXPECT_TRUE(blip->IsBlipShown());
    EXPECT_TRUE(blip->ShowsPointer());
    EXPECT_FALSE(blip->Shows3D());
    EXPECT_NE(blip->BlipFlags() & iPosition::kBlipKeepAtEdge, 0);

    RouteFrom(At(5, 0), At(175, 0));
    EXPECT_EQ(blip->SpriteLayer(), 1);
    mRoute->Clear();
    EXPECT_EQ(mRoute->DestinationBlip(), blip) << "hidden, not deleted";
    EXPECT_FALSE(blip->IsBlipShown());
}

TEST_F(GpsRouteTest, WithTheBlipPoolEmptyNoBlipIsMadeAndNothingFails) {
    LoadNetwork(Ladder());
    std::vector<iPosition*> filler;
    while (PositionPool().FreeCount() > 0) filler.push_back(new sPosPrimitive());
    mRoute->CreateDestinationBlip(At(170, 0), 3, 36, false, 0, 0);
    EXPECT_EQ(mRoute->DestinationBlip(), nullptr);

    RouteFrom(At(5, 0), At(175, 0));
    mRoute->SetShown(0);
    mRoute->SetShown(1);
    mRoute->Clear();
    mRoute->DeleteDestinationBlip();
    EXPECT_EQ(mRoute->DestinationBlip(), nullptr);
    for (iPosition* position : filler) delete position;
}

TEST_F(GpsRouteTest, TheRouteColourFollowsTheRequestTheTargetTheMarkAndTheDestination) {
    struct sCase {
        bool request;
        int32_t target;  // colour of the current target, -1 for none
        bool marked;
        uint8_t destination;
        uint8_t expected;
    };
    const sCase cases[] = {
        {true, 2, true, 1, 7},    {false, 2, true, 1, 9},  {false, 4, false, 1, 4},
        {false, -1, true, 1, 11}, {false, -1, false, 0, 5}, {false, -1, false, 3, 7},
        {false, -1, false, 12, 11}, {false, -1, false, 14, 14}, {false, -1, false, 16, 11},
    };
    for (const sCase& c : cases) {
        SetColouring(c.request, c.target, c.marked, c.destination);
        EXPECT_EQ(mRoute->RouteColour(), c.expected)
            << "request " << c.request << " target " << c.target << " destination " << int{c.destination};
    }
}

TEST_F(GpsRouteTest, TheIconRangeClearDropsOnlyRoutesToIconsEightToSixteen) {
    LoadNetwork(Ladder());
    for (uint16_t icon : {7, 8, 16, 17}) {
        mRoute->SetDestination({At(170, 0), 3, icon, -1});
        RouteFrom(At(5, 0), At(175, 0));
        mRoute->ClearForIconRange();
        const bool inRange = icon >= 8 && icon <= 16;
        EXPECT_EQ(mRoute->IsActive(), !inRange) << icon;
        EXPECT_EQ(mRoute->Destination().iconId, inRange ? 0 : icon);
        mRoute->Clear();
    }
}

// --- drawing ---

TEST_F(GpsRouteTest, AFirstOrDirectSegmentShorterThanFifteenUnitsDrawsNoArrowAndKeepsItsOffset) {
    mRoute->SetDestinationMarked(true);  // no extra arrow at the end
    for (int32_t mode : {cGpsRoute::kArrowsFirst, cGpsRoute::kArrowsDirect}) {
        int32_t offset = 777;
        mRoute->DrawArrows(offset, At(0, 0), At(14.9, 0), 0, mode);
        EXPECT_EQ(offset, 777);
        EXPECT_TRUE(mArrows.arrows.empty());

        // 40 units: the arrows end in step with the segment's end.
        mRoute->DrawArrows(offset, At(0, 0), At(40, 0), 0, mode);
        EXPECT_EQ(offset, ((U(40) * 4096 / 61440) & 0xFFF) * 15);
        const std::vector<double> xs = mArrows.XsInUnits();
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_NEAR(xs[0], 10.0, 0.01);
        EXPECT_NEAR(xs[1], 25.0, 0.01);
        mArrows.arrows.clear();
    }
    EXPECT_EQ(mArrows.begins, mArrows.ends);
}

TEST_F(GpsRouteTest, ArrowsBetweenTheSegmentStartAndThePlayersPointAreSkipped) {
    int32_t offset = 0;
    mRoute->DrawArrows(offset, At(0, 0, 2), At(100, 0, 2), U(50), cGpsRoute::kArrowsMiddle);
    EXPECT_EQ(mArrows.XsInUnits(), (std::vector<double>{60, 75, 90}));
    ASSERT_FALSE(mArrows.arrows.empty());
    EXPECT_EQ(mArrows.arrows[0].at.z, U(2.5)) << "half a unit above the segment's start";
    // Along +x: the tip's (sin, cos) is (1, 0).
    EXPECT_NEAR(FixedSin(mArrows.arrows[0].angle), 4096, 2);
    EXPECT_NEAR(FixedCos(mArrows.arrows[0].angle), 0, 2);

    mArrows.arrows.clear();
    mRoute->DrawArrows(offset, At(0, 0), At(100, 0), 0, cGpsRoute::kArrowsMiddle);
    EXPECT_EQ(mArrows.arrows.size(), 7u) << "every arrow without a player on the segment";
}

TEST_F(GpsRouteTest, OnTheLastSegmentAnExtraArrowPointsAtADestinationOffTheRoad) {
    LoadNetwork(Ladder());
    RouteFrom(At(5, 0), At(175, 30));  // requested end 30 units north of the road
    int32_t offset = 0;
    mRoute->DrawArrows(offset, At(170, 0), At(175, 0), 0, cGpsRoute::kArrowsLast);
    ASSERT_EQ(mArrows.arrows.size(), 1u);
    EXPECT_EQ(mArrows.arrows[0].at.x, U(175));
    EXPECT_NEAR(FixedSin(mArrows.arrows[0].angle), 0, 2);
    EXPECT_NEAR(FixedCos(mArrows.arrows[0].angle), 4096, 2) << "pointing north";

    // Within 4 units on both axes: none.
    mArrows.arrows.clear();
    RouteFrom(At(5, 0), At(175, 3.9));
    mRoute->DrawArrows(offset, At(170, 0), At(175, 0), 0, cGpsRoute::kArrowsLast);
    EXPECT_TRUE(mArrows.arrows.empty());
    // Middle segments never get it.
    RouteFrom(At(5, 0), At(175, 30));
    mRoute->DrawArrows(offset, At(170, 0), At(175, 0), 0, cGpsRoute::kArrowsMiddle);
    EXPECT_TRUE(mArrows.arrows.empty());
}

TEST_F(GpsRouteTest, TheArrowColourFollowsTheRequestTheTargetAndTheMark) {
    struct sCase {
        bool request;
        int32_t target;
        bool marked;
        uint8_t destination;
        std::array<int, 3> expected;
    };
    const sCase cases[] = {
        {true, 5, false, 1, {205, 203, 18}},  {false, 5, true, 1, {205, 18, 18}},
        {false, 9, false, 1, {18, 141, 205}}, {false, 2, false, 1, {44, 205, 18}},
        {false, -1, true, 0, {44, 205, 18}},  {false, -1, false, 3, {205, 203, 18}},
    };
    for (const sCase& c : cases) {
        SetColouring(c.request, c.target, c.marked, c.destination);
        int32_t offset = 0;
        mRoute->DrawArrows(offset, At(0, 0), At(40, 0), 0, cGpsRoute::kArrowsMiddle);
        EXPECT_EQ(mArrows.colour, c.expected) << "target " << c.target;
    }
}

TEST_F(GpsRouteTest, NoPairIsAddedOnceMoreThan147PointsAreStored) {
    for (int32_t i = 0; i < 80; ++i) EXPECT_EQ(mRoute->AddRadarLine(At(0, 0), At(10, 0), i, i + 1), 1);
    EXPECT_EQ(mRoute->LinePoints().size(), 148u);
    EXPECT_EQ(mRoute->LinePoints()[147].segment, 74) << "the last pair made was the 74th";
}

TEST_F(GpsRouteTest, RadarLinePointsAreTheRadarTransformOfBothEnds) {
    PlayerAt(At(0, 0));
    EXPECT_EQ(mRoute->AddRadarLine(At(0, 0), At(0, 0), -1, -1), 1);
    EXPECT_TRUE(mRoute->LinePoints().empty()) << "one point twice";
    mRoute->AddRadarLine(At(500, 0), At(600, 0), 1, 2);
    EXPECT_TRUE(mRoute->LinePoints().empty()) << "neither on the radar";

    // 25 units east is 10 pixels right of the radar's centre on screen.
    mRoute->AddRadarLine(At(0, 0), At(25, 0), -1, 0);
    ASSERT_EQ(mRoute->LinePoints().size(), 2u);
    const Gui::sRadarLinePoint& from = mRoute->LinePoints()[0];
    const Gui::sRadarLinePoint& to = mRoute->LinePoints()[1];
    const int32_t size = Radar().GetSize();
    EXPECT_EQ(from.x, Radar().GetHudLeft() + size / 2);
    EXPECT_EQ(from.y, size / 2 + 10);
    EXPECT_EQ(to.x - from.x, 9) << "(25 x 1638 / 4096 rounded down)";
    EXPECT_EQ(to.y, from.y);
    EXPECT_EQ(from.segment, -1);
    EXPECT_EQ(to.segment, 0);
    EXPECT_EQ(to.visible, 1);
}

// Nodes 0 (0, 0) and 1 (10, 0), a long road 1-2-3 and the end link 3-4.
std::vector<ai_file_bytes::sNode> LongSegments() {
    std::vector<ai_file_bytes::sNode> nodes = {Node(0, 0, {}), Node(10, 0, {}), Node(400, 0, {}), Node(800, 0, {}),
                                               Node(810, 0, {})};
    Chain(nodes, 0, 4);
    return nodes;
}

TEST_F(GpsRouteTest, ARouteWhollyOutsideTheBoxDrawsNoHudLinesWhileThePdaMapDrawsEverySegment) {
    LoadNetwork(LongSegments());
    SetSettings(savegame::kSettingGpsArrows);
    RouteFrom(At(5, 0), At(805, 0));
    ASSERT_EQ(RouteOf(*mRoute), Refs({1, 2, 3}));
    WalkTo(0);

    // Halfway along the 390-unit segment nothing of the route lies within
    // 150 units.
    PlayerAt(At(200, 0));
    for (int32_t frame = 0; frame < 3; ++frame) mRoute->Render();
    EXPECT_FALSE(mRoute->AreLinesVisible());
    EXPECT_TRUE(mRoute->LinePoints().empty());
    EXPECT_TRUE(mRoute->VisibleSegments().empty());
    EXPECT_EQ(mRoute->LinesDue(), 0);
    EXPECT_EQ(mRoute->Progress(), 0) << "still on the route";
    EXPECT_TRUE(mArrows.arrows.empty()) << "arrows only on segments near the player";

    // The PDA map lists every segment and adds every line at once.
    Radar().SetMode(Gui::cRadar::kModePdaMap);
    Radar().SetViewOrigin(1400, 850);
    mRoute->Render();
    EXPECT_TRUE(mRoute->AreLinesVisible());
    EXPECT_EQ(std::vector<uint8_t>(mRoute->VisibleSegments().begin(), mRoute->VisibleSegments().end()),
              (std::vector<uint8_t>{0, 1}));
    std::vector<int16_t> segments;
    for (const Gui::sRadarLinePoint& point : mRoute->LinePoints()) segments.push_back(point.segment);
    EXPECT_EQ(segments, (std::vector<int16_t>{0, 1, 1, 2, 2, -1}));
}

TEST_F(GpsRouteTest, NearbySegmentsAreListedOneFrameAndLinedTheNext) {
    LoadNetwork(Road(6, 40));
    RouteFrom(At(5, 0), At(195, 0));
    mRoute->Render();
    EXPECT_EQ(mRoute->VisibleSegments().size(), 3u);
    EXPECT_TRUE(mRoute->LinePoints().empty());
    EXPECT_EQ(mRoute->LinesDue(), 1);
    mRoute->Render();
    // The start stretch from the player's point and three segments; the
    // last node and the end lie beyond 150 units.
    EXPECT_EQ(mRoute->LinePoints().size(), 8u);
    EXPECT_EQ(mRoute->LinesDue(), 0);
    EXPECT_TRUE(mArrows.arrows.empty()) << "the arrows setting is off";
}

TEST_F(GpsRouteTest, ComingWithinFifteenUnitsOfTheEndWithNoCurrentTargetEndsTheRoute) {
    LoadNetwork(Ladder());
    RouteFrom(At(5, 0), At(175, 0));
    Radar().SetDestinationOnMap(true);
    const std::vector<AINodeRef> nodes = RouteOf(*mRoute);

    PlayerAt(At(159.9, 0));
    mRoute->CheckArrival(At(175, 0));
    EXPECT_TRUE(mRoute->IsActive()) << "15.1 units away";

    mRoute->AddTarget(At(175, 0), 0, 5, {0, 0, 0});
    mRoute->SetCurrentTarget(0);
    PlayerAt(At(170, 0));
    mRoute->CheckArrival(At(175, 0));
    EXPECT_TRUE(mRoute->IsActive()) << "a script target ends it instead";

    mRoute->SetCurrentTarget(cGpsRoute::kNoTarget);
    mRoute->CheckArrival(At(175, 0));
    EXPECT_FALSE(mRoute->IsActive());
    EXPECT_FALSE(mRoute->IsShown());
    EXPECT_FALSE(mRoute->AreLinesVisible());
    EXPECT_FALSE(Radar().IsDestinationOnMap());
    EXPECT_EQ(mRoute->DestinationPoint().x, 0);
    EXPECT_EQ(RouteOf(*mRoute), nodes) << "the nodes stay";
}

TEST_F(GpsRouteTest, ADirectRouteDrawsOneLineAndArrivesLikeAnyOther) {
    LoadNetwork(Ladder());
    SetSettings(savegame::kSettingGpsArrows);
    RouteFrom(At(5, 0), At(15, 0));
    ASSERT_TRUE(mRoute->IsDirect());
    PlayerAt(At(-10, 0));  // a direct route is searched again from the player
    mRoute->Render();
    ASSERT_EQ(mRoute->LinePoints().size(), 2u);
    EXPECT_EQ(mRoute->LinePoints()[0].segment, -1);
    EXPECT_EQ(mRoute->LinePoints()[1].segment, -1);
    EXPECT_TRUE(mRoute->AreLinesVisible());
    PlayerAt(At(10, 0));
    mRoute->Render();
    EXPECT_FALSE(mRoute->IsActive());
}

}  // namespace
