// The flame thrower: one emitter fed a jet every use and replaced when it
// is gone, what the jet sets alight, a wall cutting jet and ribbon, the
// sound level, the pauses, a full Particle pool, and the ribbon's shape,
// wobble and blended turns.

#include "engine/peds/FlameThrower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/world/EntityPools.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/ParticleMemory.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/LaunchTestSupport.h"

namespace {

constexpr int32_t kFlameThrower = 16;
constexpr int32_t kFireSound = 36;

// Arms the fixture's shooter and sprays use by use. The weapon belongs to the shooter's inventory,
// so mFlamer is not to be used after RemoveAllWeapons until the next weapon is armed.
class FlameThrowerTest : public LaunchWeaponTest {
protected:
    void SetUp() override {
        LaunchWeaponTest::SetUp();
        // Set once for the whole test, as Spray passes this same control to every use.
        Own().held = 1;
    }

    cFlameThrower& ArmFlameThrower(int32_t ammo) {
        mFlamer = Arm<cFlameThrower>(*mShooter, kFlameThrower, ammo);
        // Not an ASSERT, which gtest allows only in functions that return void.
        EXPECT_NE(mFlamer, nullptr);
        return *mFlamer;
    }
    sWeaponControl& Own() { return mShooter->GetWeaponControl(); }
    void Spray() { mFlamer->Use(*mShooter, Inventory(), Own()); }
    // Gives -1 when the ped has no such sound, which keeps a missing sound apart from one at
    // volume 0.
    int32_t SoundVolume() const {
        const sSoundSlot* slot = FindEntitySound(mShooter->SoundSlot(), kFireSound);
        return slot != nullptr ? slot->volume : -1;
    }

    // The weapon armed last; not owned here.
    cFlameThrower* mFlamer = nullptr;
};

TEST_F(FlameThrowerTest, EveryUseFeedsOneEmitterAndSetsAlightWhatIsInTheJet) {
    cTargetPed* ahead = Place<cTargetPed>({0, Units(6.0), 0});
    cTargetPed* behind = Place<cTargetPed>({0, Units(-6.0), 0});
    cFlameThrower& flamer = ArmFlameThrower(10);
    Spray();
    cParticleEmitterFlameThrower* emitter = flamer.GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Owner(), mShooter);
    EXPECT_NE(emitter->EmitterFlags() & cParticleEmitterBase::kKeptFlag, 0) << "marked as the weapon's";
    EXPECT_EQ(emitter->PendingMove().z, Units(2.0)) << "moved up to the hand";
    EXPECT_TRUE(flamer.IsSpraying());
    EXPECT_FALSE(flamer.IsBlocked());
    EXPECT_EQ(flamer.GetAmmo(), 9);
    EXPECT_EQ(flamer.GetState(), cWeapon::kStateReady) << "it sprays on every use";
    // 6.0 ahead is well inside the jet, whose sweep ends 13.5 from the hand; the other ped stands
    // as far off on the wrong side.
    EXPECT_TRUE(ahead->IsOnFire());
    EXPECT_FALSE(behind->IsOnFire());

    Spray();
    // The emitter of the first use is fed again rather than replaced, while each use still costs a
    // cartridge.
    EXPECT_EQ(flamer.GetEmitter(), emitter);
    EXPECT_EQ(flamer.GetAmmo(), 8);

    // The spraying bit lasts a frame.
    flamer.Update(*mShooter);
    EXPECT_FALSE(flamer.IsSpraying());
}

