/*
 * Checks how an AI target, which may be a fixed point, a node, a spot on a link between two nodes
 * or an entity, turns what its setters store into a position, a radius and an arrival test. The
 * tests call a setter and read back the flags, the position or the answer. Kind bits and a frame
 * stamp share one flags word, and the arrival test for vehicles keeps the last cell between calls,
 * so the order of calls and the global frame counter matter. Distances are fixed point with 4096
 * to the unit.
 */
#include "engine/peds/AITarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

class cTestCar : public cVehicle {
public:
    cTestCar() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

constexpr AINodeRef Static(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }

// Starts each test at frame 0 with reset dynamic node slots. The frame counter, the static network
// and the slots are global, so what one test leaves there would otherwise show up in the stamps
// and node lookups of the next.
class AITargetTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        // The base class is set up first and torn down last, so the world exists for as long as
        // the nodes are in use.
        cEntityWorldTest::SetUp();
        SetFrameCounter(0);
        ResetNodeSlots(DynamicNodeSlots());
    }

    void TearDown() override {
        StaticAINodes().Clear();
        ReleaseNodeSlotRefs(DynamicNodeSlots());
        ResetNodeSlots(DynamicNodeSlots());
        cEntityWorldTest::TearDown();
    }

    // A failed ASSERT here returns from this helper but not from the calling test, which then runs
    // on with whatever network is loaded.
    static void LoadNetwork(const std::vector<ai_file_bytes::sNode>& nodes) {
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }

    // Set means the second node given to the setter supplies the link's lane count; clear means
    // the first one does.
    static bool GovernedByB(const sAITarget& target) { return (target.flags & sAITarget::kFlagGovernedByB) != 0; }
};

TEST_F(AITargetTest, ConstructionStampsTheFrameAndSettersMarkTheChange) {
    SetFrameCounter(23);
    const sAITarget fresh;
    EXPECT_EQ(fresh.Kind(), 0);
    EXPECT_FALSE(fresh.IsValid());
    // The whole word is compared, so this also shows that no kind bit or other flag is set beside
    // the stamp.
    EXPECT_EQ(fresh.flags, 3u << sAITarget::kStampShift);
    EXPECT_EQ(fresh.lastCellX, -1);
    EXPECT_EQ(fresh.lastCellY, -1);

    sAITarget target;
    // Two flags outside the kind bits are set by hand to show that neither a setter nor Clear
    // wipes them.
    target.flags |= sAITarget::kFlagKept | sAITarget::kFlagPassedBy;
    target.SetPosition(Units(1), Units(2), Units(3));
    EXPECT_EQ(target.Kind(), sAITarget::kFlagPosition | sAITarget::kFlagZ);
    // A setter replaces the frame stamp with kStampNone, which tells a target changed since its
    // construction from a fresh one.
    EXPECT_EQ((target.flags & sAITarget::kStampMask) >> sAITarget::kStampShift, sAITarget::kStampNone);
    EXPECT_NE(target.flags & sAITarget::kFlagKept, 0);
    target.Clear();
    EXPECT_EQ(target.Kind(), 0);
    EXPECT_EQ(target.flags, sAITarget::kFlagKept | sAITarget::kFlagPassedBy |
                                (sAITarget::kStampNone << sAITarget::kStampShift));
    EXPECT_EQ(target.a, 0u);
    EXPECT_EQ(target.value, 0);
}

