// The smash effects: which kinds the four handlers know, what each makes
// (pieces, blasts, fire), which wreck the prop or keep it smashable, and
// the petrol pump that holds back while the player cannot act.

#include "engine/world/SmashEffects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionData.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/WaterEmitters.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

using proptest::sClass;

// The least that makes a wheeled vehicle concrete, for the tests that need a car as the smasher.
class cSmashingVehicle : public cWheeledVehicle {
public:
    cSmashingVehicle() : cWheeledVehicle(1, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

// What the smash left in the world.
struct sEffects {
    int32_t wood = 0;
    int32_t paper = 0;
    int32_t glass = 0;
    int32_t garbage = 0;
    int32_t slats = 0;
    int32_t splats = 0;
    int32_t splashes = 0;
    std::vector<int32_t> explosions;
};

// Counts emitters, not the single pieces they throw. The tests are separate ifs and not a chain,
// so an object that matched two of the classes would count under both. Explosions come from their
// own list and are recorded by kind, in that list's order.
sEffects CountEffects() {
    sEffects effects;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(1u << 2); entity != nullptr; entity = it.Next()) {
        // An entity that has asked to go stays on its list until it is deleted, so it is left out
        // here.
        if (entity->IsDying()) continue;
        if (dynamic_cast<cParticleEmitterSmashedWood*>(entity)) ++effects.wood;
        if (dynamic_cast<cParticleEmitterPaper*>(entity)) ++effects.paper;
        if (dynamic_cast<cParticleEmitterSmashedGlass*>(entity)) ++effects.glass;
        if (dynamic_cast<cParticleEmitterGarbage*>(entity)) ++effects.garbage;
        if (dynamic_cast<cParticleEmitterSmashedSlats*>(entity)) ++effects.slats;
        if (dynamic_cast<cParticleEmitterSplat*>(entity)) ++effects.splats;
        if (dynamic_cast<cParticleEmitterWaterSplash*>(entity)) ++effects.splashes;
    }
    for (const cBaseExplosion* explosion : LiveExplosions()) effects.explosions.push_back(explosion->Kind());
    return effects;
}

// The sum covers the seven emitter counts only. Explosions and fires are checked apart from it.
int32_t Pieces(const sEffects& e) { return e.wood + e.paper + e.glass + e.garbage + e.slats + e.splats + e.splashes; }

// Class 1 the smash kind under test; class 2 the same kind in a fixed class.
constexpr int32_t kTestClass = 1;
constexpr int32_t kFixedTestClass = 2;

class SmashEffectsTest : public cParticleTest {
protected:
    void SetUp() override {
        // Props, explosions, fires and sounds are shared by the whole program, so the state an
        // earlier test left behind is reset before a test begins.
        cParticleTest::SetUp();
        UseKind(0);
        PropCollisionList().Clear();
        ResetPropSlots();
        ResetExplosionState();
        ResetFireCount();
        SoundManager().Reset();
    }
    void TearDown() override {
        // The entities go first and the prop data after them, so no prop outlives the class table
        // it was set up from.
        ProcessLists().ClearProcessLists();
        ResetExplosionState();
        PropCollisionList().Clear();
        mData.reset();
        cParticleTest::TearDown();
    }

    // Classes 1 and 2 of the smash kind: a breakable movable one and one
    // fixed in place.
    void UseKind(int32_t kind) {
        // The old data is dropped before the new is built. With the assignment below alone,
        // make_unique would finish the new table first and the destructor of the old one would run
        // after it.
        mData.reset();
        std::map<int32_t, sClass> classes = proptest::DefaultClasses();
        sClass breakable;
        breakable.smashKind = static_cast<uint8_t>(kind);
        breakable.health = 20;
        classes[kTestClass] = breakable;
        sClass fixed = breakable;
        // A negative loose speed is the one difference between the two classes: it makes the
        // second fixed in place.
        fixed.looseSpeed = -4096;
        classes[kFixedTestClass] = fixed;
        mData = std::make_unique<proptest::cScopedPropData>(1, classes);
        ASSERT_TRUE(mData->loaded);
    }

