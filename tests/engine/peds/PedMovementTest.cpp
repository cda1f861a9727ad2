// How a ped moves: its speeds, landing, sliding along walls, entering the
// water, the world-edge push and the cached attractor.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/CheatEntry.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionData.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "engine/world/Fire.h"
#include "engine/world/Physical.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    // Every frame runs the full ground step.
    bool ShouldRunHeavyUpdate() const override { return true; }
    // The base handler is not called, so a hit is only written down here and the ped's own
    // reaction to damage does not run.
    void OnDamaged(const sDamageInfo& damage) override { damages.push_back(damage); }
    std::vector<sDamageInfo> damages;
};

// Differs from cTestPed in its type id and in MayClimb alone, so whatever a test sees a player do
// differently from a walker follows from these two answers.
class cTestPlayer : public cTestPed {
public:
    int32_t GetTypeId() const override { return 54; }
    bool MayClimb() const override { return climbs; }
    bool climbs = false;
};

class cTestVehicle : public cWheeledVehicle {
public:
    cTestVehicle() : cWheeledVehicle(4, 0, cWheeledVehicle::kFirstTypeId) {}
    void Render(const cBaseCam&) override {}
};

// A vehicle whose own burning is not built yet: it says whether it burns.
class cBurningVehicle : public cVehicle {
public:
    cBurningVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
    bool IsOnFire() const override { return burning; }
    bool burning = false;
};

// A prop that records what sets it alight.
class cTestProp : public cPhysical {
public:
    // The type id is a parameter so that one class can stand in for each kind of entity in the
    // fire table, without the behaviour of the real ones.
    explicit cTestProp(int32_t typeId) : cPhysical(1, 0), mTypeId(typeId) {}
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}
    // Counts the call and leaves burning alone, so IsOnFire keeps the answer the test chose and a
    // repeated ignition would show as a count of 2.
    void SetOnFire(cEntity* attacker) override {
        ++ignitions;
        igniter = attacker;
    }
    bool IsOnFire() const override { return burning; }
    int32_t ignitions = 0;
    cEntity* igniter = nullptr;
    bool burning = false;

private:
    int32_t mTypeId;
};

class cWallMover : public cSimpleMover {
public:
    cWallMover() : cSimpleMover(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Flat ground of one kind at one height; from shoreX on (when set), dry
// ground at shoreHeight.
class cFlatWorld : public cCollisionWorld {
public:
    // The height of the asked position is ignored, so a ped gets this ground however far above or
    // below it is. The shore begins at shoreX itself: with shoreX at 10.0, x = 10.0 is already dry
    // and anything less takes surface and height.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        const bool shore = hasShore && position.x >= shoreX;
        sContact contact;
        contact.point = {position.x, position.y, shore ? shoreHeight : height};
        contact.normal = {0, 0, 4096};
        contact.surface = shore ? sContact::kSurfaceSolid : surface;
        return contact;
    }
    // Reports no entity at all, so the movers and boxes that the tests expect a ped to meet have
    // to be found by another way than this query.
    bool TestSphereAgainstEntities(sCollisionQuery&, const sFixedVector&, int32_t, uint32_t,
                                   cCollisionTestPredicate*, cCollisionCallBack*) override {
        return false;
    }
    // The answer is the blocked switch, whatever the segment. Start and end are kept so that a
    // test can check where the ped looked, not just what it made of the answer.
    bool TestSegmentAgainstWorld(sCollisionQuery&, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t flags) override {
        segments.push_back({start, end});
        segmentFlags = flags;
        return blocked;
    }
    // Shares the segments list with the line test above, but also stores the radius; a test tells
    // a sweep from a line by sweepRadius, which the line test leaves as it was.
    bool SweepAgainstWorld(sCollisionQuery&, const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           uint32_t flags, cCollisionTestPredicate*, bool) override {
        segments.push_back({start, end});
        segmentFlags = flags;
        sweepRadius = radius;
        return blocked;
    }
    int32_t height = 0;
    uint16_t surface = sContact::kSurfaceSolid;
    bool hasShore = false;
    int32_t shoreX = 0;
    int32_t shoreHeight = 0;
    bool blocked = false;
    std::vector<std::pair<sFixedVector, sFixedVector>> segments;
    uint32_t segmentFlags = 0;
    int32_t sweepRadius = 0;
};

class PedMovementTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The collision world is a pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        SetCollisionWorld(&mWorld);
        ResetExplosionState();
    }
    void TearDown() override {
        // Boxes added by a test are dropped from the list here, also when a failed assertion left
        // the test before its own clean-up.
        PropCollisionList().Clear();
        SetCollisionWorld(nullptr);
        // The attractor test finishes its loop with this flag at 1; without the reset the next
        // test would start with the shorter search period.
        CheatEntry().impactFlag = 0;
        cEntityWorldTest::TearDown();
    }

    cFlatWorld mWorld;
};

