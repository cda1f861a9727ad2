// The helicopter: its handling from construction on, hovering without
// inputs, the damage it refuses or ignores, the crash and the sea, the dust
// near the ground, the owners' counts and its AI flying.
#include "engine/vehicles/Heli.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/CollisionData.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

namespace {

// Level ground, or water, whose segment test finds the ground too.
class cHeliGround : public cWorkVehicleGround {
public:
    // Takes the base ground's contact and turns it into a water contact at the same place while
    // the water flag is set, so a test can change land to sea without moving the helicopter.
    sContact GetGroundAt(const sFixedVector& position, uint32_t options) override {
        sContact contact = cWorkVehicleGround::GetGroundAt(position, options);
        if (water) {
            contact.inWater = 1;
            contact.surface = sContact::kSurfaceWater;
        }
        return contact;
    }
    // Reports a hit only for a segment that starts at or above the ground and ends at or below it.
    // The hit lies straight under the start point, which is exact for vertical probes. The query
    // is cleared first, so a miss leaves no older hit behind.
    bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t) override {
        query.Clear();
        if (start.z < height || end.z > height) return false;
        sContact& hit = query.Append();
        hit.point = {start.x, start.y, height};
        hit.normal = {0, 0, 4096};
        return true;
    }
    bool water = false;
};

// Replaces the world's ground with one that can become water and starts the frame counter at 0,
// because the dust and the AI's yaw depend on the frame number.
class HeliTest : public cWorkVehicleTest {
protected:
    void SetUp() override {
        cWorkVehicleTest::SetUp();
        SetCollisionWorld(&heliGround);
        SetFrameCounter(0);
    }

    // A helicopter of player 0 placed at height z above the ground.
    cHeli* MakeHeli(int32_t z, uint8_t player = 0) {
        // An EXPECT, because gtest's ASSERT macros need a function returning void. A failure
        // therefore comes back as null and callers assert on the result.
        cHeli* heli = cHeli::Create(kModel, player);
        EXPECT_NE(heli, nullptr);
        if (heli == nullptr) return nullptr;
        heli->SetPosition({at.x, at.y, z});
        made.push_back(heli);
        return heli;
    }
    static sDamageInfo Damage(int32_t kind, int32_t amount = 40) {
        sDamageInfo damage;
        damage.damageKind = kind;
        damage.amount = amount;
        return damage;
    }
    // One frame of handling with no inputs: the context is new, so nothing carries over from an
    // earlier frame.
    static void Fly(cHeli& heli) {
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        heli.ApplyControls(context);
    }
    void Forget(cHeli* heli) {
        // Taken off the list before it is deleted, so that the list never holds a pointer to a
        // deleted helicopter.
        std::erase(made, heli);
        delete heli;
    }

    cHeliGround heliGround;
};

