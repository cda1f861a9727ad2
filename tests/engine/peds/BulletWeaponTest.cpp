// Bullet shots: who a bullet hits and who it passes, what the hit receives,
// the tracers and flashes it leaves, and the guns' own ways of shooting
// (three pellets, alternating hands, spin-up, the sniper's aim point).

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/SoundManager.h"
#include "engine/peds/BulletWeapons.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/world/CollisionWorld.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/WeaponTestSupport.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// Record 0 of a closed vehicle, record 1 of an open one, for stand-ins that
// show either.
constexpr int32_t kClosedModel = 0;
// Model numbers index the loaded records, so these two constants must keep the order in which
// OpenAndClosedRecords lists its flags: none first, the open one second.
constexpr int32_t kOpenModel = 1;
std::vector<vehicle_record_bytes::sRecordFields> OpenAndClosedRecords() {
    return vehicle_record_bytes::cLoadedVehicleRecords::WithFlags({0, vehicle_record_bytes::kOpenVehicleFlag});
}

// A wall across the y axis: every segment that crosses y = wallY stops
// there.
class cWallWorld : public cCollisionWorld {
public:
    // Finds how far along the segment the wall lies as a 12-bit fraction t and scales x and z by
    // it. From y = 1.5 to 14.5 with the wall at 8.0, t is 6.5 / 13 = 2048, one half, so a segment
    // running from x = 0 to 4.0 is stopped at x = 2.0.
    bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t flags) override {
        query.Clear();
        lastFlags = flags;
        // Past this line start.y < wallY <= end.y holds, so the division below cannot be by zero.
        // A segment that starts on the wall counts as a miss, one that ends on it as a hit.
        if (start.y >= wallY || end.y < wallY) return false;
        // The distance is widened before the shift, because 128 units, 524288 raw, shifted by 12
        // no longer fits in 32 bits. t stays 64-bit, so the products with x and z are wide as
        // well.
        const int64_t t = (int64_t{wallY - start.y} << 12) / (end.y - start.y);
        query.Append().point = {static_cast<int32_t>(start.x + ((end.x - start.x) * t >> 12)), wallY,
                                static_cast<int32_t>(start.z + ((end.z - start.z) * t >> 12))};
        return true;
    }
    int32_t wallY = 0;
    uint32_t lastFlags = 0;
};

class BulletWeaponTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        // Straight shots: the spread has its own test.
        mControl.options = sWeaponControl::kOptionNoSpread;
    }
    void TearDown() override {
        // A test's wall is a local variable and is already gone when the teardown runs, so the
        // global pointer to it is cleared before the base class takes the world down.
        SetCollisionWorld(nullptr);
        WeaponWorldTest::TearDown();
    }

    // The distance ahead comes first and the sideways offset second, since the shooter at the
    // origin fires along the y axis.
    cTargetPed* PedAt(double y, double x = 0.0) { return Place<cTargetPed>({Units(x), Units(y), 0}); }

    // The shooter's weapon in hand, ready: its range is the shooter's.
    template <class T>
    T& Arm(int32_t type, int32_t ammo) {
        // T must be the class the inventory builds for type, or the cast yields null. The weapon
        // has to be selected before it can be fetched as the main group's weapon.
        Inventory().GiveWeapon(type, ammo, true);
        Inventory().SelectWeapon(type);
        auto* weapon = dynamic_cast<T*>(Inventory().GetGroupWeapon(cWeaponInventory::kMainGroup));
        EXPECT_NE(weapon, nullptr);
        weapon->MakeReady();
        return *weapon;
    }

    // One shot of a pistol with a clip's worth of ammunition.
    void FirePistol() {
        cPistol& pistol = Arm<cPistol>(5, 17);
        // The ammunition check proves that a shot was really fired, so a test that expects no
        // damage cannot pass just because the pistol stayed silent.
        const int32_t before = pistol.GetAmmo();
        pistol.Use(*mShooter, Inventory(), mControl);
        ASSERT_EQ(pistol.GetAmmo(), before - 1);
    }
};