TEST_F(PedMovementTest, MoveSpeedFollowsTheTablesAndTheStyle) {
    // Base 0.2 units a frame, x 30 frames a second.
    const struct {
        uint8_t index;
        bool held;  // movement style 1 instead of 0
        bool inWater;
        int32_t expected;
    } cases[] = {
        {0, true, false, 0},
        {1, true, false, 819 * 30},
        {2, true, false, 1638 * 30},
        {3, false, false, 2457 * 30},  // the top index takes no style factor
        {3, true, true, 1638 * 30},    // swimming tops out at 2.0
        {1, false, false, -1},  // style 0: 0.82 x (0.7, 0.9, 1.1 or 1.3 by the phase)
    };
    for (const auto& c : cases) {
        cTestPed ped;
        // The script reference is what puts the ped into movement style 1. It is given back at the
        // end of the round, while the ped still exists.
        if (c.held) ped.OnFirstScriptRef();
        ped.SetInWater(c.inWater);
        ped.SetSpeedIndex(c.index);
        sProcessContext context(3);
        // For phase 0: 819 x 3358 >> 12 = 671, then 671 x 2867 / 4096 = 469, and 469 x 30 = 14070.
        // Each phase step adds 819, or 0.2, to the factor 2867, which is 0.7.
        const int32_t expected =
            c.expected >= 0 ? c.expected : (819 * 3358 >> 12) * (2867 + (ped.UpdatePhase() & 3) * 819) / 4096 * 30;
        // The tolerance of 60 leaves room for a rounding difference of 2 in the speed per frame,
        // as that is multiplied by 30.
        EXPECT_NEAR(ped.GetMoveSpeed(context), expected, 60) << int{c.index} << c.held << c.inWater;
        if (c.held) ped.OnLastScriptRef();
    }
}

TEST_F(PedMovementTest, APedFarAboveTheWorldLandsAtOnceWithoutVelocity) {
    cTestPed ped;
    mWorld.height = Units(2.0);
    ped.SetPosition({Units(10), Units(10), Units(120)});
    ped.SetVelocity({Units(3), 0, Units(-20)});
    // One frame at 20.0 units a second covers about 0.67 units, so reaching the ground from 120.0
    // can only come from being placed on it, not from falling there.
    ped.Integrate(kFixedOne);
    EXPECT_EQ(ped.GetPosition().z, Units(2.0));
    // At rest also means that the sideways speed of 3.0 is gone, not just the fall.
    EXPECT_TRUE(ped.IsAtRest());
    EXPECT_TRUE(ped.IsOnGround());
}

TEST_F(PedMovementTest, WalkingIntoAWallAt45DegreesSlidesAlongIt) {
    // A wall whose face lies at x = 2.0, the ped 0.5 short of touching it.
    auto* wall = new cWallMover;
    // The box is 2.0 wide and centred on x = 3.0, which puts its near face at x = 2.0.
    wall->SetCollisionBox({Units(2), Units(20), Units(4)});
    wall->SetPosition({Units(3), 0, 0});
    ASSERT_TRUE(PropCollisionList().Add(*wall));
    cTestPed ped;
    // The ped's radius of 5120, or 1.25 units, times 0.7 gives 3583: the distance its centre has
    // to keep from the wall.
    const int32_t r = 5120 * 2867 / 4096;
    // The gap left is 0.05 units, about half of what the ped moves along x in a frame, so the wall
    // is met within the single step below.
    ped.SetPosition({Units(2) - r - Units(0.05), 0, 0});
    ped.SetPedFlags(ped.PedFlags() | cPed::kFlagOnGround);
    const int32_t v = Units(3.0);  // about 0.1 units a frame along each axis
    ped.SetVelocity({v, v, 0});
    ped.Integrate(kFixedOne);

    const sContactSummary& summary = ped.ContactSummary();
    EXPECT_EQ(summary.hit, 1);
    EXPECT_EQ(summary.hardHit, 0);
    // The normal points from the wall back to the ped, so it is close to -4096 along x; the bound
    // leaves a little room for rounding.
    EXPECT_LT(summary.wallNormal.x, -4000);
    EXPECT_LE(ped.GetVelocity().x, 0) << "nothing left into the wall";
    EXPECT_NEAR(ped.GetVelocity().y, v, v / 50) << "the tangential motion is kept";
    EXPECT_LE(ped.GetPosition().x, Units(2) - r);
    EXPECT_GT(ped.GetPosition().y, 0);
    wall->Delete(true);
}