// Nothing but Create and SetPosition has run here, so these values show that construction itself
// applies the handling. Without it the mass and inverse mass would not be set and forces could not
// move the helicopter.
TEST_F(HeliTest, ConstructionAppliesTheHandlingSoTheHelicopterHasMassAndCoefficients) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->GetTypeId(), 44);
    EXPECT_EQ(heli->GetMass(), cHeli::kMass);
    EXPECT_NE(heli->GetInverseMass(), 0);
    EXPECT_EQ(heli->GetHandlingModel(), kModel);
    EXPECT_EQ(heli->GetLiftCoefficient(), Units(30));
    EXPECT_EQ(heli->GetForwardCoefficient(), Units(80));
    EXPECT_EQ(heli->GetYawCoefficient(), Units(60));
    EXPECT_EQ(heli->GetSidewaysCoefficient(), Units(40));
    // A factor in 4096ths: 3891 / 4096 is about 0.95, the share of the vertical speed kept each
    // frame.
    EXPECT_EQ(heli->GetVerticalDamping(), 3891);
    EXPECT_EQ(heli->GetSpinDamping(), 3973);
    EXPECT_EQ(heli->GetAirDrag(), 4075);
    EXPECT_EQ(heli->GetMaxPitchTilt(), 4551);
    EXPECT_EQ(heli->GetMaxRollTilt(), 4551);
    EXPECT_EQ(heli->GetCruiseSpeed(), 120);
    EXPECT_EQ(heli->GetSolidMode(), cVehicle::kSolidFullPhysics);
    EXPECT_TRUE(heli->GetFlagB(cVehicle::kFlagBLightPartShown));
    EXPECT_TRUE(heli->IsBobEnabled());
    EXPECT_TRUE(heli->IsDustEnabled());
    EXPECT_TRUE(heli->IsObstacleAvoidanceEnabled());
    EXPECT_EQ(heli->GetHeliState(), cHeli::kInitialState);
    // The record's half sizes 1.0 x 2.0 x 0.75 and its centre of mass.
    EXPECT_EQ(heli->GetHalfExtents().x, Units(1.0));
    EXPECT_EQ(heli->GetHalfExtents().y, Units(2.0));
    EXPECT_EQ(heli->GetHalfExtents().z, Units(0.75));
    EXPECT_EQ(heli->GetLocalCentreOfMass().z, Units(0.25));
    EXPECT_EQ(heli->GetLocalProbeCentre().z, Units(0.75)) << "the body stands on the origin";
}

TEST_F(HeliTest, TheHandlingCapsTheLengthAndGivesANullCentreOfMassADefault) {
    // The record is changed before the helicopter is made, because construction is when the
    // handling reads it.
    uint8_t* r = VehicleInfoManager().Record(kModel)->bytes.data();
    // Half length 5.0 and the centre of mass (0, 0, 0).
    r[42] = 0x00;
    // Low byte first, the two bytes make 0x5000 = 20480, which is 5.0 at 4096 to the unit. That is
    // over the cap, so the helicopter gets kMaxHalfLength instead.
    r[43] = 0x50;
    for (uint32_t offset = 46; offset < 52; ++offset) r[offset] = 0;
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->GetHalfExtents().y, cHeli::kMaxHalfLength);
    // (0, 1.0, twice the half height x 409 / 4096), written back.
    const int32_t height = 2 * Units(0.75) * 409 / 4096;
    // The height works out as 2 x 3072 x 409 / 4096 = 613, about 0.15. The default also goes into
    // the record, so later readers of the record see the same centre as this helicopter.
    EXPECT_EQ(heli->GetLocalCentreOfMass().y, Units(1.0));
    EXPECT_EQ(heli->GetLocalCentreOfMass().z, height);
    EXPECT_EQ(VehicleInfoManager().Record(kModel)->CentreOfMassZ(), height);
    // The same model again is skipped unless forced.
    heli->SetSpinDamping(100);
    // The spin damping of 100 serves as a marker: it survives the unforced call for the same model
    // and is overwritten by the forced one.
    heli->ApplyHandling(false, kModel);
    EXPECT_EQ(heli->GetSpinDamping(), 100);
    heli->ApplyHandling(true, kModel);
    EXPECT_EQ(heli->GetSpinDamping(), cHeli::kSpinDamping);
}

TEST_F(HeliTest, AHealthyHelicopterWithoutInputsHoldsItsHeightAndItsClimbDecaysByFivePercent) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    heli->SetVelocity({0, 0, Units(2)});
    int32_t expected = Units(2);
    for (int32_t frame = 0; frame < 5; ++frame) {
        Fly(*heli);
        // Computed with the same shift as the handling, so the rounding matches exactly: 8192
        // becomes 7782, then 7392. A floating-point 0.95 could drift from it by a unit.
        expected = expected * 3891 >> 12;
        EXPECT_EQ(heli->GetVelocity().z, expected) << frame;
    }
    // No gravity: a still, healthy helicopter's update leaves no force.
    heli->StopMoving();
    // Process is the full update, where a fall would come from; the loop above ran only
    // ApplyControls. Zero force here means that a healthy helicopter is not pulled down at all,
    // rather than held up by a balancing input.
    heli->Process();
    EXPECT_EQ(heli->GetForceAccumulator().z, 0);
    EXPECT_EQ(heli->GetVelocity().z, 0);
    // Badly damaged, it falls.
    heli->SetHealth(20);
    heli->StopMoving();
    heli->Process();
    EXPECT_LT(heli->GetForceAccumulator().z, 0);
}

