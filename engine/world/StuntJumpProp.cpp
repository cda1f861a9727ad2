/*
 * Turns a prop's contact test into a one-time trigger. AcceptsBodyContact sorts out the wrong
 * bodies, IsJump judges velocity and position without changing anything, and only a pass sets
 * mTriggered, tells the player and starts the vehicle's jump.
 */
#include "engine/world/StuntJumpProp.h"

#include <cstdlib>

#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"

namespace {

int64_t Dot(const sFixedVector& v, const sShortVector& axis) {
    return (int64_t{v.x} * axis.x + int64_t{v.y} * axis.y + int64_t{v.z} * axis.z) >> kFixedShift;
}

}  // namespace

bool cDynamicPropUSJ::AcceptsBodyContact(cPhysical& other, const sContact& /*contact*/) {
    if (mTriggered != 0) return false;
    cPlayer* player = PlayerTable().Get(0);
    // Another body, or a missing player, gets ordinary contact and leaves the trigger armed.
    if (player == nullptr || player->GetVehicle() != &other) return true;
    if (!IsJump(other)) return true;
    mTriggered = 1;
    player->PostPlayerEvent(kPlayerEventStuntJump);
    other.BeginStuntJump();
    return false;
}

bool cDynamicPropUSJ::IsJump(const cPhysical& vehicle) const {
    const sShortVector axis = GetForward();
    const sFixedVector& v = vehicle.GetLinearVelocity();
    const int64_t along = std::llabs(Dot(v, axis));
    if (along <= kMinSpeed) return false;
    // Within 60 degrees of the axis either way: |cos| above 0.5.
    const auto speed = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(v))));
    // Doubling along avoids a division. The limit itself fails: 10 along the axis at a speed of 20
    // is exactly 60 degrees and is refused.
    if (2 * along <= speed) return false;

    const sFixedVector& at = GetPosition();
    const sFixedVector& car = vehicle.GetPosition();
    const sFixedVector offset{car.x - at.x, car.y - at.y, car.z - at.z};
    const int64_t distance = Dot(offset, axis);
    // The height over the ramp, its own rise along the axis taken off.
    const int64_t height = offset.z - (distance * axis.z >> kFixedShift);
    if (height < kMinHeight || height > kMaxHeight) return false;
    const int64_t sideX = offset.x - (distance * axis.x >> kFixedShift);
    const int64_t sideY = offset.y - (distance * axis.y >> kFixedShift);
    // Only x and y count here, compared as squares to spare a root; exactly 10.0 units off the
    // axis is already too far.
    return sideX * sideX + sideY * sideY < kMaxSideways * kMaxSideways;
}