TEST_F(PedMovementTest, FallingFastIntoWaterSplashesOnce) {
    const struct {
        // Start speeds in 4096ths of a unit a second: -65537 is just beyond 16.0 downwards, while
        // -57648 still makes no splash even with the gravity gained on the way to the water.
        int32_t vz;
        int32_t splashes;
    } cases[] = {{-65537, 1}, {-69633, 1}, {-65536 + 7888, 0}, {-20000, 0}};
    for (const auto& c : cases) {
        // Explosions outlive the ped that caused them, so those left over are removed first and
        // the count below belongs to this row alone.
        for (cBaseExplosion* explosion : LiveExplosions()) explosion->Delete(true);
        mWorld.surface = sContact::kSurfaceWater;
        cTestPed ped;
        // The first frame starts just above the water, before gravity adds.
        ped.SetPosition({Units(40), Units(40), Units(0.5)});
        ped.SetVelocity({0, 0, c.vz});
        // Down to the water and a few frames in it.
        for (int frame = 0; frame < 12; ++frame) ped.Integrate(kFixedOne);
        const std::vector<cBaseExplosion*> splashes = LiveExplosions();
        ASSERT_EQ(static_cast<int32_t>(splashes.size()), c.splashes) << c.vz;
        EXPECT_TRUE(ped.IsInWater()) << c.vz;
        if (c.splashes != 0) {
            // The cast checks the class itself, since the kind alone would not show that the ped's
            // own sort of splash was made.
            const auto* splash = dynamic_cast<const cExplosionWaterSplashPed*>(splashes[0]);
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(splash->Kind(), kExplosionSplash);
            EXPECT_EQ(splash->GetOwner(), &ped);
            EXPECT_EQ(splash->Scale(), kFixedOne) << "a ped's splash";
            // Straight down: normalised, a quarter, turned up and halved.
            EXPECT_EQ(splash->Direction().z, kFixedOne / 8);
            // The splash names the ped as its owner, so it is deleted while the ped is still
            // there.
            splashes[0]->Delete(true);
        }
    }
}

TEST_F(PedMovementTest, PedsBeyondTheEdgeArePushedBack) {
    // The limits themselves still count as inside: x = 2500.0, y = 2300.0 and y = -2100.0 leave
    // the velocity alone, while 0.001 more in y, which is 4 raw steps, turns it. The push is 8192,
    // or 2.0 units a second, back towards the middle, and it replaces the speed on that axis only.
    const struct {
        double x;
        double y;
        int32_t vx;
        int32_t vy;
    } cases[] = {
        {2600.0, 0, -8192, 1000},  {2500.0, 0, 1000, 1000},   {-2600.0, 0, 8192, 1000},
        {0, 2300.0, 1000, 1000},   {0, 2300.001, 1000, -8192}, {0, -2100.001, 1000, 8192},
        {0, -2100.0, 1000, 1000},
    };
    for (const auto& c : cases) {
        cTestPed ped;
        ped.SetPosition({Units(c.x), Units(c.y), 0});
        // The 77 is an arbitrary vertical speed that has to come through unchanged, so that the
        // push does not disturb a fall.
        ped.SetVelocity({1000, 1000, 77});
        ped.KeepInsideWorld();
        EXPECT_EQ(ped.GetVelocity().x, c.vx) << c.x << " " << c.y;
        EXPECT_EQ(ped.GetVelocity().y, c.vy) << c.x << " " << c.y;
        EXPECT_EQ(ped.GetVelocity().z, 77);
    }
}

// The headroom is the ped's body swept 5.0 ahead with its underside 4.1 up:
// a line from its middle would pass beside the end of a tall wall its side
// touches.
TEST_F(PedMovementTest, ObstacleHeadroomLooksOverTheObstacleOnlyAfterASideHit) {
    cTestPed ped;
    ped.SetPosition({Units(5), Units(6), Units(1)});
    bool clear = false;
    EXPECT_EQ(ped.TestObstacleHeadroom(clear), 0);
    // Without a side hit no sweep may be made at all; a result of 0 alone would not show that.
    EXPECT_TRUE(mWorld.segments.empty());

    ped.ContactSummary().sideHit = 1;
    const int32_t body = static_cast<int32_t>(int64_t{ped.GetRadius()} * 2867 >> 12);
    // With a body of zero the sweep would be no more than a line, and the checks below would still
    // pass.
    ASSERT_GT(body, 0);
    for (const bool blocked : {false, true}) {
        mWorld.blocked = blocked;
        mWorld.segments.clear();
        EXPECT_EQ(ped.TestObstacleHeadroom(clear), 1);
        EXPECT_EQ(clear, !blocked);
        ASSERT_EQ(mWorld.segments.size(), 1u);
        EXPECT_EQ(mWorld.sweepRadius, body);
        // 16793 is 4.1 units and gives the height of the sphere's underside above the ped's feet
        // at z = 1.0. The sweep runs along the centre, so the body's radius comes on top.
        EXPECT_EQ(mWorld.segments[0].first.z, Units(1) + 16793 + body);
        EXPECT_EQ(mWorld.segments[0].second.z, Units(1) + 16793 + body);
        EXPECT_EQ(mWorld.segments[0].second.y - mWorld.segments[0].first.y, Units(5)) << "forward is +y";
        EXPECT_EQ(mWorld.segmentFlags, 0x80000F00u);
    }
}