// The helicopter has not been turned, so its own axes match the world's and the force can be
// checked by component: lift on z, forward on y.
TEST_F(HeliTest, TheInputsPushAlongTheHelicoptersOwnAxesAndTheYawTurnsIt) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    heli->SetAwake(true);
    const int32_t mass = heli->GetMass();
    sProcessContext context(sProcessContext::kTopSpeedIndex);
    context.liftInput = 4096;
    context.forwardInput = 2048;
    heli->ApplyControls(context);
    const sFixedVector& force = heli->GetForceAccumulator();
    // The coefficients act as accelerations, so the force is mass x coefficient x input. Full lift
    // gives mass x 30.0, and the forward input of 2048, one half, gives mass x 40.0. The product
    // is taken in 64 bits because mass times a fixed-point coefficient can exceed 32.
    EXPECT_EQ(force.z, static_cast<int32_t>(int64_t{mass} * Units(30) >> 12));
    EXPECT_EQ(force.y, static_cast<int32_t>((int64_t{mass} * Units(80) >> 12) * 2048 >> 12));
    EXPECT_EQ(force.x, 0);
    // The rotor turns by one step for each call of ApplyControls.
    EXPECT_EQ(heli->GetRotorAngle(), cHeli::kRotorStep);

    heli->StopMoving();
    sProcessContext turn(sProcessContext::kTopSpeedIndex);
    turn.yawInput = 4096;
    heli->ApplyControls(turn);
    // A couple: no net force, a turn about the vertical only.
    EXPECT_EQ(heli->GetForceAccumulator().x, 0);
    EXPECT_NE(heli->GetTorqueAccumulator().z, 0);
    EXPECT_EQ(heli->GetTorqueAccumulator().x, 0);
}

TEST_F(HeliTest, NoForceTurnsALiveHelicopterAboutTheWorldXAxisAndStopEndsTheSpin) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    heli->SetAwake(true);
    const sFixedVector centre = heli->GetWorldCentreOfMass();
    // A push up ahead of the centre would pitch the body about x.
    heli->ApplyForce({centre.x, centre.y + Units(1), centre.z}, {0, 0, Units(10)}, cPhysical::kForceAtPoint, nullptr);
    EXPECT_EQ(heli->GetTorqueAccumulator().x, 0);
    heli->SetAngularVelocity({Units(1), Units(1), Units(1)});
    heli->SetVelocity({Units(3), 0, 0});
    heli->StopMoving();
    EXPECT_EQ(heli->GetAngularVelocity().z, 0);
    EXPECT_EQ(heli->GetAngularVelocity().x, 0);
    EXPECT_EQ(heli->GetVelocity().x, 0);
}