TEST_F(BulletWeaponTest, ABulletHitsTheNearestEntityOnItsLineAndLeavesATracerAndAFlash) {
    // The farther ped is created first, so picking the first entity found on the line instead of
    // the nearest would fail the test.
    cTargetPed* far = PedAt(12.0);
    cTargetPed* near = PedAt(6.0);
    cTargetPed* aside = PedAt(6.0, 4.0);
    cTargetPed* behind = PedAt(-4.0);
    FirePistol();

    ASSERT_EQ(near->damages.size(), 1u);
    const sDamageInfo& hit = near->damages[0];
    EXPECT_EQ(hit.attacker, mShooter);
    EXPECT_EQ(hit.amount, GetWeaponInfo(5).damage);
    EXPECT_EQ(hit.damageKind, 1);
    EXPECT_EQ(hit.reaction, GetWeaponInfo(5).hitReaction);
    EXPECT_EQ(hit.deathReaction, 2);
    EXPECT_EQ(hit.weaponType, 5);
    EXPECT_EQ(hit.direction.x, 0);
    EXPECT_EQ(hit.direction.y, kFixedOne);
    for (const cTargetPed* missed : {far, aside, behind, mShooter}) EXPECT_TRUE(missed->damages.empty());

    // The muzzle: 2.0 up and 1.5 ahead; the tracer runs from it towards
    // the victim for the hit distance, the flash (kind 2) stays there.
    ASSERT_EQ(ActiveTracerCount(), 1);
    const sTracer& tracer = GetTracer(0);
    EXPECT_EQ(tracer.start.x, 0);
    EXPECT_EQ(tracer.start.y, Units(1.5));
    EXPECT_EQ(tracer.start.z, Units(2.0));
    EXPECT_EQ(tracer.framesLeft, 3);
    // The tracer is as long as the hit distance, not the gap between the muzzle and the ped's
    // position: that gap is 6.0 - 1.5 = 4.5, yet y must exceed 5.0.
    EXPECT_GT(tracer.vector.y, Units(5.0));
    EXPECT_LT(tracer.vector.z, 0) << "towards the victim's position below the muzzle";
    ASSERT_EQ(MuzzleFlashCount(), 1);
    EXPECT_EQ(GetMuzzleFlash(0).kind, 2);
    EXPECT_EQ(GetMuzzleFlash(0).position.y, Units(1.5));
    EXPECT_EQ(CountExplosions(), 0);
}

TEST_F(BulletWeaponTest, ABulletPassesItsShooterTheEntityItRidesAndTheIgnoredEntity) {
    struct sCase {
        const char* name;
        bool ignore;
        bool attach;
    };
    for (const sCase& c : {sCase{"ignored", true, false}, sCase{"ridden", false, true}}) {
        SCOPED_TRACE(c.name);
        cTargetCar* blocker = PlaceCar({0, Units(5.0), 0});
        cTargetPed* beyond = PedAt(9.0);
        if (c.ignore) mControl.ignore.Assign(blocker);
        // The offset undoes the car's position, 5.0 - 5.0 = 0, so the shooter rides the car and
        // still fires from the origin.
        if (c.attach) mShooter->AttachTo(*blocker, {0, Units(-5.0), 0}, 0);
        FirePistol();
        EXPECT_TRUE(blocker->damages.empty());
        EXPECT_EQ(beyond->damages.size(), 1u);
        EXPECT_TRUE(mShooter->damages.empty());
        if (c.attach) mShooter->Detach();
        mControl.ignore.Assign(nullptr);
        // Both entities live on into the next round, so they are moved well off the line of fire.
        blocker->SetPosition({Units(50.0), Units(50.0), 0});
        beyond->SetPosition({Units(-50.0), Units(50.0), 0});
    }
}