TEST_F(FlameThrowerTest, TheSoundLevelRisesWithEveryUseAndFallsEveryFrame) {
    cFlameThrower& flamer = ArmFlameThrower(50);
    // Every use adds 16, with 127 as the top: seven uses give 112, and the eighth stops at 127
    // instead of 128.
    const std::vector<int32_t> rising = {16, 32, 48, 64, 80, 96, 112, 127, 127};
    for (const int32_t level : rising) {
        Spray();
        EXPECT_EQ(flamer.SoundLevel(), level);
    }
    // Read after nine sprays, when the level is 127: the slot still has the volume the sound was
    // started with.
    EXPECT_EQ(SoundVolume(), 16) << "the first spray's sound at the first level";
    // Every frame takes 8 away: 127 - 8 = 119.
    const std::vector<int32_t> falling = {119, 111, 103};
    for (const int32_t level : falling) {
        flamer.Update(*mShooter);
        EXPECT_EQ(flamer.SoundLevel(), level);
    }
    // Below 9 it falls to silence.
    for (int32_t frame = 0; frame < 12; ++frame) flamer.Update(*mShooter);
    EXPECT_EQ(flamer.SoundLevel(), 7);
    flamer.Update(*mShooter);
    EXPECT_EQ(flamer.SoundLevel(), 0);
}

TEST_F(FlameThrowerTest, AWallInTheJetsWayCutsItAtTheWall) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall at 5.0" : "open");
        // A ped burning from the case before is passed over.
        cTargetPed* far = Place<cTargetPed>({0, Units(7.0), 0});
        mWorld.wall = wall;
        // Nearer than the ped at 7.0, and both lie within the sweep, so the wall alone decides
        // whether the ped burns.
        mWorld.wallPoint = {0, Units(5.0), Units(2.0)};
        cFlameThrower& flamer = ArmFlameThrower(10);
        Spray();
        // From the hand to 10.0 beyond the nozzle (2.0 + 1.5 ahead, 1.0 up).
        EXPECT_EQ(mWorld.lastStart.y, 0);
        EXPECT_EQ(mWorld.lastStart.z, Units(2.0));
        // 2.0 + 1.5 to the nozzle and 10.0 beyond it.
        EXPECT_EQ(mWorld.lastEnd.y, Units(13.5));
        EXPECT_EQ(mWorld.lastEnd.z, Units(1.0));
        // 0.2 of a unit: 4096 x 0.2, rounded down.
        EXPECT_EQ(mWorld.lastRadius, 819);
        EXPECT_EQ(mWorld.lastFlags, 0xF00u);
        EXPECT_EQ(flamer.IsBlocked(), wall);
        if (wall) {
            // 20480 / 32 = 640 = 5 x 128, measured from the hand where the sweep starts and not
            // from the nozzle.
            EXPECT_EQ(flamer.Reach(), Units(5.0) / 32) << "the wall's distance in 1/128 units";
        }
        // The cut jet reaches no farther than the wall.
        EXPECT_EQ(far->IsOnFire(), !wall);
        // Makes the next round arm a new weapon, with no reach or emitter left from this one.
        Inventory().RemoveAllWeapons();
    }
}

