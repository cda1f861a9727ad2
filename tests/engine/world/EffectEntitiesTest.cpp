// The effect entities: cloud layers, contrails, smoke columns, severed
// limbs and the splat a limb leaves where it lands.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/peds/Ped.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/Clouds.h"
#include "engine/world/Contrail.h"
#include "engine/world/SegregatedLimb.h"
#include "engine/world/SharedParticleEmitters.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/Smoke.h"
#include "engine/world/WaterEmitters.h"
#include "engine/foundation/Pool.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

// Checks how effect entities start, age, hand over to their emitters and disappear, mostly by
// stepping them by hand and reading counters, velocities and live blims. The fixture supplies the
// shared tools: a frame runner that watches an entity through a weak reference, a walk over the
// process lists by type, and a way to empty a pool so that creation has to fail. Tests that depend
// on timing set the frame counter first, then advance it after the step, since puffs are tied to
// its value. A ped with an empty Render stands in as the owner of the thrown limbs.
class cLimbOwner final : public cPed {
public:
    cLimbOwner() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class EffectEntitiesTest : public cParticleTest {
protected:
    // Runs frames until the entity is gone; the frames it took, or
    // limit + 1 while it stays.
    static int32_t FramesUntilGone(cEntity* entity, int32_t limit) {
        // The entity may delete itself inside RunFrame, so its raw pointer can't be asked
        // afterwards. The weak reference turns null instead, and that is what ends the loop.
        cWeakRef ref;
        ref.Assign(entity);
        for (int32_t frame = 1; frame <= limit; ++frame) {
            RunFrame();
            AdvanceFrameCounter();
            if (ref.Target() == nullptr) return frame;
        }
        // One past the limit can't be mistaken for a real frame: with a limit of 5, going on the
        // last frame gives 5 and staying gives 6.
        return limit + 1;
    }

    template <class T>
    static std::vector<T*> EffectsOfKind() {
        std::vector<T*> found;
        cProcessListIterator walk;
        // The mask 1u << 2 is 4, the same value the four effect entities carry in the registry
        // test at the end. Other entities can share it, so the cast below picks out the wanted
        // type.
        for (cEntity* entity = walk.Begin(1u << 2); entity != nullptr; entity = walk.Next()) {
            if (auto* kind = dynamic_cast<T*>(entity)) found.push_back(kind);
        }
        return found;
    }

    // Takes every free element of a pool (given back by ReturnAll).
    void TakeAll(uint32_t pool) {
        while (void* element = AllocEntity(pool, 16)) mTaken.push_back({pool, element});
    }
    // The elements are raw storage in which no entity was built, so they go straight back to their
    // pool instead of through Delete. Clearing the list keeps a second call from freeing them
    // twice.
    void ReturnAll() {
        for (const auto& [pool, element] : mTaken) FreeEntityElement(pool, element);
        mTaken.clear();
    }

    // Pool and element for each one held, latest at the back. A test that frees one early must
    // also pop it from here.
    std::vector<std::pair<uint32_t, void*>> mTaken;
};

// --- smoke ---

TEST_F(EffectEntitiesTest, SmokeLastsItsLifeInStepsOfTwoOrForEver) {
    struct sCase {
        const char* what;
        int32_t life;
        int32_t gone;  // frames; 101 for never
    };
    // Two come off the life per frame, and zero or less ends it: 9 goes 7, 5, 3, 1, -1 and is gone
    // on frame 5, while 1 is gone on the first. The endless one outlasts the limit of 100, hence
    // 101.
    const sCase cases[] = {{"endless", -1, 101}, {"life 4", 4, 2}, {"life 1", 1, 1}, {"life 9", 9, 5}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetFrameCounter(1);
        cSmoke* smoke = CreateSmoke(nullptr, {0, 0, 0}, c.life);
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(FramesUntilGone(smoke, 100), c.gone);
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(EffectEntitiesTest, SmokePuffsEveryEighthFrameInItsShadeAndShadeMinusOneNever) {
    for (const int8_t shade : {int8_t{1}, int8_t{-1}}) {
        SCOPED_TRACE(shade);
        SetFrameCounter(1);
        cSmoke* smoke = CreateSmoke(nullptr, {0, 0, 0}, -1, shade);
        ASSERT_NE(smoke, nullptr);
        cParticleEmitterSmoke* emitter = smoke->Emitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->Capacity(), 10);
        std::vector<uint32_t> puffFrames;
        // Seventeen steps from counter 1 cover frames 1 to 17, so both multiples of eight fall
        // inside and a puff on a wrong frame would show up as well.
        for (int32_t frame = 0; frame < 17; ++frame) {
            const uint8_t before = emitter->LiveCount();
            const uint32_t at = FrameCounter();
            smoke->Process();
            if (emitter->LiveCount() > before) puffFrames.push_back(at);
            AdvanceFrameCounter();
        }
        // The extra parentheses keep the comma in {8, 16} from splitting the macro's arguments.
        EXPECT_EQ(puffFrames, (shade == -1 ? std::vector<uint32_t>{} : std::vector<uint32_t>{8, 16}));
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(EffectEntitiesTest, SmokeTakesItsOwnersPlayerAndCanBeSilenced) {
    auto* owner = new cTestEntity(41, 4);
    owner->SetPlayerIndex(1);
    cSmoke* smoke = CreateSmoke(owner, {Units(1), 0, 0}, 100, 2);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetPlayerIndex(), 1);
    EXPECT_EQ(smoke->Shade(), 2);
    EXPECT_EQ(smoke->Emitter()->GetPosition().x, Units(1));
    cSmoke::SetEmitting(smoke, false);
    EXPECT_FALSE(smoke->Emitter()->IsEmitEnabled());
    cSmoke::SetEmitting(smoke, true);
    EXPECT_TRUE(smoke->Emitter()->IsEmitEnabled());
    // A null smoke must be accepted; getting past this call is the whole check.
    cSmoke::SetEmitting(nullptr, false);

    // Its emitter outlives it until its puffs are gone.
    cWeakRef emitter;
    // Taken before the smoke is deleted, because afterwards the smoke can no longer be asked for
    // its emitter.
    emitter.Assign(smoke->Emitter());
    smoke->Delete(true);
    ASSERT_NE(emitter.Target(), nullptr);
    EXPECT_NE(emitter.Get<cParticleEmitterBase>()->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
}

TEST_F(EffectEntitiesTest, NoSmokeWithoutARoomInTheSmokePool) {
    TakeAll(kSmokePool);
    // The particle pool still has its room here, so an emitter made before the smoke was refused
    // would lower this count.
    const uint16_t particles = EntityPool(kParticlePool).FreeCount();
    EXPECT_EQ(CreateSmoke(nullptr, {0, 0, 0}, -1), nullptr);
    EXPECT_EQ(EntityPool(kParticlePool).FreeCount(), particles) << "nothing made";
    ReturnAll();
    // The same call works once the elements are back, which ties the refusal above to the full
    // pool.
    EXPECT_NE(CreateSmoke(nullptr, {0, 0, 0}, -1), nullptr);
}

TEST_F(EffectEntitiesTest, ASmokeHeldByAScriptOutlivesItsLife) {
    cSmoke* smoke = CreateSmoke(nullptr, {0, 0, 0}, 2);
    smoke->AddScriptRef();
    // A life of 2 would normally be used up in one frame. With the script reference held the smoke
    // is still there after all 5, so the result is 5 + 1.
    EXPECT_EQ(FramesUntilGone(smoke, 5), 6);
    smoke->ReleaseScriptRef();
}

// --- clouds ---

TEST_F(EffectEntitiesTest, CloudsAreMadeAtThePlayerMovedToTheirPlaceAndSendACloudAFrame) {
    // The player has to be placed before the clouds are made, since the emitter starts at the
    // player's position. Putting the layer at 4 and the player at 2 keeps the two positions apart.
    PlacePlayer(0, {Units(2), Units(2), 0});
    cClouds* clouds = CreateClouds({Units(4), Units(2), 0}, {Units(1), 0, 0});
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->GetPosition().x, Units(4));
    EXPECT_EQ(clouds->Wind().x, Units(1));
    cParticleEmitterClouds* emitter = clouds->Emitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetPosition().x, Units(2)) << "made where the player is";
    EXPECT_EQ(emitter->LiveCount(), 20);
    // The emitter follows the layer; a lost cloud is sent again upwind.
    MutableBlim(*emitter, 5).life = 0;
    // Drops the blim whose life was just set to 0. At 20 there would be no loss to make up, and
    // Process could not be seen sending a cloud.
    emitter->UpdateBlims(true);
    ASSERT_EQ(emitter->LiveCount(), 19);
    clouds->Process();
    EXPECT_EQ(emitter->LiveCount(), 20);
    // The layer's 4 less the emitter's 2: the shift is left pending on the emitter.
    EXPECT_EQ(emitter->PendingMove().x, Units(2));
}

TEST_F(EffectEntitiesTest, CloudsRunOnWithoutTheirEmitter) {
    cClouds* clouds = CreateClouds({0, 0, 0}, {Units(1), 0, 0});
    ASSERT_NE(clouds, nullptr);
    clouds->Emitter()->Delete(true);
    // The layer notices that its emitter was deleted and gives null, not a stale pointer.
    EXPECT_EQ(clouds->Emitter(), nullptr);
    clouds->Process();
    RunFrame();
    clouds->Delete(true);
}

TEST_F(EffectEntitiesTest, CloudsWithoutARoomForTheirEmitterDoNothing) {
    TakeAll(kParticlePool);
    cClouds* clouds = CreateClouds({0, 0, 0}, {Units(1), 0, 0});
    // The layer itself comes from the object pool, so an empty particle pool costs it the emitter
    // but not its own creation.
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->Emitter(), nullptr);
    clouds->Process();
    ReturnAll();
    clouds->Delete(true);
}

TEST_F(EffectEntitiesTest, RemovedCloudsLeaveTheirLayerToFade) {
    cClouds* clouds = CreateClouds({0, 0, 0}, {0, 0, 0});
    cWeakRef emitter;
    emitter.Assign(clouds->Emitter());
    clouds->Delete(true);
    ASSERT_NE(emitter.Target(), nullptr);
    EXPECT_NE(emitter.Get<cParticleEmitterBase>()->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
}

// --- contrails ---

TEST_F(EffectEntitiesTest, AContrailPuffsEveryFourthFrameAlongItsHeading) {
    SetFrameCounter(1);
    cContrail* contrail = CreateContrail({0, 0, 0}, {Units(1), 0, 0});
    ASSERT_NE(contrail, nullptr);
    // Along +x: a quarter turn clockwise from +y.
    EXPECT_EQ(static_cast<uint16_t>(contrail->Heading()), 0x4000);
    cBoatWakeEmitter* emitter = contrail->Emitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Capacity(), 30);
    std::vector<uint32_t> puffFrames;
    for (int32_t frame = 0; frame < 9; ++frame) {
        const uint8_t before = emitter->LiveCount();
        const uint32_t at = FrameCounter();
        contrail->Process();
        if (emitter->LiveCount() > before) puffFrames.push_back(at);
        AdvanceFrameCounter();
    }
    EXPECT_EQ(puffFrames, (std::vector<uint32_t>{4, 8}));
    // Half a unit a second along +x, at scale 15.0 (inverse 273).
    EXPECT_EQ(emitter->Blims()[0].velocity.x, 2048 * 273 >> 12);
    // The heading is purely +x, so nothing goes into y. The x value above works out as 559104 >>
    // 12, which is 136.
    EXPECT_EQ(emitter->Blims()[0].velocity.y, 0);
}

TEST_F(EffectEntitiesTest, AContrailMakesANewEmitterWhenItsOwnIsLost) {
    cContrail* contrail = CreateContrail({0, 0, 0}, {0, Units(1), 0});
    ASSERT_NE(contrail, nullptr);
    contrail->Emitter()->Delete(true);
    EXPECT_EQ(contrail->Emitter(), nullptr);
    // Unlike the cloud layer, which carries on without one, a contrail replaces a lost emitter in
    // its next Process.
    contrail->Process();
    ASSERT_NE(contrail->Emitter(), nullptr);
    EXPECT_EQ(contrail->Emitter()->Capacity(), 30);
}

// --- limbs ---

TEST_F(EffectEntitiesTest, LimbsComeInPairsOnlyWhileTwoElementsAreFree) {
    auto* ped = new cLimbOwner;
    ped->SetAlive();
    struct sCase {
        const char* what;
        int32_t which;
        int32_t leaveFree;  // -1: all
        bool added;
        size_t limbs;
    };
    // The second value is a set of bits: 1 for arms, 2 for legs, 3 for both. Asking for none
    // succeeds with no limbs, while a single free element gives failure and not half a pair.
    const sCase cases[] = {
        {"arms", 1, -1, true, 2},   {"legs", 2, -1, true, 2},  {"both", 3, -1, true, 4},
        {"one free", 3, 1, false, 0}, {"two free", 1, 2, true, 2}, {"none", 0, -1, true, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.leaveFree >= 0) {
            TakeAll(kSegregatedLimbPool);
            for (int32_t i = 0; i < c.leaveFree; ++i) {
                // Freed from the back and popped at once, so that ReturnAll doesn't free the same
                // element again.
                FreeEntityElement(mTaken.back().first, mTaken.back().second);
                mTaken.pop_back();
            }
        }
        EXPECT_EQ(AddLimbs(*ped, c.which, {0, 0, Units(1)}, {Units(2), 0, Units(-1)}), c.added);
        // The limbs are gathered before the loop below deletes them, so the deletions can't upset
        // the walk over the process lists.
        const std::vector<cSegregatedLimb*> limbs = EffectsOfKind<cSegregatedLimb>();
        ASSERT_EQ(limbs.size(), c.limbs);
        for (cSegregatedLimb* limb : limbs) {
            EXPECT_EQ(limb->Owner(), ped);
            const bool arm = limb->FrameIndex() == 23;
            // Thrown from 1, an arm starts at 5 and a leg at 2.
            EXPECT_EQ(limb->GetPosition().z, Units(1) + (arm ? Units(4) : Units(1)));
            // Half the throw turned aside by up to 2.5 of itself, and up by 1.0.
            EXPECT_EQ(limb->Velocity().x, Units(1));
            // Half of the downward 1 is -0.5, and the upward 1 makes it +0.5. The turn aside
            // doesn't show in x because the throw runs along x, so it falls wholly into y.
            EXPECT_EQ(limb->Velocity().z, Units(-0.5) + Units(1));
            EXPECT_EQ(limb->IsMirrored(), limb->Velocity().y > 0) << "the mirrored one flies to the left";
            limb->Delete(true);
        }
        ReturnAll();
    }
}

TEST_F(EffectEntitiesTest, ALimbThrownNearlyFlatDropsAtOnce) {
    auto* ped = new cLimbOwner;
    const struct {
        int32_t vz;
        int32_t start;
    } cases[] = {{0, -819}, {408, -819}, {-408, -819}, {409, 409}, {-409, -409}, {Units(2), Units(2)}};
    // A vertical speed from -408 to 408 is replaced by -819, whatever its sign; from 409 either
    // way it is kept. The cases sit on both sides of that edge.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vz);
        auto* limb = new cSegregatedLimb(*ped, cSegregatedLimb::kLeg, {0, 0, Units(3)}, {0, 0, c.vz}, false);
        EXPECT_EQ(limb->Velocity().z, c.start);
        EXPECT_EQ(limb->FrameIndex(), 22);
        EXPECT_EQ(limb->Countdown(), 30);
        limb->Delete(true);
    }
}