TEST_F(PedMovementTest, VehiclesRunningIntoThePedHurtItByTheirSpeed) {
    // A car 2 wide and 4 long facing +y; the ped's offset across (s) and
    // along (t) it.
    const struct {
        const char* name;
        double s;
        double t;
        double speed;  // along +y
        int32_t amount;  // -1: no impact
        int32_t reaction;
    } cases[] = {
        {"fast, ahead", 0, 2.5, 30, 255, 2},
        {"medium, ahead", 0.5, 2.5, 15, 7, 3},
        {"crawling, ahead", 0, 2.5, 5, -1, 0},
        {"beside it", 1.2, 0, 30, -1, 0},
        {"side graze", 0.9, 0.5, 30, -1, 0},
        {"front corner", 0.9, 1.9, 30, 255, 2},
        {"behind, driving away", 0, -2.5, 30, -1, 0},
        {"behind, reversing", 0, -2.5, -30, 255, 2},
    };
    for (const auto& c : cases) {
        cTestVehicle car;
        car.SetCollisionBox({Units(2), Units(4), Units(1.5)});
        car.SetPosition({Units(20), Units(20), 0});
        car.SetVelocity({0, Units(c.speed), 0});
        cTestPed ped;
        ped.SetPosition({Units(20 + c.s), Units(20 + c.t), 0});
        sContact contact;
        contact.other.Assign(&car);
        contact.point = ped.GetPosition();
        // The normal is the same in all rows, so it cannot be what decides between a hit and a
        // graze. The damage direction expected below is this normal: it stays +y even for the car
        // reversing towards -y.
        contact.normal = {0, 4096, 0};
        // The contact is handed over directly, without a step, so the rows depend neither on
        // finding the collision nor on the frame's movement.
        ped.OnContact(contact);
        if (c.amount < 0) {
            EXPECT_TRUE(ped.damages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(ped.damages.size(), 1u) << c.name;
        const sDamageInfo& damage = ped.damages[0];
        EXPECT_EQ(damage.amount, c.amount) << c.name;
        EXPECT_EQ(damage.reaction, c.reaction) << c.name;
        EXPECT_EQ(damage.deathReaction, c.reaction) << c.name;
        EXPECT_EQ(damage.damageKind, 8) << c.name;
        EXPECT_EQ(damage.weaponType, 29) << c.name;
        EXPECT_EQ(damage.attacker, &car) << c.name << ": no driver, the vehicle itself";
        EXPECT_EQ(damage.direction.y, 4096) << c.name;
    }
}

// The walls and ledges below are props' boxes: a box mover in the prop
// collision list, standing on its position.
cWallMover* AddBox(const sFixedVector& base, const sFixedVector& size) {
    // The caller has to delete the box; the fixture's TearDown only empties the list. The base is
    // the middle of the underside, so a box 4.0 high at z = 0 reaches from 0 to 4.0.
    auto* box = new cWallMover;
    box->SetCollisionBox(size);
    box->SetPosition(base);
    EXPECT_TRUE(PropCollisionList().Add(*box));
    return box;
}

// 0.7 of a ped's radius: the sphere the step sweeps.
int32_t StepRadius(const cPed& ped) { return static_cast<int32_t>(int64_t{ped.GetRadius()} * 2867 >> 12); }

TEST_F(PedMovementTest, ThePlayerSweepsTheRestOfItsFrameAlongAWallAndPressingInBumps) {
    // The wall's face at x = 2.0; each ped starts 0.05 short of it and moves
    // about 0.1 units a frame along each axis (towards the wall or away).
    cWallMover* wall = AddBox({Units(3), 0, 0}, {Units(2), Units(20), Units(4)});
    const int32_t v = Units(3.0);
    const struct {
        const char* name;
        bool player;
        int32_t vx;
        bool bumped;
    } cases[] = {
        {"walker into the wall", false, v, true},
        {"player into the wall", true, v, true},
        {"player away from the wall", true, -v, false},
    };
    int32_t walkerAdvance = 0;
    for (const auto& c : cases) {
        // Both kinds start from the same place with the same frame, so a difference in the outcome
        // comes from being a player.
        std::unique_ptr<cTestPed> ped(c.player ? new cTestPlayer : new cTestPed);
        const int32_t r = StepRadius(*ped);
        ped->SetPosition({Units(2) - r - Units(0.05), 0, 0});
        ped->SetVelocity({c.vx, v, 0});
        int32_t d = 408;  // 3.0 x sqrt(2) units a second, a frame of it
        bool landed = false;
        bool touched = false;
        ped->StepResolve(d, landed, touched);
        const sFixedVector& at = ped->GetMatrix().t;
        EXPECT_EQ(ped->IsBumped(), c.bumped) << c.name;
        EXPECT_EQ(touched, c.bumped) << c.name;
        EXPECT_LE(at.x, Units(2) - r) << c.name;
        // The player's row is compared with this value, so the walker's row has to come first in
        // the table.
        if (!c.player) walkerAdvance = at.y;
        if (c.player && c.bumped) {
            // The walker stops where it meets the wall; the player's second
            // sweep carries on along it for the rest of the frame.
            EXPECT_GT(at.y, walkerAdvance + 150) << c.name;
            EXPECT_LE(at.y, 408) << c.name;
        }
        if (!c.bumped) {
            // A velocity of 12288 over a frame of 136 / 4096 seconds is 408, so nothing of the
            // frame was lost.
            EXPECT_EQ(at.y, 408) << c.name;
        }
    }
    wall->Delete(true);
}

TEST_F(PedMovementTest, ThePlayerMeetsOnlyStillUprightMoversThatShareItsGroups) {
    // The first row meets all the conditions and each later row breaks one of them, so a failing
    // name points at the condition that is no longer kept.
    const struct {
        const char* name;
        bool player;
        sFixedVector otherVelocity;
        bool sharesGroups;
        int32_t otherPitch;
        bool blocked;
    } cases[] = {
        {"player, a ped standing ahead", true, {}, true, 0, true},
        {"walker, a ped standing ahead", false, {}, true, 0, false},
        {"player, a ped walking ahead", true, {0, 0, 1}, true, 0, false},
        {"player, a ped of no shared group", true, {}, false, 0, false},
        {"player, a ped tipped over", true, {}, true, 2048, false},
    };
    const int32_t v = Units(3.0);  // 408 a frame along +y
    const int32_t gap = 200;
    for (const auto& c : cases) {
        std::unique_ptr<cTestPed> ped(c.player ? new cTestPlayer : new cTestPed);
        const int32_t r = StepRadius(*ped);
        cTestPed other;
        // The two bodies touch when the centres are r plus the other's radius apart, so the ped
        // can go 200 of its 408 before it is stopped.
        other.SetPosition({Units(1), Units(1) + r + other.GetRadius() + gap, 0});
        other.SetVelocity(c.otherVelocity);
        if (!c.sharesGroups) other.RemoveCollisionFlags(0xFFFF);
        if (c.otherPitch != 0) {
            other.Pitch(c.otherPitch);
            // Confirms that the pitch really tipped the other ped: 4055 is about 0.99 of upright.
            // Without it the row could pass or fail for the wrong reason.
            ASSERT_LE(other.GetUp().z, 4055) << c.name;
        }
        ped->SetPosition({Units(1), Units(1), 0});
        ped->SetVelocity({0, v, 0});
        int32_t d = 408;
        bool landed = false;
        bool touched = false;
        ped->StepResolve(d, landed, touched);
        const sFixedVector& at = ped->GetMatrix().t;
        if (c.blocked) {
            EXPECT_TRUE(touched) << c.name;
            EXPECT_LE(at.y, Units(1) + gap) << c.name;
            EXPECT_LE(ped->GetVelocity().y, 0) << c.name;
            EXPECT_TRUE(ped->IsBumped()) << c.name;
        } else {
            // An ignored mover costs neither distance nor speed: the ped passes straight through
            // it.
            EXPECT_EQ(at.y, Units(1) + 408) << c.name;
            EXPECT_EQ(ped->GetVelocity().y, v) << c.name;
        }
    }
}

// A dynamic collision mesh: the one mesh it carries, in world coordinates.
class cMeshEntity : public cEntity, public iCollisionMeshSource {
public:
    // The block is sized from the vertex count and the number of triangles, three indices to each,
    // before it is filled. A constructor cannot use the ASSERT macros, because they return, so a
    // failed build is only reported.
    cMeshEntity(std::span<const sFixedVector> vertices, std::span<const uint8_t> indices)
        : cEntity(11, 0),
          mesh(MeshBlockBytes(static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(indices.size() / 3))) {
        EXPECT_TRUE(BuildMeshBlock(mesh, vertices, indices));
    }
    int32_t GetTypeId() const override { return 21; }
    void Render(const cBaseCam&) override {}
    // The span points into the entity's own vector, so it holds only as long as the entity lives
    // and the vector is not resized.
    std::span<uint8_t> CollisionMesh() override { return mesh; }
    std::vector<uint8_t> mesh;
};

TEST_F(PedMovementTest, AClimbingPlayerFallingOntoASteepFaceSettlesOnIt) {
    // A face at 60 degrees (normal (0.866, 0, 0.5)) through (6, 0, 4), and
    // a ledge whose flat top is at z = 0 over x -10..0, as is the ground.
    const std::array<sFixedVector, 4> corners{{{Units(5), Units(-5), Units(4 + 1.732)},
                                               {Units(7), Units(-5), Units(4 - 1.732)},
                                               {Units(7), Units(5), Units(4 - 1.732)},
                                               {Units(5), Units(5), Units(4 + 1.732)}}};
    // Two triangles that share the diagonal from corner 0 to corner 2 make up the four-sided face.
    const std::array<uint8_t, 6> indices{0, 1, 2, 0, 2, 3};
    auto* face = new cMeshEntity(corners, indices);
    // The base lies 2.0 below zero and the box is 2.0 high, which puts its top at the same height
    // as the ground.
    cWallMover* ledge = AddBox({Units(-5), 0, Units(-2)}, {Units(10), Units(10), Units(2)});
    const struct {
        const char* name;
        bool steep;
        bool climbs;
        bool inWater;
    } cases[] = {
        {"steep face, climbing", true, true, false},
        {"steep face, not climbing", true, false, false},
        {"steep face, climbing in water", true, true, true},
        {"flat top, climbing", false, true, false},
        {"flat top, not climbing", false, false, false},
    };
    int32_t flatVz[2] = {0, 0};
    for (const auto& c : cases) {
        cTestPlayer ped;
        ped.climbs = c.climbs;
        ped.SetInWater(c.inWater);
        const int32_t r = StepRadius(ped);
        // 0.025 units clear of the surface; the frame's fall of 0.1 units
        // meets it.
        const int32_t clear = r + 100;
        // The centre is moved out from the face's middle along its normal, with 3547 for 0.866 and
        // 2048 for 0.5.
        const sFixedVector centre = c.steep ? sFixedVector{Units(6) + clear * 3547 / 4096, 0, Units(4) + clear * 2048 / 4096}
                                            : sFixedVector{Units(-2), 0, clear};
        // A ped's position is at its feet and the swept sphere's centre is r above them, so r is
        // taken off again.
        ped.SetPosition({centre.x, centre.y, centre.z - r});
        ped.SetVelocity({0, 0, Units(-3.0)});
        int32_t d = 408;
        bool landed = false;
        bool touched = false;
        ped.StepResolve(d, landed, touched);
        EXPECT_TRUE(touched) << c.name;
        const int32_t vz = ped.GetVelocity().z;
        if (!c.steep) {
            EXPECT_TRUE(landed) << c.name;
            flatVz[c.climbs ? 1 : 0] = vz;
        } else if (c.climbs && !c.inWater) {
            // It sinks towards what it rests on by a thirtieth of the gap a
            // frame, which is less than the sphere's radius.
            EXPECT_TRUE(landed) << c.name;
            EXPECT_LE(vz, 0) << c.name;
            // With r = 3583 a frame's share is 3583 x 136 / 4096 = 118, so the ped may sink at no
            // more than 118 x 30 = 3540, against the 12288 it fell with.
            EXPECT_GE(vz, -(r * 136 / 4096) * 30) << c.name;
        } else {
            EXPECT_FALSE(landed) << c.name << ": a steep face is no floor";
            EXPECT_LT(vz, -Units(1.0)) << c.name << ": it slides down";
        }
    }
    EXPECT_EQ(flatVz[0], flatVz[1]) << "a flat landing is the same climbing or not";
    ledge->Delete(true);
    face->Delete(true);
}

TEST_F(PedMovementTest, APlayerSunkIntoABoxIsPushedOutByAFifthOfTheDepth) {
    cWallMover* wall = AddBox({Units(3), 0, 0}, {Units(2), Units(20), Units(4)});
    const int32_t depth = Units(0.1);
    int32_t walkerVx = 0;
    // The walker goes first, because its velocity is what the player's is measured against:
    // whatever both get from the overlap drops out, and the player's extra push is left.
    for (const bool player : {false, true}) {
        std::unique_ptr<cTestPed> ped(player ? new cTestPlayer : new cTestPed);
        const int32_t r = StepRadius(*ped);
        ped->SetPosition({Units(2) - r + depth, 0, Units(1)});
        // With no distance to cover and no velocity set, a sideways speed after the step can only
        // come from the overlap.
        int32_t d = 0;
        bool landed = false;
        bool touched = false;
        ped->StepResolve(d, landed, touched);
        EXPECT_EQ(ped->GetVelocity().y, 0);
        EXPECT_EQ(ped->GetVelocity().z, 0);
        if (!player) {
            walkerVx = ped->GetVelocity().x;
            continue;
        }
        // n x depth x 0.2, a frame of it as a velocity.
        EXPECT_EQ(ped->GetVelocity().x - walkerVx, static_cast<int32_t>(int64_t{-depth} * 858783744 >> 32) * 30);
    }
    wall->Delete(true);
}

TEST_F(PedMovementTest, ASwimmerClimbsOutOnlyOntoTheShoreItIsAboutToReach) {
    // Water up to x = 10.0, dry ground 0.5 above it from there on.
    mWorld.surface = sContact::kSurfaceWater;
    mWorld.hasShore = true;
    mWorld.shoreX = Units(10);
    mWorld.shoreHeight = Units(0.5);
    // At 3.0 units a second the ped moves 0.1 in the frame, so from 9.5 it is still over water at
    // 9.6: coming ashore means it looked further ahead than its own step. From 8.0 the shore is
    // out of that reach.
    const struct {
        const char* name;
        double x;
        double vx;
        bool ashore;
    } cases[] = {
        {"swimming at the shore", 9.5, 3.0, true},
        {"swimming away from it", 9.5, -3.0, false},
        {"drifting at it", 9.5, 0.1, false},  // leads by its own tiny step only
        {"swimming at it from afar", 8.0, 3.0, false},
    };
    for (const auto& c : cases) {
        cTestPed ped;
        ped.SetInWater(true);
        ped.SetPosition({Units(c.x), Units(5), 0});
        ped.SetVelocity({Units(c.vx), 0, 0});
        ped.Integrate(kFixedOne);
        EXPECT_EQ(ped.GetMatrix().t.z, c.ashore ? Units(0.5) : 0) << c.name;
        // Being lifted by 0.5 must not leave an upward speed, or the ped would hop as it comes
        // ashore.
        EXPECT_EQ(ped.GetVelocity().z, 0) << c.name;
    }
}

TEST_F(PedMovementTest, ABurningPedSetsAlightThePedsAndPropsItTouches) {
    // Whether the touched entity catches fire goes by its type id: 53, 54, 35 and 39 do, 34 and 23
    // do not. The last two rows keep type 53 and take away the other conditions in turn: the other
    // must not burn yet, and the ped must.
    const struct {
        int32_t type;
        bool pedBurns;
        bool otherBurns;
        bool ignites;
    } cases[] = {
        {53, true, false, true},  {54, true, false, true},  {35, true, false, true},
        {39, true, false, true},  {34, true, false, false}, {23, true, false, false},
        {53, true, true, false},  {53, false, false, false},
    };
    for (const auto& c : cases) {
        cTestPed arsonist;
        cTestPed ped;
        if (c.pedBurns) ped.SetOnFire(&arsonist);
        ASSERT_EQ(ped.IsOnFire(), c.pedBurns);
        cTestProp other(c.type);
        other.burning = c.otherBurns;
        sContact contact;
        contact.other.Assign(&other);
        contact.normal = {0, 4096, 0};
        ped.OnContact(contact);
        EXPECT_EQ(other.ignitions, c.ignites ? 1 : 0) << c.type << c.pedBurns << c.otherBurns;
        if (c.ignites) {
            // A fire a ped that is no player started belongs to nobody: it
            // stands for itself as it passes on.
            EXPECT_EQ(other.igniter, ped.GetAttachedFire()) << c.type << ": the fire's igniter passes on";
        }
    }

    // A fire nobody started is credited to the ped it burns on, which passes
    // it on as a ped that is no player: to nobody.
    cTestPed ped;
    ped.SetOnFire(nullptr);
    EXPECT_EQ(static_cast<cFire*>(ped.GetAttachedFire())->GetIgniter(), &ped);
    // A real ped, not the recording prop, because the check needs the fire that is made on it.
    cTestPed other;
    sContact contact;
    contact.other.Assign(&other);
    ped.OnContact(contact);
    ASSERT_TRUE(other.IsOnFire());
    EXPECT_EQ(static_cast<cFire*>(other.GetAttachedFire())->GetIgniter(), other.GetAttachedFire());
}

TEST_F(PedMovementTest, APedCatchesFireFromABurningVehicleWithinReachOrAnyBurningWreck) {
    // The reach is below 3.0 for a vehicle that burns, with 3.0 itself outside. A wreck ignites
    // the ped on contact even from 10.0, although its IsOnFire says no, and water keeps the ped
    // from catching fire.
    const struct {
        const char* name;
        bool vehicleBurns;
        bool wreck;
        double distance;
        bool pedInWater;
        bool ignites;
    } cases[] = {
        {"burning, 2.9 away", true, false, 2.9, false, true},
        {"burning, 3.0 away", true, false, 3.0, false, false},
        {"not burning, beside it", false, false, 1.0, false, false},
        {"burning wreck, 10.0 away", false, true, 10.0, false, true},
        {"burning, in the water", true, false, 1.0, true, false},
    };
    for (const auto& c : cases) {
        cTestPed damager;
        cBurningVehicle car;
        car.burning = c.vehicleBurns;
        if (c.wreck) {
            car.SetAlive();
            car.Wreck();
        }
        car.SetPosition({Units(20), Units(20), 0});
        sDamageInfo hurt;
        hurt.attacker = &damager;
        // The qualified call runs the base entity's handling alone and passes by whatever a
        // vehicle adds, so the car has an attacker on record without the rest of a vehicle's
        // damage.
        car.cEntity::OnDamaged(hurt);
        cTestPed ped;
        ped.SetInWater(c.pedInWater);
        ped.SetPosition({Units(20 + c.distance), Units(20), 0});
        sContact contact;
        contact.other.Assign(&car);
        contact.normal = {4096, 0, 0};
        ped.OnContact(contact);
        // Stops the test on a mismatch, since the check below reads the attached fire, which has
        // to exist.
        ASSERT_EQ(ped.IsOnFire(), c.ignites) << c.name;
        if (c.ignites) {
            // Whoever last hurt the vehicle is named; a ped that is no
            // player is credited with no fire.
            EXPECT_EQ(static_cast<cFire*>(ped.GetAttachedFire())->GetIgniter(), ped.GetAttachedFire()) << c.name;
        }
    }

    // A ped on fire already keeps the fire it has.
    cTestPed first;
    cBurningVehicle car;
    car.burning = true;
    car.SetPosition({Units(20), Units(20), 0});
    cTestPed ped;
    ped.SetOnFire(&first);
    // The fire is remembered as an object, so one put out and replaced by a new one would also
    // fail the comparison at the end.
    cEntity* fire = ped.GetAttachedFire();
    ped.SetPosition({Units(21), Units(20), 0});
    sContact contact;
    contact.other.Assign(&car);
    ped.OnContact(contact);
    EXPECT_EQ(ped.GetAttachedFire(), fire);
}

class PedAttractorTest : public PedMovementTest {
protected:
    void SetUp() override {
        PedMovementTest::SetUp();
        // The search runs only while the player's sector is loaded.
        PlacePlayer(0, {Units(1), Units(1), 0});
    }
    void TearDown() override {
        // The reverse of SetUp: the players go while the collision world is still set.
        DestroyPlayers();
        PedMovementTest::TearDown();
    }

    // Ahead of a ped at (2, 2) facing +y.
    static cAttractor* Attractor(double y, int32_t type = kNoAttractorType) {
        // Shares the ped's x of 2.0, so it lies straight ahead at any y above the ped's.
        auto* attractor = new cAttractor(cAttractor::kSingle, {Units(2), Units(y), 0});
        attractor->SetType(type);
        return attractor;
    }
};

TEST_F(PedAttractorTest, TheHeldAttractorIsKeptUntilTheRecheck) {
    for (const bool widened : {false, true}) {
        // With the flag set a held attractor is looked at afresh after 7 calls instead of 30, so
        // the same steps run with both periods.
        CheatEntry().impactFlag = widened ? 1 : 0;
        cTestPed ped;
        ped.SetPosition({Units(2), Units(2), 0});
        cAttractor* far = Attractor(12);
        bool near = true;
        ASSERT_EQ(ped.FindAttractor(3, 3, near), far);
        cAttractor* closer = Attractor(6);
        const int32_t period = widened ? 7 : 30;
        // The call that found the far one is not counted. For a period of 30, calls 1 to 29 still
        // give it, although a nearer one has been there all along, and the 30th searches.
        for (int32_t call = 1; call < period; ++call) {
            EXPECT_EQ(ped.FindAttractor(3, 3, near), far) << widened << " call " << call;
        }
        EXPECT_EQ(ped.FindAttractor(3, 3, near), closer) << widened << ": searched again";
        EXPECT_EQ(ped.FindAttractor(3, 3, near), closer) << widened << ": and held";
        // Both are deleted so that the next round finds no attractor but its own.
        far->Delete(true);
        closer->Delete(true);
    }
}

TEST_F(PedAttractorTest, OtherKindsAndAnAttractorThatStopsAnsweringAreSearchedAgainAtOnce) {
    cTestPed ped;
    ped.SetPosition({Units(2), Units(2), 0});
    cAttractor* far = Attractor(12);
    bool near = true;
    ASSERT_EQ(ped.FindAttractor(3, 3, near), far);
    cAttractor* closer = Attractor(6);
    // Category 1 may use a new attractor's type too; every such call searches.
    EXPECT_EQ(ped.FindAttractor(1, 1, near), closer);
    EXPECT_EQ(ped.FindAttractor(3, 3, near), closer) << "held";

    // Every place of the held one taken: it no longer answers.
    std::array<cTestPed, cAttractor::kPlaceCount> users;
    // Each user takes one place, and there are as many users as places, so the attractor is full
    // afterwards.
    for (cTestPed& user : users) closer->ReservePlace(user);
    EXPECT_EQ(ped.FindAttractor(3, 3, near), far);
}

TEST_F(PedAttractorTest, AVehiclesAttractorIsHeldButNeverGiven) {
    cTestPed ped;
    ped.SetPosition({Units(2), Units(2), 0});
    Attractor(12, 9);
    bool near = true;
    // The search does find the attractor of type 9, yet the caller gets null.
    EXPECT_EQ(ped.FindAttractor(3, 3, near), nullptr);
    // Held: the next calls are answered from it, not by a new search.
    Attractor(6);
    EXPECT_EQ(ped.FindAttractor(3, 3, near), nullptr);
}

TEST_F(PedAttractorTest, ACategoryMayUseTheTypesOfItsRow) {
    // Several types appear with both an allowed and a refused category, such as 20 with 3 and 1,
    // so an answer that looked at the type alone would fail.
    const struct {
        int32_t type;
        int32_t category;
        bool allowed;
    } cases[] = {
        {0, 3, true},   {0, 7, false}, {2, 1, false}, {2, 0, true},  {9, 4, true},   {20, 3, true},
        {20, 1, false}, {21, 8, false}, {25, 1, true}, {25, 2, false}, {26, 6, true}, {26, 7, false},
        {27, 5, true},  {28, 0, true},  {28, 1, false}, {3, 9, false},
    };
    for (const auto& c : cases) {
        cAttractor* attractor = Attractor(6, c.type);
        // The attractor is asked directly, with no ped and no search, so neither the held
        // attractor nor the recheck period plays a part.
        EXPECT_EQ(attractor->MayCategoryUse(c.category), c.allowed) << c.type << " " << c.category;
        attractor->Delete(true);
    }
}

}  // namespace
