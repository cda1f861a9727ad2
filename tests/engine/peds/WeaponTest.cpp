// The weapon state machine and the ammunition rules of bullet weapons:
// firing, cooling down, reloading, the empty click, and what adding,
// taking and reloading do to the ammunition and the clip.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/SoundManager.h"
#include "engine/peds/BulletWeapons.h"
#include "engine/peds/WeaponInfo.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/WeaponTestSupport.h"

namespace {

// Drives single weapons frame by frame, without the inventory's selection in between. A use moves
// a ready weapon to fired, and updates carry it through cooling down and, once the clip is empty,
// through pre-reload and reloading back to ready. The ammunition total includes the cartridges in
// the clip, so a shot lowers both, while a reload only refills the clip from the total. Unlimited
// ammunition is a marker value that neither shots, additions nor reloads may change.
constexpr int32_t kPistol = 5;

using WeaponStateTest = WeaponWorldTest;

// Updates until the weapon is idle again; the number of updates it took.
int32_t UpdateUntilReady(cWeapon& weapon, cPed& ped) {
    int32_t updates = 0;
    // At least one update runs, so a weapon that is already ready still answers 1. The bound of
    // 1000 turns a weapon that never gets ready into a wrong count, not an endless loop.
    do {
        weapon.Update(ped);
        ++updates;
    } while (weapon.GetState() != cWeapon::kStateReady && updates < 1000);
    return updates;
}

TEST_F(WeaponStateTest, APistolFiresItsClipThenReloadsThenClicksEmpty) {
    cPistol pistol;
    pistol.AddAmmo(17);
    ASSERT_EQ(pistol.GetClipCount(), 17);
    const sWeaponInfo& info = GetWeaponInfo(kPistol);

    for (int32_t shot = 1; shot <= 17; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_EQ(pistol.GetState(), cWeapon::kStateReady);
        // Earlier events are dropped so that HasEntered below can only report the state entered by
        // this use.
        pistol.ClearEvents();
        pistol.Use(*mShooter, Inventory(), mControl);
        EXPECT_EQ(pistol.GetState(), cWeapon::kStateFired);
        EXPECT_TRUE(pistol.HasEntered(cWeapon::kStateFired));
        EXPECT_EQ(pistol.GetAmmo(), 17 - shot);
        EXPECT_EQ(pistol.GetClipCount(), 17 - shot);
        pistol.Update(*mShooter);
        ASSERT_EQ(pistol.GetState(), cWeapon::kStateCooling);
        // The update that leaves the fired state already takes 2 units off: 20 becomes 18, and 9
        // more updates finish the cool-down.
        EXPECT_EQ(pistol.GetTimer(), info.fireInterval - 2);
        // The last shot is left cooling, because its cool-down leads into a reload and
        // UpdateUntilReady would run through both.
        if (shot == 17) break;
        // A shot a frame is not a cool-down: the interval runs 2 units a frame.
        EXPECT_EQ(UpdateUntilReady(pistol, *mShooter), (info.fireInterval - 2) / 2);
    }
    EXPECT_EQ(ActiveTracerCount(), 16) << "a full tracer list drops the seventeenth";

    // The cool-down of the last cartridge ends in the pre-reload state, then
    // the reload runs with its sound and fills nothing: nothing is left.
    while (pistol.GetState() == cWeapon::kStateCooling) pistol.Update(*mShooter);
    EXPECT_EQ(pistol.GetState(), cWeapon::kStatePreReload);
    EXPECT_EQ(pistol.GetTimer(), cWeapon::kPreReloadTime);
    // Silencing the shooter first means that a sound found afterwards was started by the reload
    // and not by the shots.
    SoundManager().StopEntitySounds(mShooter->SoundSlot(), true);
    pistol.Update(*mShooter);
    pistol.Update(*mShooter);
    EXPECT_EQ(pistol.GetState(), cWeapon::kStateReloading);
    EXPECT_NE(FindEntitySound(mShooter->SoundSlot(), 73), nullptr) << "the reload sound";
    // Entering the reload costs no time: the timer still holds the full 40, so exactly 20 updates
    // remain. That differs from the cool-down, whose first update already counts.
    EXPECT_EQ(pistol.GetTimer(), info.reloadTime);
    EXPECT_EQ(UpdateUntilReady(pistol, *mShooter), info.reloadTime / 2);
    EXPECT_TRUE(pistol.HasEntered(cWeapon::kStateReady));
    EXPECT_EQ(pistol.GetClipCount(), 0);

    // Without ammunition the trigger clicks and the weapon pauses 50 units.
    SoundManager().StopEntitySounds(mShooter->SoundSlot(), true);
    // The weapon is ready but holds nothing, so the use goes to the empty pause and not to fired.
    // The pause of 50 units lasts 25 updates.
    pistol.Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(pistol.GetState(), cWeapon::kStateEmptyPause);
    EXPECT_EQ(pistol.GetTimer(), cWeapon::kEmptyPauseTime);
    const sSoundSlot* click = FindEntitySound(mShooter->SoundSlot(), cWeapon::kEmptySound.id);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->volume, cWeapon::kEmptySound.volume);
    EXPECT_EQ(click->maxDistance, cWeapon::kEmptySound.maxDistance);
    EXPECT_EQ(UpdateUntilReady(pistol, *mShooter), cWeapon::kEmptyPauseTime / 2);
}

