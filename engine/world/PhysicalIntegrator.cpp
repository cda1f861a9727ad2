/*
 * Moves awake bodies through one frame of fixed-point physics and settles their contacts. Step
 * rebuilds the body lists, lets vehicles look for obstacles, resolves pairs of bodies and then
 * sweeps bodies through the static world, so that pair impulses are already in the motion the
 * sweep integrates. An impact goes through a Resolve method, which fills mScratch, into
 * ApplyContactImpulses, which reads it; overlaps left after the sweep become pushes through
 * PushOut. Obstacles, test sets and kept contacts live in members that are reused from body to
 * body, so this work must not be nested or spread over threads.
 */
#include "engine/world/PhysicalIntegrator.h"

#include <algorithm>
#include <memory>

#include "engine/ai/HelpPrompts.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/EntityCast.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/CollisionWorld.h"

namespace {

// Null until CreatePhysicalIntegrator has run. The pointer handed out by PhysicalIntegrator is
// borrowed; ownership stays here.
std::unique_ptr<cPhysicalIntegrator> gIntegrator;

// Process lists of the bodies: dynamic props, the world body and script
// bodies, vehicles, and list 5.
constexpr std::array<uint32_t, 4> kBodyLists = {1, 3, 4, 5};
// One bit per list number, 0x3A in all. It has to name the same lists as kBodyLists: the array
// decides which bodies have their flags reset each step, the mask decides which ones the neighbour
// search may return.
constexpr uint32_t kBodyListMask = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 5);
constexpr uint32_t kPedList = 0;

constexpr int32_t kWholeFrame = kFixedOne;
// Far above any fraction of a step, which ends at 4096, so the first contact found replaces it in
// KeepContact.
constexpr int32_t kNoImpact = 100 * kFixedOne;
constexpr int32_t kHalfFrame = 2048;
// A sub-step that would not advance is moved on by this much once the
// budget runs low.
constexpr int32_t kMinimumAdvance = 4;
// A contact that is not closing is resolved as if it closed at this tiny speed. With a factor of
// 8151 and an inverse mass of 4096 the impulse comes to 8151 x 4 >> 12 = 7, enough to part the
// bodies gently without a visible bounce.
constexpr int32_t kMinimalApproach = -4;
constexpr int32_t kPlayerVehicleReach = 6 * kFixedOne;
constexpr int32_t kWorldBodyLift = 100 * kFixedOne;

// Boxes with this flag are passed over by the sweep for bodies that push out soft obstacles, and
// are left to the contact pass.
constexpr uint16_t kSoftBoxFlag = 0x100;
constexpr uint16_t kStaticGeometryFlags = 0xF00;
constexpr uint16_t kDummyPhysicalFlag = 0x1;

// Corners hitting polygons: the normal may lean down this far at most.
constexpr int32_t kCornerNormalMinZ = -3891;
// Water surfaces at or above this stop bodies that do not float.
constexpr int32_t kSweepWaterLevel = -2047;
constexpr int32_t kContactWaterLevel = -2048;
// These two belong together: a point up to 1227 above the plane is in contact, and the depth adds
// 1228, so the shallowest contact still has a depth of 1 and a point exactly on the plane has
// 1228.
constexpr int32_t kGroundPlaneReach = 1227;
constexpr int32_t kGroundPlaneDepth = 1228;
constexpr int32_t kCylinderMargin = 409;
// 0.8 of the half diagonal, so the single sphere stays inside the corners of the box it stands
// for.
constexpr int32_t kBoundingSphereScale = 3276;
constexpr int32_t kMeshRowMinZ = 410;
constexpr int32_t kMeshCornerDrop = 1228;

// Penalty and soft pushes.
constexpr int32_t kMaxPenaltyDepth = 2048;
constexpr int32_t kMaxSoftDepth = 1638;
// At this speed the linear damping of a soft contact reaches about -16.77 million, which is where
// the fixed value of -4096 x 4096 takes over, so the two branches meet almost without a step.
constexpr int32_t kSoftSpeedLimit = 559514;  // 136.6 units per second
constexpr int32_t kFrictionPerDepth = 28;
constexpr int32_t kSoftPointShare = 409;

// Impacts.
constexpr int32_t kRestitutionBase = 8151;
// The closing speed over which restitution falls, counted from 1 unit per second: the loss is
// complete at 15.
constexpr int32_t kRestitutionSpan = 14 * kFixedOne;
constexpr int64_t kLandingUp = 0x800001;  // n . up of at least 0.5, in 8.24
constexpr int32_t kWallNormalZ = 408;
constexpr int32_t kStaticFriction = 204;
constexpr int32_t kBoxFriction = 204;
constexpr int32_t kBodyFriction = 1843;
constexpr int32_t kWallTraction = 2867;
constexpr int64_t kImpactSoundSpeed = 0x4000;  // squared
constexpr int32_t kImpactSoundApproach = 20480;
constexpr int32_t kImpactSoundAngle = -2048;
// Turns an impulse into the force that delivers it within one frame of a thirtieth of a second.
constexpr int32_t kForceFromImpulse = 30;
constexpr int32_t kOverlapPushLimit = 4 * kFixedOne;
constexpr int32_t kLightBody = 2048;
constexpr int32_t kFullPhysicsImpulse = 81920;
constexpr int32_t kRamAmount = 3000;
constexpr int32_t kTractionLossSpeed = -8192;
constexpr int32_t kSpinImpulse = 0x6000;
constexpr int32_t kSpinLimit = 0x9000;
constexpr int32_t kSpinLimitLow = -0x8FFF;

// The obstacle scan.
constexpr int32_t kScanPedHeight = 5 * kFixedOne;
// 10 in 8.24, so a vehicle slower than about 3.16 units per second counts as resting.
constexpr int64_t kSlowVehicleSpeed = 167772160;  // raw sum of squares
constexpr int32_t kScanMargin = 2048;
constexpr int32_t kLookAheadShare = 1229;  // 0.3
constexpr int32_t kPedSideMargin = kFixedOne;

// The product is taken in 64 bits and shifted back to 12 fraction bits: 6144 x 2048 >> 12 = 3072,
// that is 1.5 x 0.5 = 0.75. The shift rounds towards minus infinity, so a tiny negative product
// gives -1 and not 0. The result is cut to 32 bits without saturation.
int32_t Mul12(int64_t a, int64_t b) { return static_cast<int32_t>(a * b >> kFixedShift); }

sFixedVector Scale(const sFixedVector& v, int64_t s) { return {Mul12(v.x, s), Mul12(v.y, s), Mul12(v.z, s)}; }
sFixedVector Along(const sShortVector& n, int64_t length) { return {Mul12(n.x, length), Mul12(n.y, length), Mul12(n.z, length)}; }
sShortVector Negated(const sShortVector& n) {
    return {static_cast<int16_t>(-n.x), static_cast<int16_t>(-n.y), static_cast<int16_t>(-n.z)};
}
bool IsZero(const sFixedVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
bool IsZero(const sShortVector& n) { return n.x == 0 && n.y == 0 && n.z == 0; }
int32_t Dot12(const sFixedVector& a, const sFixedVector& b) { return static_cast<int32_t>(DotProduct(a, b) >> kFixedShift); }
int32_t Dot12(const sShortVector& n, const sFixedVector& v) { return Dot12(Widen(n), v); }
sFixedVector Cross(const sFixedVector& a, const sFixedVector& b) {
    return {Mul12(a.y, b.z) - Mul12(a.z, b.y), Mul12(a.z, b.x) - Mul12(a.x, b.z), Mul12(a.x, b.y) - Mul12(a.y, b.x)};
}
// start + (end - start) x fraction.
sFixedVector Lerp(const sFixedVector& start, const sFixedVector& end, int32_t fraction) {
    return Add(start, Scale(Sub(end, start), fraction));
}
sShortVector Row(const sFixedMatrix& m, int32_t row) { return {m.m[row * 3], m.m[row * 3 + 1], m.m[row * 3 + 2]}; }
// Left unshifted, so the result has 24 fraction bits: 0x1000000 is a full match and 0x800000 is
// one half. Thresholds compared with it must be in that scale and not in the 12-bit one.
int64_t UpDot(const sShortVector& n, const cPhysical& body) {
    const sShortVector up = Row(body.GetBodyMatrix(), 2);
    return int64_t{n.x} * up.x + int64_t{n.y} * up.y + int64_t{n.z} * up.z;
}

bool IsWheeled(const cEntity& entity) { return IsKindTypeId<cWheeledVehicle>(entity.GetTypeId()); }
cWheeledVehicle* AsWheeled(cPhysical& body) { return EntityCast<cWheeledVehicle>(&body); }
bool IsDrivenByPlayer(cPhysical& body) {
    const auto* vehicle = EntityCast<cVehicle>(&body);
    return vehicle != nullptr && vehicle->IsPlayersVehicle();
}
// Spreads periodic work over frames. With a mask of 7 and a phase of 3 an entity is due on frames
// 5, 13, 21 and so on. CollectBodies and ScanVehicleObstacles both ask this within a step, so a
// vehicle has its flags cleared in the same frame in which it scans.
bool IsDue(const cEntity& entity) { return ((FrameCounter() + entity.UpdatePhase()) & entity.UpdateMask()) == 0; }
// Both tests are needed: an immovable body may carry a mass, yet must not be treated as one that
// can be turned or that lands.
bool HasMass(const cPhysical& body) { return body.GetMass() != 0 && !body.IsImmovable(); }

// The probe centre is kept in the body's own frame. The pair distance test and the box of a box
// body are both centred on this world point, not on the body's position.
sFixedVector WorldProbeCentre(const cPhysical& body) {
    std::array<sFixedVector, 1> point{body.GetLocalProbeCentre()};
    TransformPoints(point, point, body.GetMatrix());
    return point[0];
}

// The tangential part of a point velocity: v - vn x n.
sFixedVector Tangential(const sFixedVector& velocity, int32_t normalSpeed, const sShortVector& n) {
    return Sub(velocity, Along(n, normalSpeed));
}

// Friction of a penalty push: the tangential velocity, capped by the depth.
void AddPenaltyFriction(cPhysical& body, const sFixedVector& velocity, int32_t normalSpeed, const sShortVector& n,
                        int32_t depth, sFixedVector& push) {
    // A wheeled vehicle with wheels on the ground gets no friction from surfaces that face along
    // its up axis by more than one half; a scrape along its floor would otherwise brake it on top
    // of its wheels.
    if (IsWheeled(body) && UpDot(n, body) > 2048 * int64_t{kFixedOne}) {
        if (const auto* vehicle = EntityCast<cVehicle>(&body); vehicle && vehicle->GetWheelContacts() != 0) {
            return;
        }
    }
    const sFixedVector vt = Tangential(velocity, normalSpeed, n);
    const int32_t speed = Length(vt);
    // Also guards the divisions by speed below.
    if (speed < 1) return;
    // The brake grows with depth but is capped by the sliding speed. At a depth of 100 the cap is
    // 2800: sliding at 5000 is braked by 2800, sliding at 1000 by 1000.
    const int64_t brake = std::min<int64_t>(speed, int64_t{kFrictionPerDepth} * depth);
    push = Sub(push, {static_cast<int32_t>(brake * vt.x / speed), static_cast<int32_t>(brake * vt.y / speed),
                      static_cast<int32_t>(brake * vt.z / speed)});
}

// A sphere that merely touches has a depth of zero and is not inside, so the sweep still reports
// it as an impact at fraction 0.
bool SphereStartsInsideBox(const sFixedVector& centre, int32_t radius, const sBoxRecord& box) {
    sOverlapHit overlap;
    return SphereVsOrientedBox(centre, radius, BoxRecordMatrix(box), box.halfExtents, overlap) && overlap.depth > 0;
}

// Strict on each axis: a point lying on a face is outside, and an impact that starts there is
// kept.
bool PointInsideBox(const sFixedVector& point, const sBoxRecord& box) {
    const sFixedVector local = IntoBoxFrame(point, box);
    return std::abs(local.x) < box.halfExtents.x && std::abs(local.y) < box.halfExtents.y &&
           std::abs(local.z) < box.halfExtents.z;
}

// The top is raised by the sphere's radius, the base is not lowered: a centre under the base is
// not inside. The flat distance is compared squared in 64 bits, since raw coordinates squared do
// not fit in 32.
bool SphereStartsInsideCylinder(const sFixedVector& centre, int32_t radius, const sCylinderRecord& cylinder) {
    if (centre.z < cylinder.base || centre.z > cylinder.Top() + radius) return false;
    const int64_t dx = int64_t{centre.x} - cylinder.x;
    const int64_t dy = int64_t{centre.y} - cylinder.y;
    const int64_t reach = int64_t{radius} + cylinder.radius;
    return dx * dx + dy * dy < reach * reach;
}

}  // namespace

