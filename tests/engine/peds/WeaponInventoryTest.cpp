// A ped's weapons: what a gift adds, absorbs, replaces or refuses, which
// weapon a gift puts in hand, and the fall-back when the weapon in hand runs
// dry.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cArmedPed : public cPed {
public:
    cArmedPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class WeaponInventoryTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        mPed = new cArmedPed;
    }
    void TearDown() override {
        delete mPed;
        cEntityWorldTest::TearDown();
    }

    cWeaponInventory& Weapons() { return mPed->GetWeaponInventory(); }
    int32_t AmmoOf(int32_t type) { return Weapons().GetAmmoInSlot(GetWeaponInfo(type).inventorySlot); }

    cArmedPed* mPed = nullptr;
};

TEST_F(WeaponInventoryTest, AFreshInventoryHoldsTheFistInHandAndNoExtraWeapon) {
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 0);
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(1), cWeaponInventory::kNoWeapon);
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(11), cWeaponInventory::kNoWeapon);
}

TEST_F(WeaponInventoryTest, GiftsAreAddedAbsorbedReplacedOrRefusedBySlot) {
    // Pistol 5 and desert eagle 7 share slot 2; 7 is the better weapon.
    ASSERT_EQ(Weapons().GiveWeapon(7, 10, false), 1);
    EXPECT_EQ(Weapons().GiveWeapon(5, 8, false), 1) << "the eagle absorbs the pistol's ammunition";
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(2), 7);
    EXPECT_EQ(AmmoOf(7), 18);

    Weapons().Reset();
    ASSERT_EQ(Weapons().GiveWeapon(5, 10, false), 1);
    EXPECT_EQ(Weapons().GiveWeapon(7, 6, false), 0) << "a lesser weapon with ammunition keeps its slot";
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(2), 5);
    EXPECT_EQ(Weapons().GiveWeapon(7, 6, true), 1);
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(2), 7);
    EXPECT_EQ(AmmoOf(7), 16) << "the pistol's ammunition carries over";

    // The same type tops up to its maximum, and is refused there.
    EXPECT_EQ(Weapons().GiveWeapon(7, 5000, false), 1);
    EXPECT_EQ(AmmoOf(7), 999);
    EXPECT_EQ(Weapons().GiveWeapon(7, 1, false), 0);
    // A melee weapon already held is at its maximum (none) too.
    ASSERT_EQ(Weapons().GiveWeapon(2, -1, false), 1);
    EXPECT_EQ(Weapons().GiveWeapon(2, -1, false), 0);
    // Types outside the table are refused.
    EXPECT_EQ(Weapons().GiveWeapon(28, 5, false), 0);
    EXPECT_EQ(Weapons().GiveWeapon(-1, 5, false), 0);
}

TEST_F(WeaponInventoryTest, AGiftInAHigherSlotComesToHandUnlessSuppressedButNeverTheRocketLauncher) {
    ASSERT_EQ(Weapons().GiveWeapon(8, 50, false), 1);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8);
    ASSERT_EQ(Weapons().GiveWeapon(5, 17, false), 1);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8) << "a lower slot stays in the pocket";
    ASSERT_EQ(Weapons().GiveWeapon(17, 3, false), 1);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8) << "the rocket launcher is never taken up by itself";
    ASSERT_EQ(Weapons().GiveWeapon(17, 3, false), 1);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8);

    Weapons().SetAutoSwitchSuppressed(true, false);
    ASSERT_EQ(Weapons().GiveWeapon(18, 5, false), 1);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8);
    Weapons().SelectWeapon(18);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 18);
    Weapons().SelectWeapon(13);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 18) << "a type not held is not selected";

    // Thrown weapons go to the extra group.
    ASSERT_EQ(Weapons().GiveWeapon(20, 5, false), 1);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 8);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 18);
}

TEST_F(WeaponInventoryTest, ADryWeaponFallsBackToTheHighestWithAmmunitionButNeverTheRocketLauncher) {
    ASSERT_EQ(Weapons().GiveWeapon(5, 17, false), 1);
    ASSERT_EQ(Weapons().GiveWeapon(17, 3, false), 1);
    ASSERT_EQ(Weapons().GiveWeapon(8, 0, false), 1);
    ASSERT_EQ(Weapons().GetCurrentWeaponType(), 8);
    sWeaponControl control;

    control.SetTrigger(true);
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8) << "not while the trigger is held";
    control.SetTrigger(false);
    Weapons().SetSelectionLocked(true);
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 8) << "not while the selection is locked";
    Weapons().SetSelectionLocked(false);
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), 5);
}

TEST_F(WeaponInventoryTest, TheTriggerRaisesItsEdgesForOneFrame) {
    sWeaponControl control;
    control.SetTrigger(true);
    EXPECT_EQ(control.pressed, 1);
    EXPECT_EQ(control.held, 1);
    control.SetTrigger(true);
    control.UpdateTriggerEdges(*mPed);
    EXPECT_EQ(control.pressed, 0) << "spent at the end of the frame";
    EXPECT_EQ(control.held, 1);
    control.SetTrigger(false);
    EXPECT_EQ(control.released, 1);
    EXPECT_EQ(control.held, 0);
    control.UpdateTriggerEdges(*mPed);
    EXPECT_EQ(control.released, 0);
}

}  // namespace
