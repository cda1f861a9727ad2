// The simple mover: its collision description (effective flags, mask,
// shapes), its one-frame step, the world-bounds guard, its heavy-update
// rhythm, the attractor timers, its attachment step, and the damage
// routines of the ped and vehicle damage handlers.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/GameStats.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Player.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// A concrete mover for these tests. It counts a Process call before handing it to the base class,
// so a test can tell whether another routine processed the mover. The type id is settable, while
// the default is the mover's own class id.
class cTestMover : public cSimpleMover {
public:
    explicit cTestMover(int32_t typeId = kTypeId, uint8_t list = 0) : cSimpleMover(list, 0), mTypeId(typeId) {}
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}
    void Process() override {
        ++processes;
        cSimpleMover::Process();
    }
    int32_t mTypeId;
    int32_t processes = 0;
};

class SimpleMoverTest : public cEntityWorldTest {};

TEST_F(SimpleMoverTest, StartsAsAnUnmovingSphereWithAnEmptyCollisionDescription) {
    auto* mover = new cTestMover();
    EXPECT_EQ(mover->GetTypeId(), 18);
    EXPECT_TRUE(mover->IsAtRest());
    EXPECT_EQ(mover->GetSpeed(), 0);
    EXPECT_EQ(mover->CollisionShape(), cSimpleMover::kShapeSphere);
    EXPECT_EQ(mover->GetRadius(), 0);
    EXPECT_EQ(mover->CollisionMask(), 0);
    EXPECT_EQ(mover->AttractorLookUpCountdown(), 480);
    EXPECT_EQ(mover->AttractorCooldown(), 0);
    EXPECT_TRUE(mover->EffectRenderable().IsRegistered());
    EXPECT_EQ(mover->EffectRenderable().GetOwner(), mover);
    const auto& registry = GetProcessClassTable()[18];
    EXPECT_STREQ(registry.name, "cSimpleMover");
    EXPECT_EQ(registry.poolIndex, kNoEntityPool);
    EXPECT_EQ(registry.parent->id, 4u);
    // A 3-4-5 triangle, so the root is exact: 3.0 and 4.0 give 5.0, or 5 * 4096. The squared speed
    // is not scaled back and carries the factor 4096 twice, 25 * 4096 * 4096.
    mover->SetVelocity({3 * 4096, 4 * 4096, 0});
    EXPECT_EQ(mover->GetSpeed(), 5 * 4096);
    EXPECT_EQ(mover->GetSpeedSquared(), int64_t{25} * 4096 * 4096);
    // The velocity set above was not zero, so being at rest here comes from the immovable flag and
    // not from a mover that had never moved.
    mover->SetImmovable(true);
    EXPECT_TRUE(mover->IsAtRest());
    EXPECT_TRUE(mover->IsImmovable());
}

TEST_F(SimpleMoverTest, EffectiveFlagsFollowTheOverrideAndTheMaskFollowsThem) {
    struct sCase {
        const char* name;
        bool active;
        uint16_t flags, forcedOn, forcedOff, extra, masked;
        uint16_t effective;
    };
    // The active rows fit one order: add the extra flags, take off the masked and the forced-off
    // ones, then put the forced-on ones in. Third row: 0x0F0D | 0x20 = 0x0F2D, and without 0x0F00
    // that leaves 0x002D. In the second row flag 0x1 is both forced off and forced on and
    // survives, because forcing on comes last. An inactive override leaves the flags alone,
    // whatever its four words hold.
    const sCase cases[] = {
        {"no override", false, 0x0F0D, 0x1, 0xFFFF, 0x40, 0xF00, 0x0F0D},
        {"forced-on wins over forced-off", true, 0x0, 0x1, 0x1, 0x0, 0x0, 0x1},
        {"extra added, masked removed", true, 0x0F0D, 0x0, 0x0, 0x20, 0x0F00, 0x002D},
        {"forced-off removes extra too", true, 0x0F0D, 0x0, 0x0020, 0x20, 0x0, 0x0F0D},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mover = new cTestMover();
        mover->AddCollisionFlags(c.flags);
        mover->SetCollisionOverride(c.forcedOn, c.forcedOff, c.extra, c.masked);
        mover->SetCollisionOverrideActive(c.active);
        EXPECT_EQ(mover->GetEffectiveCollisionFlags(), c.effective);
        // The mask is derived from the effective flags, not from the stored ones, so an active
        // override also changes which process lists the mover is tested against.
        EXPECT_EQ(mover->CollisionMask(), CollisionMaskFromFlags(c.effective));
        mover->Delete(true);
    }
    // Flag bits as process lists: dummy physicals 3 and 5, peds 0, props 1,
    // vehicles 4 and 5, projectiles 7, fires 8, stingers 10; no more.
    const std::pair<uint16_t, uint16_t> bits[] = {{0x01, 0x28}, {0x02, 0x01}, {0x04, 0x02}, {0x08, 0x30},
                                                  {0x10, 0x80}, {0x20, 0x100}, {0x40, 0x400}, {0xFF80, 0}};
    for (const auto& [flag, mask] : bits) EXPECT_EQ(CollisionMaskFromFlags(flag), mask) << flag;

    auto* mover = new cTestMover();
    mover->AddCollisionFlags(0x0F0D);
    mover->RemoveCollisionFlags(0x0008);
    EXPECT_EQ(mover->CollisionFlags(), 0x0F05);
    // Of 0x0F05 only flags 0x01 and 0x04 stand for lists: 0x28 | 0x02 = 0x2A. The 0x0F00 bits add
    // nothing, and list 4 went with flag 0x08. List 5 stays, since flag 0x01 names it too.
    EXPECT_EQ(mover->CollisionMask(), 0x2A);
    mover->AddCollisionGroups(0x22);
    EXPECT_EQ(mover->CollisionGroups(), 0x22);
    mover->ClearCollisionGroups();
    EXPECT_EQ(mover->CollisionGroups(), 0);
}