TEST_F(BulletWeaponTest, APedInAClosedCarIsShieldedByItWhileAnOpenCarShowsItsRider) {
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    struct sCase {
        const char* name;
        bool open;
        bool carHit;
        bool riderHit;
    };
    for (const sCase& c : {sCase{"closed", false, true, false}, sCase{"open", true, false, true}}) {
        SCOPED_TRACE(c.name);
        cTargetCar* car = PlaceCar({0, Units(6.0), 0});
        car->SetModel(c.open ? kOpenModel : kClosedModel);
        // Exposed seats are set for both rows, so the difference in who is hit comes from the
        // model's open flag alone.
        car->Seats().SetExposedSeats(1);
        cTargetPed* rider = PedAt(6.0);
        car->Seats().Occupy(rider, 0);
        car->Seats().SetSeated(0, true);
        rider->SetVehicle(car, false);
        FirePistol();
        EXPECT_EQ(car->damages.size(), c.carHit ? 1u : 0u);
        EXPECT_EQ(rider->damages.size(), c.riderHit ? 1u : 0u);
        // The seat and the rider's vehicle refer to each other, so both sides are undone before
        // the pair is moved away for the next row.
        rider->SetVehicle(nullptr, false);
        car->Seats().ClearSeat(0);
        car->SetPosition({Units(50.0), Units(50.0), 0});
        rider->SetPosition({Units(-50.0), Units(50.0), 0});
    }
}

TEST_F(BulletWeaponTest, AShotgunBlastIsThreePelletsAndOnlyTheFirstFlashesAndPassesTheTarget) {
    // At 3.0 units a pellet turned by 5 degrees strays only about 0.26 sideways, so all three
    // still strike this ped and none reaches the target behind it.
    cTargetPed* blocker = PedAt(3.0);
    cTargetPed* target = PedAt(12.0);
    mControl.target.Assign(target);
    cShotgun& shotgun = Arm<cShotgun>(10, 5);
    shotgun.Use(*mShooter, Inventory(), mControl);

    EXPECT_EQ(shotgun.GetAmmo(), 4) << "one cartridge for the three pellets";
    EXPECT_EQ(blocker->damages.size(), 3u);
    EXPECT_TRUE(target->damages.empty());
    EXPECT_EQ(ActiveTracerCount(), 3);
    EXPECT_EQ(MuzzleFlashCount(), 1);
    EXPECT_EQ(GetMuzzleFlash(0).kind, 0);
    // The pellets fan out 5 degrees either way of the facing.
    EXPECT_EQ(GetTracer(0).vector.x, 0);
    EXPECT_GT(GetTracer(1).vector.x, 0);
    EXPECT_LT(GetTracer(2).vector.x, 0);
    // The first pellet stopped short of the ped it was aimed at.
    EXPECT_EQ(mShooter->GetMissedTarget(), target);
    EXPECT_TRUE(Inventory().HasMissedTarget());
    mControl.target.Assign(nullptr);
}

TEST_F(BulletWeaponTest, TheWorldShortensAShotAndAMissStillLeavesATracerToTheWall) {
    cWallWorld wall;
    wall.wallY = Units(8.0);
    SetCollisionWorld(&wall);
    cTargetPed* hidden = PedAt(10.0);
    FirePistol();

    EXPECT_TRUE(hidden->damages.empty());
    EXPECT_EQ(wall.lastFlags, 0x40001f00u);
    ASSERT_EQ(ActiveTracerCount(), 1);
    const sTracer& tracer = GetTracer(0);
    // The muzzle is at 1.5, so the tracer covers 6.5 units of y. Without the wall the shot would
    // have gone on to the ped at 10.0.
    EXPECT_EQ(tracer.start.y + tracer.vector.y, Units(8.0)) << "from the muzzle to the wall";
    EXPECT_EQ(MuzzleFlashCount(), 1);
}