// --- lifecycle ----------------------------------------------------------------

void cPhysicalIntegrator::Reset() { mScratch = sScratch{}; }

// Calling it again keeps the existing object and its counters.
void CreatePhysicalIntegrator() {
    if (!gIntegrator) gIntegrator = std::make_unique<cPhysicalIntegrator>();
}

cPhysicalIntegrator* PhysicalIntegrator() { return gIntegrator.get(); }

// --- the step -------------------------------------------------------------------

void cPhysicalIntegrator::Step() {
    // Runs before the pause test, so prompts go on being updated while the physics stands still.
    UpdateHelpPrompt();
    if (Game().IsPaused()) return;
    ++mSteps;

    // The order matters. The scan and the pair tests read the lists built here, and the pair tests
    // change velocities that the loop below integrates. Integrating first would let bodies enter
    // each other before the pair tests had a say.
    CollectBodies();
    ScanVehicleObstacles();
    CollideBodies();

    for (int32_t i = 0; i < mAwakeCount; ++i) {
        cPhysical& body = *mAwake[static_cast<size_t>(i)];
        // Any one of the four flag bits is enough to send a body through the world sweep, which
        // integrates it itself. The others are moved here by the whole frame; a body must take one
        // of the two ways, or it would move twice or not at all.
        if (body.IsCollidable() && (body.GetEffectiveCollisionFlags() & kStaticGeometryFlags) != 0) {
            CollideWithWorld(body);
        } else {
            body.Integrate(kWholeFrame);
        }
    }

    // The world body is carried along 100 units above the first player, after the other bodies
    // have moved. It stays where it was when there is no player position.
    if (cPhysical* world = WorldBody()) {
        if (const sFixedVector* player = GetPlayerPosition(0)) {
            world->SetPosition({player->x, player->y, player->z + kWorldBodyLift});
        }
    }
}

// Rebuilds the awake and vehicle arrays from the process lists. They hold plain pointers that are
// good for this step alone. Sleeping and immovable vehicles still enter the vehicle array, since
// they can be obstacles and do the scanning.
void cPhysicalIntegrator::CollectBodies() {
    mAwakeCount = 0;
    mVehicleCount = 0;
    mSkippedBodies = 0;
    cProcessLists& lists = ProcessLists();
    for (const uint32_t list : kBodyLists) {
        const cListLink<cProcess>& head = lists.EntityList(list);
        for (const cListLink<cProcess>* link = head.mNext; link != &head; link = link->mNext) {
            auto* body = EntityCast<cPhysical>(const_cast<cListLink<cProcess>*>(link)->Object());
            if (body == nullptr) continue;
            // These two are cleared each step. A pair flag left over from the step before would
            // make CollideBodies pass over the body as a neighbour.
            body->SetPairTested(false);
            body->SetCollidedWithStatic(false);
            // These flags outlive a single step: they last until the body's next due frame, so
            // that code which looks less often than every frame can still see them.
            if (IsDue(*body)) {
                body->SetSubclassStepFlag(0);
                body->SetSubclassFlag(0);
                body->SetHitBody(false);
                body->SetAttractorsBlocked(false);
            }
            if (body->IsAwake() && !body->IsImmovable()) {
                if (mAwakeCount < kMaxAwakeBodies) {
                    mAwake[static_cast<size_t>(mAwakeCount++)] = body;
                } else {
                    // Bodies past the limit are counted and left out of the step: they neither
                    // start pair tests nor move this frame.
                    ++mSkippedBodies;
                }
            }
            if (auto* vehicle = EntityCast<cVehicle>(body); vehicle != nullptr && mVehicleCount < kMaxVehicles) {
                mVehicles[static_cast<size_t>(mVehicleCount++)] = vehicle;
            }
        }
    }
}

// --- vehicles' obstacles ----------------------------------------------------------

bool cPhysicalIntegrator::BoxesOverlap2D(const std::array<sShortVector, 2>& axesA, int32_t halfA0, int32_t halfA1,
                                         const std::array<sShortVector, 2>& axesB, int32_t halfB0, int32_t halfB1,
                                         const sFixedVector& separation) {
    // Size of the flat cosine between two axes, in 12 fraction bits. The sign is dropped because a
    // box reaches equally far both ways.
    const auto project = [](const sShortVector& axis, const sShortVector& onto) {
        return std::abs(int64_t{axis.x} * onto.x + int64_t{axis.y} * onto.y) >> kFixedShift;
    };
    // Separating-axis test on the two axes of each box. On each axis the distance of the centres
    // is held against the sum of both boxes' half sizes projected onto it; one axis with a gap
    // proves them apart. For aligned boxes with half widths of 1000 and 1500, centres 2600 apart
    // across them are separate, and 2400 apart the other axes decide.
    for (const auto* axes : {&axesA, &axesB}) {
        for (const sShortVector& axis : *axes) {
            const int64_t distance = std::abs(int64_t{separation.x} * axis.x + int64_t{separation.y} * axis.y) >> kFixedShift;
            const int64_t reach = (project(axesA[0], axis) * halfA0 + project(axesA[1], axis) * halfA1 +
                                   project(axesB[0], axis) * halfB0 + project(axesB[1], axis) * halfB1) >>
                                  kFixedShift;
            // Boxes that just touch count as apart.
            if (distance >= reach) return false;
        }
    }
    return true;
}