TEST_F(FlameThrowerTest, AJetAtAWallStopsItsFlamesAtTheWall) {
    // The flame leaves the nozzle, 3.5 ahead of the hand, and flies on at
    // 0.6 a frame; a wall at the nozzle's height makes the way to it flat.
    const struct {
        const char* name;
        bool wall;
        int32_t wallY;
    } cases[] = {
        {"open", false, 0},
        {"a wall at 5.0", true, Units(5.0)},
        {"a wall at 8.0", true, Units(8.0)},
    };
    constexpr int32_t kFlameStep = 2457;  // 0.6 a frame
    // The emitter's flames need their memory.
    InitParticleMemory(kParticleMemorySize);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWorld.wall = c.wall;
        // At the nozzle's height of 1.0, so that the distance to the wall can be compared in y
        // alone.
        mWorld.wallPoint = {0, c.wallY, Units(1.0)};
        cFlameThrower& flamer = ArmFlameThrower(10);
        Spray();
        cParticleEmitterFlameThrower* emitter = flamer.GetEmitter();
        ASSERT_NE(emitter, nullptr);
        // One use adds one flame, so the first blim is the one to follow.
        ASSERT_EQ(emitter->LiveCount(), 1);
        const sBlim& flame = emitter->Blims()[0];
        // Blim units are coarse: 20 world units to one.
        EXPECT_NEAR(emitter->ToWorldUnits(flame.position.y), Units(3.5), 64);
        // The emitter sits at the hand, on the ped's y.
        int32_t farthest = emitter->ToWorldUnits(flame.position.y);
        // Nothing feeds the emitter any more, so the loop ends with its only flame. The position
        // is read only while that flame lives, as the blim means nothing afterwards.
        while (emitter->LiveCount() != 0) {
            emitter->Process();
            if (emitter->LiveCount() != 0) farthest = std::max(farthest, emitter->ToWorldUnits(flame.position.y));
        }
        if (c.wall) {
            EXPECT_LE(farthest, c.wallY);
            // A flame moves in whole steps and may stop up to one step short. For the wall at 5.0
            // (20480), two steps from the nozzle give 14336 + 2 x 2457 = 19250, and a third would
            // pass the wall. The extra eighth of a unit allows for the coarse blim units.
            EXPECT_GT(farthest, c.wallY - kFlameStep - kFixedOne / 8) << "within a frame's flight of it";
        } else {
            EXPECT_GT(farthest, Units(13.5)) << "past the end of the sweep";
        }
        Inventory().RemoveAllWeapons();
        // Removing the weapon only marks the emitter to end when empty, so it is deleted here
        // before the next case.
        emitter->Delete(true);
    }
}