TEST_F(SimpleMoverTest, ABoxTakesItsFullSizeAndItsHalvesLengthAsRadius) {
    auto* mover = new cTestMover();
    // The argument is the full size, and what the mover stores is half of it: 1 x 1 x 10 becomes
    // 0.5, 0.5, 5. The root of 25.5 is about 5.0498, times 4096 is 20683.8, and the fraction is
    // dropped.
    mover->SetCollisionBox({Units(1), Units(1), Units(10)});
    EXPECT_EQ(mover->CollisionShape(), cSimpleMover::kShapeBox);
    EXPECT_EQ(mover->GetHalfExtents().x, Units(0.5));
    EXPECT_EQ(mover->GetHalfExtents().z, Units(5));
    EXPECT_EQ(mover->GetRadius(), 20683);  // sqrt(0.25 + 0.25 + 25)
    // Halving is arithmetic.
    mover->SetCollisionBox({-3, 5, 0});
    // A right shift rounds towards minus infinity: -3 becomes -2, where a division by two would
    // give -1. The 5 becomes 2 either way.
    EXPECT_EQ(mover->GetHalfExtents().x, -2);
    EXPECT_EQ(mover->GetHalfExtents().y, 2);
    mover->SetCollisionBox({0, 0, 0});
    EXPECT_EQ(mover->GetRadius(), 0);
    // Setting a sphere after a box switches the shape back and replaces the radius worked out from
    // the half extents.
    mover->SetCollisionSphere(Units(1.25));
    EXPECT_EQ(mover->CollisionShape(), cSimpleMover::kShapeSphere);
    EXPECT_EQ(mover->GetRadius(), Units(1.25));
}

TEST_F(SimpleMoverTest, IntegrateMovesSeventeenFiveHundredTwelfthsOfTheVelocity) {
    struct sCase {
        sFixedVector velocity;
        sFixedVector step;
    };
    // The step is velocity * 17 >> 9. For 30.0 that is 122880 * 17 / 512 = 4080, a little under
    // 1.0, so a velocity is close to a distance per thirty steps. The smallest velocities show the
    // rounding: 1 gives 17 >> 9 = 0, but -1 gives -17 >> 9 = -1.
    const sCase cases[] = {
        {{1, -1, 0}, {0, -1, 0}},  // arithmetic shift
        {{Units(30), 0, Units(-30)}, {4080, 0, -4080}},
        {{512, 1024, -512}, {17, 34, -17}},
    };
    for (const sCase& c : cases) {
        auto* mover = new cTestMover();
        mover->SetPosition({Units(10), Units(10), 0});
        mover->SetVelocity(c.velocity);
        mover->Integrate(kFixedOne);
        EXPECT_EQ(mover->GetPosition().x, Units(10) + c.step.x);
        EXPECT_EQ(mover->GetPosition().y, Units(10) + c.step.y);
        EXPECT_EQ(mover->GetPosition().z, c.step.z);
        mover->Delete(true);
    }
}