// Notes, for parked or sleeping vehicles that are due this frame, how far the nearest things ahead
// are. Pedestrians are first copied into flat arrays, so the inner loop over them needs no list
// walk or casts for each vehicle.
void cPhysicalIntegrator::ScanVehicleObstacles() {
    mPedCount = 0;
    bool anyPedInWater = false;
    const cListLink<cProcess>& peds = ProcessLists().EntityList(kPedList);
    for (const cListLink<cProcess>* link = peds.mNext; link != &peds && mPedCount < kMaxScannedPeds;
         link = link->mNext) {
        const auto* ped = EntityCast<cPed>(link->Object());
        // Leaves out those sitting in vehicles, whose vehicle is already an obstacle, and those at
        // a height of 5 units or more.
        if (ped == nullptr || ped->GetVehicle() != nullptr || ped->GetPosition().z >= kScanPedHeight) continue;
        mPedPositions[static_cast<size_t>(mPedCount)] = ped->GetPosition();
        mPedInWater[static_cast<size_t>(mPedCount++)] = ped->IsInWater() ? 1 : 0;
        anyPedInWater = anyPedInWater || ped->IsInWater();
    }

    for (int32_t v = 0; v < mVehicleCount; ++v) {
        cVehicle& vehicle = *mVehicles[static_cast<size_t>(v)];
        // Awake, movable vehicles are passed over, and the rest take turns by their update phase.
        // ResetObstacleDistance comes after this test, so a vehicle that is not due keeps the
        // result of its last scan.
        if ((vehicle.IsAwake() && !vehicle.IsImmovable()) || !IsDue(vehicle)) continue;
        vehicle.ResetObstacleDistance();
        const int32_t reach = vehicle.GetObstacleReach();
        const sFixedVector& at = vehicle.GetPosition();
        const sFixedMatrix& frame = vehicle.GetMatrix();
        const std::array<sShortVector, 2> axes{Row(frame, 0), Row(frame, 1)};
        const sShortVector& forward = axes[1];
        const sFixedVector half = vehicle.GetHalfExtents();
        // Half the flat diagonal of the box. Taking it off a centre distance gives an estimate
        // that does not depend on heading and errs on the short side.
        const int32_t ownSize = Length({half.x, half.y, 0});
        const int32_t lookAhead = Mul12(reach, kLookAheadShare);
        const int64_t reach2 = int64_t{reach} * reach;

        for (int32_t w = 0; w < mVehicleCount; ++w) {
            cVehicle& other = *mVehicles[static_cast<size_t>(w)];
            if (&other == &vehicle || other.IsInWater() != vehicle.IsInWater()) continue;
            const sFixedVector& there = other.GetPosition();
            const sFixedVector separation{there.x - at.x, there.y - at.y, 0};
            // Flat distance, compared squared. It comes before the checks that need matrices, as
            // it removes most candidates cheaply.
            if (LengthSquared(separation) >= reach2) continue;
            const bool resting = !other.IsAwake() || other.IsImmovable() ||
                                 LengthSquared(other.GetVelocity()) <= kSlowVehicleSpeed;
            // A moving vehicle is no obstacle here. The dot product is positive when the other one
            // lies behind, so anything behind is dropped as well.
            if (!resting || Dot12(forward, Sub(at, there)) > 0) continue;
            const sFixedMatrix& otherFrame = other.GetMatrix();
            const std::array<sShortVector, 2> otherAxes{Row(otherFrame, 0), Row(otherFrame, 1)};
            const sFixedVector otherHalf = other.GetHalfExtents();
            // Cosine between the two headings in 8.24: zero or more when they point the same way,
            // negative when the two vehicles face each other. In the second case the look-ahead
            // box is not shifted, and the obstacle may wake the vehicle if both allow it.
            const int64_t facing = int64_t{forward.x} * otherAxes[1].x + int64_t{forward.y} * otherAxes[1].y +
                                   int64_t{forward.z} * otherAxes[1].z;
            sFixedVector shifted = separation;
            bool wake = false;
            if (facing >= 0) {
                // The look-ahead reaches forward only: V's enlarged box moves
                // ahead by its growth.
                const int32_t shift = Mul12(lookAhead, facing >> kFixedShift);
                shifted = Sub(separation, {Mul12(otherAxes[1].x, shift), Mul12(otherAxes[1].y, shift), 0});
            } else {
                wake = vehicle.WakesForObstacles() && other.WakesForObstacles();
            }
            if (!BoxesOverlap2D(axes, half.x + kScanMargin, half.y + lookAhead, otherAxes, otherHalf.x + kScanMargin,
                                otherHalf.y + kScanMargin, shifted)) {
                continue;
            }
            // Both half diagonals are taken off the centre distance. Centres 40960 apart with
            // diagonals of 9000 and 9500 give 22460. Close or overlapping vehicles can give a
            // negative number.
            const int32_t distance = Length(separation) - ownSize - Length({otherHalf.x, otherHalf.y, 0});
            vehicle.NoteObstacle(distance, wake);
        }

        for (int32_t p = 0; p < mPedCount; ++p) {
            if (anyPedInWater && (mPedInWater[static_cast<size_t>(p)] != 0) != vehicle.IsInWater()) continue;
            const sFixedVector& ped = mPedPositions[static_cast<size_t>(p)];
            const sFixedVector offset{ped.x - at.x, ped.y - at.y, 0};
            // The pedestrian has to be strictly ahead along the forward axis.
            if (LengthSquared(offset) >= reach2 || Dot12(forward, offset) < 1) continue;
            // Sideways offset against half the width plus 1 unit: a corridor straight ahead, with
            // no regard to which way the pedestrian is going.
            if (std::abs(Dot12(axes[0], offset)) > half.x + kPedSideMargin) continue;
            vehicle.NoteObstacle(Length(offset) - ownSize, false);
        }
    }
}

// --- bodies against bodies ----------------------------------------------------------

void cPhysicalIntegrator::CollideBodies() {
    for (int32_t i = 0; i < mAwakeCount; ++i) {
        cPhysical& a = *mAwake[static_cast<size_t>(i)];
        // Set before the neighbours are gathered: when the other body's turn comes it finds this
        // flag and skips the pair, so no pair is resolved twice in a step.
        a.SetPairTested(true);
        // Done before the checks below, so forces gathered since the last step take effect even
        // for a body that starts no pair tests.
        a.ApplyAccumulatedForces();
        if (!a.ShouldRunHeavyUpdate() || !a.IsCollidable() ||
            (a.GetEffectiveCollisionFlags() & kDummyPhysicalFlag) == 0) {
            continue;
        }
        int32_t radius = a.GetRadius();
        // Widens the neighbour search alone. The distance test further down still uses the plain
        // radii, so a player's vehicle does not collide from farther away.
        if (IsDrivenByPlayer(a)) radius += kPlayerVehicleReach;

        cSectorEntityIterator around;
        around.Begin(a.GetPosition(), radius, kBodyListMask);
        // Fills the shared mNeighbours, which the loop reads while CollidePair runs. Nothing
        // called from there may collect into it again.
        const int32_t found = around.Collect(mNeighbours);
        const uint16_t groupsA = a.CollisionGroups();
        const uint16_t flagsA = a.GetEffectiveCollisionFlags();
        for (int32_t n = 0; n < found; ++n) {
            auto* b = EntityCast<cPhysical>(mNeighbours[static_cast<size_t>(n)]);
            if (b == nullptr || b == &a || b->IsPairTested() || !b->IsCollidable()) continue;
            // One direction is enough: either body's groups may match the other's flags.
            if (((groupsA & b->GetEffectiveCollisionFlags()) | (b->CollisionGroups() & flagsA)) == 0) continue;
            if (b->IsAttachedTo(a)) continue;
            const int64_t reach = int64_t{a.GetRadius()} + b->GetRadius();
            // Bounding spheres around the probe centres; touching is not enough. It spares the
            // sphere and box tests for most neighbours.
            if (DistanceSquared(WorldProbeCentre(a), WorldProbeCentre(*b)) >= reach * reach) continue;
            CollidePair(a, *b);
        }
    }
}

// Picks the test by the shapes the bodies ask for. Two sphere bodies are tested sphere by sphere,
// and swept if no approaching overlap was found; otherwise one is tested by its spheres against
// the box of the other. The resolvers expect the normal to point towards their first body, and
// each branch arranges for that.
void cPhysicalIntegrator::CollidePair(cPhysical& a, cPhysical& b) {
    std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres> spheresA;
    std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres> spheresB;

    if (a.UsesSphereCollision() && b.UsesSphereCollision()) {
        const int32_t countA = a.GetCollisionSpheres(spheresA);
        const int32_t countB = b.GetCollisionSpheres(spheresB);
        bool approached = false;
        for (int32_t i = 0; i < countA; ++i) {
            const sProbeSphere& sa = spheresA[static_cast<size_t>(i)];
            bool overlapped = false;
            for (int32_t j = 0; j < countB; ++j) {
                const sProbeSphere& sb = spheresB[static_cast<size_t>(j)];
                const sFixedVector between = Sub(sa.centre, sb.centre);
                const int64_t reach = int64_t{sa.radius} + sb.radius;
                const int64_t distance2 = LengthSquared(between);
                // Coinciding centres give no direction to push in, so that pair of spheres is
                // skipped.
                if (distance2 >= reach * reach || distance2 == 0) {
                    // Once a pair in the row overlapped, the first that does
                    // not ends the row.
                    if (overlapped) break;
                    continue;
                }
                overlapped = true;
                const auto distance = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(distance2)));
                sContact contact;
                contact.normal = UnitVector(between);
                // The point of a's sphere that lies deepest in b. With radii of 1000 and 1500 and
                // centres 2200 apart the depth is 300.
                contact.point = Sub(sa.centre, Along(contact.normal, sa.radius));
                contact.depth = static_cast<int32_t>(reach - distance);
                // Listeners are told until one contact has proved to be approaching; later ones
                // still push but raise no further event. Separating contacts return false and
                // leave the way open for the next.
                if (ResolveBodyBodyImpact(a, b, contact, cPhysical::kForceBodyContact, !approached)) approached = true;
            }
        }
        if (approached || (!a.UsesSweptCollision() && !b.UsesSweptCollision())) return;

        // Neither stands in the other: one frame of the swept body's motion.
        const bool moverIsA = a.UsesSweptCollision();
        cPhysical& mover = moverIsA ? a : b;
        const std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres>& moving = moverIsA ? spheresA : spheresB;
        const std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres>& still = moverIsA ? spheresB : spheresA;
        const int32_t movingCount = moverIsA ? countA : countB;
        const int32_t stillCount = moverIsA ? countB : countA;
        const sFixedVector& v = mover.GetVelocity();
        // 17/512 of a second is about a thirtieth: a velocity of 4096, or 1 unit per second, moves
        // the spheres 136 along.
        const sFixedVector step{static_cast<int32_t>(int64_t{v.x} * 17 >> 9), static_cast<int32_t>(int64_t{v.y} * 17 >> 9),
                                static_cast<int32_t>(int64_t{v.z} * 17 >> 9)};
        for (int32_t i = 0; i < movingCount; ++i) {
            const sProbeSphere& sm = moving[static_cast<size_t>(i)];
            for (int32_t j = 0; j < stillCount; ++j) {
                const sProbeSphere& ss = still[static_cast<size_t>(j)];
                sSweepHit hit;
                // A sphere swept against a sphere is a point swept against one with the summed
                // radius.
                if (!SphereVsSphereSweep(sm.centre, Add(sm.centre, step), ss.centre, sm.radius + ss.radius, hit)) {
                    continue;
                }
                sContact contact;
                contact.point = hit.point;
                contact.normal = UnitVector(Sub(hit.point, ss.centre));
                // The impact takes its normal towards a: turned round when b
                // is the one that moved.
                if (!moverIsA) contact.normal = Negated(contact.normal);
                // The first hit in sphere order ends the search. It need not be the earliest along
                // the path, but it is a single impact for the pair.
                ResolveBodyBodyImpact(a, b, contact, cPhysical::kForceBodyContact, true);
                return;
            }
        }
        return;
    }

    // One (or neither) sees the other as its box: the spheres of the
    // sphere body (b when neither) against the box of the other.
    cPhysical& sphereBody = a.UsesSphereCollision() ? a : b;
    cPhysical& boxBody = &sphereBody == &a ? b : a;
    const int32_t count = sphereBody.GetCollisionSpheres(spheresA);
    sFixedMatrix box = boxBody.GetMatrix();
    // The half extents are measured from the probe centre, so the box keeps the body's axes but is
    // moved there. With the plain position it would sit off the body whenever the two differ.
    box.t = WorldProbeCentre(boxBody);
    const sFixedVector half = boxBody.GetHalfExtents();
    // Taken from b whichever of the two plays the box.
    const uint8_t category = b.ContactsAsBody() ? cPhysical::kForceBodyContact : cPhysical::kForceStaticContact;
    bool first = true;
    for (int32_t i = 0; i < count; ++i) {
        const sProbeSphere& s = spheresA[static_cast<size_t>(i)];
        sOverlapHit hit;
        // A hit without a normal has no direction to push in, as when a centre falls where none
        // can be chosen.
        if (!SphereVsOrientedBox(s.centre, s.radius, box, half, hit) || IsZero(hit.normal)) continue;
        sContact contact;
        contact.point = hit.point;
        contact.normal = hit.normal;
        contact.depth = hit.depth;
        ResolveBoxBodyImpact(sphereBody, boxBody, contact, category, first);
        // One event for the pair: the first contact raises it, the rest only push.
        first = false;
    }
}