TEST_F(AITargetTest, LinkFractionsAreKeptInTenThousandths) {
    // Node coordinates are in eighths of a unit, so x = 80 puts node 1 at 10 units and halfway
    // along the link is 5.
    LoadNetwork({{.links = {1}}, {.x = 80, .links = {0}}});
    sAITarget target;
    int32_t fraction = 2048;
    // The fraction goes in with 4096 as the whole link. It is multiplied by 10000 and the product
    // is written back to the caller: 2048 x 10000 = 20480000. The target stores that divided by
    // 4096, which is 5000. As the argument is overwritten, it has to be set again before each
    // call.
    target.SetOnLink(Static(0), Static(1), fraction);
    EXPECT_EQ(target.fraction, 5000);
    EXPECT_EQ(fraction, 20480000);
    EXPECT_EQ(target.Kind(), sAITarget::kFlagOnLink);
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(target.GetPosition().x, Units(5));
    // Off the link: held at its ends.
    fraction = 5000;
    target.SetOnLink(Static(0), Static(1), fraction);
    EXPECT_EQ(target.fraction, 10000);
    // The clamp applies to the stored fraction and not to the product handed back, which stays
    // 5000 x 10000.
    EXPECT_EQ(fraction, 50000000);
    fraction = -1;
    target.SetOnLink(Static(0), Static(1), fraction);
    EXPECT_EQ(target.fraction, 0);
    // 2^30 x 10000 does not fit 32 bits, so the product handed back saturates instead of wrapping
    // to a negative value.
    fraction = 1 << 30;
    target.SetOnLink(Static(0), Static(1), fraction);
    EXPECT_EQ(fraction, INT32_MAX);
    fraction = 2048;
    target.SetOnLink(Static(0), Static(1), fraction);

    // Radius setters keep the fraction; every other setter clears it.
    target.SetRadius(Units(2));
    EXPECT_EQ(target.fraction, 5000);
    EXPECT_EQ(target.GetRadius(), Units(2));
    target.ClearRadius();
    EXPECT_EQ(target.GetRadius(), 0);
    EXPECT_EQ(target.fraction, 5000);
    target.SetAtNode(Static(1), Units(1));
    EXPECT_EQ(target.fraction, 0);
    EXPECT_EQ(target.GetPosition().x, Units(10));
    EXPECT_EQ(target.GetRadius(), Units(1));
}

TEST_F(AITargetTest, FixedTargetsReportTheirHeightOnlyWithoutARadius) {
    sAITarget target;
    target.SetPosition(Units(4), Units(-6), Units(7));
    EXPECT_EQ(target.GetPosition().z, Units(7));
    EXPECT_EQ(target.GetRadius(), 0);

    // This takes the same x and y but a radius in place of a height. The 7 units set before must
    // not survive, so z reads 0.
    target.SetPosition2DWithRadius(Units(4), Units(-6), Units(3));
    const sFixedVector at = target.GetPosition();
    EXPECT_EQ(at.x, Units(4));
    EXPECT_EQ(at.y, Units(-6));
    EXPECT_EQ(at.z, 0);
    EXPECT_EQ(target.GetRadius(), Units(3));
}

TEST_F(AITargetTest, TheUnmarkedOrNarrowerEndGovernsTheLink) {
    constexpr uint16_t kMarked = sAINode::kFlagMarkedLink;
    constexpr uint16_t kTwoLanes = sAINode::kFlagTwoLanes;
    // The unmarked end governs when just one end is marked. With equal marks the one-lane end
    // governs, and a full tie goes to the first node. For example, with both ends marked and two
    // lanes on A alone, B governs and the link has one lane.
    const struct {
        uint16_t flagsA;
        uint16_t flagsB;
        bool governedByB;
    } cases[] = {
        {kMarked, 0, true},  {0, kMarked, false},         {0, 0, false},
        {kTwoLanes, 0, true}, {0, kTwoLanes, false},       {kMarked | kTwoLanes, kMarked, true},
        {kMarked, kMarked | kTwoLanes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flagsA << " " << c.flagsB);
        LoadNetwork({{.flags = c.flagsA, .links = {1}}, {.x = 80, .flags = c.flagsB, .links = {0}}});
        sAITarget target;
        int32_t fraction = 0;
        target.SetOnLink(Static(0), Static(1), fraction);
        EXPECT_EQ(GovernedByB(target), c.governedByB);
        sLinkInfo info{};
        ASSERT_TRUE(target.GetLinkInfo(info));
        // The lane count comes from the governing end alone; the other end's two-lane flag has no
        // say.
        EXPECT_EQ(info.lanes, ((c.governedByB ? c.flagsB : c.flagsA) & kTwoLanes) ? 2 : 1);
    }
}

