#include "engine/peds/AISpline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }
constexpr AINodeRef Static(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }
constexpr uint16_t kMarked = sAINode::kFlagMarkedLink;

ai_file_bytes::sNode At(double x, double y, std::vector<uint16_t> links, uint16_t flags = 0) {
    return {.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .flags = flags,
            .links = std::move(links)};
}

// A task that always answers the same next node.
class cFixedRouteTask : public iAITask {
public:
    explicit cFixedRouteTask(AINodeRef next) : iAITask(0), mNext(next) {}
    void Process(sTaskContext&, sTaskResult&) override {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTag; }
    int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t&, int32_t&) override {
        asked.push_back({current, previous});
        return static_cast<int32_t>(mNext);
    }

    static constexpr sTaskTypeTag kTag{kTaskTypeOther, 0};
    std::vector<std::pair<AINodeRef, AINodeRef>> asked;

private:
    AINodeRef mNext;
};

class AISplineTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SeedRandomStreams(0);
    }
    void TearDown() override {
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
    }
    static void Load(const std::vector<ai_file_bytes::sNode>& nodes) {
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }
    static int32_t Fraction(const sAITarget& target) { return target.fraction * 4096 / 10000; }

    // A -> B -> C with the given middle: 0 (0, 0), 1 (40, 0), 2 at c.
    static void LoadBend(double cx, double cy) {
        Load({At(0, 0, {1}), At(40, 0, {0, 2}), At(cx, cy, {1})});
    }
};

TEST_F(AISplineTest, LaneMappingStaysInsideItsTable) {
    const struct {
        uint32_t oldCount, oldLane, newCount;
        bool marked;
        uint32_t lane;
    } cases[] = {
        {1, 0, 1, true, 0},  {2, 1, 2, false, 1}, {2, 1, 4, true, 1},  {4, 2, 6, true, 4},
        {4, 3, 1, true, 9},  {6, 5, 6, true, 5},  {6, 3, 6, true, 3},  {1, 0, 4, false, 9},
        // Counts the table has no row or column for, and lanes past the
        // count, are impossible rather than read beyond it.
        {3, 0, 2, true, 9},  {2, 2, 2, true, 9},  {6, 6, 1, true, 9},  {2, 0, 3, false, 9},
        {0, 0, 1, true, 9},  {7, 12, 6, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldCount << " lanes, lane " << c.oldLane << " -> " << c.newCount
                                        << (c.marked ? " marked" : ""));
        EXPECT_EQ(MapLaneIndex(c.oldCount, c.oldLane, c.newCount, c.marked), c.lane);
    }
}

TEST_F(AISplineTest, ConstructionLeavesTheSplineUnstarted) {
    const cAISpline spline(3);
    EXPECT_EQ(spline.Parameter(), -4096);
    EXPECT_EQ(spline.StartLane(), 7u);
    EXPECT_EQ(spline.Length(), 0);
    EXPECT_EQ(spline.Owner(), nullptr);
    EXPECT_EQ(spline.Kind(), 3);
}

TEST_F(AISplineTest, StartingOnAMarkedSingleLaneLinkReverses) {
    // Both ends marked, so the link's description is marked either way.
    Load({At(0, 0, {1}, kMarked), At(0, 40, {0}, kMarked)});
    // Lane 1 of one lane cannot be mapped: the mark (9) reversed passes
    // through in the lane's three bits.
    const struct {
        uint32_t lane;
        uint32_t state;
    } cases[] = {{0, 0}, {1, static_cast<uint32_t>(1 - 1 - 9) & 7u}};
    for (const auto [lane, expected] : cases) {
        SCOPED_TRACE(lane);
        cAISpline spline;
        spline.Start(Static(0), Static(1), nullptr, 1024, lane, 1, 0, sAITarget::kNoJitter);
        AINodeRef a = 0;
        AINodeRef b = 0;
        uint32_t state = 0;
        int32_t t = 0;
        spline.GetState(a, b, state, t);
        EXPECT_EQ(a, Static(1));
        EXPECT_EQ(b, Static(0));
        EXPECT_EQ(state, expected);
        // A quarter along the other way is three quarters along this way,
        // rescaled to the straight piece that ends at the curve (32 of 40).
        EXPECT_EQ(t, 3072 * 4096 / Fraction(spline.Target(2)));
    }
    // Unmarked, the way stays.
    Load({At(0, 0, {1}), At(0, 40, {0})});
    cAISpline spline;
    spline.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    EXPECT_EQ(spline.Target(1).a, Static(0));
}