TEST_F(EffectEntitiesTest, ALandingLimbLeavesOneSplatBehindItAndRests) {
    auto* ped = new cLimbOwner;
    ped->SetAlive();
    // With no vertical speed the throw counts as flat, so the limb starts falling at once and
    // lands well within the twenty frames.
    auto* limb = new cSegregatedLimb(*ped, cSegregatedLimb::kArm, {0, 0, Units(2.5)}, {Units(1), 0, 0}, false);
    std::vector<int32_t> splatsAt;
    for (int32_t frame = 1; frame <= 20; ++frame) {
        const size_t before = EffectsOfKind<cParticleEmitterSplat>().size();
        limb->Process();
        if (EffectsOfKind<cParticleEmitterSplat>().size() > before) splatsAt.push_back(frame);
    }
    // The remaining frames matter too: a limb that left a splat on each frame at rest would be
    // caught here.
    ASSERT_EQ(splatsAt.size(), 1u);
    EXPECT_EQ(limb->GetPosition().z, 819);
    const cParticleEmitterSplat* splat = EffectsOfKind<cParticleEmitterSplat>()[0];
    EXPECT_EQ(splat->Owner(), limb);
    // Behind the limb (it flew along +x) by less than a unit, 0.1 up.
    EXPECT_LT(splat->GetPosition().x, limb->GetPosition().x);
    EXPECT_GE(splat->GetPosition().x, limb->GetPosition().x - Units(1));
    EXPECT_EQ(splat->GetPosition().z, 819 + 409);
    ASSERT_EQ(splat->LiveCount(), 1);
    EXPECT_EQ(splat->Blims()[0].colour, 0x040D);
}