// --- bodies against the world -----------------------------------------------------

void cPhysicalIntegrator::CollideWithWorld(cPhysical& body) {
    const sFixedVector& at = body.GetPosition();
    const int32_t speed = Length(body.GetVelocity());
    const sFixedVector half = body.GetHalfExtents();

    bool nearMesh = false;
    {
        // A twenty-fifth of the speed is a little more than the 17/512 travelled in one frame, so
        // the search covers the whole path. At 10 units per second it adds 1638, while the body
        // moves about 1360.
        const int32_t reach = speed / 25 + 2 * half.y;
        CollisionMeshIterator meshes(at);
        for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty() && !nearMesh; mesh = meshes.Next()) {
            nearMesh = CircleTouchesBlock(at.x, at.y, reach, cMeshBlockView(mesh));
        }
    }
    body.SetNearCollisionMesh(nearMesh);

    const int32_t radius = speed / 25 + (3 * half.y >> 1);
    // Holds the sector data while mObstacles refers to it, up to the end of the contact pass. A
    // return added in between would have to unpin it first.
    SectorGrid().PinSectorData(at);
    sBodyObstacles& o = mObstacles;
    o.boxCount = GatherBoxesNear(at, radius, o.boxes, false);
    o.cylinderCount = GatherCylindersNear(at, radius, o.cylinders);
    o.meshCount = 0;

    const bool softAllowed = body.PushesOutSoftObstacles();
    // Simple physics is good enough as long as no mesh is near: flat circles against boxes and
    // cylinders, with no meshes, corners or ground. Near a mesh even a simple body takes the full
    // way.
    if (!nearMesh && body.UsesSimplePhysics()) {
        body.SetTouched(true);
        // Soft pushes are left for bodies the sweep did not stop: after an impact in this frame
        // the motion has just been corrected, and a push on top would add to it.
        const bool swept = SweepBody(body, true);
        ResolveWorldContactsSimple(body, softAllowed && !swept);
    } else {
        body.SetTouched(false);
        GatherMeshes(body, radius);
        const bool swept = SweepBody(body, false);
        ResolveWorldContacts(body, softAllowed && !swept);
        // Asked again because the sweep switches simple physics off at the first impact. A body
        // that met nothing is still simple here and gets the same flag as on the other path.
        if (body.UsesSimplePhysics()) body.SetTouched(true);
    }
    SectorGrid().UnpinSectorData();
}

// Fills mObstacles.meshes with blocks whose bounds come within the radius. Those beyond kMaxMeshes
// are not tested this frame. The frame is kept for its tilt and origin; the triangles themselves
// are tested as they are decoded.
void cPhysicalIntegrator::GatherMeshes(const cPhysical& body, int32_t radius) {
    const sFixedVector& at = body.GetPosition();
    CollisionMeshIterator meshes(at);
    for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty() && mObstacles.meshCount < sBodyObstacles::kMaxMeshes;
         mesh = meshes.Next()) {
        if (!cMeshBlockView(mesh).BoundsContain(at.x, at.y, radius)) continue;
        sMeshObstacle& obstacle = mObstacles.meshes[static_cast<size_t>(mObstacles.meshCount++)];
        obstacle.block = mesh;
        // A sector's mesh lies as it was built; a dynamic one moves with its
        // entity.
        if (const cEntity* owner = meshes.CurrentEntity()) {
            obstacle.frame = owner->GetMatrix();
        } else {
            obstacle.frame.SetIdentity();
            obstacle.frame.t = {};
        }
    }
}

// Describes the body at its present position as spheres and points. The sweep fills one set before
// and one after integrating and pairs them by index, so both must come out in the same mode and
// count.
void cPhysicalIntegrator::FillTestSet(cPhysical& body, sTestSet& out) {
    if (body.UsesBoundingSphere()) {
        const sFixedVector half = body.GetHalfExtents();
        // Half extents of 0, 3 and 4 units have a length of 20480 and give 20480 x 3276 >> 12 =
        // 16380. The single point below sits at the bottom of this sphere and stands in for the
        // corners in the ground tests.
        const int32_t radius = Mul12(Length(half), kBoundingSphereScale);
        const sFixedVector& at = body.GetPosition();
        out.spheres[0] = {at, radius};
        out.points[0] = {at.x, at.y, at.z - radius};
        out.sphereCount = 1;
        out.pointCount = 1;
        return;
    }
    out.sphereCount = body.GetCollisionSpheres(std::span<sProbeSphere, cPhysical::kMaxCollisionSpheres>(out.spheres));
    body.GetBoxCorners(out.points);
    out.pointCount = 8;
}

// Keeps the contacts that share the smallest fraction. For 900, 700, 700, 800 the first is stored,
// the second empties the list and takes its place, the third joins it and the last is dropped.
// Ties have to be kept, because a body landing flat touches with several corners at once and must
// be pushed at each of them.
void cPhysicalIntegrator::KeepContact(int32_t fraction, const sSweepContact& contact, int32_t& best) {
    if (fraction < best) {
        best = fraction;
        mSweepContactCount = 0;
    } else if (fraction > best) {
        return;
    }
    if (mSweepContactCount < kMaxSweepContacts) {
        mSweepContacts[static_cast<size_t>(mSweepContactCount++)] = contact;
    } else {
        // The list is full. The fraction still holds; only the extra contact is counted and lost.
        ++mSkippedContacts;
    }
}

