// The ways into a vehicle's seats: the route tables the enter tasks walk,
// the seat tests, the door clearance and the driver's seat of bikes, and
// the upside-down and on-side tests the tasks ask of a vehicle.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/TestException.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"

namespace {

using tRoute = cVehicle::tEntryRoute;
using tTable = cVehicle::tEntryRouteTable;

// Tables 0-3: seats 0-3 asked from the seat-0 side; 4-7 the same from the
// seat-1 side; 8 the special request.
constexpr std::array<tTable, cVehicle::kEntryRouteTables> kRouteTables{{
    {{{9}, {1}, {6, 1}, {2, 1}, {100}, {}}},
    {{{9}, {5, 2}, {1, 2}, {2}, {100}, {}}},
    {{{9}, {3}, {8, 3}, {4, 3}, {100}, {}}},
    {{{9}, {7, 4}, {3, 4}, {4}, {100}, {}}},
    {{{10}, {6, 1}, {2, 1}, {1}, {100}, {}}},
    {{{10}, {2}, {5, 2}, {1, 2}, {100}, {}}},
    {{{10}, {8, 3}, {4, 3}, {3}, {100}, {}}},
    {{{10}, {4}, {7, 4}, {3, 4}, {100}, {}}},
    {{{9}, {1}, {10}, {2}, {100}, {}}},
}};

constexpr int32_t kBikeTypeId = 46;
// Flags of the clearance tests: the world's static geometry, and vehicles.
constexpr uint32_t kWorldFlags = collision::kWorldGeometry;
constexpr uint32_t kVehicleFlags = collision::kVehicles;
// Seats 0 and 1 (codes 1, 2, 5, 6) need a record seat count of 1, seats 2
// and 3 one of 2.
constexpr int32_t kFrontSeatsNeed = 1;
constexpr int32_t kRearSeatsNeed = 2;

// About -0.95, 0.9 and 0.1 in the units the tests compare in.
constexpr int64_t kUpsideDownDot = -0xF33000;
constexpr int32_t kOnSideUpZ = 3686;
constexpr int64_t kOnSideDot = 410;

bool IsSeatIndex(int32_t seat) { return seat >= 0 && seat < cSeats::kSeatCount; }

int64_t Dot(const sShortVector& a, const sShortVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

int64_t DistanceSquared3D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

bool cTestException::Accept(cEntity& entity) { return &entity != mVehicle && entity.IsCollidable(); }

int32_t cVehicle::RecordSeatCount() const {
    const sVehicleInfo* record = GetInfo(false);
    return record != nullptr ? record->SeatCount() : mSeats.Count();
}

bool cVehicle::IsYieldingPed(const cEntity* entity) {
    const auto* ped = dynamic_cast<const cPed*>(entity);
    return ped != nullptr && ped->IsYielding();
}

bool cVehicle::IsFriendOfPed(const cPed* ped, const cEntity* entity) {
    return ped != nullptr && entity != nullptr && ped->IsFriend(entity);
}

bool cVehicle::MayPullOut(const cPed* ped, const cEntity* seated, bool jack) {
    return jack && seated != nullptr && seated != ped && !IsFriendOfPed(ped, seated);
}

bool cVehicle::IsOnSeat0Side(const cPed& ped) const {
    if (ped.GetVehicle() == this) return true;
    const sFixedVector& at = ped.GetPosition();
    return DistanceSquared3D(at, GetSeatExitWorldPosition(1)) >= DistanceSquared3D(at, GetSeatExitWorldPosition(0));
}

const cVehicle::tEntryRoute* cVehicle::ChooseEntryRoute(const cPed* ped, int32_t seat, bool fullTest, bool jack,
                                                        bool special, bool special2) const {
    // Only seats 0-3 have ways in; the no-seat answer must not read past
    // the tables.
    if (!IsSeatIndex(seat)) return nullptr;
    int32_t table = kSpecialRouteTable;
    if (!special || !special2) table = ped == nullptr || IsOnSeat0Side(*ped) ? seat : seat + cSeats::kSeatCount;
    for (const tEntryRoute& route : kRouteTables[static_cast<size_t>(table)]) {
        if (route[0] == 0) break;
        bool passes = true;
        for (size_t step = 0; step < route.size() && route[step] != 0 && passes; ++step) {
            passes = TestRouteStep(ped, route[step], step == 0 && fullTest, jack);
        }
        if (passes) return &route;
    }
    return nullptr;
}

bool cVehicle::TestRouteStep(const cPed* ped, int32_t code, bool fullTest, bool jack) const {
    int32_t seat = 0;
    bool stepJack = jack;
    if (code >= kStepFirstSeat && code < kStepFirstSeatNoJack) {
        seat = code - kStepFirstSeat;
    } else if (code >= kStepFirstSeatNoJack && code < kStepDriverSeatA) {
        seat = code - kStepFirstSeatNoJack;
        stepJack = false;
    } else if (code == kStepDriverSeatA || code == kStepDriverSeatB) {
        return CanUseDriverSeat(ped, 0, jack);
    } else if (code == kStepUnlocked) {
        return !mSeats.IsLocked();
    } else {
        return false;
    }
    if (RecordSeatCount() < (seat < 2 ? kFrontSeatsNeed : kRearSeatsNeed)) return false;
    return fullTest ? CanEnterSeatWithClearance(ped, seat, stepJack) : IsSeatEnterable(ped, seat, stepJack);
}

bool cVehicle::IsSeatEnterable(const cPed* ped, int32_t seat, bool jack) const {
    if (!IsSeatIndex(seat)) return false;
    const bool isVirtual = mSeats.IsVirtual(seat);
    const bool taken = mSeats.IsSeatTaken(seat);
    const cEntity* seated = mSeats.GetOccupant(seat);
    const cEntity* assigned = mSeats.GetAssigned(seat);
    // A seated ped is the seat's assigned ped too: a stranger that may be
    // pulled out holds the seat in neither role.
    const bool free = isVirtual || !taken || MayPullOut(ped, seated, jack) ||
                      ((seated == nullptr || IsYieldingPed(seated)) && (assigned == ped || IsYieldingPed(assigned)));
    const bool mayTake = (!taken || jack) && (isVirtual || seated == nullptr || !IsFriendOfPed(ped, seated));
    return free && mayTake;
}

bool cVehicle::CanEnterSeatWithClearance(const cPed* ped, int32_t seat, bool jack) const {
    if (!IsSeatIndex(seat) || seat >= mSeats.Count()) return false;
    const bool isVirtual = mSeats.IsVirtual(seat);
    const bool taken = mSeats.IsSeatTaken(seat);
    const cEntity* seated = mSeats.GetOccupant(seat);
    const cEntity* assigned = mSeats.GetAssigned(seat);
    if (!isVirtual && taken && !MayPullOut(ped, seated, jack) &&
        ((seated != nullptr && !IsYieldingPed(seated)) || (assigned != ped && !IsYieldingPed(assigned)))) {
        return false;
    }
    if (taken) {
        if (!jack && (isVirtual || assigned != ped)) return false;
        if (!isVirtual && IsFriendOfPed(ped, seated)) return false;
        if (assigned != ped && IsFriendOfPed(ped, assigned)) return false;
    }
    return HasDoorClearance(seat);
}

bool cVehicle::HasDoorClearance(int32_t seat) const {
    const sFixedVector local = GetDoorPoint(seat);
    sFixedVector door = ToWorld({local.x, local.y, kDoorPointHeight});
    cCollisionWorld& world = CollisionWorld();
    if (IsBoat()) door.z = world.GetGroundAt(door, 0).point.z + kBoatDoorLift;

    cTestException exception(this);
    sCollisionQuery query;
    const sFixedVector above{door.x, door.y, door.z + kDoorSweepHeight};
    // A boat's door point rests on the water by the sphere's radius, so the
    // sweep always ends touching the surface: that is the door's floor, not
    // something standing over the door.
    if (world.SweepAgainstWorld(query, above, door, kDoorClearanceRadius, kWorldFlags) && query.Count() > 0 &&
        !(IsBoat() && query.Hit(0).surface == sContact::kSurfaceWater)) {
        const sFixedVector hit = query.Hit(0).point;
        if (std::abs(int64_t{hit.z} - door.z) > kDoorStepLimit) {
            // Something stands over the door point: the door is clear only
            // while the point itself touches nothing.
            return !world.TestSphereAgainstEntities(query, door, kDoorClearanceRadius, kWorldFlags | kVehicleFlags,
                                                    &exception);
        }
        door = hit;
    }
    if (world.TestSphereAgainstEntities(query, door, kDoorClearanceRadius, kVehicleFlags, &exception)) return false;

    sFixedVector exit = GetSeatExitWorldPosition(seat);
    const int32_t height = GetPosition().z;
    exit.z = height;
    const sContact ground = world.GetGroundAt(exit, 0);
    return int64_t{height} - ground.point.z < kExitDropLimit && ground.normal.z > kExitSlopeLimit;
}

bool cVehicle::CanUseDriverSeat(const cPed* ped, int32_t seat, bool allowVirtual) const {
    if (mTypeId != kBikeTypeId && RecordSeatCount() > 1) return false;
    if (!IsSeatIndex(seat) || seat >= mSeats.Count()) return false;
    if (mSeats.IsVirtual(seat)) return allowVirtual;
    if (!mSeats.IsSeatTaken(seat)) return true;
    const cEntity* seated = mSeats.GetOccupant(seat);
    const cEntity* assigned = mSeats.GetAssigned(seat);
    const bool pullOut = MayPullOut(ped, seated, allowVirtual);
    if (seated != nullptr && !pullOut && !IsYieldingPed(seated)) return false;
    if (assigned != nullptr && assigned != ped && !pullOut && !IsYieldingPed(assigned)) return false;
    if (seated != nullptr && !allowVirtual) return false;
    if (ped == nullptr || seated == nullptr) return true;
    return !ped->IsFriend(seated);
}

bool cVehicle::IsUpsideDown() const {
    if (IsInWater()) return false;
    const sContact ground = CollisionWorld().GetGroundAt(GetPosition(), 0);
    return Dot(GetUp(), ground.normal) < kUpsideDownDot;
}

bool cVehicle::IsOnItsSide() const {
    const sShortVector up = GetUp();
    if (up.z > kOnSideUpZ || IsInWater()) return false;
    const sContact ground = CollisionWorld().GetGroundAt(GetPosition(), 0);
    return std::abs(Dot(up, ground.normal)) / kFixedOne < kOnSideDot;
}