TEST_F(HeliTest, DamageKindsAreRefusedAtAnyHealthAndBulletsIgnoredOnceItIsGoingDown) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    // Refusal is checked twice: CanBeDamagedBy says no, and TakeDamage, called regardless, leaves
    // the health at 200. A caller that skips the question therefore still does no harm.
    for (const int32_t kind : {0, 3, 5, 11, 12}) {
        EXPECT_FALSE(heli->CanBeDamagedBy(Damage(kind))) << kind;
        heli->SetHealth(200);
        heli->TakeDamage(Damage(kind));
        EXPECT_EQ(heli->GetHealth(), 200) << kind;
    }
    for (const int32_t kind : {1, 2, 6, 7, 8}) EXPECT_TRUE(heli->CanBeDamagedBy(Damage(kind))) << kind;
    // The limit is 30: kind 1 hurts at 31 but is ignored at 30, while kind 8 still hurts at 30.
    // The amount of 8 is below each health listed, so a hit lowers the health without reaching 0.
    const struct {
        int32_t kind;
        uint8_t health;
        bool hurts;
    } cases[] = {{1, 200, true}, {2, 200, true}, {1, 31, true}, {1, 30, false}, {2, 30, false}, {2, 10, false},
                 {8, 30, true}};
    for (const auto& c : cases) {
        heli->SetHealth(c.health);
        heli->TakeDamage(Damage(c.kind, 8));
        EXPECT_EQ(heli->GetHealth() < c.health, c.hurts) << c.kind << " " << int{c.health};
    }
}

TEST_F(HeliTest, ABadlyDamagedHelicopterTouchingWaterSinksInsteadOfExploding) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    heli->SetHealth(20);
    sContact water;
    water.inWater = 1;
    water.surface = sContact::kSurfaceWater;
    // A health of 20 is low enough for an explosion, so only the water flag of the contact keeps
    // this touch from bringing the helicopter down.
    heli->OnContact(water);
    EXPECT_EQ(heli->GetHealth(), 20);
    EXPECT_TRUE(heli->IsAlive());

    // Coming down over the sea it does not explode in the air.
    heliGround.water = true;
    // Lower than the 1.0 at which a badly damaged helicopter explodes over land, so the surface
    // below makes the difference and not the height.
    heli->SetPosition({at.x, at.y, Units(0.5)});
    heli->Process();
    EXPECT_EQ(heli->GetHealth(), 20);

    // In the sea it is damped and marked as in the water.
    heli->SetPosition({at.x, at.y, Units(-8)});
    heli->SetVelocity({Units(10), 0, Units(-10)});
    heli->SetAngularVelocity({0, 0, Units(1)});
    heli->Process();
    // The qualified call picks cEntity's own version, so the entity's water state is read and not
    // an answer given by a derived class.
    EXPECT_TRUE(heli->cEntity::IsInWater());
    EXPECT_FALSE(heli->IsDrivable());
    EXPECT_LT(heli->GetVelocity().x, Units(10));
    EXPECT_EQ(heli->GetHealth(), 20);

    // A solid contact brings it down.
    sContact ground;
    // A default contact is not water. Being in the sea does not protect the helicopter from it,
    // and the health goes straight from 20 to 0.
    heli->OnContact(ground);
    EXPECT_EQ(heli->GetHealth(), 0);
}

TEST_F(HeliTest, ABadlyDamagedHelicopterExplodesLowDownAndAFastCarBringsDownAHealthyOne) {
    cHeli* low = MakeHeli(Units(1));
    ASSERT_NE(low, nullptr);
    low->SetHealth(25);
    // One update is enough, with no contact: low health and nearness to the ground decide it.
    low->Process();
    EXPECT_EQ(low->GetHealth(), 0);

    cHeli* high = MakeHeli(Units(40));
    ASSERT_NE(high, nullptr);
    cHeli* other = MakeHeli(Units(60));
    ASSERT_NE(other, nullptr);
    sContact contact;
    // The other vehicle is a second helicopter, since it is the speed of the body in the contact
    // that counts here. The same contact is used twice with different results, so that speed is
    // read when the contact is handled and not stored in it.
    contact.other.Assign(other);
    // 14.0 units per second is not fast enough; 15.0 is.
    other->SetVelocity({Units(14), 0, 0});
    high->OnContact(contact);
    EXPECT_GT(high->GetHealth(), 30);
    other->SetVelocity({Units(15), 0, 0});
    high->OnContact(contact);
    EXPECT_EQ(high->GetHealth(), 0);
}

