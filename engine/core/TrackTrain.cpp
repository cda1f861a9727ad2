/*
 * Runs a two-car train past the players, with one shared sTrackTrain holding the route, the cars
 * and the timers. An UpdateTrackTrain call counts the cooldown down, may search for a segment near
 * that player and spawn both cars there, and then moves the train if there is one. activeSegment
 * links the steps: below zero a search may run, from zero up the cars are moved. The cars are held
 * by weak references, so when one is gone the next move drops the other. Nothing happens until
 * ResetTrackTrain has loaded the route.
 */
#include "engine/core/TrackTrain.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/PropManager.h"

namespace {

constexpr const char* kTrackFile = "track.ltr";

constexpr int32_t kSearchTries = 5;
// One raw unit below 18 * 4096 = 73728, so the <= tests in SearchAndSpawn leave out a distance of
// exactly 18.0.
constexpr int32_t kNearSegment = 73727;  // 18.0, inclusive
constexpr int32_t kSideOffsetBias = 6144;  // 1.5
constexpr int32_t kShakeAmplitude = 819;   // 0.2
constexpr int32_t kShakeDecay = 3932;
constexpr int32_t kSpawnCooldown = 600;
constexpr uint32_t kSpawnCooldownSpread = 150;
constexpr int32_t kRetryCooldown = 10;
constexpr int32_t kResetCooldown = 600;

// Twice kCarRadius, so the two spheres tested in SpawnTrackTrain just touch; changing one constant
// alone opens a gap or an overlap.
constexpr int32_t kCarSpacing = 79872;  // 19.5
constexpr int32_t kCarRadius = 39936;   // 9.75
constexpr uint16_t kCarProofs = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8);

constexpr int64_t kAccelerateReach = 4 * kFixedOne;
constexpr int32_t kTopSpeed = 5 * kFixedOne;
// About 1.04 per step: from 4096 the speed goes to 4259, then 4428. The limit is tested before
// multiplying, so the last step can end a little above kTopSpeed.
constexpr int32_t kSpeedUpFactor = 4259;  // per 4096

// The wheel sparks: short-lived, jittered, orange with a random green.
constexpr uint16_t kSparkLife = 16;
constexpr uint16_t kSparkColour = 287;
constexpr uint16_t kSparkSpread = 736;
constexpr int32_t kSparkBrightness = kFixedOne;

int32_t Scale(int32_t unit, int64_t amount) { return static_cast<int32_t>((unit * amount) >> kFixedShift); }

// Gone also covers a car the world has already queued for deletion.
cDynamicProp* LiveCar(const cWeakRef& ref) {
    cDynamicProp* car = ref.Get<cDynamicProp>();
    return car != nullptr && !car->IsDying() ? car : nullptr;
}

void DeleteCar(cWeakRef& ref) {
    if (cDynamicProp* car = ref.Get<cDynamicProp>(); car != nullptr && !car->IsDying()) car->Delete(false);
    ref.Assign(nullptr);
}

cDynamicProp* MakeCar(const sFixedVector& position, int32_t heading) {
    cDynamicProp* car = CreatePropByDefinition(kTrainCarProp, 0);
    if (car == nullptr) return nullptr;
    car->SetPosition(position);
    car->SetHeading(heading);
    car->SetProofFlags(kCarProofs);
    car->SetRadius(kCarRadius);
    return car;
}

// Moves the car along its own facing: x and y by the horizontal components,
// z by the vertical one.
void MoveCar(cDynamicProp& car, int32_t speed) {
    const sShortVector forward = car.GetForward();
    const sFixedVector& p = car.GetPosition();
    car.SetPosition({p.x + Scale(forward.x, speed), p.y + Scale(forward.y, speed), p.z + Scale(forward.z, speed)});
}