TEST_F(EffectEntitiesTest, ALimbCountsDownUnlessItsOwnerLiesDead) {
    struct sCase {
        const char* what;
        int32_t owner;  // 0 gone, 1 alive, 2 dead
        bool counts;
    };
    const sCase cases[] = {{"owner alive", 1, true}, {"owner gone", 0, true}, {"owner dead", 2, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ped = new cLimbOwner;
        // A new ped counts as dead until SetAlive is called, so the "owner dead" case simply
        // leaves it out.
        if (c.owner == 1) ped->SetAlive();
        // Resting on the ground already.
        auto* limb = new cSegregatedLimb(*ped, cSegregatedLimb::kArm, {0, 0, 819}, {0, 0, 0}, false);
        // The owner must exist while the limb is built, since the constructor takes it by
        // reference, so it is removed only afterwards.
        if (c.owner == 0) ped->Delete(true);
        for (int32_t frame = 0; frame < 10; ++frame) {
            limb->Process();
            AdvanceFrameCounter();
        }
        // Ten steps take 30 down to 20; beside a dead owner the countdown stays at its starting
        // 30.
        EXPECT_EQ(limb->Countdown(), c.counts ? 20 : 30);
        limb->Delete(true);
        // In the "owner gone" case the ped was deleted before the steps, so it must not be deleted
        // again.
        if (c.owner != 0) ped->Delete(true);
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(EffectEntitiesTest, ALimbGoesWhenItsCountdownEnds) {
    auto* ped = new cLimbOwner;
    ped->SetAlive();
    auto* limb = new cSegregatedLimb(*ped, cSegregatedLimb::kArm, {0, 0, 819}, {0, 0, 0}, false);
    // The limb starts at its resting height, so the countdown of 30 alone decides the frame. The
    // limit of 40 leaves room for a late removal to show as a wrong number.
    EXPECT_EQ(FramesUntilGone(limb, 40), 30);
}

// --- splat ---

TEST_F(EffectEntitiesTest, ASplatGrowsToHalfItsSizeAndGoesWithItsOwner) {
    auto* owner = new cTestEntity(57, 2);
    owner->SetAlive();
    auto* splat = new cParticleEmitterSplat({0, 0, 0}, owner, 0x040D, 100);
    ASSERT_EQ(splat->LiveCount(), 1);
    sBlim& blim = MutableBlim(*splat, 0);
    EXPECT_EQ(blim.size, 40);
    EXPECT_EQ(blim.sizeChange, 40);
    splat->UpdateBlim(blim);
    // The change is added in a single update, 40 + 40 = 80, and is then cleared so that the stain
    // stops growing.
    EXPECT_EQ(blim.size, 80);
    EXPECT_EQ(blim.sizeChange, 0) << "at its largest, 50";
    // A dead owner takes the stain in the same update, once.
    owner->Kill();
    splat->UpdateBlim(blim);
    EXPECT_EQ(splat->LiveCount(), 0);
    // Losing its stain doesn't remove the emitter when it is updated by hand, so the test deletes
    // it.
    splat->Delete(true);
}

TEST_F(EffectEntitiesTest, ASplatWithoutAnOwnerFadesOut) {
    auto* splat = new cParticleEmitterSplat({0, 0, 0}, nullptr, 0x040D, 100);
    sBlim& blim = MutableBlim(*splat, 0);
    int32_t updates = 0;
    // The cap of 100 makes a stain that never fades fail the count below instead of hanging the
    // test.
    while (splat->LiveCount() > 0 && updates < 100) {
        splat->UpdateBlim(blim);
        ++updates;
    }
    EXPECT_EQ(updates, 31) << "one level an update from 31";
    splat->Delete(true);
}

TEST_F(EffectEntitiesTest, TheEffectEntitiesAreRegisteredInTheirPools) {
    // Clouds and contrails share the object pool, while limbs and smoke have pools of their own.
    // That lets the tests above use up the limb or smoke pool by itself.
    const sRegistryEntry entries[] = {
        {55, kObjectPool, 4, "cClouds"},
        {56, kObjectPool, 4, "cContrail"},
        {57, kSegregatedLimbPool, 4, "cSegregatedLimb"},
        {58, kSmokePool, 4, "cSmoke"},
    };
    ExpectRegistered(entries);
}

}  // namespace