TEST_F(HeliTest, TheDustEmitterComesNearTheGroundAndIsRemovedAbove20) {
    cHeli* heli = MakeHeli(Units(10));
    ASSERT_NE(heli, nullptr);
    heli->Process();
    // The cast also checks the emitter's type, and the pointer is kept to look at the emitter
    // after the helicopter has let go of it.
    auto* dust = dynamic_cast<cParticleEmitterHeliDust*>(heli->GetDustEmitter());
    ASSERT_NE(dust, nullptr);
    // Fed on every fourth frame with (20 - 10) / 3 as its strength.
    SetFrameCounter(4);
    heli->Process();
    // 10 / 3 is 3.33, cut to the whole level 3. The strength grows as the helicopter comes lower.
    EXPECT_EQ(dust->LargestLevel(), 3);

    heli->SetPosition({at.x, at.y, Units(20.5)});
    heli->Process();
    EXPECT_EQ(heli->GetDustEmitter(), nullptr);
    // Letting go is not deletion: the emitter is told to end once it is empty, so dust already in
    // the air can finish. That is also why the pointer can still be read here.
    EXPECT_NE(dust->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);

    // The helicopter's removal takes its emitter out of the world.
    heli->SetPosition({at.x, at.y, Units(10)});
    // Coming back below 20 makes a new emitter and does not take up the old one.
    heli->Process();
    auto* second = heli->GetDustEmitter();
    ASSERT_NE(second, nullptr);
    heli->Remove();
    EXPECT_EQ(heli->GetDustEmitter(), nullptr);
    EXPECT_TRUE(second->IsDying());

    // Switched off, none is made.
    heli->SetPosition({at.x, at.y, Units(10)});
    // Set before the update, because the update is what makes an emitter. Height 10 would
    // otherwise bring one, as it did above.
    heli->SetDustEnabled(false);
    heli->Process();
    EXPECT_EQ(heli->GetDustEmitter(), nullptr);
}