TEST_F(AITargetTest, TheDirectionRuleSkipsLinksEndingOffTheStaticNetworkUnlessALaneIsGiven) {
    LoadNetwork({{.flags = sAINode::kFlagMarkedLink, .links = {}}});
    // The slot is filled by hand without being claimed, so it holds node data but still counts as
    // free.
    sDynamicNodeSlot& slot = DynamicNodeSlots().slots[5];
    slot.node = sAINode{.firstLink = 0, .flags = 2u << 2, .x = 80, .y = 0, .z = 0, .laneBits = 0};
    const AINodeRef dynamic = MakeNodeRef(kNodeSourceDynamic, 5);

    sAITarget target;
    int32_t fraction = 0;
    // Node 0 is marked and the dynamic node is not, so by the usual rule B would govern. The plain
    // setter skips the rule for this link and leaves the flag clear, while the setter with a lane
    // applies it.
    target.SetOnLink(Static(0), dynamic, fraction);
    EXPECT_FALSE(GovernedByB(target));
    target.SetOnLinkInLane(Static(0), dynamic, fraction, 1);
    EXPECT_TRUE(GovernedByB(target));
    EXPECT_EQ(target.Lane(), 1u);
    EXPECT_EQ(target.Kind(), sAITarget::kFlagOnLink | sAITarget::kFlagLane);
    // The slot is free: its node is not there for movers.
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.GetPosition().x, 0);
}

TEST_F(AITargetTest, LanesSitBesideTheLinkPushedOutAndJittered) {
    // Nodes 3 and 4 carry a two-lane link along x from 0 to 20.
    std::vector<ai_file_bytes::sNode> nodes(5);
    nodes[3] = {.x = 0, .flags = sAINode::kFlagTwoLanes, .links = {4}};
    nodes[4] = {.x = 160, .flags = sAINode::kFlagTwoLanes, .links = {3}};
    LoadNetwork(nodes);
    constexpr int32_t kWidth = 10240;
    constexpr int32_t kPushOut = 2048;
    constexpr int32_t kStep = 256;
    // The offset is the lane's half of the road, plus jitter, plus a push outward to the lane's
    // own side. Seed 1 gives (1 + 7) mod 16 - 7 = 1 step, so lane 0 lies at -10240 + 256 - 2048 =
    // -12032. Seed 9 wraps to 0 - 7 = -7 steps, so lane 1 lies at 10240 - 1792 + 2048 = 10496.
    const struct {
        uint32_t lane;
        int32_t seed;
        int32_t offset;
    } cases[] = {
        // (0 + 3 + 4) mod 16 - 7 = 0 steps of jitter.
        {0, 0, -kWidth - kPushOut},
        {1, 0, kWidth + kPushOut},
        {1, sAITarget::kNoJitter, kWidth + kPushOut},
        {0, 1, -kWidth + kStep - kPushOut},
        {1, 9, kWidth - 7 * kStep + kPushOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lane << " " << c.seed);
        sAITarget target;
        int32_t fraction = 2048;
        target.SetOnLinkInLane(Static(3), Static(4), fraction, c.lane);
        const sFixedVector at = target.GetPosition(nullptr, c.seed);
        EXPECT_EQ(at.x, Units(10));
        EXPECT_EQ(at.y, c.offset);
    }
}

