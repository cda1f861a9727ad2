// The player car preserver in the flow world: the car the player drove is
// kept while he is on foot and followed from car to car; a vehicle of a
// class above 1 lets it go; parking waits for the fade and moves the car
// out of sight once; a parked car's moves only change its return point;
// heading 999; the car's death and the player's arrest; the commands on
// the kept car; the garage manager's kept-car operations; and the waits
// the probe lists.

#include "missions/main/PlayerCarPreserver.h"

#include <gtest/gtest.h>

#include "missions/main/GarageManager.h"

#include "engine/peds/PlayerListener.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/main/FlowTestWorld.h"
#include "tests/script/runtime/ScriptInjectors.h"

namespace {

// The test's world loads no ground: a car the script puts down stands half
// a unit up, to come down on whatever would load under it.
constexpr int32_t kUnloadedSetDown = kFixedOne / 2;

class PlayerCarPreserverTest : public cFlowWorldTest {
protected:
    void SetUp() override {
        cFlowWorldTest::SetUp();
        // The garage manager's own preserver, which the commands reach; the
        // manager itself is not started (no garages).
        mPreserver = &GetGarageManager().CarPreserver();
        mPreserver->Begin();
    }
    void TearDown() override {
        GetScriptPlayer(0).WarpOutOfVehicleTo(At(0, 0), 1, 0);
        mPreserver = nullptr;
        ReleaseGarageManager();
        cFlowWorldTest::TearDown();
    }

    static cLibraryCar& AddCar(const sFixedVector& at, uint16_t vehicleClass = 0) {
        auto* car = new cLibraryCar();
        car->SetVehicleCategory(vehicleClass);
        car->SetPosition(at);
        return *car;
    }
    // Into the car; the entered-vehicle event is delivered with the frame.
    void Enter(cLibraryCar& car) {
        // The warp raises the entered-vehicle event as the entry task does.
        ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(&car), 0, 0));
        Frame();
    }
    void LeaveTo(const sFixedVector& at) {
        GetScriptPlayer(0).WarpOutOfVehicleTo(at, 1, 0);
        Frame();
    }
    bool Keeps(const cLibraryCar& car) const { return mPreserver->KeptCar().GetEntity() == &car; }
    size_t Waits() const { return ScriptProbe().ListWaits(*mPreserver).size(); }

    cPlayerCarPreserver* mPreserver = nullptr;
};

TEST_F(PlayerCarPreserverTest, TheCarDrivenIsKeptAndReenteringItRenewsTheWatch) {
    EXPECT_EQ(Waits(), 1u) << "watching: the entered-vehicle event";
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    EXPECT_TRUE(Keeps(car));
    EXPECT_TRUE(car.IsScriptOwned());
    EXPECT_EQ(Waits(), 3u) << "entered vehicle, the car's death, the arrest";
    LeaveTo(At(20, 0));
    EXPECT_TRUE(Keeps(car)) << "kept while the player is on foot";
    // The kept car again, now of a high class: still kept.
    car.SetVehicleCategory(3);
    Enter(car);
    EXPECT_TRUE(Keeps(car));
    EXPECT_EQ(Waits(), 3u);
    EXPECT_EQ(PreservedCar().GetEntity(), &car) << "what the cut-scene bookend takes when the player has no car";
}

TEST_F(PlayerCarPreserverTest, AnotherVehicleOfAClassAboveOneLetsTheKeptCarGoAndIsNotKept) {
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    LeaveTo(At(20, 0));
    cLibraryCar& bus = AddCar(At(30, 0), 2);
    Enter(bus);
    EXPECT_FALSE(mPreserver->KeptCar().IsValid());
    EXPECT_FALSE(car.IsScriptOwned()) << "given back to the world";
    EXPECT_EQ(Waits(), 1u) << "watching again";
    LeaveTo(At(40, 0));
    // A class 1 vehicle is kept.
    cLibraryCar& bike = AddCar(At(50, 0), 1);
    Enter(bike);
    EXPECT_TRUE(Keeps(bike));
}

TEST_F(PlayerCarPreserverTest, TheCarsDeathAndThePlayersArrestLetItGo) {
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    LeaveTo(At(20, 0));
    car.Kill();
    Frame();
    EXPECT_FALSE(mPreserver->KeptCar().IsValid()) << "the car's death";
    EXPECT_EQ(Waits(), 1u);

    cLibraryCar& other = AddCar(At(40, 0));
    Enter(other);
    LeaveTo(At(50, 0));
    ASSERT_TRUE(Keeps(other));
    RegisterScriptInjectors();
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mPreserver)) {
        if (wait.word == kPlayerEventBusted) {
            ASSERT_GE(ScriptProbe().Inject(wait), 0);
        }
    }
    Frame();
    EXPECT_FALSE(mPreserver->KeptCar().IsValid()) << "the arrest";
}

