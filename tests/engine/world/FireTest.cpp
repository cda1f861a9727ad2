// Fires: their lifetime and intensity, going out on water and by water,
// the limit of 30, the flames they draw, falling, spreading to what they
// touch and the emitters they drive.

#include "engine/world/Fire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/MoverCollisionPass.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/world/SurfaceWorld.h"

namespace {

// Something a fire can set alight; it keeps who was blamed.
class cFlammable : public cTestEntity {
public:
    // The type id is passed in so one class can stand for a ped or a vehicle, which a fire treats
    // differently when it counts its victims.
    explicit cFlammable(int32_t typeId) : cTestEntity(typeId) {}
    // Each call adds an entry, so the size of blamed shows whether a fire lit this entity at all
    // and the entry shows in whose name.
    void SetOnFire(cEntity* attacker) override {
        burning = true;
        blamed.push_back(attacker);
    }
    bool IsOnFire() const override { return burning; }
    bool burning = false;
    std::vector<cEntity*> blamed;
};

// A body the collision pass brings a fire to: it stands in the peds' list
// with their group, and keeps whether it was set alight.
class cFlammableMover : public cSimpleMover {
public:
    // Its own phase counter leaves the fires' phases as they are made.
    explicit cFlammableMover(const sFixedVector& at) : cSimpleMover(0, 1) {
        // Bit 0x2 is among the collision flags 0xF06 that the first test expects of a fire.
        AddCollisionGroups(0x2);
        // Together with the fire's radius of 2 units this reaches 3.25 units, more than the 2.5 at
        // which the collision test places a body from its fire.
        SetCollisionSphere(5120);  // 1.25 units
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
    void SetOnFire(cEntity*) override { burning = true; }
    bool IsOnFire() const override { return burning; }
    bool burning = false;
};

// A vehicle with nothing to draw. Tests keep it on the stack and name it as igniter, so the fire
// that points to it has to be deleted before it leaves scope.
class cStandInVehicle : public cWheeledVehicle {
public:
    cStandInVehicle() : cWheeledVehicle(1, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

class FireTest : public cEntityWorldTest {
protected:
    // The base sets up first. The fire count is then cleared because the limit and the wheel smoke
    // depend on it, and the random streams get a fixed seed so that flames come out the same on
    // each run.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetCollisionWorld(&mWorld);
        ResetFireCount();
        SeedRandomStreams(0);
    }
    void TearDown() override {
        // The global pointer leads to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
        // Checked after the base teardown because several tests leave fires behind; by then these
        // must have been removed and have given their places back.
        EXPECT_EQ(FireCount(), 0);
    }

    // The last three arguments ask for a flame emitter, a petrol flame emitter and forced
    // collision. Here the fire has no emitters and collides whatever its phase. The caller deletes
    // it, or leaves it to the deferred deletes or the teardown.
    static cFire* MakeFire(int16_t lifetime, uint8_t type = cFire::kTypeGround, cEntity* igniter = nullptr) {
        return new cFire({Units(1.0), Units(2.0), 0}, igniter, lifetime, type, false, false, true);
    }

    // The contact a collision pass would report to the fire.
    static sContact ContactWith(cEntity& other) {
        // Just the other entity is filled in; the remaining fields keep their defaults.
        sContact contact;
        contact.other.Assign(&other);
        return contact;
    }

    // The 16-bit counter of peds set alight.
    static uint16_t PedsSetAlight() {
        // The counter lies at byte 586 of the save record, low byte first. Joining two bytes
        // avoids any dependence on alignment or on the byte order of the machine.
        const uint8_t* stats = SaveGameRecord().bytes + 472 + 114;
        return static_cast<uint16_t>(stats[0] | stats[1] << 8);
    }

    // Tests change its surface before the first update of a fire, which is when the ground is
    // looked at.
    cSurfaceWorld mWorld;
};

TEST_F(FireTest, IsAnObjectOfItsOwnListWithTheHealthOfOneThatBurns) {
    cFire* fire = MakeFire(-1);
    EXPECT_EQ(fire->GetTypeId(), 23);
    EXPECT_EQ(fire->ProcessListIndex(), 8);
    EXPECT_EQ(fire->GetHealth(), 127);
    EXPECT_TRUE(fire->IsAlive());
    // With no igniter given, the fire names itself, so whoever asks for the one to blame gets an
    // entity and not null.
    EXPECT_EQ(fire->GetIgniter(), fire);
    EXPECT_EQ(fire->GetKind(), cFire::kKindFirstUpdate);
    EXPECT_EQ(fire->CollisionFlags(), 0xF06);
    EXPECT_EQ(fire->CollisionGroups(), 0x20);
    EXPECT_EQ(fire->GetRadius(), Units(2.0));
    EXPECT_EQ(fire->GetPosition().y, Units(2.0));
    EXPECT_EQ(FireCount(), 1);
    const auto& registry = GetProcessClassTable()[23];
    EXPECT_STREQ(registry.name, "cFire");
    EXPECT_EQ(registry.poolIndex, kObjectPool);
    EXPECT_EQ(registry.parent->id, 19u);
    // Delete(true) gives the place back at once, unlike a fire that is merely dying and waits for
    // the deferred deletes.
    fire->Delete(true);
    EXPECT_EQ(FireCount(), 0);
}

// Sizes are fixed point with 4096 to the unit, so 4915 is about 1.2 units and 1229 about 0.3.
TEST_F(FireTest, FlamesTakeTheSizeOfTheirType) {
    const struct {
        uint8_t type;
        int16_t width, height;
    } cases[] = {
        {0, 4915, 4096}, {1, 4096, 4915}, {2, 4096, 4096}, {3, 6144, 6144},
        {4, 6144, 6144}, {5, 1229, 1638}, {6, 1229, 2048}, {7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.type});
        cFire* fire = MakeFire(-1, c.type);
        EXPECT_EQ(fire->GetFireType(), c.type);
        EXPECT_EQ(fire->GetWidth(), c.width);
        EXPECT_EQ(fire->GetHeight(), c.height);
        // Scaling truncates: 4915 x 2048 / 4096 gives 2457, the same as the integer division 4915
        // / 2 in the expectation.
        fire->Scale(Units(0.5));
        EXPECT_EQ(fire->GetWidth(), c.width / 2);
        EXPECT_EQ(fire->GetHeight(), c.height / 2);
        fire->Delete(true);
    }
}

TEST_F(FireTest, ALimitedFireRisesThenFadesAndGoesOutAtItsEnd) {
    // Lifetime 480, counted down by 2 each frame: the 226th update finds 30
    // left and the 240th finds 2.
    cFire* fire = MakeFire(480);
    // The intensity starts at 0, so the climb stands at 4090 after ten updates, still within 4095,
    // and one more step takes it to 4499, where it holds.
    int16_t intensity = fire->GetIntensity();
    for (int32_t update = 1; update < 240; ++update) {
        SCOPED_TRACE(update);
        fire->Process();
        ASSERT_TRUE(fire->IsAlive());
        if (update <= 225) {
            // It climbs by 409 until it passes 4095, then holds.
            EXPECT_EQ(fire->GetIntensity(), intensity <= 4095 ? intensity + 409 : intensity);
        } else {
            // The 14 fading updates from the 226th to the 239th take 2856 from 4499, so the fire
            // goes out with 1643 left rather than at zero.
            EXPECT_EQ(fire->GetIntensity(), intensity > 0 ? intensity - 204 : intensity);
        }
        intensity = fire->GetIntensity();
    }
    EXPECT_EQ(fire->GetLifetime(), 2);
    fire->Process();
    EXPECT_FALSE(fire->IsAlive());
    EXPECT_EQ(fire->GetHealth(), 0);
    // A fire that has gone out has lifetime -1, the same value as an endless one, so the lifetime
    // alone does not tell whether it burns; ask IsAlive.
    EXPECT_EQ(fire->GetLifetime(), -1);
    EXPECT_TRUE(fire->IsDying());
}

// Two updates are enough to separate the rules: two climbs of 409 make 818, and a counted lifetime
// of 100 drops to 96. The wheel fire starts at 0 and has nothing to fade, so it stays there
// instead of going negative.
TEST_F(FireTest, EndlessWheelAndUndousableFiresFollowTheirOwnIntensityRules) {
    const struct {
        const char* name;
        int16_t lifetime;
        uint8_t type;
        bool undousable;
        int16_t intensity;  // after two updates
        int16_t lifetime2;  // after two updates
    } cases[] = {
        {"endless", -1, 0, false, 818, -1},
        {"undousable keeps its lifetime", 100, 0, true, 818, 100},
        {"wheel fires only fade", 100, 5, false, 0, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFire* fire = MakeFire(c.lifetime, c.type);
        fire->SetUndousable(c.undousable);
        fire->Process();
        fire->Process();
        EXPECT_EQ(fire->GetIntensity(), c.intensity);
        EXPECT_EQ(fire->GetLifetime(), c.lifetime2);
        EXPECT_TRUE(fire->IsAlive());
        fire->Delete(true);
    }
}

TEST_F(FireTest, WheelFiresSendUpSmokeWhenTheFireCountHasNeitherBitZeroNorThree) {
    const cPool& smokePool = EntityPool(kSmokePool);
    std::vector<cFire*> fires;
    // Fire counts 1..10 after each construction; smoke at 2, 4 and 6 (and 16,
    // 18, ... beyond the test), never at odd counts or at 8 and 10.
    const bool expectSmoke[] = {false, true, false, true, false, true, false, false, false, false};
    for (bool smoke : expectSmoke) {
        // Smoke is detected by the pool having one free place fewer. The fires come from another
        // pool and do not disturb this count.
        const uint16_t freeBefore = smokePool.FreeCount();
        fires.push_back(MakeFire(100, cFire::kTypeWheel));
        EXPECT_EQ(smokePool.FreeCount(), freeBefore - (smoke ? 1 : 0)) << "fire count " << FireCount();
    }
    // Other fire types never make smoke.
    ResetFireCount();
    const uint16_t freeBefore = smokePool.FreeCount();
    fires.push_back(MakeFire(100, cFire::kTypeGround));
    EXPECT_EQ(smokePool.FreeCount(), freeBefore);
    // Eleven fires are deleted here although the count was reset and stands at 1; the teardown
    // still expects it to end at 0.
    for (cFire* fire : fires) fire->Delete(true);
}

TEST_F(FireTest, AFireOnWaterIsGoneAfterItsFirstUpdateUnlessItCannotBeDoused) {
    mWorld.surface = sContact::kSurfaceWater;
    const struct {
        const char* name;
        bool undousable;
        bool attached;
        bool survives;
    } cases[] = {
        {"loose", false, false, false},
        {"undousable", true, false, true},
        {"riding on something", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made in each case, attached or not, so that the cases differ in nothing but the
        // attachment.
        auto* carrier = new cTestEntity(30);
        cFire* fire = MakeFire(-1);
        fire->SetUndousable(c.undousable);
        if (c.attached) fire->AttachTo(*carrier, {}, 0);
        fire->Process();
        EXPECT_EQ(fire->IsAlive(), c.survives);
        // The doused fire is marked as dying but still exists, which is why it can be updated and
        // asked again below.
        EXPECT_EQ(fire->IsDying(), !c.survives);
        // Only the first update looks at the ground.
        EXPECT_EQ(fire->GetKind() & cFire::kKindFirstUpdate, 0);
        fire->Process();
        EXPECT_EQ(fire->IsAlive(), c.survives);
        // This frees the loose fire, so its pointer must not be used afterwards; the deletion
        // below is therefore limited to the survivors.
        ProcessLists().RunDeferredDeletes();
        // The fire lets go first, so deleting the carrier does not involve a fire that is still
        // attached.
        if (c.attached) fire->Detach();
        carrier->Delete(true);
        if (c.survives) fire->Delete(true);
    }
    EXPECT_EQ(FireCount(), 0);
}

TEST_F(FireTest, SetLifetimeZeroPutsALiveFireOutAndNothingChangesADeadOne) {
    cFire* fire = MakeFire(-1);
    fire->SetLifetime(300);
    EXPECT_EQ(fire->GetLifetime(), 300);
    fire->SetLifetime(0);
    EXPECT_FALSE(fire->IsAlive());
    EXPECT_EQ(fire->GetHealth(), 0);
    EXPECT_EQ(fire->GetLifetime(), -1);
    // A dead fire cannot be revived by giving it time, and a second zero does not run the going
    // out again.
    fire->SetLifetime(200);
    EXPECT_EQ(fire->GetLifetime(), -1);
    fire->SetLifetime(0);
    EXPECT_EQ(fire->GetLifetime(), -1);
}

TEST_F(FireTest, LosingWhatItRidesOnPutsTheFireOutAtTheNextUpdate) {
    auto* carrier = new cTestEntity(53);
    cFire* fire = MakeFire(-1, cFire::kTypePed);
    fire->AttachTo(*carrier, {}, 0);
    fire->Process();
    // The notice is given directly, with the carrier still in place. It does not kill the fire but
    // cuts the endless lifetime to 1, so the normal countdown puts it out in the next update.
    fire->OnDetached();
    EXPECT_FALSE(fire->IsAttached());
    EXPECT_EQ(fire->GetLifetime(), 1);
    EXPECT_TRUE(fire->IsAlive());
    fire->Process();
    EXPECT_FALSE(fire->IsAlive());
    carrier->Delete(true);
}

TEST_F(FireTest, TheThirtyFirstFireIsKilledAtOnceAndNeverBurns) {
    std::vector<cFire*> fires;
    for (int32_t i = 0; i < 30; ++i) fires.push_back(MakeFire(-1));
    EXPECT_EQ(FireCount(), 30);
    for (cFire* fire : fires) EXPECT_TRUE(fire->IsAlive());

    // A flame emitter is asked for on purpose, to show that a fire over the limit gets none. It
    // also has no size and no collision flags, so it can do nothing before it is removed.
    auto* extra = new cFire({0, 0, 0}, nullptr, -1, cFire::kTypeGround, true, false, true);
    EXPECT_FALSE(extra->IsAlive());
    EXPECT_TRUE(extra->IsDying());
    EXPECT_EQ(extra->GetKind() & cFire::kKindFlameEmitter, 0);
    EXPECT_EQ(extra->FlameEmitter(), nullptr);
    EXPECT_EQ(extra->CollisionFlags(), 0);
    EXPECT_EQ(extra->GetWidth(), 0);
    // The surplus fire is freed here and extra is no longer valid. The count has to remain 30, so
    // its removal must not release a place that belongs to a burning fire.
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(FireCount(), 30);

    // A place given back lets the next one burn.
    fires.back()->Delete(true);
    cFire* next = MakeFire(-1);
    EXPECT_TRUE(next->IsAlive());
    EXPECT_EQ(FireCount(), 30);
}

// A vehicle burns at health 1 to 29. Any water on its fire lifts it to 31, just out of that range,
// even if the fire itself goes on; 0 and 30 are left as they are.
TEST_F(FireTest, DousingTakesHealthPutsTheFireOutAndStopsTheVehicleThatStartedIt) {
    const struct {
        const char* name;
        int8_t fireHealth;
        int32_t amount;
        uint8_t vehicleHealth;
        bool out;
        uint8_t vehicleAfter;
    } cases[] = {
        {"partly doused: a burning vehicle stops", 10, 3, 20, false, 31},
        {"out: a burning vehicle stops", 3, 3, 20, true, 31},
        {"out: vehicle at 1", 2, 5, 1, true, 31},
        {"out: vehicle at 29", 2, 5, 29, true, 31},
        {"out: vehicle at 30 is not burning", 2, 5, 30, true, 30},
        {"out: a wreck stays a wreck", 2, 5, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cStandInVehicle vehicle;
        vehicle.SetHealth(c.vehicleHealth);
        cFire* fire = MakeFire(-1, cFire::kTypeVehicle, &vehicle);
        fire->SetHealth(c.fireHealth);
        fire->Douse(c.amount);
        EXPECT_EQ(fire->IsAlive(), !c.out);
        // Health stops at zero: 2 less 5 gives 0, while 10 less 3 leaves 7 and the fire burns on.
        EXPECT_EQ(fire->GetHealth(), c.out ? 0 : c.fireHealth - c.amount);
        EXPECT_EQ(fire->GetLifetime(), -1);
        EXPECT_EQ(vehicle.GetHealth(), c.vehicleAfter);
        // The fire goes before the vehicle, which is destroyed at the end of this pass of the
        // loop.
        fire->Delete(true);
    }
}

TEST_F(FireTest, UndousableAndDeadFiresIgnoreWater) {
    cStandInVehicle vehicle;
    vehicle.SetHealth(20);
    cFire* guarded = MakeFire(-1, cFire::kTypeVehicle, &vehicle);
    guarded->SetUndousable(true);
    EXPECT_TRUE(guarded->IsUndousable());
    // More than the full health of 127, so without the protection this would put the fire out. The
    // vehicle that started it is shielded as well.
    guarded->Douse(200);
    EXPECT_EQ(guarded->GetHealth(), 127);
    EXPECT_EQ(vehicle.GetHealth(), 20);
    // Cleared through the proofs.
    guarded->ClearProofFlags(cFire::kProofUndousable);
    EXPECT_FALSE(guarded->IsUndousable());
    guarded->Douse(7);
    EXPECT_EQ(guarded->GetHealth(), 120);

    // The 7 points above reached the fire and so stopped this vehicle's burning too; it has to
    // burn again for the next check to mean anything.
    vehicle.SetHealth(20);
    cFire* dead = MakeFire(-1, cFire::kTypeVehicle, &vehicle);
    // Kill leaves the health at 127, unlike going out by water or by time, which sets it to 0.
    // Health is thus no test for a dead fire either.
    dead->Kill();
    dead->Douse(5);
    EXPECT_EQ(dead->GetHealth(), 127);
    EXPECT_EQ(vehicle.GetHealth(), 20);
    guarded->Delete(true);
    dead->Delete(true);
}

TEST_F(FireTest, EachFlameRunsItsPhaseUpAndBackThenANewOneStarts) {
    cFire* fire = MakeFire(-1, cFire::kTypeProp);
    const int32_t width = fire->GetWidth();
    const int32_t height = fire->GetHeight();
    std::array<int32_t, 3> started{};
    for (int32_t update = 0; update < 60; ++update) {
        std::array<int16_t, 3> before{};
        // Taken before the update, because a flame whose phase has run out is replaced within that
        // same update and the old phase is then lost.
        for (int32_t i = 0; i < 3; ++i) before[i] = fire->FlameChannel(i).phase;
        fire->Process();
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "update " << update << " flame " << i);
            const sFlameChannel& flame = fire->FlameChannel(i);
            ASSERT_GE(flame.phase, 0);
            ASSERT_LE(flame.phase, 4096);
            // A flame that was still running is merely moved on, so the starting values below do
            // not apply to it.
            if (before[i] >= 1) continue;
            // A new flame: placed within the fire's size, 2 to 4 times as
            // big, half a unit up and risen by a tenth, cooled once.
            ++started[i];
            EXPECT_GE(flame.offsetX, -width);
            EXPECT_LT(flame.offsetX, width);
            EXPECT_GE(flame.offsetY, -height);
            EXPECT_LT(flame.offsetY, height);
            EXPECT_GE(flame.width, 2 * width);
            EXPECT_LT(flame.width, 4 * width);
            EXPECT_GE(flame.height, 2 * height);
            EXPECT_LT(flame.height, 4 * height);
            // Speeds run from 0.2 to just under 0.6 of the full phase of 4096.
            EXPECT_GE(flame.phaseSpeed, 819);
            EXPECT_LT(flame.phaseSpeed, 819 + 1639);
            // The new flame takes its first step in the update that creates it, so it is never
            // seen at phase 0.
            EXPECT_EQ(flame.phase, flame.phaseSpeed);
            EXPECT_EQ(flame.rise, 2048 + 409);
            // Red keeps its starting value while green loses 24 and blue 16 at each update, which
            // turns the flame redder as it ages.
            EXPECT_EQ(flame.colour[0], 248);
            EXPECT_EQ(flame.colour[1], 224 - 24);
            EXPECT_EQ(flame.colour[2], 64 - 16);
        }
    }
    // At 0.2 to 0.6 a frame a flame lives a dozen updates at most.
    for (int32_t count : started) EXPECT_GE(count, 2);
}

TEST_F(FireTest, TheFlameAlphaIsMaskedByItsCurveNotCappedByIt) {
    // Curve at phase p: (4096 - (4096 - p)^2 / 4096) x 255 / 4096.
    auto curve = [](int32_t p) { return (4096 - (4096 - p) * (4096 - p) / 4096) * 255 / 4096; };
    cFire* fire = MakeFire(-1);
    fire->Process();
    for (int32_t i = 0; i < 3; ++i) {
        const sFlameChannel& flame = fire->FlameChannel(i);
        // Alpha starts with all bits set, so the first mask leaves the curve's value unchanged.
        EXPECT_EQ(flame.colour[3], 255 & curve(flame.phase));
    }
    std::array<uint8_t, 3> alpha{};
    std::array<int16_t, 3> phase{};
    for (int32_t i = 0; i < 3; ++i) {
        alpha[i] = fire->FlameChannel(i).colour[3];
        phase[i] = fire->FlameChannel(i).phase;
    }
    fire->Process();
    for (int32_t i = 0; i < 3; ++i) {
        const sFlameChannel& flame = fire->FlameChannel(i);
        if (phase[i] < 1) continue;
        // Bits once cleared stay cleared for the flame's life.
        EXPECT_EQ(flame.colour[3], alpha[i] & curve(flame.phase));
        EXPECT_EQ(flame.colour[1], 224 - 48);
        EXPECT_EQ(flame.colour[2], 64 - 32);
    }
}

// A fall from rest and one already at -8192 both reach -13544 and are damped to -12188. Damping
// works on each axis and truncates: 1000 becomes 899, while 400 is small enough to be left alone.
// In the blast case 649132 x 3686 is about 2.39 thousand million, beyond a signed 32-bit value, so
// the product needs 64 bits.
TEST_F(FireTest, AFallingFireDropsAndEveryMovingFireIsDamped) {
    const struct {
        const char* name;
        bool falls;
        bool attached;
        sFixedVector velocity;
        sFixedVector after;
    } cases[] = {
        // Falling from rest: -13544, then damped to 90 % (x 3686 / 4096).
        {"falls from rest", true, false, {0, 0, 0}, {0, 0, -13544 * 3686 / 4096}},
        {"falls faster", true, false, {4096, 0, -8192}, {4096 * 3686 / 4096, 0, (-8192 - 5352) * 3686 / 4096}},
        {"riding fires do not fall", true, true, {0, 0, 0}, {0, 0, 0}},
        {"tiny speeds are kept", false, false, {400, 0, 0}, {400, 0, 0}},
        {"damped", false, false, {0, 1000, 0}, {0, 1000 * 3686 / 4096, 0}},
        // A blast throws a fire faster than the product fits in 32 bits.
        {"thrown by a blast", false, false, {649132, -700000, 0},
         {static_cast<int32_t>(649132LL * 3686 / 4096), static_cast<int32_t>(-700000LL * 3686 / 4096), 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* carrier = new cTestEntity(30);
        cFire* fire = MakeFire(-1);
        fire->SetFalling(c.falls);
        if (c.attached) fire->AttachTo(*carrier, {}, 0);
        fire->SetVelocity(c.velocity);
        fire->Process();
        EXPECT_EQ(fire->GetVelocity().x, c.after.x);
        EXPECT_EQ(fire->GetVelocity().y, c.after.y);
        EXPECT_EQ(fire->GetVelocity().z, c.after.z);
        if (c.attached) fire->Detach();
        carrier->Delete(true);
        fire->Delete(true);
    }
}

TEST_F(FireTest, ItSetsAlightWhatItTouchesInTheNameOfItsIgniter) {
    auto* igniter = new cTestEntity(53);
    // The counter is not cleared by this test, so all checks are made relative to the value found
    // here.
    const uint16_t counted = PedsSetAlight();
    const struct {
        const char* name;
        int32_t targetType;
        uint8_t fireType;
        bool alreadyBurning;
        bool lit;
        uint16_t counted;
    } cases[] = {
        {"a ped by a ground fire", 53, 0, false, true, 0},
        {"a ped by a wheel fire is counted", 54, 5, false, true, 1},
        {"a vehicle by a wheel fire is not", 45, 5, false, true, 0},
        {"what burns already", 53, 5, true, false, 0},
    };
    uint16_t expected = counted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = new cFlammable(c.targetType);
        target->burning = c.alreadyBurning;
        cFire* fire = MakeFire(-1, c.fireType, igniter);
        // Called directly, so neither the collision pass nor the phase rule has a say in whether
        // the contact arrives.
        fire->OnContact(ContactWith(*target));
        // An assertion that stops the test, since the next check reads the first entry.
        ASSERT_EQ(target->blamed.size(), c.lit ? 1u : 0u);
        if (c.lit) {
            EXPECT_EQ(target->blamed[0], igniter);
        }
        // The expectation runs on through the cases, so a wrong count for a vehicle or for
        // something already burning shows up too.
        expected = static_cast<uint16_t>(expected + c.counted);
        EXPECT_EQ(PedsSetAlight(), expected);
        fire->Delete(true);
        target->Delete(true);
    }
    // Without an igniter the fire stands for itself.
    auto* target = new cFlammable(53);
    cFire* fire = MakeFire(-1);
    fire->OnContact(ContactWith(*target));
    ASSERT_EQ(target->blamed.size(), 1u);
    EXPECT_EQ(target->blamed[0], fire);
}

TEST_F(FireTest, ItsEmittersFollowItWhileItBurnsAndFinishWithIt) {
    auto* fire = new cFire({Units(1.0), 0, 0}, nullptr, 10, cFire::kTypeGround, true, true, true);
    // Both emitters are fetched while the fire exists, because they are still examined after it
    // has gone.
    cParticleEmitterFire* flames = fire->FlameEmitter();
    cParticleEmitterPetrolFlame* petrol = fire->PetrolFlameEmitter();
    ASSERT_NE(flames, nullptr);
    ASSERT_NE(petrol, nullptr);
    EXPECT_EQ(fire->GetKind() & cFire::kKindFlameEmitter, cFire::kKindFlameEmitter);
    EXPECT_EQ(petrol->FlameSize(), fire->GetWidth());

    fire->SetEnabled(false);
    // A disabled fire still passes its state on: its update switches the flames off rather than
    // leaving them as they were.
    fire->Process();
    EXPECT_EQ(flames->Active(), 0);
    fire->SetEnabled(true);
    fire->Process();
    EXPECT_EQ(flames->Active(), 1);

    // Out: the flames are told to finish and the fire leaves.
    for (int32_t i = 0; i < 5 && fire->IsAlive(); ++i) fire->Process();
    ASSERT_FALSE(fire->IsAlive());
    fire->Process();
    EXPECT_NE(flames->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
    EXPECT_TRUE(fire->IsDying());
    // The fire is freed here, but the petrol emitter is read afterwards: it has to outlive its
    // fire so that flames already in the air can finish.
    ProcessLists().RunDeferredDeletes();
    EXPECT_NE(petrol->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
}

TEST_F(FireTest, EveryFireDrivesItsFlamesButOnlyOnePhaseInFourCollidesUnlessForced) {
    for (const bool forced : {false, true}) {
        for (uint8_t phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << "phase " << int{phase} << (forced ? ", forced" : ""));
            // Entities made before the fire move it to the phase wanted.
            ResetEntityPhaseCounters();
            // Each construction takes the next phase and deletion does not give it back, so making
            // and dropping entities is enough to move the counter.
            for (uint8_t i = 0; i < phase; ++i) delete new cTestEntity(30);
            auto* fire = new cFire({Units(1.0), 0, 0}, nullptr, -1, cFire::kTypeGround, true, false, forced);
            ASSERT_EQ(fire->UpdatePhase(), phase);
            EXPECT_EQ(fire->IsCollidable(), forced || phase == 0);
            EXPECT_TRUE(fire->IsEnabled());
            cParticleEmitterFire* flames = fire->FlameEmitter();
            ASSERT_NE(flames, nullptr);
            // Switched off by hand so that a 1 afterwards can come only from the fire's update,
            // even in the phases where the fire does not collide.
            flames->SetActive(0);
            fire->Process();
            EXPECT_EQ(flames->Active(), 1);
            fire->Delete(true);
        }
    }
}

TEST_F(FireTest, ThroughTheCollisionPassOnlyAFireOfOnePhaseInFourSetsAlightWhatItMeetsUnlessForced) {
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "by phase");
        ResetEntityPhaseCounters();
        std::vector<cFire*> fires;
        std::vector<cFlammableMover*> bodies;
        for (int32_t phase = 0; phase < 4; ++phase) {
            // Fires stand 10 units apart, so each body is 2.5 units from its own fire and at least
            // 7.5 from any other, well outside the reach of 3.25.
            const sFixedVector at{Units(2.0 + 10.0 * phase), Units(10.0), 0};
            fires.push_back(new cFire(at, nullptr, -1, cFire::kTypeGround, false, false, forced));
            ASSERT_EQ(fires.back()->UpdatePhase(), phase);
            bodies.push_back(new cFlammableMover({at.x + Units(2.5), at.y, 0}));
        }
        // A mover updated every frame meets others on every second one.
        for (int32_t frame = 0; frame < 2; ++frame) {
            RunMoverCollisionPass();
            // The frame counter has to move between the passes; otherwise both would fall on the
            // same frame and the movers might not be due to meet anything.
            AdvanceScriptFrameCounter();
        }
        for (int32_t phase = 0; phase < 4; ++phase) {
            EXPECT_EQ(bodies[static_cast<size_t>(phase)]->burning, forced || phase == 0) << phase;
        }
        for (cFire* fire : fires) fire->Delete(true);
        for (cFlammableMover* body : bodies) body->Delete(true);
    }
}

TEST_F(FireTest, AScriptHeldFireStaysAfterGoingOut) {
    cFire* fire = MakeFire(4);
    // The reference keeps the object for the script that holds it, not the flames: lifetime 4
    // still runs out after two updates.
    fire->AddScriptRef();
    fire->Process();
    fire->Process();
    EXPECT_FALSE(fire->IsAlive());
    fire->Process();
    EXPECT_FALSE(fire->IsDying());
    // Letting go does not remove the fire by itself; the next update finds it dead and unheld and
    // marks it as dying.
    fire->ReleaseScriptRef();
    fire->Process();
    EXPECT_TRUE(fire->IsDying());
}

}  // namespace