TEST_F(WeaponStateTest, UsesAreIgnoredUntilTheWeaponIsReadyAndABlankUseSpendsNothing) {
    cPistol pistol;
    pistol.AddAmmo(10);
    pistol.Use(*mShooter, Inventory(), mControl);
    ASSERT_EQ(pistol.GetAmmo(), 9);
    pistol.Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(pistol.GetAmmo(), 9) << "a use while cooling down does nothing";
    // The weapon has to be ready again, or the blank use would be ignored for cooling down and
    // prove nothing.
    UpdateUntilReady(pistol, *mShooter);

    mControl.blank = 1;
    pistol.Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(pistol.GetState(), cWeapon::kStateFired) << "a blank use still cycles the weapon";
    EXPECT_EQ(pistol.GetAmmo(), 9);
    EXPECT_EQ(pistol.GetClipCount(), 9);
    // The one tracer belongs to the first, live shot.
    EXPECT_EQ(ActiveTracerCount(), 1) << "and shoots nothing";
}

TEST_F(WeaponStateTest, AmmunitionIsAddedCappedAndMadeUnlimitedForGood) {
    struct sCase {
        const char* name;
        int32_t start;  // ammunition added first
        int32_t add;
        int32_t ammo;
        int32_t clip;
    };
    // Each row adds twice to a new pistol with a clip of 17. In the first row 5 rounds fill an
    // empty clip to 5, then 10 more raise the total to 15 but leave the clip alone. A negative
    // count does the same to a loaded clip: the total turns unlimited and the clip stays at 5.
    const sCase cases[] = {
        {"adds", 5, 10, 15, 5},  // a clip with cartridges is not topped up
        {"stops at the maximum", 990, 50, 999, 17},
        {"a negative count is unlimited", 5, -3, cWeapon::kUnlimitedAmmo, 5},
        {"unlimited stays unlimited", -1, 10, cWeapon::kUnlimitedAmmo, 17},
        {"an empty clip fills", 0, 8, 8, 8},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cPistol pistol;
        pistol.AddAmmo(c.start);
        pistol.AddAmmo(c.add);
        EXPECT_EQ(pistol.GetAmmo(), c.ammo);
        EXPECT_EQ(pistol.GetClipCount(), c.clip);
    }
}

TEST_F(WeaponStateTest, UnlimitedAmmunitionNeverRunsOutNorIsCutByAReload) {
    cPistol pistol;
    pistol.AddAmmo(-1);
    ASSERT_EQ(pistol.GetClipCount(), 17);
    // Forty shots need more than two clips of 17, so the loop passes through two automatic
    // reloads, not just through one clip.
    for (int32_t shot = 0; shot < 40; ++shot) {
        if (pistol.GetState() != cWeapon::kStateReady) UpdateUntilReady(pistol, *mShooter);
        pistol.Use(*mShooter, Inventory(), mControl);
        ASSERT_EQ(pistol.GetState(), cWeapon::kStateFired) << "shot " << shot;
    }
    EXPECT_EQ(pistol.GetAmmo(), cWeapon::kUnlimitedAmmo);
    // The unlimited marker is below any clip size, so a reload that treated it as a plain count
    // would load a wrong number. The total must stay as it is and the clip must come back to 17.
    pistol.BeginReload();
    EXPECT_EQ(pistol.GetState(), cWeapon::kStatePreReload);
    EXPECT_EQ(pistol.GetAmmo(), cWeapon::kUnlimitedAmmo);
    UpdateUntilReady(pistol, *mShooter);
    EXPECT_EQ(pistol.GetClipCount(), 17);
}

TEST_F(WeaponStateTest, BeginReloadEmptiesTheClipAndMakeReadyFillsItAtOnce) {
    cPistol pistol;
    pistol.AddAmmo(30);
    pistol.BeginReload();
    EXPECT_EQ(pistol.GetClipCount(), 0);
    // The clip is emptied back into the total, so no cartridge is lost by reloading early.
    EXPECT_EQ(pistol.GetAmmo(), 30);
    EXPECT_TRUE(pistol.HasEntered(cWeapon::kStatePreReload));
    // MakeReady skips the waiting time but not the filling: the clip gets 17 of the 30 without a
    // single update.
    pistol.MakeReady();
    EXPECT_EQ(pistol.GetState(), cWeapon::kStateReady);
    EXPECT_EQ(pistol.GetClipCount(), 17);

    // A reload with fewer cartridges than a clip loads what there is.
    cPistol short_;
    short_.AddAmmo(4);
    short_.BeginReload();
    UpdateUntilReady(short_, *mShooter);
    EXPECT_EQ(short_.GetClipCount(), 4);
}

