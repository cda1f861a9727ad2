// The script commands that make fires, smoke and the world's effects: each
// object from its pool with a handle the world keeps it through, an empty
// handle from a full pool, and what each command passes on.

#include "script/runtime/CreationCommands.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/FountainStream.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/Clouds.h"
#include "engine/world/Contrail.h"
#include "engine/world/Fire.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/SharedParticleEmitters.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/Smoke.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

// A vehicle concrete enough to construct, with a Render that draws nothing. The doorway mist test
// needs it for its debris colour.
class cStandInVehicle : public cWheeledVehicle {
public:
    cStandInVehicle() : cWheeledVehicle(1, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

// Fixture for the creation commands. It starts each test with the water streams, fires and
// explosions reset, so the tests that count up to a limit start from nothing, and it keeps a list
// of the pool elements a test has borrowed.
class CreationCommandsTest : public cParticleTest {
protected:
    void SetUp() override {
        // Made before the fixture counts the null proxy's references.
        WaterCannons();
        cParticleTest::SetUp();
        // The streams are reset once more after the base SetUp, because the fountain test expects
        // to get exactly kStreams of them before the first refusal.
        WaterCannons().ResetAll();
        CreatePositionPool();
        ResetPositionList();
        SoundManager().Reset();
        ResetFireCount();
        ResetExplosionState();
        PlayerTable().SetCurrentIndex(0);
    }
    // ReturnAll is a backstop here: the pool test gives its elements back at the end of each case,
    // so mTaken is normally empty by now. The fixture's own objects go before the base class takes
    // down the world under them.
    void TearDown() override {
        ReturnAll();
        mGarages.reset();
        ProcessLists().ClearProcessLists();
        WaterCannons().ResetAll();
        ResetExplosionState();
        cParticleTest::TearDown();
    }

    // Takes every free element of a pool (given back by ReturnAll).
    void TakeAll(uint32_t pool) {
        while (void* element = AllocEntity(pool, 16)) mTaken.emplace_back(pool, element);
    }
    // Clearing the list after freeing makes a second call do nothing, so the call in a test and
    // the one in TearDown can't free an element twice.
    void ReturnAll() {
        for (const auto& [pool, element] : mTaken) FreeEntityElement(pool, element);
        mTaken.clear();
    }

    // Tells by address whether the entity lies in the pool's block, from element 0 up to but not
    // including first + Unit * Capacity. With a unit of 64 bytes and 10 elements that is offsets 0
    // to 639. Unit is widened to size_t before the multiplication. The test shows which pool the
    // memory belongs to, not that the element is in use.
    static bool InPool(uint32_t pool, const cEntity* entity) {
        const cPool& p = EntityPool(pool);
        const auto* at = reinterpret_cast<const std::byte*>(entity);
        const auto* first = static_cast<const std::byte*>(p.ElementAt(0));
        return at >= first && at < first + size_t{p.Unit()} * p.Capacity();
    }

    // A garage at the point facing heading.
    sGarage& MakeGarage(const sFixedVector& at, int16_t heading) {
        // A new manager replaces the old one, so a reference from an earlier MakeGarage dangles
        // after this. It also makes index 0 the garage just added.
        mGarages = std::make_unique<cGarageMgr>();
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and can't be
        // used in a function that returns a reference.
        EXPECT_TRUE(mGarages->AddGarage(at, heading, 1));
        return mGarages->Garage(0);
    }

    // Three different non-zero coordinates, so a command that swaps axes or drops one fails the
    // position checks.
    static constexpr sFixedVector kAt{Units(3), Units(-2), Units(1)};

    // Pool number and element, as FreeEntityElement needs both to give an element back.
    std::vector<std::pair<uint32_t, void*>> mTaken;
    std::unique_ptr<cGarageMgr> mGarages;
};

TEST_F(CreationCommandsTest, EachCommandTakesItsObjectFromItsPoolAndAFullPoolGivesAnEmptyHandle) {
    // The respray case's lambda captures this garage by reference and runs inside the loop below,
    // so it has to live as long as the table.
    sGarage& garage = MakeGarage({0, 0, 0}, 0);
    struct sCase {
        const char* what;
        uint32_t pool;
        // Called twice for each case: once with room in the pool and once with the pool full.
        std::function<Entity()> make;
        std::function<bool(const cEntity*)> isKind;
    };
    const sFixedVector up{0, 0, Units(1)};
    // Fires and fountains come back in their own handle types and are wrapped in Entity to fit the
    // table. Sparks and the particle burst are checked against the same class, so these rows don't
    // tell the two apart; the burst has its own test further down.
    const sCase cases[] = {
        {"fire", kObjectPool, [] { return Entity(creation::CreateFire(kAt, 1)); },
         [](const cEntity* e) { return dynamic_cast<const cFire*>(e) != nullptr; }},
        {"smoke", kSmokePool, [] { return creation::CreateSmoke(kAt); },
         [](const cEntity* e) { return dynamic_cast<const cSmoke*>(e) != nullptr; }},
        {"clouds", kObjectPool, [&] { return creation::CreateClouds(kAt, up); },
         [](const cEntity* e) { return dynamic_cast<const cClouds*>(e) != nullptr; }},
        {"contrail", kObjectPool, [] { return creation::CreateContrail(kAt, {0, -Units(1), 0}); },
         [](const cEntity* e) { return dynamic_cast<const cContrail*>(e) != nullptr; }},
        {"fountain stream", kObjectPool, [] { return Entity(creation::CreateFountainStream(kAt, {0, -Units(4), 0})); },
         [](const cEntity* e) { return dynamic_cast<const cFountainStream*>(e) != nullptr; }},
        {"sparks", kParticlePool, [&] { return creation::CreateSparks(kAt, up, 90, 2); },
         [](const cEntity* e) { return dynamic_cast<const cParticleEmitterSparks*>(e) != nullptr; }},
        {"smashed wood", kParticlePool,
         [] { return creation::CreateSmashedWood(kAt, 0, 0, Units(2), 200, 150, 90, 0x204060); },
         [](const cEntity* e) { return dynamic_cast<const cParticleEmitterSmashedWood*>(e) != nullptr; }},
        {"smashed billboard", kParticlePool,
         [] { return creation::CreateSmashedBillboard(kAt, {Units(2), 0, 0}, 90); },
         [](const cEntity* e) { return dynamic_cast<const cParticleEmitterSmashedBillBoard*>(e) != nullptr; }},
        {"respray damp", kParticlePool, [&] { return creation::CreateResprayDamp(garage, Vehicle(), 45); },
         [](const cEntity* e) { return dynamic_cast<const cParticleEmitterResprayDamp*>(e) != nullptr; }},
        {"particle burst", kParticlePool,
         [&] { return creation::CreateParticleBurst(kAt, 255, 255, 255, 255, 0, 0, up); },
         [](const cEntity* e) { return dynamic_cast<const cParticleEmitterSparks*>(e) != nullptr; }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block so it can still be asked about the object after the
        // handle is gone. Being weak, it doesn't keep the object alive itself.
        cWeakRef made;
        {
            // The handle dies at the end of this block. What the checks after it find is therefore
            // kept by the world and not by the script.
            const Entity handle = c.make();
            ASSERT_TRUE(handle.IsValid());
            EXPECT_TRUE(c.isKind(handle.GetEntity()));
            EXPECT_TRUE(InPool(c.pool, handle.GetEntity()));
            made.Assign(handle.GetEntity());
        }
        cEntity* entity = made.Get<cEntity>();
        ASSERT_NE(entity, nullptr) << "the world keeps what the handle let go of";
        EXPECT_TRUE(entity->IsWorldOwned());
        EXPECT_FALSE(entity->IsDying());
        EXPECT_FALSE(entity->IsScriptOwned());

        // The object just made still holds its own element, so taking the rest leaves the pool
        // with none free.
        TakeAll(c.pool);
        EXPECT_FALSE(c.make().IsValid()) << "pool full";
        ReturnAll();
        // Ends the object before the next case, and after ReturnAll, because several cases draw on
        // the same pool.
        entity->Delete(true);
    }
}

// The second argument picks the size: 0 gives a fire with both flame emitters, 1 a small one with
// neither. Position, endless life and ground type are the same for both.
TEST_F(CreationCommandsTest, AFireBurnsUntilToldWithItsEmittersOnlyWhenNotSmall) {
    const Fire large = creation::CreateFire(kAt, 0);
    const Fire small = creation::CreateFire(kAt, 1);
    ASSERT_TRUE(large.IsValid());
    ASSERT_TRUE(small.IsValid());
    const auto* big = static_cast<const cFire*>(large.GetEntity());
    const auto* little = static_cast<const cFire*>(small.GetEntity());
    EXPECT_NE(big->FlameEmitter(), nullptr);
    EXPECT_NE(big->PetrolFlameEmitter(), nullptr);
    EXPECT_EQ(little->FlameEmitter(), nullptr);
    EXPECT_EQ(little->PetrolFlameEmitter(), nullptr);
    for (const cFire* fire : {big, little}) {
        EXPECT_EQ(fire->GetPosition().x, kAt.x);
        EXPECT_EQ(fire->GetPosition().y, kAt.y);
        EXPECT_EQ(fire->GetPosition().z, kAt.z);
        EXPECT_LT(fire->GetLifetime(), 0) << "endless";
        EXPECT_EQ(fire->GetFireType(), cFire::kTypeGround);
    }
}

TEST_F(CreationCommandsTest, AFireBeyondTheLimitGivesAnEmptyHandle) {
    std::vector<Fire> fires;
    // Counts from zero thanks to ResetFireCount in SetUp. The handles stay in the vector, so no
    // fire ends for want of a holder while the limit is being reached.
    for (int32_t i = 0; i < cFire::kMaxFires; ++i) {
        fires.push_back(creation::CreateFire(kAt, 1));
        ASSERT_TRUE(fires.back().IsValid()) << i;
    }
    EXPECT_FALSE(creation::CreateFire(kAt, 1).IsValid()) << "the 31st fire never burns";
}

TEST_F(CreationCommandsTest, AFountainWithoutAFreeWaterStreamGivesAnEmptyHandle) {
    std::vector<Object> fountains;
    // Uses up the water streams, one to a fountain. The refusal at the end of the test comes while
    // these handles are still held.
    for (int32_t i = 0; i < cWaterCannons::kStreams; ++i) {
        fountains.push_back(creation::CreateFountainStream(kAt, {0, -Units(4), 0}));
        ASSERT_TRUE(fountains.back().IsValid()) << i;
    }
    const auto* first = static_cast<const cFountainStream*>(fountains[0].GetEntity());
    EXPECT_EQ(first->Lifetime(), -1) << "endless";
    // 32767 is 31 | 31 << 5 | 31 << 10, full strength in each of the three five-bit colour
    // channels, which is white.
    EXPECT_EQ(first->Stream()->colour, 32767);
    EXPECT_EQ(first->Stream()->flags, 96 | sWaterStream::kFountain) << "its own flags in place of the stream's";
    EXPECT_FALSE(creation::CreateFountainStream(kAt, {0, -Units(4), 0}).IsValid());
}

TEST_F(CreationCommandsTest, AnExplosionGoesOffOfTheKindWhereToldFacingTheHeadingWhenDirected) {
    creation::TriggerExplosion(kAt, kExplosionDebris, Units(1), false, 0);
    creation::TriggerExplosion({Units(-40), Units(40), 0}, kExplosionBigVehicle, Units(2), true, 90);
    // The heading is 90 here as well, but with the directed argument false it must be ignored,
    // which HasDirection shows below.
    creation::TriggerExplosion({Units(40), Units(40), 0}, kExplosionBigVehicle, Units(1), false, 90);
    creation::TriggerExplosion(kAt, 13, Units(1), false, 0);
    const std::vector<cBaseExplosion*> explosions = LiveExplosions();
    // Fatal on a wrong count, because the lines below index entries 0 to 2. They also rely on the
    // list being in the order of the calls.
    ASSERT_EQ(explosions.size(), 3u) << "kind 13 is refused";
    EXPECT_EQ(explosions[0]->Kind(), kExplosionDebris);
    EXPECT_EQ(explosions[0]->GetPosition().x, kAt.x);
    EXPECT_EQ(explosions[0]->GetOwner(), nullptr);

    const auto* directed = dynamic_cast<const cExplosionBigVehicle*>(explosions[1]);
    const auto* undirected = dynamic_cast<const cExplosionBigVehicle*>(explosions[2]);
    ASSERT_NE(directed, nullptr);
    ASSERT_NE(undirected, nullptr);
    EXPECT_EQ(directed->GetPosition().y, Units(40));
    EXPECT_TRUE(directed->HasDirection());
    // 90 * 182 is 16380, while an exact quarter of a 65536-step turn is 16384. The tolerance of 8
    // covers that gap and the rounding of going through sine and cosine.
    EXPECT_NEAR(directed->Heading(), 90 * 182, 8) << "(sin, cos) of the heading";
    EXPECT_EQ(directed->Scale(), Units(2));
    EXPECT_FALSE(undirected->HasDirection());
}

TEST_F(CreationCommandsTest, SparksRunForTheCountOfFramesOneEveryPeriod) {
    const Entity handle = creation::CreateSparks(kAt, {0, 0, Units(1)}, 90, 2);
    const auto* sparks = static_cast<const cParticleEmitterSparks*>(handle.GetEntity());
    // No frame has been processed yet, so the full count is still left.
    EXPECT_EQ(sparks->RemainingFrames(), 90);
    EXPECT_EQ(sparks->Capacity(), 6);
}

TEST_F(CreationCommandsTest, ABurstFlingsAllItsParticlesAtOnceInTheColourAndEndsWhenTheyAreGone) {
    const Entity handle = creation::CreateParticleBurst(kAt, 255, 0, 128, 255, 0, 0, {0, Units(1), Units(0.5)});
    const auto* burst = static_cast<const cParticleEmitterSparks*>(handle.GetEntity());
    // Checked before any Process call: the particles are out from the moment of creation. It also
    // means the loop below needs no test for dead blims.
    EXPECT_EQ(burst->LiveCount(), burst->Capacity());
    EXPECT_NE(burst->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
    for (const sBlim& blim : burst->Blims()) {
        // Eight-bit channels shrink to five bits: 255 becomes 31, 0 stays 0 and 128 becomes 16,
        // packed with red lowest and blue highest. The result is 31 + 16 * 1024 = 16415.
        EXPECT_EQ(blim.colour, 31 | 0 << 5 | 16 << 10);
        EXPECT_EQ(blim.fadeLevel, 31) << "alpha 255 is full brightness";
        EXPECT_GT(blim.velocity.y, 0);
    }
}

TEST_F(CreationCommandsTest, AnEffectThatEndedWhileHeldLeavesItsPoolWithItsLastHandle) {
    // The last handle can let go in two ways, by Reset or by its destructor, and both must free
    // the element.
    for (const bool lastIsReset : {false, true}) {
        SCOPED_TRACE(lastIsReset ? "last handle reset" : "last handle destroyed");
        const uint16_t freeBefore = EntityPool(kParticlePool).FreeCount();
        // Held through a unique_ptr so the test decides when the handle's destructor runs.
        auto last = std::make_unique<Entity>(creation::CreateParticleBurst(kAt, 255, 255, 255, 255, 0, 0, {0, Units(1), 0}));
        ASSERT_TRUE(last->IsValid());
        Entity first = *last;
        auto* burst = static_cast<cParticleEmitterSparks*>(first.GetEntity());
        cWeakRef made;
        made.Assign(burst);
        // Runs the burst until it takes itself off the list, with 64 frames as a stop against
        // looping forever. Deferred deletes run each frame, so an element freed too early, while
        // handles still hold it, would show up below.
        for (int32_t frame = 0; frame < 64 && burst->IsListed(); ++frame) {
            burst->Process();
            ProcessLists().RunDeferredDeletes();
        }
        ASSERT_FALSE(burst->IsListed()) << "the burst ended itself";
        ASSERT_NE(made.Target(), nullptr) << "held while its handles last";

        first.Reset();
        ProcessLists().RunDeferredDeletes();
        ASSERT_NE(made.Target(), nullptr) << "one handle is left";
        // The ended burst still occupies one element, although it is no longer listed.
        EXPECT_EQ(EntityPool(kParticlePool).FreeCount(), freeBefore - 1);

        // In the reset case the handle is already empty when it is destroyed on the next line, so
        // that destructor must not release a second time.
        if (lastIsReset) last->Reset();
        last.reset();
        ProcessLists().RunDeferredDeletes();
        EXPECT_EQ(made.Target(), nullptr);
        EXPECT_EQ(EntityPool(kParticlePool).FreeCount(), freeBefore);
    }
}

TEST_F(CreationCommandsTest, TheDoorwayMistStandsAtTheGaragesEntranceAfterTheDelay) {
    const sGarage& garage = MakeGarage({Units(10), Units(20), 0}, 0x4000);
    const Entity handle = creation::CreateResprayDamp(garage, Vehicle(), 45);
    const auto* damp = static_cast<const cParticleEmitterResprayDamp*>(handle.GetEntity());
    ASSERT_NE(damp, nullptr);
    EXPECT_EQ(damp->GetPosition().x, garage.entrance->centre.x);
    EXPECT_EQ(damp->GetPosition().y, garage.entrance->centre.y);
    // The countdown starts one above the delay asked for: 45 gives 46.
    EXPECT_EQ(damp->Countdown(), 46);
    EXPECT_EQ(damp->SpawnTemplate().colour, 0x7FFF) << "white without a vehicle";

    EXPECT_FALSE(creation::CreateResprayDamp(EmptyGarage(), Vehicle(), 45).IsValid()) << "no doorway";

    cStandInVehicle car;
    // Without this the colour check below would prove nothing, as a white car would look the same
    // as no vehicle.
    ASSERT_NE(car.GetDebrisColour(), 0x7FFF);
    const Entity painted = creation::CreateResprayDamp(garage, Vehicle(&car), 45);
    ASSERT_TRUE(painted.IsValid());
    EXPECT_EQ(static_cast<const cParticleEmitterBase*>(painted.GetEntity())->SpawnTemplate().colour,
              car.GetDebrisColour());
}

// Shrapnel makes no new object and returns no handle: the chips come from the emitter already in
// particle manager record 0, so the test sets that up first and counts its live blims.
TEST_F(CreationCommandsTest, ShrapnelFliesAsManyChipsAsAskedAroundThePoint) {
    sParticleManager& record = ParticleManagerRecord(0);
    sParticleManager::SetUp(record, kAt, 0);
    const cParticleEmitterShrapnel* chips = record.shrapnel.Get();
    ASSERT_NE(chips, nullptr);
    const sFixedVector spread{Units(3), 0, Units(1)};
    // A zero or negative count must leave the emitter untouched, not wrap round to a huge number.
    for (int32_t none : {0, -4}) {
        creation::CreateShrapnel(kAt, spread, 991, none);
        EXPECT_EQ(chips->LiveCount(), 0) << none;
    }
    creation::CreateShrapnel(kAt, spread, 991, 5);
    EXPECT_EQ(chips->LiveCount(), 5);
    // A third of the spread's length of 3.16 units, to within the blims'
    // resolution (112 units to a blim unit).
    const int32_t reach = Units(1.05) + 2 * 112;
    // Counts axis offsets larger than two blim steps, 224 units, which rounding alone can't
    // explain. The spread's y is 0, yet the limit is the same on each axis because it comes from
    // the vector's length.
    int32_t scattered = 0;
    for (const sBlim& blim : chips->Blims()) {
        if (blim.alive == 0) continue;
        EXPECT_EQ(blim.colour, 991);
        const sFixedVector at = WorldOf(*chips, blim);
        for (int32_t offset : {at.x - kAt.x, at.y - kAt.y, at.z - kAt.z}) {
            EXPECT_LE(std::abs(offset), reach);
            if (std::abs(offset) > 2 * 112) ++scattered;
        }
    }
    EXPECT_GT(scattered, 0) << "the chips do not all start at the point";
}

}  // namespace