TEST_F(AITargetTest, EntityTargetsFollowTheEntityAndItsFrame) {
    auto* ped = new cTestPed();
    ped->SetPosition({Units(5), Units(1), 0});
    ped->SetHeading(kQuarterTurn);
    sAITarget target;
    // The offsets are right, forward and up in the ped's own frame, which is why the expected
    // point adds one right vector and two forward vectors. The turned heading would expose an
    // offset applied along the world axes.
    target.SetEntityOffset(ped, Units(1), Units(2), Units(3));
    ASSERT_TRUE(target.IsValid());
    const sFixedVector forward = {ped->GetForward().x, ped->GetForward().y, ped->GetForward().z};
    const sFixedVector right = {ped->GetRight().x, ped->GetRight().y, ped->GetRight().z};
    const sFixedVector at = target.GetPosition();
    EXPECT_NEAR(at.x, Units(5) + 2 * forward.x + right.x, 2);
    EXPECT_NEAR(at.y, Units(1) + 2 * forward.y + right.y, 2);
    EXPECT_EQ(at.z, Units(3));

    // A radius takes the place of the height offset.
    target.SetEntityOffset2DWithRadius(ped, 0, 0, Units(3));
    EXPECT_EQ(target.GetPosition().z, 0);
    EXPECT_TRUE(target.IsEntityTargetUsable(false, false));
    // With the first argument true the ped's flags count: 0 refuses it and 1 admits it. Setting
    // the second argument as well refuses the same ped.
    ped->SetPedFlags(0);
    EXPECT_FALSE(target.IsEntityTargetUsable(true, false));
    ped->SetPedFlags(1);
    EXPECT_TRUE(target.IsEntityTargetUsable(true, false));
    EXPECT_FALSE(target.IsEntityTargetUsable(true, true));

    // The target outlives its entity: it then reads as invalid and gives a zero position, so
    // callers can still query it.
    ped->Delete(true);
    EXPECT_FALSE(target.IsValid());
    EXPECT_FALSE(target.IsEntityTargetUsable(false, false));
    EXPECT_EQ(target.GetPosition().x, 0);
}

TEST_F(AITargetTest, AChaserLeadsAMovingTarget) {
    // Both face +y; the target is 20 units ahead making 10 units a second.
    auto* quarry = new cTestPed();
    quarry->SetPosition({0, Units(20), 0});
    quarry->SetVelocity({0, Units(10), 0});
    auto* chaser = new cTestCar();
    sAITarget target;
    target.SetEntity(quarry);

    // At 20 units a second the chaser meets it 2 seconds on, 40 units out.
    chaser->SetVelocity({0, Units(20), 0});
    // The gap of 20 closes at 20 - 10 = 10 units a second, so the lead is 2 seconds of the
    // target's run: 20 + 10 x 2 = 40.
    EXPECT_NEAR(target.GetPosition(chaser).y, Units(40), Units(0.1));
    // At 5 it never does; the lead is capped at 2.5 seconds of the target's run.
    chaser->SetVelocity({0, Units(5), 0});
    EXPECT_NEAR(target.GetPosition(chaser).y, Units(45), Units(0.1));
    // A standing chaser gets the target where it is.
    chaser->SetVelocity({0, 0, 0});
    EXPECT_EQ(target.GetPosition(chaser).y, Units(20));
    // Without a chaser no lead is added, though the target is still moving.
    EXPECT_EQ(target.GetPosition().y, Units(20));
    quarry->Delete(true);
    chaser->Delete(true);
}

