// The ways into a vehicle's seats: the routes chosen by side, seat state
// and jacking, the door clearance against walls, drops, slopes and other
// vehicles, the bike's driver seat, and the upside-down and on-side tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/TestException.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

constexpr int32_t kModel = 1;
constexpr int32_t kCarTypeId = 47;
constexpr int32_t kBikeTypeId = 46;

class cRoutePed : public cPed {
public:
    cRoutePed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

class cRouteVehicle : public cWheeledVehicle {
public:
    explicit cRouteVehicle(int32_t typeId) : cWheeledVehicle(4, 0, typeId) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// The world the clearance tests meet: flat ground at groundZ with normal,
// a sweep that hits at sweepHitZ (on a surface of sweepSurface's kind)
// when sweepHits, static geometry at the door point while wall is set, and
// the real entity test for movers.
class cClearanceWorld : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact ground;
        ground.point = {position.x, position.y, groundZ};
        ground.normal = normal;
        ground.surface = surface;
        return ground;
    }
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector&, const sFixedVector& end, int32_t, uint32_t,
                           cCollisionTestPredicate*, bool) override {
        query.Clear();
        if (!sweepHits) return false;
        sContact& hit = query.Append();
        hit.point = {end.x, end.y, sweepHitZ};
        hit.surface = sweepSurface;
        return true;
    }
    bool TestSphereAgainstEntities(sCollisionQuery& query, const sFixedVector& centre, int32_t radius, uint32_t flags,
                                   cCollisionTestPredicate* filter, cCollisionCallBack* observer) override {
        if ((flags & collision::kWorldGeometry) != 0 && wall) {
            query.Clear();
            query.Append();
            return true;
        }
        return cCollisionWorld::TestSphereAgainstEntities(query, centre, radius, flags & ~collision::kWorldGeometry,
                                                          filter, observer);
    }

    int32_t groundZ = 0;
    sShortVector normal{0, 0, kFixedOne};
    uint16_t surface = 0;
    bool sweepHits = false;
    int32_t sweepHitZ = 0;
    uint16_t sweepSurface = 0;
    bool wall = false;

    void Clear() {
        groundZ = 0;
        normal = {0, 0, kFixedOne};
        surface = 0;
        sweepHits = false;
        sweepHitZ = 0;
        sweepSurface = 0;
        wall = false;
    }
};

using tRoute = cVehicle::tEntryRoute;

// A group both peds join makes them friends.
class cGroup : public cWeakPtrTarget {};

void MakeFriends(cPed& a, cPed& b, cGroup& group) {
    a.cEntity::JoinCollective(&group);
    b.cEntity::JoinCollective(&group);
}

class VehicleEntryRoutesTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        SetCollisionWorld(&mWorld);
    }
    void TearDown() override {
        SetCollisionWorld(nullptr);
        ProcessLists().FlushDeferredDeletes();
        VehicleInfoManager().Reset();
        cPedWorldTest::TearDown();
    }
    // Model 1's record with the seat count (and category); each seat's door
    // point lies 1.5 units out to its side (seats 0 and 2 left).
    static void LoadModel(int32_t seatCount, uint16_t category = 0) {
        vehicle_record_bytes::sRecordFields fields;
        fields.seatCount = seatCount;
        fields.category = category;
        std::vector<uint8_t> bytes = vehicle_record_bytes::InfoBytes({{}, fields});
        const size_t record = 4 + vehicle_record_bytes::kRecordSize;
        for (size_t seat = 0; seat < 4; ++seat) {
            const int32_t x = (seat & 1) != 0 ? Units(1.5) : -Units(1.5);
            record_bytes::Put32(bytes, record + 220 + 12 * seat, static_cast<uint32_t>(x));
            record_bytes::Put32(bytes, record + 220 + 12 * seat + 4, 0);
            record_bytes::Put32(bytes, record + 220 + 12 * seat + 8, 0);
        }
        ASSERT_TRUE(VehicleInfoManager().LoadTables(bytes, {}, nullptr));
    }
    // At (4, 4, 0) facing +y, so the left (seat 0) side is -x; a body of
    // radius 1.0 that its own door spheres would touch.
    static void Place(cVehicle& vehicle) {
        vehicle.SetModel(kModel);
        vehicle.Seats().SetCount(vehicle.GetInfo()->SeatCount());
        vehicle.SetPosition({Units(4), Units(4), 0});
        vehicle.SetRadius(Units(1));
        vehicle.SetCollidable(true);
    }
    static void Seat(cVehicle& vehicle, cPed& ped, int32_t seat, bool yielding) {
        vehicle.Seats().Occupy(&ped, seat);
        vehicle.Seats().SetSeated(seat, true);
        ped.SetYielding(yielding);
    }
    static std::vector<int32_t> Steps(const tRoute* route) {
        std::vector<int32_t> steps;
        if (route == nullptr) return steps;
        for (int32_t code : *route) {
            if (code == 0) break;
            steps.push_back(code);
        }
        return steps;
    }
    // Beside seat 0's door, or beside seat 1's.
    static void StandAtSide(cPed& ped, bool seat0Side) {
        ped.SetPosition({seat0Side ? Units(1) : Units(7), Units(4), 0});
    }

    cClearanceWorld mWorld;
};

TEST_F(VehicleEntryRoutesTest, SeatZeroFromThePassengerSideGoesAcrossSeatOne) {
    LoadModel(4);
    cRouteVehicle car(kCarTypeId);
    Place(car);
    cRoutePed ped;
    StandAtSide(ped, false);
    EXPECT_FALSE(car.IsOnSeat0Side(ped));
    EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{6, 1}));

    // Seat 1 held, for a ped to come or by a stranger sitting there: across
    // it only by pulling its occupant out; without jacking the ped walks
    // round to seat 0's own door.
    cRoutePed passenger;
    for (const bool virtualSeat : {true, false}) {
        SCOPED_TRACE(virtualSeat ? "virtual" : "seated");
        car.Seats().ClearSeat(1);
        if (virtualSeat) {
            car.Seats().SetVirtual(1, true);
        } else {
            Seat(car, passenger, 1, false);
        }
        EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, true, false, false)), (std::vector<int32_t>{2, 1}));
        EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{1}));
    }

    // From the driver's side the door is the driver's own.
    StandAtSide(ped, true);
    EXPECT_TRUE(car.IsOnSeat0Side(ped));
    EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{1}));
}

TEST_F(VehicleEntryRoutesTest, ALockedVehicleFailsTheLastRoute) {
    LoadModel(2);
    cRouteVehicle car(kCarTypeId);
    Place(car);
    cRoutePed driver;
    cRoutePed passenger;
    Seat(car, driver, 0, false);
    Seat(car, passenger, 1, false);
    cRoutePed ped;
    StandAtSide(ped, true);
    // Both front seats are held and the ped may not pull anyone out: only
    // [100] is left.
    EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{100}));
    ASSERT_TRUE(car.Seats().Lock());
    EXPECT_EQ(car.ChooseEntryRoute(&ped, 0, true, false, false, false), nullptr);
    EXPECT_FALSE(car.TestRouteStep(&ped, cVehicle::kStepUnlocked, true, true));
    // The lock keeps nobody from pulling the driver out.
    EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, true, false, false)), (std::vector<int32_t>{1}));
    // A free seat of a locked vehicle is still offered.
    car.Seats().ClearSeat(1);
    EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 1, true, false, false, false)), (std::vector<int32_t>{2}));
}

