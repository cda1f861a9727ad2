// Dynamic props: construction by their class, damage and its families,
// forces and knocking loose, smashing, settling back to sleep, the
// tumble, burning, fading out, the off-screen rule, their model and the
// prop slot table and collision list.

#include "engine/world/DynamicProp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionData.h"
#include "engine/world/Contact.h"
#include "engine/world/Fire.h"
#include "engine/world/SmashEffects.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

using proptest::sClass;

// A prop that answers for the smash handlers: it records what it is asked
// and, when told to, takes the smash.
class cRecordingProp : public cDynamicProp {
public:
    // The defaults make a prop with no model, no broken model and no sound, so a test has to name
    // only what it needs.
    cRecordingProp(int32_t model = -1, uint16_t broken = 0) : cDynamicProp(model, broken, kNoSoundKind, 0) {}

    int32_t asked = 0;
    // Starts at -1 because 0 is a real result: a hit exactly equal to the health leaves an amount
    // of 0.
    int32_t lastAmount = -1;
    bool lastWeaponHit = false;
    sSmashRecord lastRecord;
    bool handles = false;
    bool fixes = false;

protected:
    // The record is copied after fixProp is set but before handled is cleared. lastRecord
    // therefore shows what the handler was given, plus the fix if one was asked for, and not the
    // refusal that goes back to the caller.
    bool AskSmashHandlers(sSmashRecord& record, int32_t amount, cEntity*, bool weaponHit) override {
        ++asked;
        lastAmount = amount;
        lastWeaponHit = weaponHit;
        if (fixes) record.fixProp = 1;
        lastRecord = record;
        if (!handles) record.handled = 0;
        return handles;
    }
};

class cStandInVehicle : public cWheeledVehicle {
public:
    cStandInVehicle() : cWheeledVehicle(1, 0, 45) {}
    // Drawing is left empty, since the contact test needs only the vehicle's position and
    // velocity.
    void Render(const cBaseCam&) override {}
};

// Class 1 breaks under weapons and collisions; class 2 is knocked loose
// only by its own weight; 3 never by force; 4 does not burn (metal) but
// is flammable; 5 is flammable wood; 6 topples; 7 has no health.
std::map<int32_t, sClass> TestClasses() {
    // Starts from the default table and overwrites entries 2 to 7, so classes 0 and 1 keep their
    // defaults. The tests rely on class 0 having 100 health and class 1 having 20.
    std::map<int32_t, sClass> classes = proptest::DefaultClasses();
    sClass ownWeight;
    // A negative loose speed shuts out body forces however strong, while a force of kind 1 still
    // frees the prop. The force table below tries 100 units of kind 8 against 0.5 units of kind 1.
    ownWeight.looseSpeed = -1;
    classes[2] = ownWeight;
    sClass fixed;
    // This value also makes the smash record carry fixedClass 1, which the loose speed of -1 in
    // class 2 is not used to test.
    fixed.looseSpeed = -4096;
    fixed.smashSpeed = -1;
    classes[3] = fixed;
    sClass metal;
    metal.material = 1;
    metal.flammable = 1;
    classes[4] = metal;
    sClass wood;
    wood.material = 2;
    wood.flammable = 1;
    classes[5] = wood;
    sClass topples;
    topples.smashKind = 7;
    topples.looseSpeed = -1;
    classes[6] = topples;
    sClass frail;
    frail.health = 0;
    classes[7] = frail;
    return classes;
}

class DynamicPropTest : public cModelEntityTest {
protected:
    // The class table has to be loaded before any prop is made, because a prop takes the health of
    // class 0 in its constructor. The list, slots, sounds, fire count and random streams are
    // shared by all tests, so each starts from a known state.
    void SetUp() override {
        cModelEntityTest::SetUp();
        mData = std::make_unique<proptest::cScopedPropData>(1, TestClasses());
        ASSERT_TRUE(mData->loaded);
        PropCollisionList().Clear();
        ResetPropSlots();
        SoundManager().Reset();
        ResetFireCount();
        SeedRandomStreams(0);
    }
    // Entities are cleared while the class table is still loaded. The table goes next, and the
    // base fixture is torn down last, the reverse of the order in SetUp.
    void TearDown() override {
        ProcessLists().ClearProcessLists();
        PropCollisionList().Clear();
        mData.reset();
        cModelEntityTest::TearDown();
    }

    // A movable prop of the class, standing at the origin with a 1 x 1 x 1
    // body of mass 2.
    static cRecordingProp* MakeProp(int32_t classIndex = 1, uint16_t broken = 0) {
        auto* prop = new cRecordingProp(-1, broken);
        prop->SetPropClass(classIndex);
        prop->SetCollisionBox({Units(1.0), Units(1.0), Units(1.0)});
        prop->SetMass(Units(2.0));
        // Has to follow the box and the mass, from which the mass properties are worked out.
        prop->ComputeMassProperties();
        // A prop without a model starts in the dummy group alone, so the dynamic prop group is
        // added by hand.
        prop->AddCollisionGroups(collision::kDynamicProps);
        return prop;
    }

    // Builds a hit that pushes along +x with a direction of length 1.0. Without an attacker there
    // is no place for the push to come from, and it acts at the centre of mass.
    static sDamageInfo Hit(int32_t amount, int32_t kind, cEntity* attacker = nullptr) {
        sDamageInfo damage;
        damage.attacker = attacker;
        damage.amount = amount;
        damage.direction = {kFixedOne, 0, 0};
        damage.damageKind = kind;
        return damage;
    }