// Tests each sphere or corner on its straight way from mStart to mEnd and leaves the earliest
// contacts in mSweepContacts. The body already stands at the end of the step when this runs, so
// its starting point has to be passed in.
void cPhysicalIntegrator::FindEarliestImpact(cPhysical& body, bool simple, const sFixedVector& startPosition,
                                             int32_t& best) {
    const sBodyObstacles& o = mObstacles;
    const bool skipSoft = body.PushesOutSoftObstacles();
    const int32_t height = 2 * body.GetHalfExtents().z;
    const int32_t halfHeight = body.GetHalfExtents().z;

    for (int32_t s = 0; s < mStart.sphereCount; ++s) {
        const sProbeSphere& from = mStart.spheres[static_cast<size_t>(s)];
        const sFixedVector& to = mEnd.spheres[static_cast<size_t>(s)].centre;

        for (int32_t c = 0; c < o.cylinderCount; ++c) {
            const sCylinderRecord& cylinder = o.cylinders[static_cast<size_t>(c)];
            if (skipSoft && cylinder.extra != 0) continue;
            sSweepHit hit;
            if (!SphereVsCylinderSweep(from.centre, to, from.radius, cylinder, hit)) continue;
            // Already in contact at the start is no impact: the contact pass
            // after the sweep holds it.
            if (hit.fraction == 0 && SphereStartsInsideCylinder(from.centre, from.radius, cylinder)) continue;
            KeepContact(hit.fraction, {hit.point, hit.normal, 0, sContact::kSurfaceSolid}, best);
        }

        for (int32_t b = 0; b < o.boxCount; ++b) {
            const sBoxRecord& box = o.boxes[static_cast<size_t>(b)];
            if (skipSoft && (box.flags & kSoftBoxFlag) != 0) continue;
            sSweepHit hit;
            if (simple) {
                // In simple mode both ends take the same height, so the test is a circle moving
                // flat against an upright column as high as the body. Rising and sinking cannot
                // cause an impact.
                const sFixedVector base{from.centre.x, from.centre.y, startPosition.z - halfHeight};
                const sFixedVector baseEnd{to.x, to.y, startPosition.z - halfHeight};
                if (!CircleVsBoxRecordSweep(base, baseEnd, from.radius, height, box, hit)) continue;
                KeepContact(hit.fraction, {hit.point, hit.normal, 0, sContact::kSurfaceSolid}, best);
                continue;
            }
            if (!SphereVsBoxRecordSweep(from.centre, to, from.radius, box, hit)) continue;
            if (hit.fraction == 0 && SphereStartsInsideBox(from.centre, from.radius, box)) continue;
            // The normal runs from the contact point to where the sphere's centre is at the moment
            // of impact, which gives slanting normals at edges and corners of the box. If the two
            // points coincide there is no direction and the hit is dropped.
            const sShortVector normal = UnitVector(Sub(Lerp(from.centre, to, hit.fraction), hit.point));
            if (IsZero(normal)) continue;
            KeepContact(hit.fraction, {hit.point, normal, 0, sContact::kSurfaceSolid}, best);
        }

        if (simple) continue;
        for (int32_t m = 0; m < o.meshCount; ++m) {
            const cMeshBlockView block(o.meshes[static_cast<size_t>(m)].block);
            for (uint32_t t = 0; t < block.TriangleCount(); ++t) {
                const sMeshTriangle triangle = DecodeTriangle(block.Triangle(t));
                sSweepHit hit;
                if (!SphereVsTriangleSweep(from.centre, to, from.radius, triangle, hit)) continue;
                sOverlapHit overlap;
                // A sphere already sunk into the triangle is left to the contact pass; one that
                // only touches it still counts as an impact.
                if (hit.fraction == 0 && SphereVsTriangle(from.centre, from.radius, triangle, overlap) &&
                    overlap.depth > 0) {
                    continue;
                }
                KeepContact(hit.fraction, {hit.point, hit.normal, 0, sContact::kSurfaceSolid}, best);
            }
        }
    }
    // What follows, corners and ground, is for the full sweep.
    if (simple) return;

    if (body.TestsCorners()) {
        for (int32_t p = 0; p < mStart.pointCount; ++p) {
            const sFixedVector& from = mStart.points[static_cast<size_t>(p)];
            const sFixedVector& to = mEnd.points[static_cast<size_t>(p)];
            for (int32_t b = 0; b < o.boxCount; ++b) {
                const sBoxRecord& box = o.boxes[static_cast<size_t>(b)];
                if (skipSoft && (box.flags & kSoftBoxFlag) != 0) continue;
                sSweepHit hit;
                // Surfaces whose normal points almost straight down, beyond about -0.95, are
                // ignored for corners: a corner coming up against an underside is no impact.
                if (!SegmentVsBoxRecord(from, to, box, hit) || hit.normal.z < kCornerNormalMinZ) continue;
                if (hit.fraction == 0 && PointInsideBox(from, box)) continue;
                // The surface has to face the body: seen from the starting position the hit lies
                // against the normal. A face whose normal leads away from the body would pull it
                // through the box.
                if (Dot12(hit.normal, Sub(hit.point, startPosition)) >= 1) continue;
                KeepContact(hit.fraction, {hit.point, hit.normal, 0, sContact::kSurfaceSolid}, best);
            }
        }
    }

    const bool floats = !body.StopsOnWaterSurface();
    if (body.UsesSimplePhysics() || (floats && startPosition.z < kSweepWaterLevel)) return;
    // One height, taken under the body's starting position, serves all points as a level plane.
    // The contact pass afterwards asks for the ground under each point by itself.
    const sContact ground = CollisionWorld().GetGroundAt(
        {startPosition.x, startPosition.y, startPosition.z + body.GetRadius()}, ground::kSkipMeshes | ground::kZeroWhenUnloaded);
    if (floats && ground.surface == sContact::kSurfaceWater) return;
    const int32_t plane = ground.point.z;
    for (int32_t p = 0; p < mStart.pointCount; ++p) {
        const sFixedVector& from = mStart.points[static_cast<size_t>(p)];
        const sFixedVector& to = mEnd.points[static_cast<size_t>(p)];
        const int64_t drop = int64_t{from.z} - to.z;
        const int64_t above = int64_t{from.z} - plane;
        // Points that rise, stay level or end on or above the plane do not hit it. A point already
        // below has a negative height above it and passes whenever it sinks further; its fraction
        // is then held at 0.
        if (drop <= 0 || drop <= above) continue;
        // Falling from 1000 to -3000 with the plane at 0 gives 1000 x 4096 / 4000 = 1024, a
        // quarter of the step, and a depth of 3000.
        const auto fraction = static_cast<int32_t>(std::max<int64_t>(0, (above << kFixedShift) / drop));
        KeepContact(fraction,
                    {Lerp(from, to, fraction), {0, 0, kFixedOne}, static_cast<int32_t>(drop - above), ground.surface},
                    best);
    }
}

// Moves the body through the frame from impact to impact. Each round tries the whole rest of the
// frame; if nothing is hit, that motion stands and the loop ends. Otherwise the body goes back,
// advances to the earliest impact, has its velocity changed there and tries again with what is
// left. Returns true if there was any impact.
bool cPhysicalIntegrator::SweepBody(cPhysical& body, bool simple) {
    int32_t remaining = kWholeFrame;
    int32_t budget = kSweepBudget;
    mSkippedContacts = 0;
    while (true) {
        const cPhysical::sMotion motion = body.SaveMotion();
        const sFixedVector startPosition = body.GetPosition();
        FillTestSet(body, mStart);
        body.Integrate(remaining);
        FillTestSet(body, mEnd);

        int32_t best = kNoImpact;
        mSweepContactCount = 0;
        FindEarliestImpact(body, simple, startPosition, best);
        if (mSweepContactCount == 0) break;

        if (!simple && body.UsesSimplePhysics()) body.SetSimplePhysics(false);
        // The trial step has to be undone before the shorter one, or the body would move by both.
        body.RestoreMotion(motion);
        // In the last three rounds an impact at practically no distance is moved on by force, so
        // that a body caught between surfaces does not spend the whole budget on the spot.
        // Friction is left out of such a round.
        const bool forced = budget < kMinimumAdvance && best < kMinimumAdvance;
        // The fraction is of the remaining time, not of the frame. An impact at 1024 with 4096
        // left uses 1024 and leaves 3072; the next at 2048 uses 1536 and leaves 1536.
        const int32_t advance = static_cast<int32_t>(int64_t{remaining} * (forced ? kMinimumAdvance : best) >> kFixedShift);
        body.Integrate(advance);
        for (int32_t c = 0; c < mSweepContactCount; ++c) {
            const sSweepContact& kept = mSweepContacts[static_cast<size_t>(c)];
            sContact contact;
            contact.point = kept.point;
            contact.normal = kept.normal;
            contact.depth = kept.depth;
            contact.surface = kept.surface;
            contact.fraction = static_cast<int16_t>(best);
            ResolveStaticImpact(body, contact, cPhysical::kForceStaticContact, true, !forced);
        }
        remaining -= advance;
        if (--budget == 0) {
            // With more than half the frame still unspent the body is hemmed in; its spin is
            // removed, as turning on the spot keeps driving its corners into the surfaces. The
            // remaining motion is given up.
            if (!simple && remaining > kHalfFrame) body.SetAngularVelocity({});
            body.OnSweepLimitReached();
            return true;
        }
    }
    return budget < kSweepBudget;
}

// Hard contacts are pushed each time. A soft one is pushed if no contact of either sort came
// before it in the pass, and any contact uses up that permission, so at most one soft push is made
// per pass.
void cPhysicalIntegrator::PushOut(cPhysical& body, const sContact& contact, bool soft, bool& softAllowed) {
    if (!soft) {
        ApplyPenaltyContact(body, contact);
    } else if (softAllowed) {
        ApplySoftContact(body, contact);
    }
    softAllowed = false;
}