// Searches from the cursor for a segment whose midpoint lies near the
// player and puts the train on it, running towards the player's facing.
void SearchAndSpawn(int32_t playerIndex, const cEntity& player) {
    sTrackTrain& train = TrackTrain();
    const auto count = static_cast<int32_t>(train.segments.size());
    const sFixedVector& p = player.GetPosition();
    bool found = false;
    for (int32_t i = 0; i < kSearchTries && !found; ++i) {
        // The cursor moves on before the test and keeps its place between calls, so a list of 40
        // segments is covered in eight calls. The modulo needs a non-empty list, which
        // UpdateTrackTrain checks.
        train.segmentCursor = (train.segmentCursor + 1) % count;
        const sRouteSegment& segment = train.segments[static_cast<size_t>(train.segmentCursor)];
        // Midpoints rounded towards minus infinity.
        const int64_t midX = (static_cast<int64_t>(segment.start.x) + segment.end.x) >> 1;
        const int64_t midY = (static_cast<int64_t>(segment.start.y) + segment.end.y) >> 1;
        // A box test on the midpoint alone: height is ignored, and a player beside the far end of
        // a long segment does not match.
        found = std::abs(p.x - midX) <= kNearSegment && std::abs(p.y - midY) <= kNearSegment;
    }
    // The cooldown is 0 at this point and stays so, which lets the next call search on from the
    // cursor.
    if (!found) return;

    train.activeSegment = train.segmentCursor;
    const sRouteSegment& segment = train.segments[static_cast<size_t>(train.activeSegment)];
    const sFixedVector& a = segment.start;
    const sFixedVector& b = segment.end;
    const cEntity* vehicle = GetPedVehicle(player);
    const sShortVector f = (vehicle != nullptr ? *vehicle : player).GetForward();
    // Only the sign counts: above zero the player looks from a towards b, so the train starts at
    // b. Looking square across gives 0 and a run from a to b.
    const int64_t facing = static_cast<int64_t>(f.x) * (static_cast<int64_t>(b.x) - a.x) +
                           static_cast<int64_t>(f.y) * (static_cast<int64_t>(b.y) - a.y) +
                           static_cast<int64_t>(f.z) * (static_cast<int64_t>(b.z) - a.z);
    // The train comes towards where the player looks.
    const sFixedVector& runStart = facing > 0 ? b : a;
    const sFixedVector& runEnd = facing > 0 ? a : b;
    const sFixedVector v = {runEnd.x - runStart.x, runEnd.y - runStart.y, runEnd.z - runStart.z};
    // The file's z values are side offsets, not heights: the run is level.
    sFixedVector d;
    NormaliseVector(d, {v.x, v.y, 0});

    // The file's first z of a segment is the train's distance beside the
    // line (plus 1.5); its height is fixed.
    const int64_t side = static_cast<int64_t>(a.z) - kSideOffsetBias;
    // (d.y, -d.x) points to the right of the run, so a positive offset keeps the train on the
    // right of its own direction whichever way it goes. With a.z = 14336 (3.5) side is 8192, and a
    // run along +y starts 2.0 further along +x.
    const sFixedVector q = {runStart.x + Scale(d.y, side), runStart.y + Scale(-d.x, side), runStart.z};
    const int32_t minusX = -v.x;
    const int32_t heading = -FixedAtan2(minusX, v.y);

    if (SpawnTrackTrain(q, heading)) {
        if (cPlayer* player = PlayerTable().Get(playerIndex)) player->CamManager().ShakeCamera(kShakeAmplitude, kShakeDecay);
        train.cooldown = kSpawnCooldown + Random16A(kSpawnCooldownSpread);
    } else {
        train.activeSegment = -1;
        // The next attempt comes on the tenth call from now and begins with the segment after this
        // one.
        train.cooldown = kRetryCooldown;
    }
}

void RunTrain() {
    sTrackTrain& train = TrackTrain();
    cDynamicProp* front = LiveCar(train.frontCar);
    cDynamicProp* rear = LiveCar(train.rearCar);
    // A train with one car missing is over: the other car goes too, and releasing activeSegment
    // allows a new search.
    if (front == nullptr || rear == nullptr) {
        DeleteCar(train.frontCar);
        DeleteCar(train.rearCar);
        train.activeSegment = -1;
        return;
    }
    for (cDynamicProp* car : {front, rear}) {
        MoveCar(*car, train.speed);
        EmitTrainSparks(car);
    }
    // Moving may have taken a car out of the world; it is noticed next time.
    if (cDynamicProp* movedRear = LiveCar(train.rearCar)) {
        const sFixedVector& end = train.segments[static_cast<size_t>(train.activeSegment)].end;
        const sFixedVector& r = movedRear->GetPosition();
        const int64_t dx = static_cast<int64_t>(r.x) - end.x;
        const int64_t dy = static_cast<int64_t>(r.y) - end.y;
        // The distance is flat, since a segment's z is no height. The flag stays set once the rear
        // car has come within 4.0, so the speed keeps climbing after it has left that circle; the
        // next spawn or a reset clears it.
        if (dx * dx + dy * dy <= kAccelerateReach * kAccelerateReach) train.accelerating = 1;
    }
    if (train.accelerating != 0 && train.speed < kTopSpeed) {
        train.speed = static_cast<int32_t>((static_cast<int64_t>(train.speed) * kSpeedUpFactor) >> kFixedShift);
    }
}

}  // namespace