TEST_F(BulletWeaponTest, ExplosiveShotsMakeThePistolsShotsExplodeButNotOtherGuns) {
    Inventory().SetExplosiveShots(true);
    cTargetPed* victim = PedAt(6.0);
    FirePistol();
    const std::vector<cBaseExplosion*> explosions = LiveExplosions();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]->Kind(), 12);
    EXPECT_EQ(explosions[0]->GetPosition().y, victim->GetPosition().y);
    EXPECT_EQ(explosions[0]->GetOwner(), mShooter);

    // Explosive shots are still switched on in the inventory, so the count staying at 1, the
    // pistol's own blast, shows that the uzi ignores the setting.
    cUzi& uzi = Arm<cUzi>(8, 50);
    uzi.Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(CountExplosions(), 1);
    Inventory().SetExplosiveShots(false);
}

TEST_F(BulletWeaponTest, TheSpreadTurnsShotsByUpToTheWeaponsSpreadUnlessSuppressed) {
    cPistol& pistol = Arm<cPistol>(5, -1);
    // Standing still: the base spread and the accuracy modifier.
    Inventory().SetAccuracyModifier(1000);
    const int32_t spread = GetWeaponInfo(5).baseSpread + Inventory().GetMovementSpread(0);
    // A turn has 65536 steps, so 1182 is about 6.5 degrees. The sum is pinned here because the
    // bound checked for each shot is derived from it.
    ASSERT_EQ(spread, 182 + 1000);
    const int64_t sine = FixedSin(spread);
    const int64_t cosine = FixedCos(spread);
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "spread");
        mControl.options = suppressed ? sWeaponControl::kOptionNoSpread : 0;
        int32_t turned = 0;
        for (int32_t shot = 0; shot < 16; ++shot) {
            // Old tracers are dropped before each shot, so that tracer 0 is the one just fired.
            ResetWeaponEffects();
            pistol.MakeReady();
            pistol.Use(*mShooter, Inventory(), mControl);
            ASSERT_EQ(ActiveTracerCount(), 1);
            const sFixedVector& v = GetTracer(0).vector;
            // |x| / y <= tan(spread), with a little room for the rounding.
            EXPECT_LE(std::abs(int64_t{v.x}) * cosine, int64_t{v.y} * (sine + 8)) << shot;
            // Counting the shots that left the line shows that the bound above is not met merely
            // because nothing was turned: more than 8 of 16 must stray with the spread on, and
            // none with it suppressed.
            turned += v.x != 0 ? 1 : 0;
        }
        if (suppressed) {
            EXPECT_EQ(turned, 0);
        } else {
            EXPECT_GT(turned, 8);
        }
    }
}

TEST_F(BulletWeaponTest, TheDualPistolAlternatesHands) {
    cDualPistol& pistols = Arm<cDualPistol>(6, 34);
    for (int32_t shot = 0; shot < 4; ++shot) {
        pistols.MakeReady();
        pistols.Use(*mShooter, Inventory(), mControl);
    }
    ASSERT_EQ(ActiveTracerCount(), 4);
    // The tracers stand in firing order: shots 0 and 2 start at x = -0.5, shots 1 and 3 at 0.5.
    for (int32_t shot = 0; shot < 4; ++shot) {
        EXPECT_EQ(GetTracer(shot).start.x, shot % 2 == 0 ? -Units(0.5) : Units(0.5)) << shot;
    }
    EXPECT_EQ(pistols.ShotCount(), 4);
}