TEST_F(VehicleEntryRoutesTest, SeatsOutsideTheSeatRangeHaveNoWayIn) {
    LoadModel(4);
    cRouteVehicle car(kCarTypeId);
    Place(car);
    cRoutePed ped;
    StandAtSide(ped, true);
    for (int32_t seat : {-1, cSeats::kNoSeat, 7}) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(car.ChooseEntryRoute(&ped, seat, true, true, false, false), nullptr);
        EXPECT_EQ(car.ChooseEntryRoute(&ped, seat, true, true, true, true), nullptr);
        EXPECT_FALSE(car.CanEnterSeatWithClearance(&ped, seat, true));
        EXPECT_FALSE(car.IsSeatEnterable(&ped, seat, true));
    }
    // Codes that are no step, and a rear seat of a record with one seat.
    EXPECT_FALSE(car.TestRouteStep(&ped, 0, false, true));
    EXPECT_FALSE(car.TestRouteStep(&ped, 11, false, true));
    LoadModel(1);
    EXPECT_FALSE(car.TestRouteStep(&ped, 3, false, true));
    EXPECT_TRUE(car.TestRouteStep(&ped, 1, false, true));
}

TEST_F(VehicleEntryRoutesTest, TheDoorClearanceRefusesWallsDropsSlopesAndVehicles) {
    LoadModel(4);
    cRouteVehicle car(kCarTypeId);
    Place(car);
    cRoutePed ped;
    StandAtSide(ped, true);
    // Flat, open ground: the door is clear, though the car's own body
    // reaches the door point.
    ASSERT_TRUE(car.CanEnterSeatWithClearance(&ped, 0, false));
    EXPECT_EQ(Steps(car.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{1}));

    struct sCase {
        const char* what;
        bool sweepHits;
        int32_t sweepHitZ;
        bool wall;
        int32_t groundZ;
        int16_t normalZ;
        bool clear;
    };
    const std::array<sCase, 7> cases{{
        {"a wall over the door", true, Units(3.0), true, 0, kFixedOne, false},
        {"an awning high over an open door", true, Units(3.0), false, 0, kFixedOne, true},
        {"a kerb within 1.0 of the door point", true, Units(1.0) + Units(0.5), true, 0, kFixedOne, true},
        {"a drop of more than 1.0 at the exit", false, 0, false, -Units(1.5), kFixedOne, false},
        {"a drop of 1.0 exactly at the exit", false, 0, false, -kFixedOne, kFixedOne, true},
        {"a slope steeper than 45 degrees", false, 0, false, 0, 2048, false},
        {"a slope of 40 degrees", false, 0, false, 0, 3138, true},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        mWorld.sweepHits = c.sweepHits;
        mWorld.sweepHitZ = c.sweepHitZ;
        mWorld.wall = c.wall;
        mWorld.groundZ = c.groundZ;
        mWorld.normal = {0, 0, c.normalZ};
        EXPECT_EQ(car.CanEnterSeatWithClearance(&ped, 0, false), c.clear);
        // Only the first step of a route pays for the clearance.
        EXPECT_TRUE(car.IsSeatEnterable(&ped, 0, false));
    }
    mWorld.Clear();

    // Another vehicle standing at the door.
    cRouteVehicle other(kCarTypeId);
    other.SetPosition({Units(2), Units(4), 0});
    other.SetRadius(Units(1));
    other.SetCollidable(true);
    EXPECT_FALSE(car.CanEnterSeatWithClearance(&ped, 0, false));
    EXPECT_TRUE(car.CanEnterSeatWithClearance(&ped, 1, false));
}

// A boat's door point is lifted off the water by the clearance sphere's
// radius, so the sweep down to it always ends on the surface and the
// sphere touches it: the water it floats on leaves its doors clear, while
// a deck over the door, or something solid under it, still closes them.
TEST_F(VehicleEntryRoutesTest, ABoatsDoorsAreClearOverTheWaterItFloatsOn) {
    LoadModel(2, cVehicle::kCategoryBoat);
    cRouteVehicle boat(cVehicle::kFirstBoatTypeId);
    Place(boat);
    constexpr int32_t kWater = -Units(2.5);
    boat.SetPosition({Units(4), Units(4), kWater});
    ASSERT_TRUE(boat.IsBoat());
    cRoutePed ped;
    StandAtSide(ped, false);
    const int32_t doorZ = kWater + cVehicle::kBoatDoorLift;

    struct sCase {
        const char* what;
        int32_t hitZ;
        uint16_t surface;
        bool clear;
    };
    const std::array<sCase, 3> cases{{
        {"open water under the door", kWater, sContact::kSurfaceWater, true},
        {"a jetty's deck over the door", doorZ + Units(2.0), sContact::kSurfaceSolid, false},
        {"a slipway's solid ground under the door", kWater, sContact::kSurfaceSolid, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        mWorld.groundZ = kWater;
        mWorld.surface = sContact::kSurfaceWater;
        mWorld.sweepHits = true;
        mWorld.sweepHitZ = c.hitZ;
        mWorld.sweepSurface = c.surface;
        // The sphere at the door point touches the surface under it.
        mWorld.wall = true;
        EXPECT_EQ(boat.CanEnterSeatWithClearance(&ped, 0, false), c.clear);
        EXPECT_EQ(boat.CanEnterSeatWithClearance(&ped, 1, false), c.clear);
    }
    // Over open water the player on the seat-1 side takes the way across
    // seat 1 to the wheel, not the bare walk at the hull.
    mWorld.sweepHitZ = kWater;
    mWorld.sweepSurface = sContact::kSurfaceWater;
    EXPECT_EQ(Steps(boat.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{6, 1}));
    mWorld.Clear();
}

// A boat is stepped into from ground about level with its waterline or
// above it, as from a quay, never from a landing stage below it: the
// ground at the seat's exit may lie at most a unit under the hull's height.
TEST_F(VehicleEntryRoutesTest, ABoatIsBoardedFromAStageAtItsWaterlineOrAQuayAboveNotFromBelow) {
    LoadModel(2, cVehicle::kCategoryBoat);
    cRouteVehicle boat(cVehicle::kFirstBoatTypeId);
    Place(boat);
    constexpr int32_t kWaterline = -Units(2.5);
    boat.SetPosition({Units(4), Units(4), kWaterline});
    cRoutePed ped;
    StandAtSide(ped, true);

    struct sCase {
        const char* what;
        int32_t groundZ;
        bool clear;
    };
    const std::array<sCase, 4> cases{{
        {"a landing stage half a unit over the waterline", kWaterline + Units(0.5), true},
        {"a quay at the road's height", 0, true},
        {"a stage a unit over the drawn sea, four under the hull", kWaterline - Units(4.0), false},
        {"a stage just over a unit under the hull", kWaterline - kFixedOne - 1, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        mWorld.groundZ = c.groundZ;
        mWorld.surface = sContact::kSurfaceSolid;
        // The sweep down to the door point ends on the water beside the hull.
        mWorld.sweepHits = true;
        mWorld.sweepHitZ = kWaterline;
        mWorld.sweepSurface = sContact::kSurfaceWater;
        EXPECT_EQ(boat.CanEnterSeatWithClearance(&ped, 0, false), c.clear);
    }
    mWorld.Clear();
}

// A car put down in the ground by up to a kerb's height stands on it, and
// has room at its doors there; a floor or a deck above it, ground below it
// and water leave it where it was put, as they do a boat.
TEST_F(VehicleEntryRoutesTest, ACarPutDownInAKerbStandsOnItWithRoomAtItsDoors) {
    LoadModel(4);
    struct sCase {
        const char* what;
        int32_t typeId;
        int32_t groundZ;
        uint16_t surface;
        int32_t standsAt;
    };
    const std::array<sCase, 6> cases{{
        {"a kerb a quarter up", kCarTypeId, Units(0.25), 0, Units(0.25)},
        {"ground half a unit up", kCarTypeId, Units(0.5), 0, Units(0.5)},
        {"a floor a unit up", kCarTypeId, Units(1.0), 0, 0},
        {"ground under it", kCarTypeId, -Units(0.25), 0, 0},
        {"water a quarter up", kCarTypeId, Units(0.25), sContact::kSurfaceWater, 0},
        {"a boat under a kerb", cVehicle::kFirstBoatTypeId, Units(0.25), 0, 0},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cRouteVehicle car(c.typeId);
        Place(car);
        mWorld.groundZ = c.groundZ;
        mWorld.surface = c.surface;
        car.SetDownOnGround();
        EXPECT_EQ(car.GetPosition().z, c.standsAt);
        EXPECT_EQ(car.GetPosition().x, Units(4));
    }
    mWorld.Clear();

    // Sunk, the sphere at its door point meets the kerb; stood on the kerb it
    // clears it.
    cRouteVehicle car(kCarTypeId);
    Place(car);
    cRoutePed ped;
    StandAtSide(ped, true);
    const auto kerbAt = [&](int32_t kerb) {
        mWorld.groundZ = kerb;
        mWorld.sweepHits = true;
        mWorld.sweepHitZ = kerb;
        // The door sphere (radius 1.25) meets the kerb when its centre
        // stands less than that above it.
        mWorld.wall = cVehicle::kDoorPointHeight + car.GetPosition().z - kerb < cVehicle::kDoorClearanceRadius;
    };
    kerbAt(Units(0.25));
    EXPECT_FALSE(car.CanEnterSeatWithClearance(&ped, 0, false)) << "sunk a kerb deep";
    car.SetDownOnGround();
    kerbAt(Units(0.25));
    EXPECT_TRUE(car.CanEnterSeatWithClearance(&ped, 0, false)) << "standing on the kerb";
    mWorld.Clear();
}

TEST_F(VehicleEntryRoutesTest, TheFilterLeavesOutOnlyItsVehicle) {
    LoadModel(4);
    cRouteVehicle car(kCarTypeId);
    cRouteVehicle other(kCarTypeId);
    cRouteVehicle hidden(kCarTypeId);
    other.SetCollidable(true);
    car.SetCollidable(true);
    hidden.SetCollidable(false);
    cTestException exception(&car);
    EXPECT_FALSE(exception.Accept(car));
    EXPECT_TRUE(exception.Accept(other));
    EXPECT_FALSE(exception.Accept(hidden));
}

TEST_F(VehicleEntryRoutesTest, SeatTestsHonourYieldingAndFriends) {
    // Made first, so that it outlives the peds that join it.
    cGroup group;
    LoadModel(4);
    cRouteVehicle car(kCarTypeId);
    Place(car);
    cRoutePed ped;
    StandAtSide(ped, true);
    cRoutePed occupant;
    // A stranger seated there, whether it keeps its seat or yields it, is
    // pulled out only with jacking; a friend never is.
    Seat(car, occupant, 0, false);
    for (const bool friends : {false, true}) {
        if (friends) MakeFriends(ped, occupant, group);
        ASSERT_EQ(ped.IsFriend(&occupant), friends);
        for (const bool yielding : {false, true}) {
            occupant.SetYielding(yielding);
            for (const bool jack : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "friends " << friends << " yielding " << yielding << " jack " << jack);
                EXPECT_EQ(car.IsSeatEnterable(&ped, 0, jack), jack && !friends);
                EXPECT_EQ(car.CanEnterSeatWithClearance(&ped, 0, jack), jack && !friends);
            }
        }
    }
    // Nor is the ped ever pulled out of its own seat.
    occupant.SetYielding(false);
    EXPECT_FALSE(car.IsSeatEnterable(&occupant, 0, true));
    EXPECT_FALSE(car.CanEnterSeatWithClearance(&occupant, 0, true));

    // The seat the ped itself was assigned to, on its way in: the full test
    // lets it in without jacking, the quick one only with.
    car.Seats().ClearSeat(2);
    car.Seats().Occupy(&ped, 2);
    EXPECT_TRUE(car.CanEnterSeatWithClearance(&ped, 2, false));
    EXPECT_FALSE(car.IsSeatEnterable(&ped, 2, false));
    EXPECT_TRUE(car.IsSeatEnterable(&ped, 2, true));
}

TEST_F(VehicleEntryRoutesTest, ABikesSeatHeldByAFriendIsRefusedAndAStrangersOnlyWithJacking) {
    // Made first, so that it outlives the peds that join it.
    cGroup group;
    LoadModel(2);
    cRouteVehicle bike(kBikeTypeId);
    Place(bike);
    cRoutePed ped;
    StandAtSide(ped, true);
    EXPECT_TRUE(bike.CanUseDriverSeat(&ped, 0, false));
    EXPECT_EQ(Steps(bike.ChooseEntryRoute(&ped, 0, true, false, false, false)), (std::vector<int32_t>{9}));

    cRoutePed rider;
    Seat(bike, rider, 0, true);
    EXPECT_FALSE(bike.CanUseDriverSeat(&ped, 0, false));
    EXPECT_TRUE(bike.CanUseDriverSeat(&ped, 0, true));
    EXPECT_EQ(Steps(bike.ChooseEntryRoute(&ped, 0, true, true, false, false)), (std::vector<int32_t>{9}));
    // A rider that keeps its seat is pulled off only by jacking too.
    rider.SetYielding(false);
    EXPECT_FALSE(bike.CanUseDriverSeat(&ped, 0, false));
    EXPECT_TRUE(bike.CanUseDriverSeat(&ped, 0, true));
    EXPECT_EQ(Steps(bike.ChooseEntryRoute(&ped, 0, true, true, false, false)), (std::vector<int32_t>{9}));
    EXPECT_FALSE(bike.CanUseDriverSeat(&rider, 0, true)) << "not out of its own seat";
    MakeFriends(ped, rider, group);
    ASSERT_TRUE(ped.IsFriend(&rider));
    EXPECT_FALSE(bike.CanUseDriverSeat(&ped, 0, true));

    // A virtual rider only with jacking; a car of more than one seat never.
    bike.Seats().ClearSeat(0);
    bike.Seats().SetVirtual(0, true);
    EXPECT_FALSE(bike.CanUseDriverSeat(&ped, 0, false));
    EXPECT_TRUE(bike.CanUseDriverSeat(&ped, 0, true));
    cRouteVehicle car(kCarTypeId);
    Place(car);
    EXPECT_FALSE(car.CanUseDriverSeat(&ped, 0, true));
}

TEST_F(VehicleEntryRoutesTest, UpsideDownAndOnItsSide) {
    LoadModel(4);
    cRouteVehicle car(kCarTypeId);
    Place(car);
    struct sCase {
        const char* what;
        sFixedMatrix matrix;
        bool inWater;
        bool upsideDown;
        bool onSide;
    };
    const int16_t one = kFixedOne;
    const std::array<sCase, 5> cases{{
        {"upright", {{one, 0, 0, 0, one, 0, 0, 0, one}, {}}, false, false, false},
        {"on its roof", {{-one, 0, 0, 0, one, 0, 0, 0, static_cast<int16_t>(-one)}, {}}, false, true, false},
        {"on its roof in water", {{-one, 0, 0, 0, one, 0, 0, 0, static_cast<int16_t>(-one)}, {}}, true, false, false},
        {"on its side", {{0, 0, static_cast<int16_t>(-one), 0, one, 0, one, 0, 0}, {}}, false, false, true},
        {"on its side in water", {{0, 0, static_cast<int16_t>(-one), 0, one, 0, one, 0, 0}, {}}, true, false, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        sFixedMatrix matrix = c.matrix;
        matrix.t = car.GetPosition();
        car.SetMatrix(matrix);
        car.SetInWater(c.inWater);
        EXPECT_EQ(car.IsUpsideDown(), c.upsideDown);
        EXPECT_EQ(car.IsOnItsSide(), c.onSide);
    }
}

}  // namespace
