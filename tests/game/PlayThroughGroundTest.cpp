// The ground under the player as he gets out of a car, played from a new
// game by his own keys: he walks to the car the world parks in safehouse
// 0's yard and gets in; the drive across the yard to the lot beside start
// avenue stands in for itself; there he gets out on either side and must
// end standing on the ground, unhurt, and stay there. Nothing here is made
// in the world: the car is the yard's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/StartCar.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
// Where a play-through's drive stopped the car before its driver fell
// through the ground getting out: beside safehouse 0's yard, short of start
// avenue's kerb.
constexpr sFixedVector kBesideTheYard{360 * kUnit, 68000, 0};
// A ped stands a touch above the ground it is on; this much below it is
// already under the street.
constexpr int32_t kUnderGround = kUnit / 8;
// The climb out takes under a second; then he stands for two.
constexpr int32_t kClimbFrames = 30;
constexpr int32_t kStandFrames = 60;

std::string Where(const sFixedVector& at) {
    return std::to_string(at.x / 4096.0) + ", " + std::to_string(at.y / 4096.0) + ", " + std::to_string(at.z / 4096.0);
}

int32_t GroundUnder(const sFixedVector& at) {
    return CollisionWorld().GetGroundAt({at.x, at.y, at.z + 4 * kUnit}, 0).point.z;
}

TEST(PlayThroughGroundTest, GettingOutOfACarBesideSafehouseZerosYardLeavesHimOnTheGround) {
    cPlayThrough play;
    std::string error;
    ASSERT_TRUE(play.Start(error, cPlayThrough::eFirstMission::kStandIn)) << error;
    cVehicle* car = FindStartCar();
    for (int32_t i = 0; i < 600 && car == nullptr; ++i, car = FindStartCar()) play.Frame();
    ASSERT_NE(car, nullptr) << "the yard's car";
    ASSERT_TRUE(play.WalkTo(car->GetPosition(), 4 * kUnit, 900)) << "walked to the car: " << Where(play.PlayerPosition());

    // Facing east he climbs out on the north side, towards the avenue, as
    // the play-through did; facing west on the south side.
    for (const int32_t heading : std::array<int32_t, 2>{90, -90}) {
        SCOPED_TRACE(heading);
        ASSERT_TRUE(play.GetIn(600)) << "got in: " << Where(play.PlayerPosition());
        ASSERT_EQ(play.Player().GetVehicle(), car);
        play.PutVehicleAt(*car, kBesideTheYard, heading);
        play.Frames(10);
        const int32_t ground = GroundUnder(car->GetPosition());

        const uint8_t health = play.Player().GetHealth();
        ASSERT_TRUE(play.GetOut(300)) << "got out";
        int32_t lowest = std::numeric_limits<int32_t>::max();
        sFixedVector lowestAt{};
        for (int32_t i = 0; i < kClimbFrames + kStandFrames; ++i) {
            play.Frame();
            if (i >= kClimbFrames && play.PlayerPosition().z < lowest) {
                lowest = play.PlayerPosition().z;
                lowestAt = play.PlayerPosition();
            }
        }
        EXPECT_GE(lowest, ground - kUnderGround) << "stayed on the ground; lowest at " << Where(lowestAt);
        const sFixedVector at = play.PlayerPosition();
        EXPECT_GE(at.z, GroundUnder(at) - kUnderGround) << "standing at " << Where(at);
        EXPECT_EQ(play.Player().GetHealth(), health) << "unhurt";
        EXPECT_EQ(play.Player().GetVehicle(), nullptr);
        ASSERT_TRUE(play.WalkTo(car->GetPosition(), 4 * kUnit, 300)) << "back to the car";
    }
}

}  // namespace
