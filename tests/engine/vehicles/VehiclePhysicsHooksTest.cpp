// What the physics reads of a vehicle and tells it: obstacles ahead, rams,
// traction and tyres, and who drives it.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/SoundManager.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

class cStandInPed : public cPed {
public:
    cStandInPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cStandInCar : public cWheeledVehicle {
public:
    cStandInCar() : cWheeledVehicle(1, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

class VehiclePhysicsHooks : public cEntityWorldTest {
protected:
    void TearDown() override {
        DestroyPlayers();
        cEntityWorldTest::TearDown();
    }
};

TEST_F(VehiclePhysicsHooks, ObstacleNoticeKeepsTheNearestAndWakesOnlyWhenAsked) {
    cStandInCar car;
    car.SetCollisionSphere(Units(2.0));
    car.SetLookAheadDistance(Units(6.0));
    EXPECT_EQ(car.GetObstacleReach(), Units(8.0));

    car.ResetObstacleDistance();
    EXPECT_EQ(car.GetObstacleDistance(), Units(1000.0));
    car.NoteObstacle(Units(5.0), false);
    car.NoteObstacle(Units(7.0), false);  // farther: kept as it was
    EXPECT_EQ(car.GetObstacleDistance(), Units(5.0));
    EXPECT_FALSE(car.IsAwake());
    car.NoteObstacle(Units(9.0), true);  // not nearer, but the wake holds
    EXPECT_EQ(car.GetObstacleDistance(), Units(5.0));
    EXPECT_TRUE(car.IsAwake());
}

TEST_F(VehiclePhysicsHooks, AFullAnnoyanceSwervesAwayFromTheHitUnlessAPlayerDrives) {
    cStandInCar car;
    cStandInCar rammer;
    car.SetPosition({Units(10.0), 0, 0});
    car.AddAnnoyance(22000, {}, &rammer);
    EXPECT_EQ(car.GetSwerveBias(), 0);

    // The identity matrix's right axis is +x: a hit on the right biases
    // left, one on the left (or on the plane) right, and the annoyance
    // stays full.
    car.AddAnnoyance(20000, {Units(11.0), 0, 0}, &rammer);
    EXPECT_EQ(car.GetAnnoyance(), cVehicle::kAnnoyanceMax);
    EXPECT_EQ(car.GetSwerveBias(), -cVehicle::kSwerveBias);
    car.AddAnnoyance(3000, {Units(9.0), 0, 0}, &rammer);
    EXPECT_EQ(car.GetSwerveBias(), cVehicle::kSwerveBias);
    car.AddAnnoyance(3000, {Units(11.0), 0, 0}, &rammer);
    car.AddAnnoyance(3000, {Units(10.0), Units(5.0), 0}, &rammer);
    EXPECT_EQ(car.GetSwerveBias(), cVehicle::kSwerveBias);

    // A player's vehicle keeps its bias.
    cPlayer& player = PlacePlayer(1, {});
    player.SetVehicle(&car, true);
    EXPECT_TRUE(car.IsPlayersVehicle());
    car.AddAnnoyance(3000, {Units(11.0), 0, 0}, &rammer);
    EXPECT_EQ(car.GetSwerveBias(), cVehicle::kSwerveBias);
    player.SetVehicle(nullptr, true);
    EXPECT_FALSE(car.IsPlayersVehicle());
}

TEST_F(VehiclePhysicsHooks, GripScalesAndSetsAndTyresBurstOncePerAxle) {
    cStandInCar car;
    car.SetGrip(4096, 4096);
    car.ScaleGrip(2048, 1024);
    EXPECT_EQ(car.GetGrip(0), 2048);
    EXPECT_EQ(car.GetGrip(1), 1024);
    car.SetGrip(0, 0);
    EXPECT_EQ(car.GetGrip(0), 0);
    EXPECT_EQ(car.GetGrip(1), 0);

    car.BurstTyre(true);
    EXPECT_TRUE(car.AreTyresBurst(1));
    EXPECT_FALSE(car.AreTyresBurst(0));
    EXPECT_FALSE(car.AreTyresBurst(2));
}

TEST_F(VehiclePhysicsHooks, SeatOfFindsThePedOrAnswersNone) {
    cStandInCar car;
    cStandInPed ped;
    EXPECT_EQ(car.Seats().GetSeatOf(&ped), cSeats::kNoSeat);
    EXPECT_EQ(car.Seats().GetSeatOf(nullptr), cSeats::kNoSeat);
    car.Seats().Occupy(&ped, 2);
    car.Seats().SetSeated(2, true);
    EXPECT_EQ(car.Seats().GetSeatOf(&ped), 2);
    car.Seats().ClearSeat(2);
}

TEST_F(VehiclePhysicsHooks, OccupantsShootFromTheirSeatsInCategories1To3AndAbove5) {
    cStandInCar car;
    for (uint16_t category = 0; category <= 7; ++category) {
        SCOPED_TRACE(category);
        car.SetVehicleCategory(category);
        // Occupants shoot from their seats in categories 1, 2, 3 and above 5.
        const bool fromSeat = category == 1 || category == 2 || category == 3 || category > 5;
        EXPECT_EQ(car.IsCategoryAbove5Or1To3(), fromSeat);
    }
}

TEST_F(VehiclePhysicsHooks, ABurstTyrePlaysItsSoundOnceOnTheVehicle) {
    cStandInCar car;
    const uint16_t record = SoundManager().RegisterEntity(&car, cSoundManager::kTypeVehicle, -1);
    car.SetSoundSlot(record);
    car.BurstTyre(false);
    EXPECT_TRUE(car.AreTyresBurst(0));
    const sSoundSlot* burst = FindEntitySound(record, cWheeledVehicle::kBurstSound);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->volume, 127);
    EXPECT_EQ(burst->maxDistance, 200);
    SoundManager().StopEntitySounds(record, true);
    car.BurstTyre(false);  // already burst: silent
    EXPECT_EQ(FindEntitySound(record, cWheeledVehicle::kBurstSound), nullptr);
}

TEST_F(VehiclePhysicsHooks, SeatCountLocksAndExposedOccupants) {
    cStandInCar car;
    cSeats& seats = car.Seats();
    EXPECT_EQ(seats.Count(), 4);
    seats.SetCount(9);
    EXPECT_EQ(seats.Count(), 4);
    seats.SetCount(2);
    EXPECT_EQ(seats.Count(), 2);

    // The lock is a byte of its own, no bit of the seat flags.
    EXPECT_FALSE(seats.IsLocked());
    EXPECT_TRUE(seats.Lock());
    EXPECT_TRUE(seats.IsLocked());
    EXPECT_EQ(seats.Flags(), 0);
    seats.Unlock();
    EXPECT_FALSE(seats.IsLocked());

    // (exposed mask, taken seat, answer) on two seats: only a taken seat
    // that is marked and below the count counts.
    struct sCase {
        uint8_t exposed;
        int32_t taken;
        bool answer;
    };
    const sCase cases[] = {{0x0, 0, false}, {0x1, 0, true}, {0x2, 0, false},
                           {0x2, 1, true},  {0x4, 2, false}, {0xF, -1, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.exposed} << " seat " << c.taken);
        cStandInPed ped;
        seats.SetExposedSeats(c.exposed);
        seats.Occupy(&ped, c.taken);  // nothing for seat -1
        EXPECT_EQ(seats.HasExposedOccupant(), c.answer);
        seats.ClearSeat(c.taken);
    }
}

TEST_F(VehiclePhysicsHooks, SeatsLieWhereTheInformationPutsThemInTheVehicleFrame) {
    vehicle_record_bytes::sRecordFields fields;
    fields.seatOffsets = {{{Units(-0.5), Units(0.25)}, {Units(0.5), Units(0.25)}, {0, Units(-1.0)}, {0, 0}}};
    ASSERT_TRUE(VehicleInfoManager().LoadTables(vehicle_record_bytes::InfoBytes({{}, fields}), {}, nullptr));
    cStandInCar car;
    car.SetModel(1);
    car.SetPosition({Units(10.0), Units(20.0), Units(1.0)});
    car.SetHeading(16384);  // right (0, -1, 0), forward (1, 0, 0)

    // (seat, world x, world y): a local (x, y) lands at position + (y, -x).
    struct sCase {
        int32_t seat;
        int32_t x;
        int32_t y;
    };
    const sCase cases[] = {{0, Units(10.25), Units(20.5)},
                           {1, Units(10.25), Units(19.5)},
                           {2, Units(9.0), Units(20.0)},
                           {4, Units(10.0), Units(20.0)}};  // no such seat: the position
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.seat);
        sFixedVector position{};
        car.GetSeatWorldPosition(c.seat, position);
        EXPECT_EQ(position.x, c.x);
        EXPECT_EQ(position.y, c.y);
        EXPECT_EQ(position.z, Units(1.0));
    }
    EXPECT_EQ(car.GetSeatOffset(2).y, Units(-1.0));
    EXPECT_EQ(car.GetSeatOffset(2).z, 0);
    VehicleInfoManager().Reset();
}

}  // namespace