    // A 2 x 2 x 2 prop of the class standing at (1, 2, 0).
    static cDynamicProp* MakeProp(int32_t classIndex = kTestClass, uint16_t broken = 0) {
        // Nothing here frees the prop. It leaves with the process lists, which the tests clear
        // between cases and TearDown clears at the end.
        auto* prop = new cDynamicProp(-1, broken, cDynamicProp::kNoSoundKind, 0);
        prop->SetPropClass(classIndex);
        prop->SetCollisionBox({Units(2), Units(2), Units(2)});
        prop->SetMass(Units(2));
        prop->ComputeMassProperties();
        prop->AddCollisionGroups(collision::kDynamicProps);
        prop->AddCollisionFlags(collision::kDynamicProps);
        prop->SetPosition({Units(1), Units(2), 0});
        return prop;
    }

    static bool SmashIt(cDynamicProp& prop, int32_t amount = 10, cEntity* smasher = nullptr, bool weaponHit = false) {
        // The hit lands at the prop's own position and pushes along +x, which is why a toppled
        // prop is later expected to lean in x. The result is that of Smash itself: whether the
        // smash was carried out.
        return prop.Smash(prop.GetPosition(), {kFixedOne, 0, 0}, amount, cPhysical::kForceOwn, smasher, weaponHit);
    }

