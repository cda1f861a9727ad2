// The launchers: how hard peds and the player throw, thrown weapons from a
// seat, mines that wait for the last one to arm, rockets fired into a wall,
// the object thrower's word to the scripts, their sounds and reloads, and
// shots that find the Object pool full.

#include "engine/peds/LaunchedWeapons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/world/EntityPools.h"
#include "engine/world/Explosions.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/WorldReportsRecorder.h"
#include "tests/engine/peds/LaunchTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/ExplosionTestSupport.h"

namespace {

// Fires the launchers through Use and checks what comes of it: the projectile in flight, its
// velocity, the rounds left, the sounds, the report to the scripts. A test arms a ped or player by
// weapon type, calls Use with the fixture's mControl, then reads Projectiles() or the launcher's
// state. Update carries a launcher from its shot through the reload until it is ready again.
// Projectiles, explosions and weapons outlive a table row, so loops that count them clear them
// before the next count. The numbers below are the weapon types handed to the inventory.
constexpr int32_t kRocketLauncher = 17;
constexpr int32_t kGrenadeLauncher = 20;
constexpr int32_t kMolotovLauncher = 21;
constexpr int32_t kFlashBangLauncher = 22;
constexpr int32_t kMineLauncher = 23;
constexpr int32_t kObjectThrower = 24;
// The constructor turns a frame's launch into units per second.
constexpr int32_t kPerSecond = 30;

using LaunchedWeaponsTest = LaunchWeaponTest;

// The player's throw is 32 for each step of the strength byte, so 100 gives 3200. A ped's is about
// 34.7 a step with the fraction dropped: 1 gives 34, 100 gives 3471, and the full 255 gives 8853.
TEST_F(LaunchedWeaponsTest, APedThrowsHarderThanThePlayerWithTheSameStrength) {
    const struct {
        uint8_t strength;
        int32_t player;
        int32_t ped;
    } cases[] = {
        {0, 0, 0},
        {1, 32, 34},
        {100, 3200, 3471},
        {255, 8160, 8853},
    };
    cPlayer& player = PlacePlayer(0, {Units(10.0), 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.strength});
        player.GetWeaponInventory().SetThrowStrength(c.strength);
        Inventory().SetThrowStrength(c.strength);
        EXPECT_EQ(GetThrowStrength(player), c.player);
        EXPECT_EQ(GetThrowStrength(*mShooter), c.ped);
    }

    // The same throw by both, facing +y: the ped's grenade is the faster.
    player.SetHeading(0);
    std::vector<int32_t> forward;
    for (cPed* thrower : {static_cast<cPed*>(&player), static_cast<cPed*>(mShooter)}) {
        thrower->GetWeaponInventory().SetThrowStrength(100);
        cWeapon* launcher = Arm<cGrenadeLauncher>(*thrower, kGrenadeLauncher, 5);
        ASSERT_NE(launcher, nullptr);
        launcher->Use(*thrower, thrower->GetWeaponInventory(), mControl);
        ASSERT_FALSE(Projectiles().empty());
        // Projectiles() lists the oldest first and the player's grenade is still in flight when
        // the ped throws, so back() picks the one just thrown.
        const sFixedVector v = Projectiles().back()->GetVelocity();
        EXPECT_EQ(v.z, 2 * v.y) << "a level throw climbs at twice its forward speed";
        forward.push_back(v.y);
    }
    // The player's 3200 becomes 3200 * 30 = 96000 forward and 192000 upward; the ped's 3471
    // becomes 104130 and 208260.
    EXPECT_EQ(forward, (std::vector<int32_t>{3200 * kPerSecond, 3471 * kPerSecond}));
}