// Killed at the wheel: the respawn takes him out through the seat, so the
// car he leaves is empty, and a car let go and removed later takes nobody
// with it.
TEST_F(PlayerCarPreserverTest, APlayerKilledAtTheWheelLeavesTheCarEmpty) {
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    ASSERT_TRUE(Keeps(car));
    ASSERT_TRUE(mPlayer->Kill());
    Frame();
    const sFixedVector hospital = At(300, 0);
    mPlayer->RespawnAt(hospital, true);
    Frame();
    EXPECT_EQ(mPlayer->GetVehicle(), nullptr);
    EXPECT_EQ(car.Seats().GetSeatOf(mPlayer), cSeats::kNoSeat);
    EXPECT_EQ(car.Seats().CountOccupants(), 0) << "no driver left in it";
    mPreserver->Release();
    car.Delete(true);
    EXPECT_TRUE(mPlayer->IsAlive());
    EXPECT_EQ(mPlayer->GetPosition().x, hospital.x) << "the car's removal takes nobody with it";
}

TEST_F(PlayerCarPreserverTest, ParkingWhileSeatedDoesNothingAndAParkedMoveOnlyMovesTheReturnPoint) {
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    mPreserver->SetParked(true);
    EXPECT_FALSE(mPreserver->IsParked()) << "the player sits in it";
    LeaveTo(At(20, 0));
    ParkPreservedCar(true);
    ASSERT_TRUE(mPreserver->IsParked());
    EXPECT_EQ(mPreserver->ParkedPosition().x, Units(10));
    Frames(9);
    EXPECT_EQ(car.GetPosition().x, Units(10)) << "out of sight after 10 frames";
    Frame();
    const sFixedVector hidden = car.GetPosition();
    EXPECT_NE(hidden.x, Units(10));
    EXPECT_EQ(hidden.z, Units(40) + kUnloadedSetDown) << "40 up in its own axes";
    Frames(30);
    EXPECT_EQ(car.GetPosition().x, hidden.x) << "moved once";

    mPreserver->MoveCar(At(60, 5), 90);
    EXPECT_EQ(car.GetPosition().x, hidden.x) << "a parked car stays where it was parked";
    EXPECT_EQ(mPreserver->GetCarPosition().x, Units(60));
    mPreserver->MoveCar(At(70, 5), cPlayerCarPreserver::kKeepHeading);
    EXPECT_EQ(mPreserver->ParkedHeading(), 90) << "999 keeps the heading";
    ParkPreservedCar(false);
    EXPECT_FALSE(mPreserver->IsParked());
    EXPECT_EQ(car.GetPosition().x, Units(70));
    EXPECT_EQ(car.GetPosition().y, Units(5));
    EXPECT_EQ(Vehicle(&car).GetHeading(), 90);
}

TEST_F(PlayerCarPreserverTest, ParkingDuringAFadeWaitsForItsEnd) {
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    LeaveTo(At(20, 0));
    FadeOutNow(GetPlayer(0), 30, true, true);
    mPreserver->SetParked(true);
    Frames(20);
    ASSERT_TRUE(IsFading(GetPlayer(0), true, false));
    EXPECT_EQ(car.GetPosition().x, Units(10)) << "still fading";
    Frames(15);
    EXPECT_NE(car.GetPosition().x, Units(10)) << "moved once the fade is over";
    ParkPreservedCar(false);
    EXPECT_EQ(car.GetPosition().x, Units(10)) << "back on the recorded place";
}

TEST_F(PlayerCarPreserverTest, AnUnparkBeforeTheStepLeavesTheCarInPlace) {
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    LeaveTo(At(20, 0));
    mPreserver->SetParked(true);
    Frames(3);
    mPreserver->SetParked(false);
    Frames(20);
    EXPECT_EQ(car.GetPosition().x, Units(10));
    EXPECT_EQ(car.GetPosition().z, kUnloadedSetDown);
}