// ConsumeCartridges is what the minigun and the flame thrower take their
// cartridges with.
class cCartridgeGun final : public cBulletBasedWeapon {
public:
    explicit cCartridgeGun(int32_t type) : mType(type) {}
    // The type decides whether the gun has a clip, so one class serves both kinds of row in the
    // test below. Firing is left empty, which leaves ConsumeCartridges as the one thing that
    // spends ammunition.
    int32_t GetWeaponType() const override { return mType; }
    void Fire(cPed&, cWeaponInventory&, sWeaponControl&) override {}
    void PlayFireSound(cPed&) override {}

private:
    int32_t mType;
};

TEST_F(WeaponStateTest, ConsumeCartridgesTakesFromTheClipOrTheAmmunition) {
    constexpr int32_t kClipless = 16;  // the flame thrower has no clip
    struct sCase {
        const char* name;
        int32_t type;
        int32_t ammo;
        int32_t take;
        int32_t given;
        int32_t ammoAfter;
        int32_t clipAfter;
    };
    // With 20 rounds the clip holds 17, and taking 3 leaves 17 in total and 14 in the clip. With 2
    // rounds a request for 3 gives 2. Unlimited ammunition still drains the clip to 14 while the
    // total stays -1. Without a clip, the total alone pays and the clip count stays 0.
    const sCase cases[] = {
        {"clip holds enough", kPistol, 20, 3, 3, 17, 14},
        {"clip runs short", kPistol, 2, 3, 2, 0, 0},
        {"unlimited with a clip", kPistol, -1, 3, 3, -1, 14},
        {"no clip, enough", kClipless, 10, 4, 4, 6, 0},
        {"no clip, short", kClipless, 3, 4, 3, 0, 0},
        {"no clip, unlimited", kClipless, -1, 4, 4, -1, 0},
        {"no clip, empty", kClipless, 0, 4, 4, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cCartridgeGun gun(c.type);
        gun.AddAmmo(c.ammo);
        EXPECT_EQ(gun.ConsumeCartridges(c.take), c.given);
        EXPECT_EQ(gun.GetAmmo(), c.ammoAfter);
        EXPECT_EQ(gun.GetClipCount(), c.clipAfter);
    }
}

TEST_F(WeaponStateTest, WeaponsComeFromTheWeaponsPoolAndGoBack) {
    // The count is taken as found and not assumed to be the full capacity, so the checks compare
    // against this starting point.
    const uint16_t free = WeaponPool().FreeCount();
    cWeapon* pistol = new cPistol;
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(WeaponPool().FreeCount(), free - 1);
    delete pistol;
    EXPECT_EQ(WeaponPool().FreeCount(), free);

    // An exhausted pool gives no weapon.
    std::vector<cWeapon*> all;
    while (cWeapon* weapon = new cPistol) all.push_back(weapon);
    // The loop above ends when new answers null, so it must have produced exactly as many weapons
    // as there were free elements.
    EXPECT_EQ(all.size(), free);
    for (cWeapon* weapon : all) delete weapon;
}

TEST_F(WeaponStateTest, TheTriggerRaisesEdgesOnChangesAndADeadPedLetsGo) {
    sWeaponControl control;
    control.SetTrigger(true);
    EXPECT_EQ(control.pressed, 1);
    EXPECT_EQ(control.held, 1);
    // The pressed edge lasts until this call, while held stays set until the trigger is let go.
    control.UpdateTriggerEdges(*mShooter);
    EXPECT_EQ(control.pressed, 0);
    control.SetTrigger(true);
    EXPECT_EQ(control.pressed, 0) << "no change, no edge";
    EXPECT_EQ(control.held, 1);
    control.SetTrigger(false);
    EXPECT_EQ(control.released, 1);
    EXPECT_EQ(control.held, 0);
    control.UpdateTriggerEdges(*mShooter);
    EXPECT_EQ(control.released, 0);

    control.SetTrigger(true);
    // This clears the pressed edge, so the ped dies with the trigger simply held down.
    control.UpdateTriggerEdges(*mShooter);
    ASSERT_TRUE(mShooter->Kill());
    // No one calls SetTrigger(false) here: the update itself notices the death, drops held and
    // raises the released edge, as a normal release would.
    control.UpdateTriggerEdges(*mShooter);
    EXPECT_EQ(control.held, 0);
    EXPECT_EQ(control.released, 1);
}

}  // namespace