// Pushes the body out of what it overlaps after the sweep, in the order boxes, meshes, cylinders,
// ground. The order decides about soft cylinders: a box or mesh contact found earlier rules out
// their push, a ground contact comes too late to do so.
void cPhysicalIntegrator::ResolveWorldContacts(cPhysical& body, bool softAllowed) {
    FillTestSet(body, mStart);
    const sBodyObstacles& o = mObstacles;
    const bool simple = body.UsesSimplePhysics();
    const sFixedVector& at = body.GetPosition();
    const int32_t halfHeight = body.GetHalfExtents().z;

    for (int32_t s = 0; s < mStart.sphereCount; ++s) {
        const sProbeSphere& sphere = mStart.spheres[static_cast<size_t>(s)];
        for (int32_t b = 0; b < o.boxCount; ++b) {
            const sBoxRecord& box = o.boxes[static_cast<size_t>(b)];
            sOverlapHit hit;
            if (simple) {
                const sFixedVector base{sphere.centre.x, sphere.centre.y, at.z - halfHeight};
                if (!CircleVsBoxRecordSide(base, sphere.radius + kCylinderMargin, 2 * halfHeight, box, hit)) continue;
            } else if (!SphereVsOrientedBox(sphere.centre, sphere.radius, BoxRecordMatrix(box), box.halfExtents, hit) ||
                       IsZero(hit.normal)) {
                continue;
            }
            sContact contact;
            contact.point = hit.point;
            contact.normal = hit.normal;
            contact.depth = hit.depth;
            PushOut(body, contact, false, softAllowed);
        }
    }

    for (int32_t m = 0; m < o.meshCount; ++m) {
        const sMeshObstacle& mesh = o.meshes[static_cast<size_t>(m)];
        const cMeshBlockView block(mesh.block);
        for (int32_t s = 0; s < mStart.sphereCount; ++s) {
            const sProbeSphere& sphere = mStart.spheres[static_cast<size_t>(s)];
            for (uint32_t t = 0; t < block.TriangleCount(); ++t) {
                sOverlapHit hit;
                if (!SphereVsTriangle(sphere.centre, sphere.radius, DecodeTriangle(block.Triangle(t)), hit)) continue;
                sContact contact;
                contact.point = hit.point;
                contact.normal = hit.normal;
                contact.depth = hit.depth;
                PushOut(body, contact, false, softAllowed);
            }
        }
        // A tilted dynamic mesh: the corners a little below where they are,
        // reaching half the mesh's first row across it.
        const sShortVector row = Row(mesh.frame, 0);
        // Meshes that lie flat are skipped: the first row must rise or fall by at least about 0.1.
        // An identity frame has 0 there, so meshes without an owning entity do not get this test.
        if (!body.TestsCorners() || std::abs(row.z) < kMeshRowMinZ) continue;
        for (int32_t p = 0; p < mStart.pointCount; ++p) {
            const sFixedVector& corner = mStart.points[static_cast<size_t>(p)];
            const sFixedVector from{corner.x, corner.y, corner.z - kMeshCornerDrop};
            const sFixedVector to{from.x + row.x / 2, from.y + row.y / 2, from.z + row.z / 2};
            for (uint32_t t = 0; t < block.TriangleCount(); ++t) {
                sSweepHit hit;
                if (!SegmentVsTriangle(from, to, DecodeTriangle(block.Triangle(t)), hit)) continue;
                // How far the lowered corner lies below a plane that passes through the mesh's
                // origin with the triangle's normal. Zero or less means it is above, and there is
                // nothing to push.
                const int32_t depth = Dot12(hit.normal, Sub(mesh.frame.t, from));
                if (depth <= 0) continue;
                sContact contact;
                contact.point = hit.point;
                contact.normal = hit.normal;
                contact.depth = depth;
                PushOut(body, contact, false, softAllowed);
            }
        }
    }

    for (int32_t s = 0; s < mStart.sphereCount; ++s) {
        const sProbeSphere& sphere = mStart.spheres[static_cast<size_t>(s)];
        for (int32_t c = 0; c < o.cylinderCount; ++c) {
            const sCylinderRecord& cylinder = o.cylinders[static_cast<size_t>(c)];
            const int64_t above = int64_t{sphere.centre.z} - cylinder.base;
            // Beside the cylinder the distance is flat. Above its top the height over it is added
            // to the offset, so the top acts like a rounded cap and the normal tips upwards.
            const int64_t gap = above > cylinder.height ? above - cylinder.height : 0;
            const sFixedVector offset{sphere.centre.x - cylinder.x, sphere.centre.y - cylinder.y,
                                      static_cast<int32_t>(gap)};
            // Clears the low 12 bits of the squared distance, so the comparison ignores
            // differences below that grain. The depth is measured from the unrounded distance.
            const int64_t distance2 = LengthSquared(offset) & ~int64_t{4095};
            const int64_t reach = int64_t{sphere.radius} + cylinder.radius;
            if (distance2 >= reach * reach) continue;
            const int32_t distance = Length(offset);
            sContact contact;
            contact.normal = UnitVector(offset);
            const sFixedVector axisPoint{cylinder.x, cylinder.y,
                                         static_cast<int32_t>(cylinder.base + std::clamp<int64_t>(above, 0, cylinder.height))};
            // The sphere's innermost point. With a sphere of 2000, a cylinder of 1000 and a
            // distance of 2500 it lies 500 from the axis, and the depth is 500.
            contact.point = Add(axisPoint, Along(contact.normal, distance - sphere.radius));
            if (simple) contact.point.z = at.z;
            contact.depth = static_cast<int32_t>(reach - distance);
            PushOut(body, contact, cylinder.extra != 0, softAllowed);
        }
    }

    const bool stops = body.StopsOnWaterSurface();
    // A body that can float is not held up by planes once it is below this level.
    if (!stops && at.z < kContactWaterLevel) return;
    for (int32_t p = 0; p < mStart.pointCount; ++p) {
        const sFixedVector& point = mStart.points[static_cast<size_t>(p)];
        // The query starts 1 unit above the point, so that a corner which has sunk a little still
        // finds the surface over it.
        const sContact ground = CollisionWorld().GetGroundAt({point.x, point.y, point.z + kFixedOne}, ground::kSkipMeshes | ground::kZeroWhenUnloaded);
        const int32_t height = ground.point.z;
        if (height > 0 || (!stops && ground.surface == sContact::kSurfaceWater)) continue;
        if (int64_t{point.z} - height > kGroundPlaneReach) continue;
        sContact contact;
        contact.point = point;
        contact.normal = {0, 0, kFixedOne};
        contact.depth = height - point.z + kGroundPlaneDepth;
        contact.surface = ground.surface;
        PushOut(body, contact, false, softAllowed);
    }
    // The pushes of the pass act together: each was measured on the same
    // motion, so their order does not matter.
    body.ApplyAccumulatedForces();
}

// The flat version for simple bodies: contacts with boxes and cylinders, both measured sideways
// with a margin of about 0.1 and placed at the body's own height. Soft boxes and soft cylinders go
// to the soft push. As in the full pass, boxes come first, so a box contact rules out a soft push
// from a cylinder.
void cPhysicalIntegrator::ResolveWorldContactsSimple(cPhysical& body, bool softAllowed) {
    FillTestSet(body, mStart);
    const sBodyObstacles& o = mObstacles;
    const sFixedVector& at = body.GetPosition();
    const int32_t halfHeight = body.GetHalfExtents().z;
    for (int32_t s = 0; s < mStart.sphereCount; ++s) {
        const sProbeSphere& sphere = mStart.spheres[static_cast<size_t>(s)];
        for (int32_t b = 0; b < o.boxCount; ++b) {
            const sBoxRecord& box = o.boxes[static_cast<size_t>(b)];
            sOverlapHit hit;
            const sFixedVector base{sphere.centre.x, sphere.centre.y, at.z - halfHeight};
            if (!CircleVsBoxRecordSide(base, sphere.radius + kCylinderMargin, 2 * halfHeight, box, hit)) continue;
            sContact contact;
            contact.point = hit.point;
            contact.normal = hit.normal;
            contact.depth = hit.depth;
            PushOut(body, contact, (box.flags & kSoftBoxFlag) != 0, softAllowed);
        }
    }
    for (int32_t s = 0; s < mStart.sphereCount; ++s) {
        const sProbeSphere& sphere = mStart.spheres[static_cast<size_t>(s)];
        for (int32_t c = 0; c < o.cylinderCount; ++c) {
            const sCylinderRecord& cylinder = o.cylinders[static_cast<size_t>(c)];
            const sFixedVector offset{sphere.centre.x - cylinder.x, sphere.centre.y - cylinder.y, 0};
            const int32_t distance = Length(offset);
            // The margin lets the contact begin before the surfaces meet, but the depth below is
            // taken without it. In that outer band the depth is zero or less, which gives no push
            // yet still uses up the permission for a soft one.
            if (distance >= sphere.radius + cylinder.radius + kCylinderMargin) continue;
            sContact contact;
            contact.normal = UnitVector(offset);
            contact.point = Add({cylinder.x, cylinder.y, at.z}, Along(contact.normal, distance - sphere.radius));
            contact.point.z = at.z;
            contact.depth = sphere.radius + cylinder.radius - distance;
            PushOut(body, contact, cylinder.extra != 0, softAllowed);
        }
    }
    body.ApplyAccumulatedForces();
}

// --- contact responses --------------------------------------------------------------

bool cPhysicalIntegrator::ApplyPenaltyContact(cPhysical& body, const sContact& contact) {
    const sFixedVector velocity = body.GetVelocityAtPoint(contact.point);
    const int32_t vn = Dot12(contact.normal, velocity);
    mScratch.normalSpeed = vn;
    // Capping the depth keeps a body that starts deep inside something from being shot out.
    const int32_t depth = std::min(contact.depth, kMaxPenaltyDepth);
    // A separating contact is damped by what stops its separation within
    // the frame: vn x 512/17 (about 30 x vn) for a push through the centre
    // of mass, less where the push also turns the body. A stronger term
    // throws the contact back and forth between pushed and free, and a
    // resting body never settles.
    int64_t damping = 0;
    if (vn > 0) {
        const int32_t k = InverseEffectiveMass(body, Sub(contact.point, body.GetWorldCentreOfMass()), contact.normal);
        damping = k > 0 ? int64_t{vn} * 512 / 17 * body.GetInverseMass() / k : 0;
    }
    const int64_t push = int64_t{128} * depth - damping;
    if (push <= 0) return false;
    sFixedVector force = Along(contact.normal, push);
    AddPenaltyFriction(body, velocity, vn, contact.normal, depth, force);
    body.SetTouched(true);
    body.ApplyForce(contact.point, Scale(force, body.GetMass()), cPhysical::kForceStaticContact, nullptr);
    return true;
}