TEST_F(HeliTest, EachOwnerCountsItsHelicoptersWhileTheyExist) {
    cPlayer* second = CreatePlayer(1);
    ASSERT_NE(second, nullptr);
    cHeli* a = MakeHeli(Units(50), 0);
    cHeli* b = MakeHeli(Units(50), 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(player->GetHeliCount(), 1);
    EXPECT_EQ(second->GetHeliCount(), 1);
    // A change of owner moves the count: one less for the old player and one more for the new, so
    // the total still matches the helicopters that exist.
    b->SetPlayerIndex(0);
    EXPECT_EQ(player->GetHeliCount(), 2);
    EXPECT_EQ(second->GetHeliCount(), 0);
    Forget(a);
    EXPECT_EQ(player->GetHeliCount(), 1);

    // Without its owner a helicopter counts nothing, and a player made
    // later never goes below 0 when that helicopter goes.
    PlayerTable().Put(1, nullptr);
    // Player 1 is not in the table when this helicopter is made, so there is nobody to count it.
    // When it is deleted, the index leads to the new player 1, whose count is already 0 and must
    // stay there.
    cHeli* orphan = MakeHeli(Units(50), 1);
    ASSERT_NE(orphan, nullptr);
    second = CreatePlayer(1);
    ASSERT_NE(second, nullptr);
    Forget(orphan);
    EXPECT_EQ(second->GetHeliCount(), 0);
    EXPECT_EQ(player->GetHeliCount(), 1);
}

TEST_F(HeliTest, AHelicopterWithAVirtualDriverFliesItsAIStepTowardsItsTarget) {
    cHeli* heli = MakeHeli(Units(30));
    ASSERT_NE(heli, nullptr);
    // A virtual driver fills the seat without a person entity.
    heli->Seats().SetVirtual(0, true);
    EXPECT_NE(heli->GetMass(), 0);
    EXPECT_NE(heli->GetForwardCoefficient(), 0);

    // Ahead, to the right and higher up.
    sAITarget target;
    target.SetPosition({at.x + Units(20), at.y + Units(60), Units(40)});
    cGotoTargetInVehicleStraightLine task(&target, 0);
    sTaskContext context;
    context.vehicle = heli;
    sProcessContext record(sProcessContext::kTopSpeedIndex);
    SetFrameCounter(0);
    // False means still under way; the step returns true on arrival. Both horizontal inputs are at
    // their full 4096 because the target is 60.0 ahead and 20.0 to the right.
    EXPECT_FALSE(heli->DriveTowardsTarget(context, record, task));
    EXPECT_EQ(record.forwardInput, 4096);
    EXPECT_EQ(record.sidewaysInput, 4096);
    EXPECT_GT(record.yawInput, 0);
    // 10.0 up: (10 / 16)^2.
    EXPECT_EQ(record.liftInput, 2560 * 2560 >> 12);

    // The yaw applies only on some frames of sixteen.
    SetFrameCounter(15);
    // A new context, because the first one still holds the yaw input of frame 0 and would hide
    // that this step gives none.
    sProcessContext later(sProcessContext::kTopSpeedIndex);
    heli->DriveTowardsTarget(context, later, task);
    EXPECT_EQ(later.yawInput, 0);

    // Flown for a while through its own update, it gets closer.
    const int64_t before = DistanceSquared(heli->GetPosition(), target.GetPosition());
    for (int32_t frame = 0; frame < 60; ++frame) {
        SetFrameCounter(static_cast<uint32_t>(frame));
        sProcessContext step(sProcessContext::kTopSpeedIndex);
        // The order matters: the AI writes the inputs, ApplyControls turns them into forces,
        // ApplyAccumulatedForces turns those into velocity, and Integrate moves the body. The
        // context is new in each frame so that no input outlives its frame.
        heli->DriveTowardsTarget(context, step, task);
        heli->ApplyControls(step);
        heli->ApplyAccumulatedForces();
        heli->Integrate(4096);
    }
    EXPECT_LT(DistanceSquared(heli->GetPosition(), target.GetPosition()), before);
}

TEST_F(HeliTest, AtTheTargetTheAIStopsItsInputsAndArrives) {
    cHeli* heli = MakeHeli(Units(30));
    ASSERT_NE(heli, nullptr);
    sAITarget target;
    // The helicopter is 1.0 from the target's centre, well within the radius of 5.0, so it has
    // arrived from the start.
    target.SetPosition2DWithRadius(at.x, at.y + Units(1), Units(5));
    cGotoTargetInVehicleStraightLine task(&target, 0);
    sTaskContext context;
    context.vehicle = heli;
    sProcessContext record(sProcessContext::kTopSpeedIndex);
    // Set to full beforehand, so the zeros below show that arrival clears the inputs and does not
    // merely leave them alone.
    record.forwardInput = 4096;
    record.yawInput = 4096;
    EXPECT_TRUE(heli->DriveTowardsTarget(context, record, task));
    EXPECT_EQ(record.forwardInput, 0);
    EXPECT_EQ(record.yawInput, 0);
    EXPECT_EQ(record.liftInput, 0);
}

TEST_F(HeliTest, BuildingsPushHelicoptersAwayFromTheirNearestPointUpTo10Out) {
    // A building box 4.0 x 2.0 half-size at (100, 100).
    sBoxRecord box{};
    box.centre = {Units(100), Units(100), Units(10)};
    box.halfExtents = {Units(4), Units(2), Units(10)};
    box.flags = cHeli::kBuildingBoxFlag;
    // 4000.0 in fixed point. The push loses 400.0 for each unit of distance, so 0.5 out gives
    // 3800.0, 5.0 out gives 2000.0, and at 10.0 it would reach 0, where the function returns
    // false.
    constexpr int32_t kFull = 16384000;
    const struct {
        const char* name;
        double x;
        double y;
        bool pushes;
        sFixedVector force;
    } cases[] = {
        {"0.5 east of the east face", 104.5, 100, true, {kFull - 400 * Units(0.5), 0, 0}},
        {"5.0 north of the north face", 100, 107, true, {0, kFull - 400 * Units(5), 0}},
        {"10.0 out", 114, 100, false, {}},
        // Over the box the offset is 1.0 out of the narrower side.
        {"over the box, south half", 101, 99.5, true, {0, -(kFull - 400 * Units(1)), 0}},
        {"over the box, north half", 99, 100.5, true, {0, kFull - 400 * Units(1), 0}},
        {"on the east face", 104, 100, true, {0, kFull - 400 * Units(1), 0}},
    };
    for (const auto& c : cases) {
        sFixedVector force{};
        // The height of 30 is 10.0 above the box's top at 20, yet the expected distances leave it
        // out: the push is worked out in plan and has no vertical part.
        EXPECT_EQ(cHeli::BuildingPush({Units(c.x), Units(c.y), Units(30)}, box, force), c.pushes) << c.name;
        if (!c.pushes) continue;
        // A tolerance of 8000 is 20 / 4096 of a unit in distance at 400 per unit, room for
        // rounding in the distance and direction.
        EXPECT_NEAR(force.x, c.force.x, 8000) << c.name;
        EXPECT_NEAR(force.y, c.force.y, 8000) << c.name;
        EXPECT_EQ(force.z, 0) << c.name;
    }
    // Only buildings push.
    box.flags = 0;
    sFixedVector force{};
    // In plan this is the place that was pushed in the last case, so the missing flag alone makes
    // the difference.
    EXPECT_FALSE(cHeli::BuildingPush({Units(104), Units(100), 0}, box, force));
}

TEST_F(HeliTest, TheBodyIsDrawnTiltedAndBobbingWithTheRotorTurningAtTheFrontLight) {
    cHeli* heli = MakeHeli(Units(50));
    ASSERT_NE(heli, nullptr);
    // The front-light point 0.5 up and 1.0 ahead.
    uint8_t* r = VehicleInfoManager().Record(kModel)->bytes.data();
    const auto put32 = [r](uint32_t offset, int32_t v) {
        for (uint32_t i = 0; i < 4; ++i) r[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // Written after the helicopter was made, unlike the handling values, because the light's place
    // is read from the record when the matrices are built.
    put32(208, 0);
    put32(212, Units(1));
    put32(216, Units(0.5));
    // Flying forward tilts the nose: a quarter of the way each frame.
    heli->SetVelocity({0, Units(15), 0});
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        SetFrameCounter(frame * 8);
        Fly(*heli);
    }
    EXPECT_EQ(heli->GetTargetPitchTilt(), cHeli::kMaxTilt);
    // Closing a quarter of the gap per frame cannot reach the target in three frames, so only the
    // sign of the angle is checked here, while the target itself is already at its maximum.
    EXPECT_GT(heli->GetPitchTiltAngle(), 0);
    EXPECT_EQ(heli->GetPitchTilt(), heli->GetPitchTiltAngle() * 4096);
    EXPECT_EQ(heli->GetBobAmplitude(), 3 * cHeli::kBobGrowth);
    EXPECT_EQ(heli->GetRotorAngle(), 3 * cHeli::kRotorStep);
    // Tilt, bob and rotor angle are only numbers until this call puts them into the node matrices
    // read below.
    heli->UpdateRenderMatrices();
    const sFixedMatrix& body = heli->RenderModel().GetNodeMatrix(0);
    EXPECT_NEAR(body.t.z, heli->GetPosition().z + heli->GetBobHeight(), 8);
    // Tilted: the body's forward row leaves the horizontal.
    EXPECT_NE(body.m[5], 0);
    const sFixedMatrix& rotor = heli->LightPart().GetNodeMatrix(0);
    // Its place on the body, turned with it: 1.118 from the body's origin.
    EXPECT_NEAR(Length(Sub(rotor.t, body.t)), Units(1.118), 40);
    EXPECT_GT(rotor.t.y, body.t.y + Units(0.8));
}

}  // namespace
