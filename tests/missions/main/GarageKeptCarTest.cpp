// The garage manager's car preserver as the garage handler uses it: a car
// fetched from a lock-up and driven out is kept, and driving the kept car
// into a lock-up lets it go.

#include <gtest/gtest.h>

#include <optional>

#include "missions/main/GarageHandler.h"
#include "missions/main/GarageManager.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/main/GarageTestWorld.h"

namespace {

using garage_test::U;

class GarageKeptCarTest : public cGarageWorldTest {
protected:
    void SetUp() override {
        cGarageWorldTest::SetUp();
        LoadEngineGarages({{{0, U(40), 0}, 0}});
        mHandler.emplace();
        mHandler->garage = Garage(GarageMgr()->Garage(0));
        mHandler->kind = GarageHandler::kLockup;
        mHandler->owner = &Manager();
        Manager().CarPreserver().Begin();
        // A car of the world's pools, which go with the world.
        mCar = new cLibraryCar();
    }
    void TearDown() override {
        Leave(*mCar);
        mHandler->Reset();
        mHandler.reset();
        cGarageWorldTest::TearDown();
    }

    std::optional<GarageHandler> mHandler;
    cLibraryCar* mCar = nullptr;
};

TEST_F(GarageKeptCarTest, ACarDrivenOutOfALockupIsKept) {
    mCar->SetPosition(Interior(0));
    mHandler->createdCar = Vehicle(mCar);
    mHandler->DriveStoredCarOut();
    EXPECT_TRUE(Manager().IsKeptCar(Vehicle(mCar)));
    EXPECT_EQ(Manager().KeptCar().GetEntity(), mCar);
    EXPECT_EQ(PreservedCar().GetEntity(), mCar) << "the kept-car commands reach the same preserver";
}

TEST_F(GarageKeptCarTest, DrivingTheKeptCarIntoALockupLetsItGo) {
    Drive(*mCar, 0, {0, U(30), 0});
    Manager().KeepCar(Vehicle(mCar));
    ASSERT_TRUE(Manager().IsKeptCar(Vehicle(mCar)));
    mHandler->OnLockupEntry();
    EXPECT_FALSE(Manager().KeptCar().IsValid());
}

}  // namespace