TEST_F(PlayerCarPreserverTest, TheCommandsOnTheKeptCar) {
    cLibraryCar& car = AddCar(At(10, 0));
    Area around;
    around.SetCentreSize(At(10, 0), At(3, 3, 3));
    Area away;
    away.SetCentreSize(At(-50, 0), At(3, 3, 3));
    EXPECT_FALSE(IsPreservedCarInArea(around)) << "no car kept";
    PreserveCar(Vehicle(&car));
    EXPECT_TRUE(Keeps(car));
    EXPECT_TRUE(IsPreservedCarInArea(around));
    EXPECT_FALSE(IsPreservedCarInArea(away));
    MovePreservedCarIfInArea(away, At(80, 0), 0);
    EXPECT_EQ(car.GetPosition().x, Units(10)) << "not in that area";
    MovePreservedCarIfInArea(around, At(80, 0), cPlayerCarPreserver::kKeepHeading);
    EXPECT_EQ(car.GetPosition().x, Units(80));
    cLibraryCar& other = AddCar(At(90, 0));
    ReleasePreservedCar(Vehicle(&other));
    EXPECT_TRUE(Keeps(car)) << "another car releases nothing";
    ReleasePreservedCar(Vehicle(&car));
    EXPECT_FALSE(mPreserver->KeptCar().IsValid());
}

TEST_F(PlayerCarPreserverTest, TheGarageManagerKeepsAndReleasesThroughItsPreserver) {
    GarageManager& manager = GetGarageManager();
    const sScriptProcessRecord* record = ScriptProbe().Record(*mPreserver);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->mission) << "its subscriptions are the main script's";
    cLibraryCar& car = AddCar(At(10, 0));
    cLibraryCar& other = AddCar(At(30, 0));
    EXPECT_FALSE(manager.IsKeptCar(Vehicle(&car)));
    EXPECT_FALSE(manager.IsKeptCar(Vehicle())) << "no car is not the kept car";
    manager.KeepCar(Vehicle(&car));
    EXPECT_TRUE(manager.IsKeptCar(Vehicle(&car)));
    EXPECT_FALSE(manager.IsKeptCar(Vehicle(&other)));
    EXPECT_EQ(manager.KeptCar().GetEntity(), &car) << "what the safehouse handler reads";
    EXPECT_EQ(Waits(), 3u);

    // A world start forgets the parking and watches again, the car kept.
    ParkPreservedCar(true);
    ASSERT_TRUE(mPreserver->IsParked());
    manager.ClearKeptCarParking();
    manager.WatchForKeptCar();
    EXPECT_FALSE(mPreserver->IsParked());
    EXPECT_TRUE(manager.IsKeptCar(Vehicle(&car)));
    EXPECT_EQ(Waits(), 1u) << "the entered-vehicle event only";

    manager.ReleaseKeptCar();
    EXPECT_FALSE(manager.KeptCar().IsValid());
    EXPECT_FALSE(car.IsScriptOwned());
    EXPECT_EQ(Waits(), 1u);
}

TEST_F(PlayerCarPreserverTest, WithoutAGarageManagerTheCommandsDoNothing) {
    mPreserver = nullptr;
    ReleaseGarageManager();
    cLibraryCar& car = AddCar(At(10, 0));
    Area around;
    around.SetCentreSize(At(10, 0), At(3, 3, 3));
    PreserveCar(Vehicle(&car));
    EXPECT_FALSE(IsPreservedCarInArea(around));
    EXPECT_FALSE(PreservedCar().IsValid());
    MovePreservedCarIfInArea(around, At(80, 0), 0);
    ParkPreservedCar(true);
    ReleasePreservedCar(Vehicle(&car));
    EXPECT_EQ(car.GetPosition().x, Units(10));
    EXPECT_FALSE(car.IsScriptOwned());
    EXPECT_EQ(FindGarageManager(), nullptr) << "a command never makes the manager";
}

TEST_F(PlayerCarPreserverTest, AnEnteredVehicleEventWithThePlayerOnFootKeepsWatching) {
    // The player got out again before the event came: the preserver must
    // not stop listening for the rest of the game.
    mPreserver->OnPlayerEnteredVehicle();
    EXPECT_EQ(Waits(), 1u) << "still watching the entered-vehicle event";
    EXPECT_FALSE(mPreserver->KeptCar().IsValid());
    cLibraryCar& car = AddCar(At(10, 0));
    Enter(car);
    EXPECT_TRUE(Keeps(car));
}

TEST_F(PlayerCarPreserverTest, KeepingTheKeptCarAgainThroughItsOwnHandleHoldsIt) {
    cLibraryCar& car = AddCar(At(10, 0));
    GarageManager& manager = GetGarageManager();
    manager.KeepCar(Vehicle(&car));
    // The handle handed in is the one that lets go first.
    manager.KeepCar(manager.KeptCar());
    EXPECT_TRUE(Keeps(car));
    EXPECT_TRUE(car.IsScriptOwned());
    EXPECT_EQ(Waits(), 3u);
}

}  // namespace