sTrackTrain& TrackTrain() {
    static sTrackTrain train;
    return train;
}

void UpdateTrackTrain(int32_t playerIndex) {
    const cEntity* player = PlayerTable().Get(playerIndex);
    sTrackTrain& train = TrackTrain();
    if (player == nullptr || train.segments.empty()) return;

    const int32_t before = train.cooldown;
    // Counts calls, not frames: each call with a player present takes one off and moves a living
    // train one step.
    if (train.cooldown > 0) --train.cooldown;
    // The value before the decrement decides: 1 means the cooldown runs out in this call, 0 that
    // it ran out earlier and the search is still going. A train spawned here takes its first step
    // in the same call.
    if (train.activeSegment < 0 && (before == 1 || before == 0)) SearchAndSpawn(playerIndex, *player);
    if (train.activeSegment >= 0) RunTrain();
}

bool SpawnTrackTrain(sFixedVector q, int32_t heading) {
    q.z = kTrainHeight;
    const sFixedVector r = {q.x - Scale(FixedSin(heading), kCarSpacing), q.y - Scale(FixedCos(heading), kCarSpacing),
                            kTrainHeight};
    const cSectorGrid& grid = SectorGrid();
    // Tested before any car is made, so a refusal leaves the train's state untouched.
    if (!grid.IsSectorLoadedAt(q.x, q.y) || !grid.IsSectorLoadedAt(r.x, r.y)) return false;
    if (IsSphereOnScreen(q, kCarRadius) || IsSphereOnScreen(r, kCarRadius)) return false;

    sTrackTrain& train = TrackTrain();
    cDynamicProp* front = MakeCar(q, heading);
    cDynamicProp* rear = front != nullptr ? MakeCar(r, heading) : nullptr;
    // Half a train is no train: a lone front car goes again.
    if (rear == nullptr) {
        if (front != nullptr && !front->IsDying()) front->Delete(false);
        return false;
    }
    // Assign replaces the old references without deleting their cars, so this must run only while
    // there is no train; UpdateTrackTrain sees to that by testing activeSegment, which the caller
    // of this function has to set.
    train.frontCar.Assign(front);
    train.rearCar.Assign(rear);
    train.speed = kTrainStartSpeed;
    train.accelerating = 0;
    return true;
}

void EmitTrainSparks(cDynamicProp* car) {
    if (car == nullptr || car->IsDying() || !car->IsOnScreen()) return;
    const sFixedVector extents = car->GetExtents();
    const auto root = [](int32_t extent) {
        // A fixed-point square root: 16384 (4.0) times 4096 has the root 8192 (2.0). Negative
        // extents become 0 before the unsigned cast.
        return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(std::max(extent, 0)) * kFixedOne));
    };
    const int32_t length = root(extents.y);
    const int32_t width = root(extents.x);
    const sShortVector forward = car->GetForward();
    const sShortVector right = car->GetRight();
    const sFixedVector& p = car->GetPosition();
    const sFixedVector front = {p.x + Scale(forward.x, length), p.y + Scale(forward.y, length),
                                p.z + Scale(forward.z, length)};
    const sFixedVector side = {Scale(right.x, width), Scale(right.y, width), Scale(right.z, width)};

    auto emit = [](const sFixedVector& position, const sFixedVector& direction) {
        EmitSparks(GetParticleManager(), position, direction, kSparkLife, false, 0, true, kSparkColour,
                   kSparkSpread, kSparkBrightness);
    };
    // Left side: the sparks fly backwards and outwards. Halving the sum keeps each component
    // within the range of a single unit vector.
    emit({front.x - side.x, front.y - side.y, front.z - side.z},
         {(-forward.x - right.x) / 2, (-forward.y - right.y) / 2, (-forward.z - right.z) / 2});
    emit({front.x + side.x, front.y + side.y, front.z + side.z},
         {(right.x - forward.x) / 2, (right.y - forward.y) / 2, (right.z - forward.z) / 2});
}

void ResetTrackTrain() {
    sTrackTrain& train = TrackTrain();
    train.cooldown = kResetCooldown;
    // SearchAndSpawn steps before it tests, so in a longer list segment 1 is tried first and
    // segment 0 last.
    train.segmentCursor = 0;
    train.speed = kTrainStartSpeed;
    train.accelerating = 0;
    DeleteCar(train.frontCar);
    DeleteCar(train.rearCar);
    train.activeSegment = -1;
    // A missing or refused file leaves the list empty and the train idle.
    if (train.segments.empty()) LoadRouteFile(kTrackFile, train.segments);
}