    std::unique_ptr<proptest::cScopedPropData> mData;
};

TEST_F(SmashEffectsTest, KindsNoHandlerKnowsAreNeverSmashedTheirPropsTakeDamageAndKeepTheirModel) {
    for (const int32_t kind : {1, 2, 3, 4, 5, 6, 56, 57, 100, 255}) {
        SCOPED_TRACE(kind);
        UseKind(kind);
        cDynamicProp* prop = MakeProp(kTestClass, 7);
        sDamageInfo hit;
        // The class has 20 health, so a hit of 30 goes past it. The health must stop at 0 and not
        // reach -10.
        hit.amount = 30;
        hit.direction = {kFixedOne, 0, 0};
        hit.damageKind = 0;
        prop->OnDamaged(hit);
        EXPECT_EQ(prop->GetHealth(), 0);
        EXPECT_TRUE(prop->IsKnockedLoose()) << "pushed";
        EXPECT_FALSE(prop->IsSmashed());
        EXPECT_TRUE(prop->IsSmashable());
        EXPECT_FALSE(prop->IsBrokenModelSwapped());
        EXPECT_FALSE(prop->IsWrecked());
        EXPECT_EQ(Pieces(CountEffects()), 0);

        // The handlers are now asked directly. No handler knows the kind, so the search returns
        // false and the record stays unhandled, which is why the damage above could not smash the
        // prop.
        sSmashRecord record;
        record.smashKind = kind;
        EXPECT_FALSE(RunSmashHandlers(*prop, record, 10, nullptr, false));
        EXPECT_EQ(record.handled, 0);
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(SmashEffectsTest, KindSeventeenEndsTheSearchWithNoEffectAndLeavesThePropSmashable) {
    UseKind(17);
    cDynamicProp* prop = MakeProp(kFixedTestClass);
    sSmashRecord record;
    record.smashKind = 17;
    // Set beforehand so that the 0 checked below shows the handler clearing it. That is what keeps
    // Smash from fixing a prop of this class in place.
    record.fixedClass = 1;
    // The return value says that the kind is known, and record.handled says that something was
    // done. Kind 17 is the case where they differ: true with 0, and Smash then reports false.
    EXPECT_TRUE(PushSmashHandler({*prop, record, 10, nullptr, false})) << "known: no later handler is asked";
    EXPECT_EQ(record.handled, 0);
    EXPECT_EQ(record.fixedClass, 0);

    const uint16_t groups = prop->CollisionGroups();
    EXPECT_FALSE(SmashIt(*prop));
    EXPECT_FALSE(prop->IsSmashed());
    EXPECT_TRUE(prop->IsSmashable());
    EXPECT_EQ(prop->CollisionGroups(), groups) << "the fixed class is not fixed in place";
    EXPECT_EQ(Pieces(CountEffects()), 0);
    EXPECT_TRUE(CountEffects().explosions.empty());
    EXPECT_FALSE(SmashIt(*prop)) << "and may be smashed again, to the same end";
}

TEST_F(SmashEffectsTest, EachKindMakesItsPiecesAndWrecksOrProofsThePropAsItsEffectSays) {
    // The columns count emitters: kind 41 makes one of wood and six of glass. The last two tell
    // whether the prop ends as a wreck or gains proof flag 14, and no row has both. Kinds 0 and 18
    // make nothing at all, yet their smash still succeeds, unlike that of kind 17.
    const struct {
        int32_t kind;
        int32_t wood, paper, glass, garbage, slats, splats, splashes;
        bool wrecked;
        bool proof14;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, false, false},   {18, 0, 0, 0, 0, 0, 0, 0, false, false},
        {11, 1, 0, 0, 0, 0, 0, 0, true, false},   {12, 1, 0, 0, 0, 0, 0, 0, true, false},
        {14, 0, 1, 0, 0, 0, 0, 0, false, false},  {16, 0, 0, 0, 0, 0, 0, 1, false, false},
        {20, 1, 0, 0, 0, 0, 0, 0, true, false},   {22, 0, 1, 0, 0, 0, 0, 0, false, false},
        {29, 1, 0, 0, 0, 0, 0, 0, false, true},   {42, 1, 1, 0, 0, 0, 0, 0, false, false},
        {43, 1, 0, 0, 0, 0, 0, 0, false, false},  {50, 1, 0, 0, 0, 0, 0, 0, true, false},
        {26, 0, 0, 0, 0, 1, 0, 0, false, false},  {27, 0, 0, 0, 0, 1, 0, 0, false, false},
        {38, 0, 0, 0, 0, 0, 1, 0, false, false},  {13, 0, 0, 0, 1, 0, 0, 0, false, false},
        {35, 0, 0, 0, 1, 0, 0, 0, false, false},  {10, 0, 0, 6, 0, 0, 0, 0, false, true},
        {41, 1, 0, 6, 0, 0, 0, 0, false, true},   {32, 1, 0, 0, 0, 0, 0, 0, false, false},
        {36, 1, 0, 0, 0, 0, 0, 0, false, true},   {39, 1, 0, 0, 0, 0, 0, 0, true, false},
        {51, 1, 0, 0, 0, 0, 0, 0, false, false},  {55, 1, 0, 0, 0, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        UseKind(c.kind);
        cDynamicProp* prop = MakeProp();
        EXPECT_TRUE(SmashIt(*prop));
        EXPECT_TRUE(prop->IsSmashed());
        const sEffects e = CountEffects();
        EXPECT_EQ(e.wood, c.wood);
        EXPECT_EQ(e.paper, c.paper);
        EXPECT_EQ(e.glass, c.glass);
        EXPECT_EQ(e.garbage, c.garbage);
        EXPECT_EQ(e.slats, c.slats);
        EXPECT_EQ(e.splats, c.splats);
        EXPECT_EQ(e.splashes, c.splashes);
        EXPECT_TRUE(e.explosions.empty());
        EXPECT_EQ(prop->IsWrecked(), c.wrecked);
        EXPECT_EQ((prop->ProofFlags() & (1u << 14)) != 0, c.proof14);
        // Clears the prop and its emitters, as the counts of the next kind would otherwise include
        // them.
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(SmashEffectsTest, AToppledPropLeansWithTheHitButAWeaponHitLeavesItSmashable) {
    UseKind(15);
    cDynamicProp* pushed = MakeProp();
    EXPECT_TRUE(SmashIt(*pushed));
    // A full 30 degrees would give about 2048 in x (half of 4096) and 3547 in z. The limits of
    // 1500 and 3700 leave room for a somewhat smaller lean.
    EXPECT_GT(pushed->GetUp().x, 1500) << "about 30 degrees over, along the hit";
    EXPECT_LT(pushed->GetUp().z, 3700);

    // The fixed class is used because a completed smash could change its collision groups. A
    // weapon hit reports false and must leave both the groups and the smashable state as they
    // were.
    cDynamicProp* shot = MakeProp(kFixedTestClass);
    const uint16_t groups = shot->CollisionGroups();
    EXPECT_FALSE(SmashIt(*shot, 10, nullptr, true));
    EXPECT_FALSE(shot->IsSmashed());
    EXPECT_TRUE(shot->IsSmashable());
    EXPECT_EQ(shot->CollisionGroups(), groups) << "the fixed class stays as it was";

    UseKind(7);
    cDynamicProp* post = MakeProp();
    // Copied before the hit, so the test compares with the post's own starting direction instead
    // of assuming that it stands exactly upright.
    const sShortVector up = post->GetUp();
    EXPECT_FALSE(SmashIt(*post, 10, nullptr, true));
    EXPECT_EQ(post->GetUp().x, up.x) << "kind 7 is not turned by a weapon hit";
}

TEST_F(SmashEffectsTest, AHotDogStandBlowsUpByItsSmasherAndTheSizeOfTheHit) {
    UseKind(23);
    auto* car = new cSmashingVehicle();
    // A rammed pretend cop: the smash takes it down.
    car->SetPretendCop(1);
    car->StartRamState(0);
    cDynamicProp* rammed = MakeProp();
    // An arbitrary value other than 0, so that the 0 expected after the smash shows the timer
    // being reset.
    rammed->SetRearmTimer(9);
    // The hit of 5 is far below the limit tested further down, so the scaled explosion comes from
    // the ramming car and not from the size of the hit.
    EXPECT_TRUE(SmashIt(*rammed, 5, car));
    EXPECT_EQ(CountEffects().explosions, std::vector<int32_t>{kExplosionScaled});
    EXPECT_EQ(rammed->GetRearmTimer(), 0);
    EXPECT_TRUE(car->IsTakenDown());
    ProcessLists().ClearProcessLists();
    // CountEffects reads the live explosions from a list of their own, so clearing the process
    // lists is not enough between the cases.
    ResetExplosionState();

    cDynamicProp* tapped = MakeProp();
    // Without a smasher the amount decides. A hit of 50 still gives the stand's own explosion and
    // a rearm timer of 64; 51 gives the scaled one and a timer of 0.
    EXPECT_TRUE(SmashIt(*tapped, 50));
    EXPECT_EQ(CountEffects().explosions, std::vector<int32_t>{kExplosionHotDog});
    EXPECT_EQ(tapped->GetRearmTimer(), 64);
    ProcessLists().ClearProcessLists();
    ResetExplosionState();

    cDynamicProp* struck = MakeProp();
    EXPECT_TRUE(SmashIt(*struck, 51));
    EXPECT_EQ(CountEffects().explosions, std::vector<int32_t>{kExplosionScaled});
    EXPECT_EQ(struck->GetRearmTimer(), 0);
}

TEST_F(SmashEffectsTest, APetrolPumpNeitherExplodesNorBurnsWhileThePdaShowsAppSixtyOneOrInputIsLocked) {
    UseKind(21);
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);

    {
        // The double lives only to the end of this block, so the cases after it are not held back
        // by the screen.
        cScreenDouble screen;
        screen.appId = kPumpSafeAppId;
        cDynamicProp* quiet = MakeProp();
        EXPECT_TRUE(SmashIt(*quiet)) << "handled all the same";
        EXPECT_TRUE(CountEffects().explosions.empty());
        EXPECT_EQ(FireCount(), 0);
    }

    // The second reason to hold back, tried by itself. It is lifted again before the last case,
    // which needs both reasons gone.
    player->SetInputLocked(true);
    cDynamicProp* locked = MakeProp();
    EXPECT_TRUE(SmashIt(*locked));
    EXPECT_TRUE(CountEffects().explosions.empty());
    EXPECT_EQ(FireCount(), 0);
    player->SetInputLocked(false);

    auto* car = new cSmashingVehicle();
    car->SetPretendCop(1);
    car->StartRamState(0);
    cDynamicProp* pump = MakeProp();
    // With nothing holding it back the same kind makes one explosion and one fire and takes the
    // ramming car down. The fire count was 0 until now, so the 1 belongs to this pump.
    EXPECT_TRUE(SmashIt(*pump, 10, car));
    EXPECT_EQ(CountEffects().explosions, std::vector<int32_t>{kExplosionBigVehicle2});
    EXPECT_EQ(FireCount(), 1);
    EXPECT_TRUE(car->IsTakenDown());
}

}  // namespace