    // Runs the prop's Process on its next due frame.
    static void RunProcess(cDynamicProp& prop) { prop.Process(); }

    std::unique_ptr<proptest::cScopedPropData> mData;
};

TEST_F(DynamicPropTest, IsRegisteredAsTheBaseOfThePropClassesInTheDynPropPool) {
    const auto& registry = GetProcessClassTable()[cDynamicProp::kTypeId];
    EXPECT_STREQ(registry.name, "cDynamicProp");
    EXPECT_EQ(registry.poolIndex, kDynPropPool);
    EXPECT_EQ(registry.parent->id, static_cast<uint32_t>(cPhysical::kTypeId));
}

TEST_F(DynamicPropTest, StartsAsleepSmashableAndLitByNothingWithTheHealthOfClassZero) {
    auto* prop = new cDynamicProp(kModel, 0, 9, 1);
    EXPECT_EQ(prop->GetTypeId(), 35);
    EXPECT_EQ(prop->ProcessListIndex(), 1);
    EXPECT_EQ(prop->GetPropFlags(), 0xBF003002u);
    EXPECT_EQ(prop->GetBrokenModel(), cDynamicProp::kNoBrokenModel) << "0 stands for none";
    EXPECT_EQ(prop->GetPendingLight(), cDynamicProp::kNoPendingLight);
    EXPECT_EQ(prop->GetFadeOutCounter(), -1);
    EXPECT_EQ(prop->GetSettleDelay(), 255);
    EXPECT_EQ(prop->GetFadeLevel(), 1);
    EXPECT_EQ(prop->GetHealth(), 100);
    EXPECT_EQ(prop->GetPlayerIndex(), 1);
    EXPECT_TRUE(prop->IsAlive());
    EXPECT_EQ(prop->WantedShift(), 4);
    // With a model: counted in the population, collided with as a prop by
    // peds and projectiles, but not by vehicles, which the physics meets.
    EXPECT_TRUE(prop->IsWorldOwned());
    EXPECT_EQ(prop->CollisionGroups(), collision::kDummyPhysicals | collision::kDynamicProps);
    EXPECT_EQ(prop->CollisionFlags(), collision::kDummyPhysicals | collision::kPeds | collision::kProjectiles);
    EXPECT_TRUE(prop->IsCollidable());

    // The same constructor without a model: the prop is not counted in the population, and it
    // neither joins the dynamic prop group nor collides with peds and projectiles.
    auto* bare = new cDynamicProp(-1, 0, -1, 0);
    EXPECT_FALSE(bare->IsWorldOwned());
    EXPECT_EQ(bare->CollisionGroups(), collision::kDummyPhysicals);
    EXPECT_EQ(bare->CollisionFlags(), collision::kDummyPhysicals);
}