TEST_F(AITargetTest, ArrivalCountsAtLeastOneUnitAndWidensWithSpeed) {
    auto* walker = new cTestEntity(4);
    sAITarget target;
    target.SetPosition(0, 0, 0);
    // The radius is raised to at least one unit and the limit itself counts as reached. An
    // override replaces the target's own radius before that floor applies, so an override of 0 on
    // a radius of 3 leaves one unit and 1.5 is too far.
    const struct {
        int32_t radius;
        int32_t radiusOverride;
        double distance;
        bool reached;
    } cases[] = {
        {0, sAITarget::kNoRadiusOverride, 0.9, true}, {0, sAITarget::kNoRadiusOverride, 1.0, true},
        {0, sAITarget::kNoRadiusOverride, 1.01, false}, {0, 0, 1.0, true},
        {Units(3), sAITarget::kNoRadiusOverride, 2.9, true}, {Units(3), sAITarget::kNoRadiusOverride, 3.1, false},
        {Units(3), 0, 1.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.radiusOverride << " " << c.distance);
        if (c.radius != 0) {
            target.SetRadius(c.radius);
        } else {
            target.ClearRadius();
        }
        walker->SetPosition({0, Units(c.distance), 0});
        EXPECT_EQ(target.IsReached(*walker, false, c.radiusOverride), c.reached);
    }

    // A ped making 12 units a second reaches 6 x 136 / 4096 units further.
    auto* runner = new cTestPed();
    runner->SetVelocity({Units(12), 0, 0});
    // The widening is 816 / 4096, about 0.199 units, so the limit is 1.199 and the two positions
    // lie just either side of it.
    runner->SetPosition({Units(1.19), 0, 0});
    target.SetRadius(Units(1));
    EXPECT_TRUE(target.IsReached(*runner, false));
    runner->SetPosition({Units(1.21), 0, 0});
    EXPECT_FALSE(target.IsReached(*runner, false));

    // A slow vehicle gets three units more unless the radius is forced.
    auto* car = new cTestCar();
    // The limit is 1 + 3 = 4 units here. Forcing the radius to 0 leaves the one-unit floor without
    // the extra three.
    car->SetPosition({Units(3.9), 0, 0});
    EXPECT_TRUE(target.IsReached(*car, false));
    EXPECT_FALSE(target.IsReached(*car, false, 0));
    walker->Delete(true);
    runner->Delete(true);
    car->Delete(true);
}

TEST_F(AITargetTest, AVehicleThatDrovePastHasArrived) {
    auto* car = new cTestCar();
    sAITarget target;
    target.SetPosition(0, 0, 0);
    // Runs the check on the car's next due frame (every 8 frames).
    auto dueCheck = [&](const sFixedVector& at) {
        car->SetPosition(at);
        for (int i = 0; i < 8; ++i) {
            AdvanceFrameCounter();
            const uint32_t phase = (FrameCounter() + car->UpdatePhase()) & 7u;
            if (phase == 7) return target.IsReached(*car, false);
        }
        ADD_FAILURE() << "no due frame";
        return false;
    };
    // No last cell is known yet, so there is no path to judge: the call answers false and records
    // the position in whole units.
    EXPECT_FALSE(dueCheck({Units(-30), Units(-2), 0}));
    EXPECT_EQ(target.lastCellX, -30);
    EXPECT_EQ(target.lastCellY, -2);
    // The car is 30 units off at both checks, so distance alone would say no. The line from (-30,
    // -2) to (30, 3) crosses x = 0 at y = 0.5, close enough to count as arrival.
    EXPECT_TRUE(dueCheck({Units(30), Units(3), 0}));
    // The same frame answers from the cache.
    car->SetPosition({Units(90), Units(50), 0});
    EXPECT_TRUE(target.IsReached(*car, false));

    // A reset forgets the last cell.
    AdvanceFrameCounter();
    EXPECT_FALSE(target.IsReached(*car, true));
    EXPECT_EQ(target.lastCellX, -1);
    EXPECT_EQ(target.lastCellY, -1);

    // Passing 40 units to one side is no arrival.
    EXPECT_FALSE(dueCheck({Units(-30), Units(40), 0}));
    EXPECT_FALSE(dueCheck({Units(30), Units(41), 0}));
    car->Delete(true);
}

TEST_F(AITargetTest, TheTargetsPlayerAndDistance) {
    auto* ped = new cTestPed();
    ped->SetPosition({Units(3), Units(4), 0});
    sAITarget target;
    target.SetPosition(0, 0, 0);
    // The square is 64 bits wide: a distance past about 11.3 units, 46340 in fixed point, has a
    // square too large for int32_t.
    EXPECT_EQ(target.DistanceSquaredTo(*ped), int64_t{Units(5)} * Units(5));
    // A fixed point has no ped to ask, so it falls back to player 0; an entity target gives its
    // ped's own player.
    EXPECT_EQ(target.GetPlayerOfTarget(), PlayerTable().Get(0));
    target.SetEntity(ped);
    EXPECT_EQ(target.GetPlayerOfTarget(), ped->GetPlayer());
    EXPECT_EQ(target.GetRawA(), 0u);
    ped->Delete(true);
}

}  // namespace
