// The vehicle bomb: fitting it tells the vehicle's subscribers, one use
// blows the vehicle up and spends the bomb, and a bomb whose vehicle is
// gone does nothing but has no ammunition left.

#include "engine/peds/VehicleBomb.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/EventDispatcher.h"
#include "engine/vehicles/VehicleListener.h"
#include "tests/engine/peds/WeaponTestSupport.h"

namespace {

constexpr int32_t kDetonatorSlot = 9;

using VehicleBombTest = WeaponWorldTest;

TEST_F(VehicleBombTest, FittingTheBombTellsTheVehiclesSubscribersAndOneUseBlowsItUp) {
    cTargetCar* car = PlaceCar({Units(5.0), 0, 0});
    car->SetVelocity({Units(3.0), 0, 0});
    cRecordingHandler handler;
    ASSERT_TRUE(OnBombFitted(*car, handler.Handle(7)));
    ASSERT_EQ(Inventory().GiveVehicleBomb(*car), 1);
    EXPECT_EQ(Inventory().CurrentExtraSlot(), kDetonatorSlot);
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{7}));

    auto* bomb = dynamic_cast<cVehicleBomb*>(Inventory().GetWeaponInSlot(kDetonatorSlot));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->GetBombVehicle(), car);
    EXPECT_EQ(bomb->GetAmmo(), 1);
    bomb->Use(*mShooter, Inventory(), mControl);
    ASSERT_EQ(car->damages.size(), 1u);
    const sDamageInfo& blast = car->damages[0];
    EXPECT_EQ(blast.attacker, mShooter);
    EXPECT_EQ(blast.amount, 255);
    EXPECT_EQ(blast.direction.x, Units(3.0)) << "along the vehicle's motion";
    EXPECT_EQ(blast.damageKind, 15);
    EXPECT_EQ(blast.weaponType, 29);
    EXPECT_EQ(bomb->GetBombVehicle(), nullptr);
    EXPECT_EQ(bomb->GetAmmo(), 0);

    // Spent: a second use does nothing, and the inventory moves on.
    bomb->Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(car->damages.size(), 1u);
    Inventory().Update(*mShooter, mControl);
    EXPECT_NE(Inventory().CurrentExtraSlot(), kDetonatorSlot);
}

TEST_F(VehicleBombTest, ABombWhoseVehicleIsGoneDoesNothingButHasNoAmmunitionLeft) {
    cTargetCar* car = PlaceCar({Units(5.0), 0, 0});
    // Nobody listens: fitting posts nothing and makes no listener.
    ASSERT_EQ(Inventory().GiveVehicleBomb(*car), 1);
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(car->Listener(), nullptr);
    cWeapon* bomb = Inventory().GetWeaponInSlot(kDetonatorSlot);
    ASSERT_NE(bomb, nullptr);

    std::erase(mEntities, car);
    delete car;
    EXPECT_EQ(bomb->GetAmmo(), 0);
    bomb->Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(bomb->GetAmmo(), 0);
    EXPECT_EQ(static_cast<cVehicleBomb*>(bomb)->GetBombVehicle(), nullptr);
}

}  // namespace