TEST_F(LaunchedWeaponsTest, FromAMovingCarOnlyTheBottleKeepsTheCarsMotionRoundedDownToEven) {
    // Without strength only the car's motion is left: 17/256 of its
    // velocity, rounded down to even (66.4 -> 66, -66.4 -> -68, 0.2 -> 0).
    const struct {
        int32_t weapon;
        int32_t typeId;
        sFixedVector launch;  // before the bottle's halving
    } cases[] = {
        {kMolotovLauncher, cMolotov::kTypeId, {66, -68, 0}},
        {kGrenadeLauncher, cGrenade::kTypeId, {0, 0, 0}},
        {kFlashBangLauncher, cFlashBang::kTypeId, {0, 0, 0}},
    };
    // The car stands 3.0 to the side and 1.0 up, away from the origin on both axes, so a launch
    // from the ped's old place would show in the position checks.
    cTargetCar* car = PlaceCar({Units(3.0), 0, Units(1.0)});
    // 1000 and -1000 share one size, so they tell rounding down from rounding towards zero, and 3
    // is small enough for its share to vanish.
    car->SetVelocity({1000, -1000, 3});
    mShooter->SetVehicle(car, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        cWeapon* launcher = Arm<cWeapon>(*mShooter, c.weapon, 5);
        ASSERT_NE(launcher, nullptr);
        launcher->Use(*mShooter, Inventory(), mControl);
        ASSERT_EQ(Projectiles().size(), 1u);
        const cBaseProjectile& thrown = *Projectiles()[0];
        EXPECT_EQ(thrown.GetTypeId(), c.typeId);
        EXPECT_EQ(thrown.GetPosition().x, Units(3.0)) << "from the car";
        EXPECT_EQ(thrown.GetPosition().z, Units(3.0)) << "2.0 above the car";
        // The bottle leaves with half its launch: 66 / 2 * 30 = 990 along x and -68 / 2 * 30 =
        // -1020 along y. Both launches are even, so the halving loses nothing.
        const int32_t share = c.weapon == kMolotovLauncher ? 2 : 1;
        EXPECT_EQ(thrown.GetVelocity().x, c.launch.x / share * kPerSecond);
        EXPECT_EQ(thrown.GetVelocity().y, c.launch.y / share * kPerSecond);
        EXPECT_EQ(thrown.GetVelocity().z, 0);
        // Each row expects exactly one projectile, so the one just checked has to go first.
        ClearProjectiles();
    }
}

// A mine launcher remembers its last mine and does not leave its reload while that mine still
// holds its countdown. The wait ends in either of two ways: the layer moves off and the mine
// starts counting, or the mine ceases to exist.
TEST_F(LaunchedWeaponsTest, ASecondMineWaitsUntilTheFirstMinesCountdownHasStarted) {
    for (const bool walkAway : {true, false}) {
        SCOPED_TRACE(walkAway ? "the layer walks off" : "the mine is gone");
        // The first pass leaves the layer 11.0 away; the second needs him back at the spot where
        // the mine is laid.
        mShooter->SetPosition({});
        auto* launcher = Arm<cMineLauncher>(*mShooter, kMineLauncher, 5);
        ASSERT_NE(launcher, nullptr);
        launcher->Use(*mShooter, Inventory(), mControl);
        ASSERT_EQ(Projectiles().size(), 1u);
        auto* first = static_cast<cProximityMine*>(Projectiles()[0]);
        EXPECT_EQ(launcher->GetLastMine(), first);
        EXPECT_EQ(first->GetTimer(), cProximityMine::kDefaultTimer);

        // Its layer stands by: the mine holds its countdown and the
        // launcher stays in its reload, however long.
        for (int32_t frame = 0; frame < 400; ++frame) {
            first->Process();
            launcher->Update(*mShooter);
        }
        EXPECT_EQ(launcher->GetState(), cWeapon::kStateReloading);
        // This use meets a launcher still reloading, so it must neither lay a mine nor cost a
        // round; the ammo check at the end relies on that.
        launcher->Use(*mShooter, Inventory(), mControl);
        EXPECT_EQ(Projectiles().size(), 1u) << "no second mine yet";

        if (walkAway) {
            mShooter->SetPosition({Units(11.0), 0, 0});
            // Armed at 298, then counting: below 298 the launcher lets go.
            first->Process();
            first->Process();
            EXPECT_LT(first->GetTimer(), cProximityMine::kArmedTimer);
        } else {
            // Projectiles() skips dying entities, so the deleted mine no longer counts and the
            // next use leaves one mine, where the walking layer has two.
            first->Delete(true);
        }
        // UpdatesUntilReady gives -1 when its 500 updates run out, so any positive result means
        // the launcher stopped waiting.
        EXPECT_GT(UpdatesUntilReady(*launcher, *mShooter), 0);
        EXPECT_EQ(launcher->GetLastMine(), nullptr);
        launcher->Use(*mShooter, Inventory(), mControl);
        EXPECT_EQ(Projectiles().size(), walkAway ? 2u : 1u);
        // Five given, one for each of the two mines laid and none for the refused use: 3 left.
        EXPECT_EQ(launcher->GetAmmo(), 3);
        ClearProjectiles();
        // The next pass must start from a new launcher with 5 rounds and no remembered mine.
        Inventory().RemoveAllWeapons();
    }
}