TEST_F(SimpleMoverTest, OutsideTheWorldBoxAFreeMoverGoesAndAHeldOneIsHeldAtTheEdge) {
    // The grid reaches past the world box; the sectors there are resident.
    for (const double y : {0.0, -2100.0, 2295.0}) SectorGrid().MakeResident(WorldToSector(Units(2496), Units(y)));
    // Nothing holds this mover, so leaving the box by 1.0 in x is enough for it to be marked as
    // dying.
    auto* free = new cTestMover();
    free->SetPosition({Units(2496), 0, 0});
    free->KeepInsideWorld();
    EXPECT_TRUE(free->IsDying());

    auto* held = new cTestMover();
    // The script reference is the one difference that matters: a held mover is put back on the
    // edge instead of being removed. Here x goes from 2496 to 2495 and y from -2100 to -2095.
    held->AddScriptRef();
    held->SetPosition({Units(2496), Units(-2100), Units(-50)});
    held->KeepInsideWorld();
    EXPECT_FALSE(held->IsDying());
    EXPECT_EQ(held->GetPosition().x, Units(2495));
    EXPECT_EQ(held->GetPosition().y, Units(-2095));
    EXPECT_EQ(held->GetPosition().z, Units(-50));  // z is never held

    auto* inside = new cTestMover();
    // Exactly on the edge still counts as inside, on both axes at once.
    inside->SetPosition({Units(2495), Units(2295), 0});
    inside->KeepInsideWorld();
    EXPECT_FALSE(inside->IsDying());
    RunFrame();
    held->ReleaseScriptRef();
}

TEST_F(SimpleMoverTest, AMoverUpdatedEveryFrameRunsItsHeavyUpdateEverySecondFrame) {
    auto* mover = new cTestMover();
    RunFrame();
    // Only the change from one counter value to the next is checked, not which frames are the
    // heavy ones. After the one full frame above the loop moves just the frame counter, so the
    // answer must depend on that counter.
    bool previous = mover->ShouldRunHeavyUpdate();
    for (int32_t frame = 0; frame < 6; ++frame) {
        AdvanceScriptFrameCounter();
        const bool now = mover->ShouldRunHeavyUpdate();
        EXPECT_NE(now, previous) << frame;
        previous = now;
    }
    // Held by a script: every frame.
    mover->AddScriptRef();
    // Three answers in a row have to be true here. Without the script reference the second would
    // differ from the first.
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(mover->ShouldRunHeavyUpdate());
        AdvanceScriptFrameCounter();
    }
    mover->ReleaseScriptRef();
}

TEST_F(SimpleMoverTest, AttractorTimersCountDownByTheUpdateInterval) {
    auto* mover = new cTestMover();
    mover->SetMode(2);
    mover->RefreshUpdateRate();
    // The amounts below rest on this shift: an interval of 1 << 2 = 4 frames takes 4 off a timer
    // per update, so 360 becomes 356 and 480 becomes 476.
    ASSERT_EQ(mover->UpdateShift(), 2);
    mover->SetOnScreen(true);
    mover->SetAlive();
    mover->StartAttractorCooldown(0, true);
    ASSERT_EQ(mover->AttractorCooldown(), 360);
    // The look-up counts down only while the mover is on screen and moving, so it needs a velocity
    // before the first update. The cooldown runs whether it moves or stands.
    mover->SetVelocity({Units(1), 0, 0});
    const sProcessContext context(2);
    mover->UpdateAttractorTimers(context);
    EXPECT_EQ(mover->AttractorCooldown(), 356);
    EXPECT_EQ(mover->AttractorLookUpCountdown(), 476);
    // Standing, the look-up does not count.
    mover->StopMoving();
    mover->UpdateAttractorTimers(context);
    EXPECT_EQ(mover->AttractorCooldown(), 352);
    EXPECT_EQ(mover->AttractorLookUpCountdown(), 476);
    // Out of view it starts over.
    mover->SetOnScreen(false);
    mover->UpdateAttractorTimers(context);
    EXPECT_EQ(mover->AttractorLookUpCountdown(), 480);

    // With 840 still to run, kind 2 is refused. The stay counts as over only until the mover is
    // marked as using an attractor; the cooldown itself does not change between the two checks.
    mover->SetLongAttractorCooldown();
    EXPECT_EQ(mover->AttractorCooldown(), 840);
    EXPECT_FALSE(mover->CanUseAttractorKind(2));
    EXPECT_TRUE(mover->IsAttractorStayOver());
    mover->SetUsingAttractor(true);
    EXPECT_FALSE(mover->IsAttractorStayOver());
}

TEST_F(SimpleMoverTest, AttachedMoversTakeTheirParentsVelocity) {
    auto* parent = new cTestMover();
    parent->SetVelocity({Units(2), Units(3), 0});
    auto* child = new cTestMover();
    // Attaching runs the child's own Process once as part of the call, which the counter shows,
    // and gives the child its parent's velocity.
    child->ProcessAsAttachment(*parent, {0, 0, 0}, 0);
    EXPECT_EQ(child->processes, 1);
    EXPECT_EQ(child->GetVelocity().y, Units(3));
    // The second parent is a plain test entity. The child still carries the first parent's
    // velocity at this point, so it must be cleared and not merely left alone.
    auto* stone = new cTestEntity(4);
    child->ProcessAsAttachment(*stone, {0, 0, 0}, 0);
    EXPECT_TRUE(child->IsAtRest());

    // Rigidly: at the parent's offset, with its up and velocity.
    parent->SetPosition({Units(10), Units(20), Units(1)});
    // A quarter turn of a 65536-unit circle. The offset of 1.0 along x is turned with the parent
    // and ends up along -y, so the child comes to (10, 19). The tolerance of 4 is about a
    // thousandth of a unit, for rounding in the rotation.
    parent->SetHeading(16384);
    child->FollowParentRigid(*parent, parent->GetForward(), {Units(1), 0, 0});
    EXPECT_NEAR(child->GetPosition().x, Units(10), 4);
    EXPECT_NEAR(child->GetPosition().y, Units(19), 4);
    EXPECT_EQ(child->GetVelocity().x, Units(2));
    EXPECT_EQ(child->GetUp().z, 4096);
}