TEST_F(DynamicPropTest, APropOfNoHealthThatDiesAtZeroKillsItselfAtConstruction) {
    const struct {
        const char* name;
        int32_t classIndex;
        uint16_t broken;
        bool alive;
    } cases[] = {
        {"no health, dies at zero", 7, cDynamicProp::kDiesAtZeroHealth, false},
        {"no health, broken model", 7, 200, true},
        {"no health, no broken state", 7, 0, true},
        {"health, dies at zero", 1, cDynamicProp::kDiesAtZeroHealth, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* prop = new cDynamicProp(-1, c.broken, -1, 0);
        // Construction gives the prop the 100 health of class 0, so it is still alive here.
        // Changing to class 7 brings the health to 0, and that is what kills the first case.
        prop->SetPropClass(c.classIndex);
        EXPECT_EQ(prop->IsAlive(), c.alive);
        // Reads as an implication: a prop that was killed must be disturbed, while nothing is
        // asked of one that lives.
        EXPECT_TRUE(prop->IsDisturbed() || c.alive);
    }
    // Class 0 without health: the construction itself kills.
    proptest::cScopedPropData frail(1, {{0, sClass{.health = 0}}});
    // No class is set here. The constructor itself reads class 0, finds 0 health and kills the
    // prop before it returns.
    auto* prop = new cDynamicProp(-1, cDynamicProp::kDiesAtZeroHealth, -1, 0);
    EXPECT_FALSE(prop->IsAlive());
}

TEST_F(DynamicPropTest, ClassesOutsideTheTableAreRefused) {
    cRecordingProp* prop = MakeProp(5);
    // Tries one below the table, one past its end and a value far outside. A refused class leaves
    // the old one in place, and 63 is the last index accepted.
    for (const int32_t bad : {-1, 64, 200}) {
        prop->SetPropClass(bad);
        EXPECT_EQ(prop->GetPropClass(), 5) << bad;
    }
    prop->SetPropClass(63);
    EXPECT_EQ(prop->GetPropClass(), 63);
}

TEST_F(DynamicPropTest, DamageEqualToTheHealthSmashesWithNothingLeftOver) {
    cRecordingProp* prop = MakeProp(1);
    ASSERT_EQ(prop->GetHealth(), 20);
    prop->OnDamaged(Hit(5, kDamageBullet));
    EXPECT_EQ(prop->GetHealth(), 15);
    EXPECT_EQ(prop->asked, 0);
    // The health runs 20, 15, 0. The smash comes on reaching 0, not on passing it, and the amount
    // handed on is what is left of the hit: 15 - 15 = 0.
    prop->OnDamaged(Hit(15, kDamageBullet));
    EXPECT_EQ(prop->GetHealth(), 0);
    ASSERT_EQ(prop->asked, 1);
    EXPECT_EQ(prop->lastAmount, 0);
    EXPECT_FALSE(prop->lastWeaponHit) << "kind 1 counts as a collision";
    // No handler took it: the prop stays smashable, and the sound of its
    // smash kind played.
    EXPECT_FALSE(prop->IsSmashed());
    const sSoundSlot* smash = FindScriptSound(11);
    ASSERT_NE(smash, nullptr);
    EXPECT_EQ(smash->maxDistance, 300);

    cRecordingProp* other = MakeProp(1);
    // A single hit larger than the health: 27 - 20 leaves 7 to pass on. Fists count as a weapon,
    // so the flag is set this time.
    other->OnDamaged(Hit(27, kDamageFists));
    EXPECT_EQ(other->lastAmount, 7) << "what the health could not take";
    EXPECT_TRUE(other->lastWeaponHit);
}

TEST_F(DynamicPropTest, DamageKindFourNeverLowersHealthAndTheFamiliesTheClassRefusesDoNothing) {
    std::map<int32_t, sClass> classes = TestClasses();
    // Each of these two classes refuses one family of damage. Every case deals 8, so a class that
    // accepts the hit ends at 20 - 8 = 12 and one that refuses stays at 20.
    classes[8] = sClass{.collisions = 0};
    classes[9] = sClass{.weapons = 0};
    proptest::cScopedPropData data(1, classes);
    const struct {
        const char* name;
        int32_t classIndex;
        int32_t kind;
        int32_t health;
    } cases[] = {
        {"flash", 1, kDamageFlash, 20},
        {"bullet to a prop collisions spare", 8, kDamageBullet, 20},
        {"minigun to a prop collisions spare", 8, kDamageMinigun, 20},
        {"fists to a prop collisions spare", 8, kDamageFists, 12},
        {"sword to a prop weapons spare", 9, kDamageSword, 20},
        {"chainsaw to a prop weapons spare", 9, kDamageChainsaw, 20},
        {"bullet to a prop weapons spare", 9, kDamageBullet, 12},
        {"burning", 1, kDamageBurning, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingProp* prop = MakeProp(c.classIndex);
        prop->OnDamaged(Hit(8, c.kind));
        EXPECT_EQ(prop->GetHealth(), c.health);
        // Holds for the refused hits too: a hit that takes no health still disturbs the prop.
        EXPECT_TRUE(prop->IsDisturbed());
    }
}

TEST_F(DynamicPropTest, APushWithoutADamagerActsAtTheCentreOfMass) {
    auto torqueOf = [&](cEntity* attacker) {
        cRecordingProp* prop = MakeProp(2);
        // The prop is freed first with a zero force, since class 2 is not loosened by body forces
        // and a force that does not free a prop adds nothing. The torque read afterwards then
        // comes from the hit.
        prop->KnockLoose(prop->GetWorldCentreOfMass(), {}, 1);
        prop->StopMoving();
        prop->OnDamaged(Hit(10, kDamageBullet, attacker));
        return prop->GetTorqueAccumulator();
    };
    const sFixedVector none = torqueOf(nullptr);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
    auto* shooter = new cTestEntity(53);
    // The push runs along +x, so a turn about z needs a point of attack off the centre in y. The
    // shooter's y of 3.0 provides that.
    shooter->SetPosition({Units(-5.0), Units(3.0), Units(2.0)});
    const sFixedVector aside = torqueOf(shooter);
    EXPECT_NE(aside.z, 0) << "a push from the side turns the prop";
}

TEST_F(DynamicPropTest, ForcesKnockThePropLooseByItsThreshold) {
    const struct {
        const char* name;
        int32_t classIndex;
        double force;  // along x, units
        uint8_t kind;
        bool loose;
    } cases[] = {
        // Threshold 1.0: a force of 15 units is 15 x 273 / 4096 = 0.9995.
        {"below the threshold", 1, 15.0, 8, false},
        {"at the threshold", 1, 15.01, 8, true},
        {"own weight below it", 1, 10.0, 1, false},
        {"negative threshold, a body force", 2, 100.0, 8, false},
        {"negative threshold, own weight", 2, 0.5, 1, true},
        {"fixed class, own weight", 3, 0.5, 1, true},
        {"fixed class, a body force", 3, 100.0, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingProp* prop = MakeProp(c.classIndex);
        // In raw values 15.0 units gives 15 x 273 = 4095, one short of the 4096 that stands for
        // 1.0, and 15.01 gives about 4097. The two cases thus lie on either side of the threshold.
        prop->ApplyForce(prop->GetPosition(), {Units(c.force), 0, 0}, c.kind, nullptr);
        // Any force disturbs the prop, even one too weak to free it.
        EXPECT_TRUE(prop->IsDisturbed());
        EXPECT_EQ(prop->IsKnockedLoose(), c.loose);
        EXPECT_EQ(prop->IsAwake(), c.loose);
        EXPECT_EQ(prop->GetPhysicsState(), c.loose ? cDynamicProp::kSimulated : cDynamicProp::kAsleep);
        // A force that does not free the prop moves nothing.
        if (!c.loose) {
            EXPECT_EQ(prop->GetForceAccumulator().x, 0);
        }
    }
}

TEST_F(DynamicPropTest, ForcesAgainstVehicleProofPropsDoNotCountAndFixedPropsStayPut) {
    cRecordingProp* proof = MakeProp(1);
    // With this bit set, force kind 8 is ignored at 100 units, though 15.01 units would free the
    // same class without it. Kind 2 at the same strength still works.
    proof->SetProofFlags(1u << 10);
    proof->ApplyForce(proof->GetPosition(), {Units(100.0), 0, 0}, 8, nullptr);
    EXPECT_FALSE(proof->IsKnockedLoose());
    proof->ApplyForce(proof->GetPosition(), {Units(100.0), 0, 0}, 2, nullptr);
    EXPECT_TRUE(proof->IsKnockedLoose()) << "other kinds count";

    cRecordingProp* immovable = MakeProp(2);
    immovable->MakePropImmovable();
    // Kind 1 frees an ordinary prop of class 2 at 0.5 units, so it is the immovable state that
    // holds it here against 1.0.
    immovable->ApplyForce(immovable->GetPosition(), {0, 0, Units(1.0)}, 1, nullptr);
    EXPECT_FALSE(immovable->IsKnockedLoose());
}

TEST_F(DynamicPropTest, ASecondKnockLooseOrHandledSmashDoesNothing) {
    cRecordingProp* prop = MakeProp(1);
    prop->KnockLoose(prop->GetPosition(), {Units(2.0), 0, 0}, 1);
    const sFixedVector first = prop->GetForceAccumulator();
    EXPECT_EQ(first.x, Units(2.0));
    // Repeats the same push. If the second call were taken, the accumulator would read 4.0 units
    // and not 2.0.
    prop->KnockLoose(prop->GetPosition(), {Units(2.0), 0, 0}, 1);
    EXPECT_EQ(prop->GetForceAccumulator().x, first.x);
    EXPECT_EQ(prop->CollisionFlags() & 0xF00, 0xF00) << "loose, it meets the world";

    // The smash has to be handled for the prop to count as smashed. A refused one leaves it open
    // to another smash, and the second call below would then go through.
    prop->handles = true;
    EXPECT_TRUE(prop->Smash(prop->GetPosition(), {0, Units(1.0), 0}, 5, 1, nullptr, false));
    EXPECT_TRUE(prop->IsSmashed());
    // Counted after the first smash, so the comparison shows that the second one adds no sound of
    // its own.
    const int32_t sounds = ScriptSoundCount();
    EXPECT_FALSE(prop->Smash(prop->GetPosition(), {0, Units(1.0), 0}, 5, 1, nullptr, false));
    EXPECT_EQ(prop->asked, 1);
    EXPECT_EQ(ScriptSoundCount(), sounds);
}

TEST_F(DynamicPropTest, TheSmashRecordCarriesTheDirectionAndWhetherTheClassIsFixed) {
    cRecordingProp* prop = MakeProp(3);
    // The direction has length 5, so it is normalised to 3/5 and 4/5 of 4096: 2457.6 and 3276.8,
    // rounded to 2458 and 3277.
    prop->Smash(prop->GetPosition(), {Units(3.0), Units(4.0), 0}, 1, 1, nullptr, true);
    EXPECT_EQ(prop->lastRecord.smashKind, 11);
    EXPECT_EQ(prop->lastRecord.direction.x, 2458);
    EXPECT_EQ(prop->lastRecord.direction.y, 3277);
    EXPECT_EQ(prop->lastRecord.fixedClass, 1);
    EXPECT_TRUE(prop->lastWeaponHit);
    // Unhandled with the fixed-class byte still set: fixed in place.
    EXPECT_EQ(prop->CollisionFlags() & 0xFFF, 0xF00);
    EXPECT_EQ(prop->CollisionGroups(), 0);

    cRecordingProp* short_ = MakeProp(1);
    // These are raw values, not units: the length is about 36 out of 4096, under 0.01 units. Such
    // a direction goes into the record as it is.
    short_->Smash(short_->GetPosition(), {30, 20, 0}, 1, 1, nullptr, false);
    EXPECT_EQ(short_->lastRecord.direction.x, 30) << "too short to normalise";
}

TEST_F(DynamicPropTest, AFixingSmashWrecksAPropWithoutABrokenModel) {
    const struct {
        const char* name;
        uint16_t broken;
        bool wrecked;
    } cases[] = {
        {"no broken model", 0, true},
        {"dies at zero", cDynamicProp::kDiesAtZeroHealth, true},
        {"broken model", kModel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingProp* prop = MakeProp(1, c.broken);
        // Both switches are needed: fixes writes fixProp into the record, and handles makes the
        // smash count as taken.
        prop->handles = true;
        prop->fixes = true;
        // An undisturbed prop does nothing in Process, and one out of view is counted towards
        // removal. Setting both leaves the wreck as the only thing that can end this prop.
        prop->SetDisturbed();
        prop->SetOnScreen(true);
        prop->Smash(prop->GetPosition(), {}, 1, 1, nullptr, false);
        EXPECT_EQ(prop->IsWrecked(), c.wrecked);
        // A wreck gets a settle delay of 0. Without one the delay stays at 255, its starting
        // value, which asks for no removal.
        EXPECT_EQ(prop->GetSettleDelay(), c.wrecked ? 0 : 255);
        EXPECT_EQ(prop->IsBrokenModelSwapped(), !c.wrecked) << "a real broken model is swapped in at once";
        if (!c.wrecked) {
            EXPECT_FALSE(prop->IsCollidable());
        }
        // The next Process finishes a wrecked prop off.
        RunProcess(*prop);
        // Being wrecked does not kill by itself; the Process after it does. The prop with a broken
        // model lives on in that shape.
        EXPECT_EQ(prop->IsAlive(), !c.wrecked);
    }
}

TEST_F(DynamicPropTest, ASmashedPropThatTopplesTurnsOverUntilItLies) {
    cRecordingProp* prop = MakeProp(6);
    // Leaning a little, as a hit leaves it.
    prop->SetUpVector({600, 0, 4052});
    prop->SetDisturbed();
    prop->SetOnScreen(true);
    // No handler takes this smash, and the tumble starts all the same, because it comes from the
    // smash kind of the class.
    prop->Smash(prop->GetPosition(), {Units(1.0), 0, 0}, 1, 1, nullptr, false);
    EXPECT_EQ(prop->GetTumbleTimer(), 60);
    EXPECT_EQ(prop->WantedShift(), 1);
    int32_t lastLean = 600;
    int32_t steps = 0;
    // The step limit equals the timer's starting value, so a timer that failed to run down would
    // end the loop and fail the check after it.
    while (prop->GetTumbleTimer() != 0 && steps < 60) {
        RunProcess(*prop);
        ++steps;
        const sShortVector up = prop->GetUp();
        // Growth is asked for only early in the fall. The x part of a unit vector cannot pass
        // 4096, so the lean stops growing once the prop lies flat.
        if (prop->GetTumbleTimer() > 52) {
            EXPECT_GT(up.x, lastLean) << "the lean grows, step " << steps;
            lastLean = up.x;
        }
    }
    EXPECT_EQ(prop->GetTumbleTimer(), 0);
    EXPECT_EQ(prop->WantedShift(), 4);
    EXPECT_EQ(prop->GetPhysicsState(), cDynamicProp::kAsleep);
    EXPECT_FALSE(prop->IsAwake());
}

TEST_F(DynamicPropTest, AKnockedLoosePropAtRestSettlesBackToSleep) {
    cRecordingProp* prop = MakeProp(1);
    // 20 units is well above the threshold of 1.0 for class 1, so the prop is certain to be awake
    // before the settling is measured.
    prop->ApplyForce(prop->GetPosition(), {Units(20.0), 0, 0}, 1, nullptr);
    ASSERT_TRUE(prop->IsAwake());
    // Slow, and touching the ground each step.
    prop->SetVelocity({100, 100, 100});
    int32_t frames = 0;
    while (prop->IsAwake() && frames < 20) {
        // The touch mark and the slow speed are restored around each step, so that every frame
        // presents the same resting prop. 100 raw is about 0.02 units.
        prop->SetTouched(true);
        prop->StopMoving();
        prop->ProcessEveryFrame();
        prop->SetVelocity({100, 100, 100});
        ++frames;
    }
    EXPECT_FALSE(prop->IsAwake());
    EXPECT_FALSE(prop->IsDisturbed());
    // The counter is back at its full 6 once the prop sleeps, ready for the next time it is
    // knocked loose.
    EXPECT_EQ(prop->GetSettleCounter(), 6);
    EXPECT_EQ(frames, 6) << "the settle counter runs down from 6, and at 0 the resting prop sleeps";

    cRecordingProp* moving = MakeProp(1);
    moving->ApplyForce(moving->GetPosition(), {Units(20.0), 0, 0}, 1, nullptr);
    // Twenty frames is more than three times what the slow prop needed. This one touches the
    // ground as well, so only its speed of 1.0 keeps it awake.
    for (int32_t i = 0; i < 20; ++i) {
        moving->SetTouched(true);
        moving->SetVelocity({Units(1.0), 0, 0});
        moving->ProcessEveryFrame();
    }
    EXPECT_TRUE(moving->IsAwake()) << "too fast to sleep";
}

TEST_F(DynamicPropTest, ASettleDelayRemovesThePropWhenItRunsOut) {
    cRecordingProp* prop = MakeProp(1);
    // The delay counts steps: the first takes it from 2 to 1, the second to 0, and the prop is
    // removed on that one.
    prop->SetSettleDelay(2);
    prop->SettleStep();
    EXPECT_FALSE(prop->IsDying());
    prop->SettleStep();
    EXPECT_TRUE(prop->IsDying());

    cRecordingProp* spent = MakeProp(1);
    // 0 must be tested before it is lowered. One less than 0 in a byte is 255, the value of a prop
    // that has no delay running.
    spent->SetSettleDelay(0);
    spent->SettleStep();
    EXPECT_TRUE(spent->IsDying()) << "a spent delay does not wrap round to the settling mark";
}

TEST_F(DynamicPropTest, AMovingPropIsDampedAndNeverFasterThanItsLimit) {
    cRecordingProp* prop = MakeProp(1);
    // A zero force frees the prop without adding motion, so the speed set below is the only one in
    // play.
    prop->KnockLoose(prop->GetPosition(), {}, 1);
    prop->SetDisturbed();
    prop->SetVelocity({Units(100.0), 0, 0});
    prop->ApplyAccumulatedForces();
    // The speed asked for is 409600 raw. The limit brings it to 365860, about 89.3 units, when the
    // forces are applied and before any damping.
    EXPECT_EQ(prop->GetLinearVelocity().x, 365860);
    prop->ProcessEveryFrame();
    // Damping keeps 3900/4096 of the speed, about 95 percent: 365860 becomes 348353. It acts on
    // the limited speed, so the order of the two steps matters to the result.
    EXPECT_EQ(prop->GetLinearVelocity().x, static_cast<int32_t>(int64_t{365860} * 3900 >> 12));
}

TEST_F(DynamicPropTest, FireBurnsAwayHealthAndTheFlammableCatchFire) {
    const struct {
        const char* name;
        int32_t classIndex;
        bool fireProof;
        int32_t health;
        bool burns;
    } cases[] = {
        {"metal, flammable", 4, false, 20, true},
        {"wood, flammable", 5, false, 10, true},
        {"wood, not flammable", 1, false, 10, false},
        {"fire-proof wood", 5, true, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingProp* prop = MakeProp(c.classIndex);
        if (c.fireProof) prop->SetProofFlags(cEntity::kProofFire);
        prop->SetOnFire(nullptr);
        // Lighting wood costs it 10 of its 20 health, whether or not it catches fire. Metal loses
        // none but can still burn, so the two effects are decided separately.
        EXPECT_EQ(prop->GetHealth(), c.health);
        EXPECT_EQ(prop->IsOnFire(), c.burns);
        if (c.burns) {
            // The fire is looked at only for the props that burn, as the others have none
            // attached.
            EXPECT_EQ(prop->GetAttachedFire()->GetFireType(), cFire::kTypeProp);
            EXPECT_TRUE(prop->GetAttachedFire()->IsAttachedTo(*prop));
        }
    }
    // Twice burnt, wood has nothing left and is smashed by its igniter.
    cRecordingProp* prop = MakeProp(1);
    prop->SetOnFire(nullptr);
    prop->SetOnFire(nullptr);
    EXPECT_EQ(prop->GetHealth(), 0);
    // The handlers get 40960, which is 10 x 4096, the fire's whole amount in fixed point. It is
    // not the remainder of 0 that an ordinary hit of the same size would leave.
    EXPECT_EQ(prop->lastAmount, 40960);
    // Taking a prop away puts its fire out.
    cRecordingProp* burning = MakeProp(5);
    burning->SetOnFire(nullptr);
    // The pointer is fetched before the prop is deleted, because afterwards the prop can no longer
    // be asked for it.
    cFire* fire = burning->GetAttachedFire();
    burning->Delete(true);
    EXPECT_FALSE(fire->IsAlive());
}

TEST_F(DynamicPropTest, ABurningPropSetsAlightWhatTouchesIt) {
    cRecordingProp* burning = MakeProp(5);
    burning->SetOnFire(nullptr);
    cRecordingProp* other = MakeProp(5);
    sContact contact;
    contact.other.Assign(other);
    // The contact is handed over directly and no physics step runs, so the spread of the fire
    // comes from OnContact alone.
    burning->OnContact(contact);
    EXPECT_TRUE(other->IsOnFire());
    EXPECT_EQ(other->GetAttachedFire()->GetIgniter(), other) << "a prop's fire is owned by the prop it burns on";
    // A prop not burning passes nothing on.
    cRecordingProp* cold = MakeProp(5);
    cRecordingProp* third = MakeProp(5);
    sContact touch;
    touch.other.Assign(third);
    cold->OnContact(touch);
    EXPECT_FALSE(third->IsOnFire());
}

TEST_F(DynamicPropTest, ClassFiftyTwoPushesAwayTheWheeledVehiclesThatDriveIntoIt) {
    std::map<int32_t, sClass> classes = TestClasses();
    // The entry holds nothing but default values, so the push tested here hangs on the class
    // number and not on a setting in the table.
    classes[52] = sClass{};
    proptest::cScopedPropData data(1, classes);
    cRecordingProp* trigger = MakeProp(52);
    // The prop gives no ordinary contact force. It acts in OnContact, by setting the vehicle's
    // velocity.
    EXPECT_FALSE(trigger->ExertsContactForce());
    auto* vehicle = new cStandInVehicle();
    vehicle->SetPosition({0, Units(2.0), 0});
    vehicle->SetVelocity({0, -Units(1.0), 0});
    sContact contact;
    contact.other.Assign(vehicle);
    // The normal points from the vehicle, which stands at +y, towards the prop. The vehicle drives
    // along it, so being pushed away means a positive y speed.
    contact.normal = {0, -kFixedOne, 0};
    trigger->OnContact(contact);
    EXPECT_TRUE(vehicle->IsAwake());
    EXPECT_EQ(vehicle->GetVelocity().x, 0);
    EXPECT_EQ(vehicle->GetVelocity().y, Units(5.0)) << "slow: 5.0 away from the prop";
    // The push also lifts the vehicle a little: 2048 raw is 0.5 units.
    EXPECT_EQ(vehicle->GetVelocity().z, 2048);

    // Fast: the part along the normal goes; very fast, half of the rest.
    vehicle->SetVelocity({Units(15.0), -Units(15.0), 0});
    trigger->OnContact(contact);
    EXPECT_EQ(vehicle->GetVelocity().x, Units(15.0));
    EXPECT_EQ(vehicle->GetVelocity().y, 0);
    // At about 28 units the stronger rule applies: the y part goes as before and the sideways 20
    // is halved to 10.
    vehicle->SetVelocity({Units(20.0), -Units(20.0), 0});
    trigger->OnContact(contact);
    EXPECT_EQ(vehicle->GetVelocity().x, Units(10.0));
    EXPECT_EQ(vehicle->GetVelocity().y, 0);
}

TEST_F(DynamicPropTest, FadingOutKeepsTheFadeThatRuns) {
    auto* prop = new cRecordingProp(kModel);
    prop->SetPropClass(1);
    prop->FadeOutProp();
    EXPECT_EQ(prop->GetFadeOutCounter(), 10);
    EXPECT_TRUE(prop->IsDisturbed());
    // On screen, so that the off-screen rule lets it fade.
    prop->SetOnScreen(true);
    for (int32_t i = 0; i < 3; ++i) RunProcess(*prop);
    EXPECT_EQ(prop->GetFadeOutCounter(), 7);
    // A second request must not restart the count. The counter stays at 7 after three steps and
    // does not go back to 10.
    prop->FadeOutProp();
    EXPECT_EQ(prop->GetFadeOutCounter(), 7);
    const int32_t heading = prop->GetHeading();
    RunProcess(*prop);
    // The cast to 16 bits wraps the difference, so a turn that crosses the end of the heading
    // range still reads as a small one. The absolute value accepts a turn either way.
    EXPECT_NEAR(std::abs(static_cast<int16_t>(prop->GetHeading() - heading)), 4505, 8) << "it turns as it fades";
    // Ten steps in all: three, then one, then these six. The last brings the counter to 0 and
    // kills the prop.
    for (int32_t i = 0; i < 6; ++i) RunProcess(*prop);
    EXPECT_EQ(prop->GetFadeOutCounter(), 0);
    EXPECT_EQ(prop->GetHealth(), 0);
    EXPECT_FALSE(prop->IsAlive());
    EXPECT_EQ(prop->GetFadeLevel(), 0) << "the level stops at 0";
}

TEST_F(DynamicPropTest, ADisturbedPropOutOfViewGoesAfterThirtyOneProcessesUnlessItIsKept) {
    cRecordingProp* prop = MakeProp(1);
    prop->SetDisturbed();
    // Thirty steps is the longest a disturbed prop lasts out of view; the next one would remove
    // it.
    for (int32_t i = 0; i < 30; ++i) RunProcess(*prop);
    EXPECT_FALSE(prop->IsDying());
    EXPECT_EQ(prop->GetOffScreenCounter(), 30);
    prop->SetOnScreen(true);
    RunProcess(*prop);
    EXPECT_EQ(prop->GetOffScreenCounter(), 0) << "seen again, it counts afresh";
    prop->SetOnScreen(false);
    // Since the count went back to 0 while the prop was seen, it takes the full 31 steps again and
    // not just one more.
    for (int32_t i = 0; i < 31; ++i) RunProcess(*prop);
    EXPECT_TRUE(prop->IsDying());

    // Kept: class 0, made by a script, in the collision list.
    cRecordingProp* classZero = MakeProp(0);
    // A script's prop that counts in the population; one that does not
    // goes as soon as no script holds it.
    cRecordingProp* scripted = MakeProp(1);
    scripted->SetMadeByScript(true);
    // Set by hand, because a prop without a model is not counted in the population when it is
    // made.
    scripted->SetWorldOwned(true);
    cRecordingProp* listed = MakeProp(1);
    ASSERT_TRUE(listed->AddToCollisionList());
    for (cRecordingProp* kept : {classZero, scripted, listed}) {
        kept->SetDisturbed();
        // Forty steps is past the 31 that remove an ordinary prop, so surviving them shows that
        // the rule spares these three.
        for (int32_t i = 0; i < 40; ++i) RunProcess(*kept);
        EXPECT_FALSE(kept->IsDying());
        // Class 0 and the listed prop are kept by being persistent. The script's prop is not
        // persistent and is spared by a rule of its own.
        EXPECT_EQ(kept->IsPersistent(), kept != scripted);
    }
    cRecordingProp* released = MakeProp(1);
    released->SetMadeByScript(true);
    released->SetDisturbed();
    // One step is enough here: a script's prop outside the population does not wait for the
    // off-screen count.
    RunProcess(*released);
    EXPECT_TRUE(released->IsDying());
}

TEST_F(DynamicPropTest, AnUndisturbedPropDoesNothingButKeepItsSlotRecord) {
    cRecordingProp* prop = MakeProp(1);
    const int32_t slot = prop->SlotIndex();
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(PropSlotInUse(slot));
    // A placement's turn goes through the body and leaves it undisturbed; a
    // move does too.
    prop->cPhysical::SetHeading(0x2000);
    prop->SetPosition({Units(3.0), Units(4.0), Units(1.0)});
    EXPECT_FALSE(prop->IsDisturbed());
    // Forty steps would remove a disturbed prop out of view. This one stays, but the same steps
    // still copy its new position into the slot record.
    for (int32_t i = 0; i < 40; ++i) RunProcess(*prop);
    EXPECT_FALSE(prop->IsDying());
    EXPECT_EQ(PropSlot(slot)->x, Units(3.0));
    EXPECT_EQ(PropSlot(slot)->y, Units(4.0));
    prop->SetHeading(0);
    EXPECT_TRUE(prop->IsDisturbed()) << "a turn by anything else disturbs it";
    prop->Delete(true);
    EXPECT_FALSE(PropSlotInUse(slot));
    // The slot is cleared as well as freed, so the old position is not left for the next prop to
    // use it.
    EXPECT_EQ(PropSlot(slot)->x, 0);
}

TEST_F(DynamicPropTest, APlaceBeyondTheWorldIsRefusedAndWaterIsNoticed) {
    cRecordingProp* prop = MakeProp(1);
    prop->SetPosition({Units(10.0), 0, 0});
    prop->SetVelocity({Units(1.0), 0, 0});
    // These are 3500 units in x and 2500 in y, on either side. The limit itself is already
    // outside, so a place exactly on it is refused.
    for (const sFixedVector far : {sFixedVector{14336000, 0, 0}, sFixedVector{-14336000, 0, 0},
                                   sFixedVector{0, 10240000, 0}, sFixedVector{0, -10240000, 0}}) {
        prop->SetPosition(far);
        // A refused place leaves the prop where it was and stops it.
        EXPECT_EQ(prop->GetPosition().x, Units(10.0));
        EXPECT_EQ(prop->GetVelocity().x, 0);
    }
    // The level is -7.5 units, which is -30720 raw. One step below it counts as in the water, and
    // the level itself does not.
    prop->SetPosition({0, 0, -30721});
    EXPECT_TRUE(prop->IsInWater());
    prop->SetPosition({0, 0, -30720});
    EXPECT_FALSE(prop->IsInWater());
}

TEST_F(DynamicPropTest, TheCollisionListTakesTenPropsAndRefusesAnEleventh) {
    std::vector<cRecordingProp*> props;
    for (int32_t i = 0; i < 11; ++i) props.push_back(MakeProp(1));
    for (int32_t i = 0; i < 10; ++i) EXPECT_TRUE(props[static_cast<size_t>(i)]->AddToCollisionList()) << i;
    EXPECT_FALSE(props[10]->AddToCollisionList());
    // The flag is set only when the list takes the prop, so a refused one does not become
    // persistent by trying.
    EXPECT_FALSE(props[10]->HasPropFlag());
    EXPECT_TRUE(props[0]->HasPropFlag());
    EXPECT_TRUE(props[0]->IsPersistent());
    EXPECT_EQ(PropCollisionList().Count(), 10);
    // A destroyed prop leaves the list, which takes another then.
    props[3]->Delete(true);
    EXPECT_EQ(PropCollisionList().Count(), 9);
    EXPECT_TRUE(props[10]->AddToCollisionList());

    // An entry that is not collidable lies 100 units higher.
    props[10]->SetCollidable(false);
    int32_t raised = 0;
    for (int32_t entry = 0; entry < cPropCollisionList::kCapacity; ++entry) {
        sBoxRecord box;
        // The prop stands at the origin with a body 1 unit high, so its centre is at 0.5, and
        // raised it is at 100.5. Present is asked first, so that the box is read only when the
        // entry has filled it.
        if (PropCollisionList().Present(entry, box) && box.centre.z == Units(100.5)) ++raised;
    }
    EXPECT_EQ(raised, 1);
}

TEST_F(DynamicPropTest, ItsModelShowsOnceLoadedFadingInWhereTheCameraSees) {
    auto* prop = new cRecordingProp(kModel);
    // Gives the prop a light to wait for. It has to be used up, and the value back at none, once
    // the model shows.
    prop->SetPendingLight(0);
    EXPECT_FALSE(prop->IsModelReady());
    prop->ProcessEveryFrame();
    EXPECT_FALSE(prop->IsModelReady()) << "still loading";
    ASSERT_TRUE(LoadModel());
    // The mark has to be set before the step that reads it, and it lasts for one step. The later
    // step without a new mark finds the prop out of view.
    prop->MarkSeen();
    prop->ProcessEveryFrame();
    EXPECT_TRUE(prop->IsModelReady());
    EXPECT_EQ(prop->ModelInstance().GetModelId(), kModel);
    EXPECT_EQ(prop->GetPendingLight(), cDynamicProp::kNoPendingLight);
    // Without a camera the prop counts as out of view: shown at once.
    EXPECT_EQ(prop->GetFadeLevel(), 31);
    EXPECT_TRUE(prop->IsOnScreen());
    EXPECT_TRUE(prop->ModelInstance().IsLinked());
    // Out of view its model leaves the list.
    prop->ProcessEveryFrame();
    EXPECT_FALSE(prop->IsOnScreen());
    EXPECT_FALSE(prop->ModelInstance().IsLinked());
    prop->Delete(true);
}

TEST_F(DynamicPropTest, ASmashedPropWithABrokenModelSwapsItInOnceTheReArmTimeIsUp) {
    cRecordingProp* prop = MakeProp(1, static_cast<uint16_t>(kModel));
    prop->SetRearmTimer(2);
    prop->handles = true;
    // Smash swaps at once; the Process rule waits for the re-arm timer.
    prop->Smash(prop->GetPosition(), {}, 1, 1, nullptr, false);
    EXPECT_TRUE(prop->IsBrokenModelSwapped());
    // The swap is done, but the model it asks for is not loaded yet, so there is nothing to show.
    EXPECT_FALSE(prop->IsModelReady());
    EXPECT_FALSE(prop->IsCollidable());
    EXPECT_EQ(prop->CollisionGroups(), 0);
    ASSERT_TRUE(LoadModel());
    // These two steps bring the timer from 2 to 0. The model is loaded already and still has to
    // wait for the step after them.
    prop->ProcessEveryFrame();
    prop->ProcessEveryFrame();
    EXPECT_FALSE(prop->IsModelReady()) << "the re-arm timer runs down first";
    prop->ProcessEveryFrame();
    EXPECT_TRUE(prop->IsModelReady());
    EXPECT_EQ(prop->ModelInstance().GetModelId(), kModel);
}

}  // namespace