// Before the rocket is made, the path from the ped to the muzzle is swept against the world. A hit
// on the way puts an explosion in the rocket's place; otherwise the rocket flies.
TEST_F(LaunchedWeaponsTest, ARocketWhoseMuzzleIsInAWallExplodesAtOnce) {
    const struct {
        const char* name;
        bool wall;
        uint8_t wideCollision;
        uint32_t testFlags;
    } cases[] = {
        {"open", false, 0, 0xF00},
        {"into a wall", true, 0, 0xF00},
        {"into a wall, wide", true, 1, 0x1F00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Explosions of the row before would be counted again below.
        for (cBaseExplosion* explosion : LiveExplosions()) explosion->Delete(true);
        mWorld.wall = c.wall;
        mWorld.wallPoint = {0, Units(1.0), Units(2.0)};
        // Wide collision adds the bit 0x1000 to the sweep's flags, turning 0xF00 into 0x1F00; the
        // outcome at the wall stays the same.
        mControl.wideCollision = c.wideCollision;
        cWeapon* launcher = Arm<cRocketLauncher>(*mShooter, kRocketLauncher, 5);
        ASSERT_NE(launcher, nullptr);
        launcher->Use(*mShooter, Inventory(), mControl);
        // From the ped, at the muzzle's height, to the muzzle 1.5 ahead of
        // the hand.
        EXPECT_EQ(mWorld.lastStart.y, 0);
        EXPECT_EQ(mWorld.lastStart.z, Units(2.0));
        EXPECT_EQ(mWorld.lastEnd.y, Units(1.5));
        EXPECT_EQ(mWorld.lastEnd.z, Units(2.0));
        EXPECT_EQ(mWorld.lastRadius, Units(0.5));
        EXPECT_EQ(mWorld.lastFlags, c.testFlags);
        EXPECT_EQ(Projectiles().empty(), c.wall);
        EXPECT_EQ(CountExplosions(), c.wall ? 1 : 0);
        // Only the open row has a projectile to look at. It flies at 6 units a frame, scaled by 30
        // to a second.
        if (!c.wall) {
            EXPECT_EQ(Projectiles()[0]->GetVelocity().y, 6 * kFixedOne * kPerSecond);
        }
        // The round is spent whether the rocket flew or blew up at the muzzle.
        EXPECT_EQ(launcher->GetAmmo(), 4);
        ClearProjectiles();
        Inventory().RemoveAllWeapons();
    }
}

// Use itself plays the shot, while the reload's sound can come only from the updates after it, so
// the two are looked up at different moments.
TEST_F(LaunchedWeaponsTest, EachLauncherSoundsItsShotAndReloadsAfterIt) {
    const struct {
        int32_t weapon;
        int32_t sound;
        uint8_t volume;
    } cases[] = {
        {kRocketLauncher, 44, 100}, {kGrenadeLauncher, 7, 60}, {kMolotovLauncher, 8, 100},
        {kFlashBangLauncher, 7, 100}, {kMineLauncher, 7, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        // A ped of its own, whose sound record holds this launcher's sounds
        // alone.
        cTargetPed& shooter = *Place<cTargetPed>({Units(5.0), 0, 0});
        cWeapon* launcher = Arm<cWeapon>(shooter, c.weapon, 5);
        ASSERT_NE(launcher, nullptr);
        launcher->Use(shooter, shooter.GetWeaponInventory(), mControl);
        const sSoundSlot* shot = FindEntitySound(shooter.SoundSlot(), c.sound);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->volume, c.volume);
        // No clip: the cool-down runs into the reload.
        launcher->ClearEvents();
        // Events add up until they are cleared, so once the loop ends both the pre-reload and the
        // reload can be asked for, although the weapon is in just one state by then. The 200
        // frames bound a launcher that never gets there.
        for (int32_t frame = 0; frame < 200 && !launcher->HasEntered(cWeapon::kStateReloading); ++frame) {
            launcher->Update(shooter);
        }
        EXPECT_TRUE(launcher->HasEntered(cWeapon::kStatePreReload));
        EXPECT_TRUE(launcher->HasEntered(cWeapon::kStateReloading));
        EXPECT_EQ(FindEntitySound(shooter.SoundSlot(), 75) != nullptr, c.weapon == kRocketLauncher)
            << "only the rocket launcher sounds its reload";
        ClearProjectiles();
    }
}

// Using this weapon makes no projectile: it reports the ped's facing and the raw strength to the
// scripts and spends a round.
TEST_F(LaunchedWeaponsTest, TheObjectThrowerLeavesTheThrowToTheScripts) {
    cWorldReportsRecorder scripts;
    // A turned heading gives the facing an x part, so a report that left x at zero could not pass.
    mShooter->SetHeading(0x2000);
    Inventory().SetThrowStrength(77);
    ASSERT_EQ(Inventory().GiveWeapon(kObjectThrower, 3), 1);
    cWeapon* thrower = Inventory().GetWeaponInSlot(9);
    ASSERT_NE(thrower, nullptr);
    thrower->Use(*mShooter, Inventory(), mControl);
    ASSERT_EQ(scripts.throws.size(), 1u);
    const sShortVector facing = mShooter->GetForward();
    EXPECT_EQ(scripts.throws[0].facingX, facing.x);
    EXPECT_EQ(scripts.throws[0].facingY, facing.y);
    EXPECT_NE(scripts.throws[0].facingX, 0);
    EXPECT_EQ(scripts.throws[0].strength, 77) << "the strength byte as it stands";
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(thrower->GetAmmo(), 2);

    // A blank use cycles it without a word.
    UpdatesUntilReady(*thrower, *mShooter);
    mControl.blank = 1;
    thrower->Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(scripts.throws.size(), 1u);
    EXPECT_EQ(thrower->GetState(), cWeapon::kStateFired);

    SetObjectThrowerIcon(12);
    EXPECT_EQ(GetObjectThrowerIcon(), 12);
    // The icon is kept outside the fixture, so the reset also stops this test's 12 from reaching a
    // later one.
    ResetObjectThrowerIcon();
    EXPECT_EQ(GetObjectThrowerIcon(), kDefaultObjectThrowerIcon);
}

TEST_F(LaunchedWeaponsTest, AFullObjectPoolMakesAShotWithoutAProjectile) {
    std::vector<void*> taken;
    cPool& objects = EntityPool(kObjectPool);
    // Alloc gives null once the pool is full. Every element taken is kept so that it can be handed
    // back at the end.
    for (void* element = objects.Alloc(); element != nullptr; element = objects.Alloc()) taken.push_back(element);
    for (const int32_t weapon : {kRocketLauncher, kGrenadeLauncher, kMolotovLauncher, kFlashBangLauncher, kMineLauncher}) {
        SCOPED_TRACE(weapon);
        cWeapon* launcher = Arm<cWeapon>(*mShooter, weapon, 5);
        ASSERT_NE(launcher, nullptr);
        launcher->Use(*mShooter, Inventory(), mControl);
        EXPECT_EQ(launcher->GetState(), cWeapon::kStateFired);
        EXPECT_EQ(launcher->GetAmmo(), 4) << "the cartridge is spent";
        EXPECT_TRUE(Projectiles().empty());
        if (auto* mines = dynamic_cast<cMineLauncher*>(launcher)) {
            // With no mine made there is none to remember, so the reload runs out without the wait
            // that a laid mine would cause.
            EXPECT_EQ(mines->GetLastMine(), nullptr);
            EXPECT_GT(UpdatesUntilReady(*launcher, *mShooter), 0) << "nothing to wait for";
        }
        Inventory().RemoveAllWeapons();
    }
    // The pool is shared beyond this test, so its elements go back before the fixture is torn
    // down.
    for (void* element : taken) objects.Free(element);
}

}  // namespace