TEST_F(FlameThrowerTest, ABlankOwnControlOrNoAmmunitionPausesTheWeapon) {
    const struct {
        const char* name;
        int32_t ammo;
        uint8_t ownBlank;
        bool sprays;
        bool clicks;  // the empty sound
    } cases[] = {
        {"blank", 10, 1, false, false},
        {"no ammunition", 0, 0, false, false},
        {"the last cartridge", 1, 0, true, true},
        {"unlimited", -1, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own shooter, so that no pause, ammunition or sound carries over from
        // the one before.
        cTargetPed& shooter = *Place<cTargetPed>({Units(20.0), 0, 0});
        shooter.GetWeaponControl().blank = c.ownBlank;
        shooter.GetWeaponControl().held = 1;
        auto* flamer = Arm<cFlameThrower>(shooter, kFlameThrower, 0);
        ASSERT_NE(flamer, nullptr);
        // Added after arming, so that the case without ammunition gets no call at all; -1 makes
        // the supply unlimited.
        if (c.ammo != 0) flamer->AddAmmo(c.ammo);
        flamer->Use(shooter, shooter.GetWeaponInventory(), shooter.GetWeaponControl());
        EXPECT_EQ(flamer->GetEmitter() != nullptr, c.sprays);
        EXPECT_EQ(flamer->IsSpraying(), c.sprays);
        // The last cartridge still sprays and leaves the weapon ready; the pause comes only from a
        // use that could not spray.
        EXPECT_EQ(flamer->GetState(), c.sprays ? cWeapon::kStateReady : cWeapon::kStateEmptyPause);
        // Only the use that spends the last cartridge clicks. A weapon that was empty before the
        // use pauses in silence, and an unlimited one does not run out.
        EXPECT_EQ(FindEntitySound(shooter.SoundSlot(), cWeapon::kEmptySound.id) != nullptr, c.clicks);
        if (!c.sprays) {
            // Paused, a use only keeps the flame going.
            flamer->Use(shooter, shooter.GetWeaponInventory(), shooter.GetWeaponControl());
            // The spraying bit is set here without an emitter, so it does not prove that there is
            // a flame.
            EXPECT_TRUE(flamer->IsSpraying());
            EXPECT_EQ(flamer->GetEmitter(), nullptr);
        }
    }
}

TEST_F(FlameThrowerTest, AGoneEmitterIsReplacedAndTheWeaponsEndLetsItsFlamesFinish) {
    cFlameThrower& flamer = ArmFlameThrower(10);
    Spray();
    ASSERT_NE(flamer.GetEmitter(), nullptr);
    flamer.GetEmitter()->Delete(true);
    // The weapon notices that its emitter has gone and gives null instead of the old pointer.
    EXPECT_EQ(flamer.GetEmitter(), nullptr);
    Spray();
    cParticleEmitterFlameThrower* emitter = flamer.GetEmitter();
    ASSERT_NE(emitter, nullptr);
    // Clear while the weapon lives, so the flag found below must come from the weapon's end.
    EXPECT_EQ(emitter->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
    Inventory().RemoveAllWeapons();
    // The emitter is still there after its weapon and goes once its last flame has burnt out.
    EXPECT_NE(emitter->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
}

TEST_F(FlameThrowerTest, AFullParticlePoolSpraysNoFlameButSpendsTheCartridge) {
    cTargetPed* ahead = Place<cTargetPed>({0, Units(6.0), 0});
    std::vector<void*> taken;
    cPool& particles = EntityPool(kParticlePool);
    // Takes elements until the pool has none left, so that no emitter can be made.
    for (void* element = particles.Alloc(); element != nullptr; element = particles.Alloc()) taken.push_back(element);
    cFlameThrower& flamer = ArmFlameThrower(10);
    Spray();
    EXPECT_EQ(flamer.GetEmitter(), nullptr);
    EXPECT_EQ(flamer.GetAmmo(), 9);
    EXPECT_TRUE(flamer.IsSpraying());
    // The ped stands where the first test sets one alight: without an emitter the use costs a
    // cartridge and sets the bit, but burns nothing.
    EXPECT_FALSE(ahead->IsOnFire());
    // These are bare elements without an entity in them, so they go back through Free and not
    // through delete.
    for (void* element : taken) particles.Free(element);
}

TEST_F(FlameThrowerTest, TheRibbonRunsFiveSectionsOverTwoAndAHalfUnitsCutAtTheWall) {
    const struct {
        const char* name;
        // Value i changes the half width of section i + 1 by half of itself: 2047 turns 1229 into
        // 2252, and -2048 turns 2048 into 1024. The section at the nozzle has no wobble.
        std::array<int32_t, cFlameThrower::kWobbleCount> wobble;
        // Distance from the nozzle at which the ribbon ends; -1 leaves it whole, while 0 is a real
        // cut that puts all sections at the nozzle.
        int32_t cut;
        // Four gaps of 2560 make 10240, or 2.5 units. Sections past the cut are drawn back to it:
        // 5120 becomes 4096, while 2560 stays.
        std::array<int32_t, cFlameThrower::kRibbonSections> along;
        // From 0.1 to 0.9 of a unit in steps of 0.2; a cut shortens the ribbon but does not narrow
        // it.
        std::array<int32_t, cFlameThrower::kRibbonSections> halfWidth;
    } cases[] = {
        {"plain", {0, 0, 0, 0}, -1, {0, 2560, 5120, 7680, 10240}, {410, 1229, 2048, 2867, 3686}},
        {"wobbling", {2047, -2048, 0, 100}, -1, {0, 2560, 5120, 7680, 10240}, {410, 2252, 1024, 2867, 3736}},
        {"cut at 1.0", {0, 0, 0, 0}, 4096, {0, 2560, 4096, 4096, 4096}, {410, 1229, 2048, 2867, 3686}},
        {"cut at the nozzle", {0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, {410, 1229, 2048, 2867, 3686}},
    };
    const sFixedVector nozzle{Units(1.0), Units(2.0), Units(1.0)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Along +y, the sections lie across it, along x.
        const sFlameRibbon ribbon = BuildFlameRibbon(nozzle, {0, kFixedOne, 0}, c.wobble, c.cut);
        for (int32_t i = 0; i < cFlameThrower::kRibbonSections; ++i) {
            // Each section has two vertices, at 2i and 2i + 1, equally far from the middle line;
            // the first lies on the +x side.
            const sFixedVector& left = ribbon.vertices[static_cast<size_t>(2 * i)];
            const sFixedVector& right = ribbon.vertices[static_cast<size_t>(2 * i + 1)];
            EXPECT_EQ(left.y - nozzle.y, c.along[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(right.y, left.y);
            EXPECT_EQ(left.x - nozzle.x, c.halfWidth[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(nozzle.x - right.x, c.halfWidth[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(left.z, nozzle.z);
        }
    }
}

TEST_F(FlameThrowerTest, ASharpTurnBlendsTheRibbonOverFiveFramesAndAFreshSprayStartsStraight) {
    cFlameThrower& flamer = ArmFlameThrower(10);
    Spray();
    // Without the effect sheet nothing is drawn, but the ribbon's heading
    // and wobble follow the frames all the same.
    flamer.DrawEffect(*mShooter);
    EXPECT_TRUE(flamer.HasHeading());
    EXPECT_EQ(flamer.RibbonHeading(), 0);
    const int32_t firstWobble = flamer.Wobble()[0];
    // The wobble is not a fixed number, so only its range can be checked: from -2048 up to 2047.
    EXPECT_GE(firstWobble, -2048);
    EXPECT_LT(firstWobble, 2048);
    flamer.DrawEffect(*mShooter);
    EXPECT_EQ(flamer.Wobble()[1], firstWobble) << "passed one place down every frame";

    // 4096 (22.5 degrees) at once: a fifth of it a frame.
    mShooter->SetHeading(4096);
    const sShortVector f = mShooter->GetForward();
    // Worked out from the forward vector as the ribbon's heading is, because its rounding can put
    // the result a little off 4096 and its sign may differ from the ped's heading.
    const auto target = static_cast<int16_t>(FixedAtan2(-f.x, f.y));
    std::vector<int32_t> drawn;
    for (int32_t frame = 0; frame < 6; ++frame) {
        flamer.DrawEffect(*mShooter);
        drawn.push_back(flamer.RibbonHeading());
    }
    ASSERT_NEAR(std::abs(int32_t{target}), 4096, 2);
    const int32_t sign = target > 0 ? 1 : -1;
    // 4096 / 5 is 819 a frame when rounded down. Five such steps would give 4095, so the fifth
    // frame has to land on the target itself, and the sixth stays there.
    const int32_t expected[] = {819, 1638, 2457, 3276, 4096, 4096};
    for (size_t frame = 0; frame < drawn.size(); ++frame) {
        EXPECT_NEAR(drawn[frame], sign * expected[frame], 4) << frame;
    }
    EXPECT_EQ(drawn[4], target);
    EXPECT_EQ(flamer.TurnBlendFrames(), 0);

    // A small turn follows at once.
    mShooter->SetHeading(4096 + 600);
    const sShortVector g = mShooter->GetForward();
    flamer.DrawEffect(*mShooter);
    EXPECT_EQ(flamer.RibbonHeading(), static_cast<int16_t>(FixedAtan2(-g.x, g.y)));

    // Two frames without spraying forget the heading: the next spray starts
    // from the ped's, however far it turned.
    flamer.Update(*mShooter);
    flamer.Update(*mShooter);
    EXPECT_FALSE(flamer.HasHeading());
    // Far from the last heading of 4696: had it been kept, this turn would be blended over five
    // frames instead of being reached in one draw.
    mShooter->SetHeading(-8000);
    const sShortVector h = mShooter->GetForward();
    flamer.DrawEffect(*mShooter);
    EXPECT_EQ(flamer.RibbonHeading(), static_cast<int16_t>(FixedAtan2(-h.x, h.y)));
    EXPECT_EQ(flamer.TurnBlendFrames(), 0);

    // Without ammunition no ribbon at all.
    flamer.ConsumeCartridges(100);
    const auto before = flamer.Wobble();
    flamer.DrawEffect(*mShooter);
    // A drawn frame would pass the wobble one place down, so the same values show that the ribbon
    // was not advanced.
    EXPECT_EQ(flamer.Wobble(), before);
}

}  // namespace