// A gentler way out for soft obstacles, damped by a fixed rate of about 30 instead of by the
// effective mass. Unlike the penalty push it raises a contact event and applies the gathered
// forces at once.
void cPhysicalIntegrator::ApplySoftContact(cPhysical& body, const sContact& contact) {
    const sFixedVector velocity = body.GetVelocityAtPoint(contact.point);
    const int32_t vn = Dot12(contact.normal, velocity);
    mScratch.normalSpeed = vn;
    const int32_t depth = std::min(contact.depth, kMaxSoftDepth);
    int64_t separation = 0;
    // The fixed value of -16777216 outweighs the spring, which reaches about 566000 at the
    // greatest depth, so a body parting faster than the limit gets no push.
    if (vn > 0) separation = vn > kSoftSpeedLimit ? -int64_t{kFixedOne} * kFixedOne : (int64_t{-100} * vn * 1228) >> 12;
    const int64_t push = separation + ((int64_t{128} * depth * 11059) >> 12);
    if (push <= 0) return;
    sFixedVector force = Along(contact.normal, 3 * push);
    AddPenaltyFriction(body, velocity, vn, contact.normal, depth, force);
    const sFixedVector applied = Scale(force, body.GetMass());

    sContact event;
    event.point = contact.point;
    event.normal = contact.normal;
    event.normalSpeed = vn;
    event.force = applied;
    event.surface = contact.surface;
    RaiseContactEvent(body, nullptr, event);

    body.SetTouched(true);
    const sFixedVector& at = body.GetPosition();
    // The force acts a tenth of the way from the body's position to the contact. The short lever
    // lets the obstacle shift the body while hardly turning it.
    const sFixedVector point{at.x + Mul12(contact.point.x - at.x, kSoftPointShare),
                             at.y + Mul12(contact.point.y - at.y, kSoftPointShare),
                             at.z + Mul12(contact.point.z - at.z, kSoftPointShare)};
    body.ApplyForce(point, applied, cPhysical::kForceStaticContact, nullptr);
    body.ApplyAccumulatedForces();
}

// Returns one plus the bounciness in 12 bits. Below a closing speed of 1 unit per second it is
// 8151, about 1.99, a nearly full rebound. Above that it falls in a straight line, by half of the
// constant at 8 units per second and by all of it from 15 on, since 57344 x constant >> 13 is 7 x
// constant. Hard impacts therefore lose more energy than light ones.
int32_t cPhysicalIntegrator::RestitutionFactor(int32_t normalSpeed, int32_t constant) {
    const int64_t approach = -int64_t{normalSpeed};
    if (approach < kFixedOne) return kRestitutionBase;
    const int64_t over = std::min<int64_t>(approach - kFixedOne, kRestitutionSpan);
    return static_cast<int32_t>(kRestitutionBase - ((over * constant) >> 13) / 7);
}

// Computes -factor x speed / k with the division carried to 32 extra bits, so small quotients keep
// their precision. With a factor of 8151, k of 4096 and a speed of -4096 the result is 8151. An
// approaching, negative speed gives a positive impulse along the normal; a k of zero or less gives
// none.
int32_t cPhysicalIntegrator::NormalImpulse(int32_t factor, int32_t inverseEffectiveMass, int32_t normalSpeed) {
    if (inverseEffectiveMass <= 0) return 0;
    const int64_t ratio = (int64_t{factor} << 32) / inverseEffectiveMass;
    const int64_t scaled = (ratio * -kFixedOne) >> 32;
    return Saturate32((scaled * normalSpeed) >> kFixedShift);
}

// How readily the contact point gives way along the normal: the inverse mass plus what the body's
// turning adds. With an inverse mass of 4096, unit inverse inertia, a lever of 1 unit along x and
// a normal along y, the turning adds 4096 and k is 8192, so half the impulse suffices. Bodies
// without usable mass return their inverse mass alone.
int32_t cPhysicalIntegrator::InverseEffectiveMass(const cPhysical& body, const sFixedVector& lever,
                                                  const sShortVector& normal) {
    int64_t k = body.GetInverseMass();
    if (!HasMass(body)) return static_cast<int32_t>(k);
    sFixedVector r = lever;
    // Without the vertical lever a horizontal normal can turn the body about the z axis alone, so
    // a simple body does not pitch or roll.
    if (body.UsesSimplePhysics()) r.z = 0;
    const sFixedVector n = Widen(normal);
    const sFixedVector rn = Cross(r, n);
    const sFixedMatrix& inertia = body.GetWorldInverseInertia();
    sFixedVector turned{};
    for (int32_t column = 0; column < 3; ++column) {
        const int32_t value = Mul12(rn.x, inertia.m[column]) + Mul12(rn.y, inertia.m[3 + column]) +
                              Mul12(rn.z, inertia.m[6 + column]);
        (column == 0 ? turned.x : column == 1 ? turned.y : turned.z) = value;
    }
    k += Dot12(n, Cross(turned, r));
    return Saturate32(k);
}

// Answers an impact of the sweep with an impulse against the world. The fields of mScratch are set
// afresh before ApplyContactImpulses, so nothing remains from the contact before.
void cPhysicalIntegrator::ResolveStaticImpact(cPhysical& body, const sContact& contact, uint8_t category, bool notify,
                                              bool friction) {
    const sShortVector& n = contact.normal;
    const sFixedVector velocity = body.GetVelocityAtPoint(contact.point);
    int32_t vn = Dot12(n, velocity);
    // A contact found by the sweep may already be parting, for instance after another contact of
    // the same round was resolved. It still gets a small impulse, so the body does not stay
    // pressed to the surface.
    if (vn >= 0) vn = kMinimalApproach;
    mScratch.point = contact.point;
    mScratch.normalSpeed = vn;
    mScratch.category = category;
    mScratch.extraFirst = {};
    mScratch.extraSecond = {};

    const sFixedVector lever = Sub(contact.point, body.GetWorldCentreOfMass());
    const int32_t k = InverseEffectiveMass(body, lever, n);
    if (k <= 0) return;
    mScratch.normalImpulse = NormalImpulse(RestitutionFactor(vn, kStaticRestitution), k, vn);

    bool landing = false;
    // The surface faces along the body's up axis by more than one half: it comes down on its
    // underside. A landing raises no contact event and gets no friction here, and may play a sound
    // instead.
    if (contact.surface != sContact::kSurfaceWater && UpDot(n, body) >= kLandingUp && HasMass(body)) {
        landing = true;
        notify = false;
        // Widened before the sign turns: a body thrown at the ground as fast
        // as the raw speed holds approaches at the most negative value.
        const int64_t approach = -int64_t{vn};
        // Needs a closing speed above 5 units per second and a direction within 60 degrees of
        // straight at the surface, so sliding along the ground stays silent.
        if (LengthSquared(velocity) > kImpactSoundSpeed && approach > kImpactSoundApproach &&
            Dot12(n, Widen(UnitVector(velocity))) <= kImpactSoundAngle) {
            // The volume grows with the square of the speed and is capped: 15 units per second
            // gives 11 x 11 = 121, 16 gives 12 x 12 = 144 and so 127.
            const int64_t loud = (approach * 3072) >> 24;
            PlayVehicleImpact(body.SoundSlot(), nullptr, static_cast<int32_t>(std::clamp<int64_t>(loud * loud, 0, 127)));
        }
    }
    int32_t coefficient = kStaticFriction;
    // Nearly upright surfaces count as walls. They have no friction, so a body slides along them,
    // but a wheeled vehicle has its grip scaled to about 0.7.
    if (std::abs(n.z) <= kWallNormalZ) {
        coefficient = 0;
        if (cWheeledVehicle* wheeled = AsWheeled(body)) wheeled->ScaleGrip(0, kWallTraction);
    }
    if (friction && !landing && coefficient != 0) {
        const sFixedVector vt = Tangential(velocity, vn, n);
        if (!IsZero(vt)) mScratch.extraFirst = Scale(vt, -Mul12(body.GetMass(), coefficient));
    }
    mScratch.notify = notify ? 1 : 0;
    body.SetCollidedWithStatic(true);
    ApplyContactImpulses(body, WorldBody(), contact);
}

// Resolves a sphere body against a box body, with the normal pointing towards the sphere body. The
// box may refuse the contact altogether. Like the static version it gives a slight push even when
// the two are not closing.
void cPhysicalIntegrator::ResolveBoxBodyImpact(cPhysical& sphere, cPhysical& box, const sContact& contact,
                                               uint8_t category, bool notify) {
    if (!box.AcceptsBodyContact(sphere, contact)) return;
    const sShortVector& n = contact.normal;
    const sFixedVector relative = Sub(sphere.GetVelocityAtPoint(contact.point), box.GetVelocityAtPoint(contact.point));
    int32_t vn = Dot12(n, relative);
    if (vn >= 0) vn = kMinimalApproach;
    mScratch.point = contact.point;
    mScratch.normalSpeed = vn;
    mScratch.category = category;
    mScratch.extraFirst = {};
    mScratch.extraSecond = {};
    const int64_t k = int64_t{InverseEffectiveMass(sphere, Sub(contact.point, sphere.GetWorldCentreOfMass()), n)} +
                      InverseEffectiveMass(box, Sub(contact.point, box.GetWorldCentreOfMass()), n);
    if (k <= 0) return;
    mScratch.normalImpulse = NormalImpulse(RestitutionFactor(vn, kStaticRestitution), Saturate32(k), vn);

    const auto lands = [&n](const cPhysical& body) { return UpDot(n, body) >= kLandingUp && HasMass(body); };
    const bool sphereLands = lands(sphere);
    const bool boxLands = lands(box);
    // If either body lands on the other, neither is told. The one that lands also gets no
    // friction, while the other still does.
    if (sphereLands || boxLands) notify = false;
    const sFixedVector vt = Tangential(relative, vn, n);
    if (!IsZero(vt)) {
        if (!sphereLands) mScratch.extraFirst = Scale(vt, -Mul12(sphere.GetMass(), kBoxFriction));
        if (!boxLands) mScratch.extraSecond = Scale(vt, Mul12(box.GetMass(), kBoxFriction));
    }
    mScratch.notify = notify ? 1 : 0;
    ApplyContactImpulses(sphere, &box, contact);
}