TEST_F(BulletWeaponTest, TheMinigunFiresNothingUntilItsSpinIsUpThenEveryUse) {
    cMinigun& minigun = Arm<cMinigun>(15, 100);
    std::vector<int32_t> firedFrames;
    for (int32_t frame = 1; frame <= 12; ++frame) {
        const int32_t before = minigun.GetAmmo();
        minigun.Use(*mShooter, Inventory(), mControl);
        // Falling ammunition is the sign of a shot. Uses in frames 1 to 7 only build up the spin,
        // which making the weapon ready in Arm does not skip; from frame 8 on each use fires.
        if (minigun.GetAmmo() != before) firedFrames.push_back(frame);
        minigun.Update(*mShooter);
    }
    EXPECT_EQ(firedFrames, (std::vector<int32_t>{8, 9, 10, 11, 12}));
    // Use raises the spin and Update lowers it. The loop ends with an Update, so the spin rests
    // one step below the firing value.
    EXPECT_EQ(minigun.Spin(), cMinigun::kSpinFiring - 1);
    const sSoundSlot* level = FindEntitySound(mShooter->SoundSlot(), 79);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->volume, 127) << "the spin-up sound follows the spin, full from spin 8";
    EXPECT_EQ(GetTracer(0).framesLeft, 4) << "heavy tracers live four frames";

    // Released, the spin runs down; the reload stops it at once.
    minigun.Update(*mShooter);
    EXPECT_EQ(minigun.Spin(), 7);
    minigun.PlayReloadSound(*mShooter);
    EXPECT_EQ(minigun.Spin(), 0);
}

// Fires from a player with a still camera at x = 3.0, y = 20.0, because the rifle hits what lies
// under the camera's aim point and not what stands in front of the shooter.
class SniperRifleTest : public BulletWeaponTest {
protected:
    void SetUp() override {
        BulletWeaponTest::SetUp();
        mPlayer = &PlacePlayer(0, {0, 0, 0});
        mPlayer->SetHeading(0);
        auto* camera = new cStillCam;
        camera->PlaceAt({Units(3.0), Units(20.0), Units(30.0)});
        mPlayer->CamManager().SetCamera(nullptr, camera, 0, true);
    }
    void TearDown() override {
        // The camera view is shared between tests, so it is reset here.
        ResetCameraView();
        BulletWeaponTest::TearDown();
    }

    void Fire(cPed& shooter) {
        cWeaponInventory& weapons = shooter.GetWeaponInventory();
        weapons.GiveWeapon(18, 5, true);
        weapons.SelectWeapon(18);
        cWeapon* rifle = weapons.GetGroupWeapon(cWeaponInventory::kMainGroup);
        ASSERT_NE(rifle, nullptr);
        rifle->MakeReady();
        rifle->Use(shooter, weapons, mControl);
    }

    cPlayer* mPlayer = nullptr;
};

TEST_F(SniperRifleTest, TheShotHitsWhatLiesUnderTheCamerasAimPoint) {
    cTargetPed* aside = PedAt(20.0, 6.0);
    // This ped stands 0.2 units from the aim point at x = 3.0, the other one 3.0 units from it.
    cTargetPed* under = PedAt(20.0, 3.2);
    Fire(*mPlayer);
    ASSERT_EQ(under->damages.size(), 1u);
    const sDamageInfo& hit = under->damages[0];
    EXPECT_EQ(hit.attacker, mPlayer);
    EXPECT_EQ(hit.amount, 255);
    // The hit carries weapon type 29, although the weapon given and selected is 18.
    EXPECT_EQ(hit.weaponType, 29);
    EXPECT_EQ(hit.reaction, 1);
    EXPECT_EQ(hit.deathReaction, 1);
    EXPECT_EQ(hit.wounds, 1);
    EXPECT_TRUE(aside->damages.empty());
    EXPECT_EQ(ActiveTracerCount(), 0);
    EXPECT_EQ(MuzzleFlashCount(), 0);
    EXPECT_EQ(mPlayer->CamManager().GetCamera()->GetShakeAmplitude(), Units(2.0));
}

TEST_F(SniperRifleTest, NothingUnderTheAimPointOrAShooterThatIsNoPlayerDoesNothing) {
    cTargetPed* aside = PedAt(20.0, 6.0);
    Fire(*mPlayer);
    EXPECT_TRUE(aside->damages.empty());

    // This ped stands exactly at the aim point, so a player's shot would strike it. The shot fails
    // because the second shooter is a plain ped.
    cTargetPed* under = PedAt(20.0, 3.0);
    Fire(*mShooter);
    EXPECT_TRUE(under->damages.empty());
    EXPECT_EQ(ActiveTracerCount(), 0);
}

}  // namespace