TEST_F(AISplineTest, CurvesStartAMarginBeforeTheJoinAndAtLeastHalfway) {
    const struct {
        double length;
        int32_t start;
    } cases[] = {{40, (U(40) - U(8)) * 4096 / U(40)}, {20, (U(20) - U(8)) * 4096 / U(20)}, {12, 2048}, {16, 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Load({At(0, 0, {1}), At(c.length, 0, {0, 2}), At(c.length, 30, {1})});
        cAISpline spline;
        spline.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
        EXPECT_NEAR(Fraction(spline.Target(2)), c.start, 1);
        // The curve ends 8 units into the next link (8 of 30).
        EXPECT_EQ(spline.Target(3).a, Static(1));
        EXPECT_EQ(spline.Target(3).b, Static(2));
        EXPECT_NEAR(Fraction(spline.Target(3)), U(8) * 4096 / U(30), 1);
        EXPECT_TRUE(spline.IsStraightPiece());
        // Targets keep their place in 1/10000ths of the link.
        EXPECT_NEAR(spline.Length(), static_cast<int32_t>(int64_t{U(c.length)} * c.start / 4096), 64);
    }
}

TEST_F(AISplineTest, CurveControlPointsMeetAtTheCornerOrFallBackToTheMidpoint) {
    const struct {
        const char* name;
        double cx, cy;
        sFixedVector control;
        bool gentle;
    } cases[] = {
        // The lines through both ends meet at the join node.
        {"right angle", 40, 40, {U(40), 0, 0}, false},
        // Parallel lines have no meeting point: the midpoint of the ends.
        {"straight on", 80, 0, {U(40), 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBend(c.cx, c.cy);
        cAISpline spline;
        spline.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
        EXPECT_EQ(spline.IsNextJoinGentle(), c.gentle);
        spline.AdvanceSegment(0);
        ASSERT_FALSE(spline.IsStraightPiece());
        // Lines meet in whole steps along a unit direction: within a unit.
        EXPECT_NEAR(spline.Control().x, c.control.x, U(1));
        EXPECT_NEAR(spline.Control().y, c.control.y, U(1));
        // The curve reaches from 32 on the first link to 8 into the next.
        sFixedVector position{};
        sFixedVector tangent{};
        spline.GetPositionAndTangent(position, tangent);
        EXPECT_NEAR(position.x, U(32), 128);
        EXPECT_EQ(position.y, 0);
        EXPECT_GT(tangent.x, 4000);
    }
}

TEST_F(AISplineTest, AdvancingCrossesPiecesByDistance) {
    LoadBend(80, 0);
    cAISpline spline;
    spline.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    // 16 units along the 32-unit straight piece: halfway, same piece.
    EXPECT_FALSE(spline.AdvanceBy(U(16), false, 0));
    EXPECT_NEAR(spline.Parameter(), 2048, 2);
    sFixedVector position{};
    sFixedVector tangent{};
    spline.GetPositionAndTangent(position, tangent);
    EXPECT_NEAR(position.x, U(16), 16);
    // 24 more: past the straight piece, 8 units into the 16-unit curve.
    EXPECT_TRUE(spline.AdvanceBy(U(24), false, 0));
    EXPECT_FALSE(spline.IsStraightPiece());
    EXPECT_NEAR(spline.Parameter(), 2048, 16);

    // Held short of the junction: the next link's end less its width.
    cAISpline held;
    held.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    EXPECT_FALSE(held.AdvanceBy(U(100), true, 0));
    EXPECT_LE(held.Parameter(), 4096);
}

TEST_F(AISplineTest, ZeroLengthPiecesAreCrossedBeforeMeasuringAndLoopsEnd) {
    // 0 and 1 share a place: the straight piece on 0-1 has no length, the
    // curve around 1 towards 2 has.
    Load({At(0, 0, {1}), At(0, 0, {0, 2}), At(0, 40, {1})});
    cAISpline spline;
    spline.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    ASSERT_EQ(spline.Length(), 0);
    EXPECT_TRUE(spline.AdvanceBy(U(1), false, 0));
    EXPECT_FALSE(spline.IsStraightPiece());
    ASSERT_GT(spline.Length(), 0);
    EXPECT_EQ(spline.Parameter(), U(1) * 4096 / spline.Length());

    // Two nodes at one place linked both ways: every piece is empty.
    Load({At(5, 5, {1}), At(5, 5, {0})});
    cAISpline loop;
    loop.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    EXPECT_TRUE(loop.AdvanceBy(U(3), false, 0));
    EXPECT_EQ(loop.Length(), 0);
    EXPECT_EQ(loop.Parameter(), 0);
}

// The owner's "none" is kNoNodeRef: the first node of ai.bin, whose
// reference is 0, is a node like any other.
TEST_F(AISplineTest, AnOwnerMayChooseTheFirstNodeAndItsNoneTurnsBack) {
    Load({At(0, 0, {1}), At(40, 0, {0, 2, 3}), At(80, 0, {1}), At(40, 40, {1})});
    cFixedRouteTask first(Static(0));
    cAISpline spline;
    spline.Start(Static(2), Static(1), &first, 0, 0, 1, 0, sAITarget::kNoJitter);
    EXPECT_EQ(spline.Target(3).b, Static(0));

    cFixedRouteTask none(kNoNodeRef);
    cAISpline back;
    back.Start(Static(2), Static(1), &none, 0, 0, 1, 0, sAITarget::kNoJitter);
    EXPECT_EQ(back.Target(3).b, Static(2));
}

TEST_F(AISplineTest, TheOwnerChoosesTheNextNodeAndNoChoiceTurnsBack) {
    // A junction at 1 with links on to 2 (east) and 3 (north).
    Load({At(0, 0, {1}), At(40, 0, {0, 2, 3}), At(80, 0, {1}), At(40, 40, {1})});
    cFixedRouteTask task(Static(3));
    cAISpline spline;
    spline.Start(Static(0), Static(1), &task, 0, 0, 1, 0, sAITarget::kNoJitter);
    ASSERT_EQ(task.asked.size(), 1u);
    EXPECT_EQ(task.asked[0].first, Static(1));
    EXPECT_EQ(task.asked[0].second, Static(0));
    EXPECT_EQ(spline.Target(3).b, Static(3));
    // A left turn at a junction of three links sets one indicator.
    EXPECT_TRUE(spline.TurnsOneWay() || spline.TurnsOtherWay());
    EXPECT_NE(spline.TurnsOneWay(), spline.TurnsOtherWay());
    sIndicatorRequest request;
    spline.UpdateIndicators(request);
    EXPECT_EQ(request.set, 0);  // 32 units from the end: not yet
    spline.AdvanceBy(U(25), false, 0);
    spline.UpdateIndicators(request);
    EXPECT_EQ(request.set, 1);
    EXPECT_EQ(request.oneWay + request.otherWay, 1);

    // Without an owner, a dead end turns back.
    Load({At(0, 0, {1}), At(40, 0, {0})});
    cAISpline back;
    back.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    EXPECT_EQ(back.Target(3).b, Static(0));
}

TEST_F(AISplineTest, DistanceToAnEntityMovesTheParameterToItsNearestPoint) {
    LoadBend(80, 0);
    cAISpline spline;
    spline.Start(Static(0), Static(1), nullptr, 0, 0, 1, 0, sAITarget::kNoJitter);
    cTestEntity entity;
    entity.SetPosition({U(8), U(3), 0});
    EXPECT_NEAR(spline.DistanceTo(entity), U(3), 4);
    EXPECT_NEAR(spline.Parameter(), 1024, 2);
    // Beyond the piece's end the parameter stops short of it.
    entity.SetPosition({U(60), 0, 0});
    spline.DistanceTo(entity);
    EXPECT_EQ(spline.Parameter(), 4091);
}

}  // namespace