// Returns false, with nothing changed, when the bodies are not closing. CollidePair relies on this
// to keep its event for a contact that is and to decide whether the sweep is still needed.
bool cPhysicalIntegrator::ResolveBodyBodyImpact(cPhysical& a, cPhysical& b, const sContact& contact, uint8_t category,
                                                bool notify) {
    const sShortVector& n = contact.normal;
    const sFixedVector relative = Sub(a.GetVelocityAtPoint(contact.point), b.GetVelocityAtPoint(contact.point));
    const int32_t vn = Dot12(n, relative);
    if (vn >= 0) return false;
    mScratch.point = contact.point;
    mScratch.normalSpeed = vn;
    mScratch.category = category;
    mScratch.extraFirst = {};
    mScratch.extraSecond = {};

    const int32_t angularA = InverseEffectiveMass(a, Sub(contact.point, a.GetWorldCentreOfMass()), n) - a.GetInverseMass();
    const int32_t angularB = InverseEffectiveMass(b, Sub(contact.point, b.GetWorldCentreOfMass()), n) - b.GetInverseMass();
    // The turning shares are added without the inverse masses, which are counted once each.
    // Holding their sum at zero keeps rounding from making the pair stiffer than their masses
    // allow.
    const int64_t k = int64_t{a.GetInverseMass()} + b.GetInverseMass() + std::max(0, angularA + angularB);
    int64_t jn = NormalImpulse(RestitutionFactor(vn, kBodyRestitution), Saturate32(k), vn);
    // Deep overlaps add to the impulse, limited for a heavy a and reduced for a light b. With a's
    // mass at 2048 the push is 16384; a mass of 1024 for b halves it to 8192, and a depth of 1024
    // then adds 2048.
    int64_t overlapPush = std::min<int64_t>(int64_t{8} * a.GetMass(), kOverlapPushLimit);
    if (b.GetMass() < kLightBody) overlapPush = (2 * int64_t{b.GetMass()} * overlapPush) >> kFixedShift;
    jn += (int64_t{contact.depth} * overlapPush) >> kFixedShift;
    mScratch.normalImpulse = Saturate32(jn);

    cWheeledVehicle* wheeledA = AsWheeled(a);
    cWheeledVehicle* wheeledB = AsWheeled(b);
    if (wheeledA != nullptr && wheeledB != nullptr) {
        // A hard hit switches both vehicles to full physics, provided both allow it, so that one
        // is not left moving flat while the other tumbles.
        if (jn > kFullPhysicsImpulse && wheeledA->HasFullPhysicsOnImpact() && wheeledB->HasFullPhysicsOnImpact()) {
            wheeledA->SetSimplePhysics(false);
            wheeledB->SetSimplePhysics(false);
        }
        const bool playerA = wheeledA->IsPlayersVehicle();
        const bool playerB = wheeledB->IsPlayersVehicle();
        if (playerA) wheeledB->AddAnnoyance(kRamAmount, contact.point, wheeledA);
        if (playerB) wheeledA->AddAnnoyance(kRamAmount, contact.point, wheeledB);
        // Closing at more than 2 units per second takes the grip from vehicles the player does not
        // drive; the player's own keeps it and stays steerable.
        if (vn < kTractionLossSpeed) {
            if (!playerA) wheeledA->SetGrip(0, 0);
            if (!playerB) wheeledB->SetGrip(0, 0);
        }
    }

    const sFixedVector vt = Tangential(relative, vn, n);
    if (!IsZero(vt)) {
        mScratch.extraFirst = Scale(vt, -Mul12(a.GetMass(), kBodyFriction));
        mScratch.extraSecond = Scale(vt, Mul12(b.GetMass(), kBodyFriction));
    }
    mScratch.notify = notify ? 1 : 0;
    ApplyContactImpulses(a, &b, contact);
    a.SetHitBody(true);
    b.SetHitBody(true);

    // A hit this hard gives one armed body an extra turn about z, b before a. Both are then
    // disarmed, so a contact lasting several frames does not spin them up again and again.
    if (jn > kSpinImpulse) {
        cPhysical* spun = b.IsSpinArmed() ? &b : (a.IsSpinArmed() ? &a : nullptr);
        if (spun != nullptr) {
            if (cWheeledVehicle* wheeled = AsWheeled(*spun)) wheeled->SetGrip(0, 0);
            // Three sixteenths of the impulse times the inverse mass: an impulse of 32768 on an
            // inverse mass of 4096 adds 2048 x 3 = 6144.
            const int32_t change = static_cast<int32_t>((int64_t{spun->GetInverseMass()} * (jn >> 4) * 3) >> kFixedShift);
            const sFixedVector centre = spun->GetWorldCentreOfMass();
            const int64_t side = (int64_t{n.x} * (int64_t{contact.point.y} - centre.y) -
                                  int64_t{n.y} * (int64_t{contact.point.x} - centre.x)) >>
                                 kFixedShift;
            sFixedVector spin = spun->GetAngularVelocity();
            if (side < 1) {
                // The limit is compared with the spin before the kick: a body already turning this
                // fast gets no more, one just below it still gets the full change.
                if (spin.z < kSpinLimit) spin.z += change;
            } else if (spin.z >= kSpinLimitLow) {
                spin.z -= change;
            }
            spun->SetAngularVelocity(spin);
        }
        a.SetSpinArmed(false);
        b.SetSpinArmed(false);
    }
    return true;
}

// Offers the event to the body's tasks first. A listener can clear proceed, which keeps the body's
// own OnContact from running and is reported to the caller. Without a listening task list the body
// is told directly.
bool cPhysicalIntegrator::RaiseContactEvent(cPhysical& body, cEntity* other, const sContact& event) {
    uint8_t proceed = 1;
    cTaskManager* tasks = body.GetTaskList();
    if (tasks != nullptr && tasks->ListensForContacts()) {
        // Static geometry is offered as the world body, or as the body
        // itself when there is none.
        cEntity* offered = other != nullptr ? other : WorldBody();
        tasks->BroadcastCollision(offered != nullptr ? *offered : body, event, proceed);
    }
    if (proceed != 0) body.OnContact(event);
    return proceed != 0;
}

// Turns the impulse in mScratch into opposite forces on both bodies, tells them, and then lets the
// forces take effect. The caller must have set point, normalSpeed, category, normalImpulse, notify
// and both extra forces; b may be null or the world body for static contacts.
void cPhysicalIntegrator::ApplyContactImpulses(cPhysical& a, cPhysical* b, const sContact& contact) {
    // A hard hit between heavy bodies can ask for more force than 32 bits
    // hold: the force is held at the range's ends rather than wrapped.
    const int64_t impulse = int64_t{kForceFromImpulse} * mScratch.normalImpulse;
    // The extra force already carries its sign for each body, so the sign here turns the normal
    // part alone.
    const auto push = [impulse](int32_t extra, int32_t normal, int64_t sign) {
        return Saturate32(extra + sign * ((impulse * normal) >> kFixedShift));
    };
    const sFixedVector forceA{push(mScratch.extraFirst.x, contact.normal.x, 1),
                              push(mScratch.extraFirst.y, contact.normal.y, 1),
                              push(mScratch.extraFirst.z, contact.normal.z, 1)};
    const sFixedVector forceB{push(mScratch.extraSecond.x, contact.normal.x, -1),
                              push(mScratch.extraSecond.y, contact.normal.y, -1),
                              push(mScratch.extraSecond.z, contact.normal.z, -1)};
    const bool bIsWorld = b == nullptr || b == WorldBody();
    const uint8_t category = static_cast<uint8_t>(mScratch.category);

    a.SetTouched(true);
    if (b != nullptr) b->SetTouched(true);
    // Each body decides through ExertsContactForce whether the other feels it, so a contact may
    // push one side only.
    if (b == nullptr || b->ExertsContactForce()) a.ApplyForce(mScratch.point, forceA, category, bIsWorld ? nullptr : b);
    if (b != nullptr && a.ExertsContactForce()) b->ApplyForce(mScratch.point, forceB, category, &a);

    bool proceed = true;
    if (mScratch.notify != 0) {
        sContact event;
        event.point = mScratch.point;
        event.normalSpeed = mScratch.normalSpeed;
        event.surface = contact.surface;
        event.inWater = contact.inWater;
        event.otherIsWorldBody = bIsWorld ? 1 : 0;
        event.other.Assign(bIsWorld ? nullptr : b);
        event.normal = contact.normal;
        event.force = forceA;
        // The forces have been handed over by now. A listener that clears proceed cannot take them
        // back; it stops OnContact for that body and AfterContactImpulse for both.
        proceed = RaiseContactEvent(a, bIsWorld ? nullptr : b, event);
        if (b != nullptr) {
            event.other.Assign(&a);
            event.otherIsWorldBody = 0;
            // Seen from b the normal points the other way, and the force is the one b receives.
            event.normal = Negated(contact.normal);
            event.force = forceB;
            // The call stands before the earlier result, so b is told even when a's side has
            // declined.
            proceed = RaiseContactEvent(*b, &a, event) && proceed;
        }
    }
    // Runs after both events, so listeners on either side see the bodies before these forces are
    // applied.
    a.ApplyAccumulatedForces();
    if (b != nullptr) b->ApplyAccumulatedForces();
    if (mScratch.notify != 0 && proceed) {
        a.AfterContactImpulse();
        if (b != nullptr) b->AfterContactImpulse();
    }
}