TEST_F(SimpleMoverTest, AFlashIsDrawnOnceWhenRequested) {
    auto* mover = new cTestMover();
    mover->RequestFlash();
    EXPECT_TRUE(mover->IsFlashRequested());
    // Rendering the effects uses the request up, so a flash has to be asked for again before a
    // later frame can draw another.
    mover->RenderEffects();
    EXPECT_FALSE(mover->IsFlashRequested());
}

// Its entities need the pools a world makes.
class DamageReactionTest : public cEntityWorldTest {};

TEST_F(DamageReactionTest, ReactionClassesByDamageKindAndVictim) {
    cTestEntity car(47, 4);
    cTestEntity ped(53);
    cTestEntity attacker(54);
    struct sCase {
        int32_t kind;
        const cEntity* victim;
        cEntity* attacker;
        int32_t reaction;
    };
    // Most kinds decide the reaction alone. Kind 8 also looks at who is involved: a ped with an
    // attacker gives 2, while the same ped without one, or a car with one, gives 5. Kind 9 stays
    // at 5 even for a ped with an attacker.
    const sCase cases[] = {
        {0, &ped, nullptr, 0},   {3, &ped, nullptr, 0},   {5, &ped, nullptr, 0},     {10, &ped, nullptr, 0},
        {13, &ped, nullptr, 0},  {21, &ped, nullptr, 0},  {4, &ped, nullptr, 3},     {6, &ped, nullptr, 3},
        {7, &ped, nullptr, 3},   {16, &ped, nullptr, 3},  {19, &ped, nullptr, 3},    {20, &ped, nullptr, 3},
        {22, &ped, nullptr, 3},  {8, &car, &attacker, 5}, {8, &ped, &attacker, 2},   {8, &ped, nullptr, 5},
        {9, &ped, &attacker, 5}, {14, &car, nullptr, 6},  {15, &car, nullptr, 7},    {17, &ped, nullptr, 4},
        {18, &ped, nullptr, 8},
    };
    for (const sCase& c : cases) {
        const sDamageInfo damage{.attacker = c.attacker, .damageKind = c.kind};
        EXPECT_EQ(GetDamageReactionClass(damage, *c.victim), c.reaction) << "kind " << c.kind;
    }
    // The occupants' reaction codes.
    for (int32_t code = 0; code < 9; ++code) {
        // Applying and continuing are separate questions. Codes 3 and 7 apply but do not continue,
        // and code 1 continues but applies only when the second argument is true.
        const bool applies = code == 2 || code == 3 || code == 4 || code == 5 || code == 7;
        EXPECT_EQ(ReactionCodeApplies(code, false), applies) << code;
        EXPECT_EQ(ReactionCodeContinues(code), code == 1 || code == 2 || code == 4 || code == 5) << code;
    }
    EXPECT_TRUE(ReactionCodeApplies(1, true));
}

TEST_F(SimpleMoverTest, OnlyThePlayersHitsWithAWeaponCount) {
    cPlayer* player = &EnsurePlayer(0);
    PlayerTable().SetCurrentIndex(0);
    auto* other = new cTestEntity(53);
    // The statistics section lies at 472 of the save record; the 16-bit
    // hit counts by weapon type at 142 of it.
    const uint8_t* hits = SaveGameRecord().bytes + 472 + 142 + 2 * 5;
    // The count is compared with its earlier value, so hits already in the record do no harm. Of
    // the four calls below only the first may raise it: the second passes true, the third has kind
    // 3 and weapon 29, and the fourth comes from another attacker.
    const uint16_t before = record_bytes::Read16(hits);
    RecordPlayerHitStat({.attacker = player, .damageKind = 1, .weaponType = 5}, false);
    RecordPlayerHitStat({.attacker = player, .damageKind = 1, .weaponType = 5}, true);
    RecordPlayerHitStat({.attacker = player, .damageKind = 3, .weaponType = 29}, false);
    RecordPlayerHitStat({.attacker = other, .damageKind = 1, .weaponType = 5}, false);
    EXPECT_EQ(record_bytes::Read16(hits), before + 1);
}

}  // namespace
