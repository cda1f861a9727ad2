// The ped's movement: the speeds its control step turns into a velocity,
// the frame's integration as a sphere that slides over the world's
// collision shapes and follows the ground, the contacts with other
// entities, the world-edge push and the cached attractor search.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/CheatEntry.h"
#include "engine/core/EntityCast.h"
#include "engine/core/Process.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/Physical.h"
#include "engine/world/ProcessContext.h"

namespace {

// Movement tables by speed index (4.12). Constant for every ped, so they
// are held as constants rather than filled at class registration.
constexpr std::array<int32_t, 4> kOnFootSpeed = {0, 4096, 8192, 12288};
constexpr std::array<int32_t, 4> kSwimmingSpeed = {0, 4096, 8192, 8192};
constexpr std::array<int32_t, 5> kStyleFactor = {3358, 4096, 4096, 4505, 4505};
constexpr int32_t kBaseStep = 819;  // 0.2 units a frame
constexpr int32_t kStyleZeroBase = 2867;
constexpr int32_t kStyleZeroStep = 819;
constexpr int32_t kFramesPerSecond = 30;

// A frame of velocity: 17/512 of a second.
constexpr int32_t kFrameStepFactor = 17;
constexpr int32_t kFrameStepShift = 9;
constexpr int32_t kHighLimit = 409600;  // 100.0
constexpr int32_t kLandingDrop = 39;
constexpr int32_t kSwimLeadScale = 2867;  // 0.7 of the radius ahead
constexpr int64_t kSwimLeadNormalise = 1600;  // squared frame velocity
constexpr int32_t kGroundProbeLift = 40;
constexpr int32_t kFollowGroundLift = 10240;  // 2.5
constexpr int32_t kFollowGroundFloor = -30719;
constexpr int32_t kHighAboveGround = 16384;  // 4.0
constexpr int32_t kFallingHeight = 2456;  // 0.6
constexpr int32_t kSplashSpeed = -65536;  // 16.0 down
constexpr int32_t kSwimProbeLift = 6144;  // 1.5
constexpr int32_t kSwimReach = 6143;
constexpr int32_t kFlatSurfaceZ = 4057;  // 0.99
constexpr int32_t kSwimClearRadius = 3840;  // 0.9375
constexpr int32_t kGravityStep = 7888;
constexpr int32_t kUnstickKick = 7848;
constexpr int32_t kSlowVertical = 4095;
constexpr uint8_t kStillFramesToStand = 10;

// The swept step.
constexpr int32_t kSphereScale = 2867;  // the sphere is 0.7 of the radius
constexpr int32_t kPlayerGatherExtra = 6184;
constexpr int32_t kMaxBoxes = 64;
constexpr int32_t kMaxCylinders = 32;
constexpr int32_t kMaxTriangles = 64;
constexpr int32_t kMaxMovers = 32;
constexpr int32_t kMoverReachExtra = 24576;  // 6.0
constexpr int16_t kUprightMoverZ = 4055;
constexpr int32_t kStepProbe = 6144;  // 1.5
constexpr int32_t kStepSettle = 136;  // /4096 of the gap to the edge a frame
constexpr int64_t kPushOutScale = 858783744;  // 0.2 in 0.32
constexpr int16_t kWallNormalZ = 1855;
constexpr int16_t kLandingNormalZ = 2867;  // 0.7
constexpr int32_t kPushOff = 5;  // n x 5/512 off the surface
constexpr int32_t kInwardRemoval = 517;  // /512: 1 per cent to spare
constexpr int32_t kLeastLastStep = 40;

// The headroom test.
constexpr int32_t kHeadroomLift = 16793;  // 4.1
constexpr int32_t kHeadroomReach = 20480;  // 5.0
constexpr uint32_t kHeadroomFlags = 0x80000F00u;

// The world-edge push.
constexpr int32_t kEdgeMaxX = 10240000;  // 2500.0
constexpr int32_t kEdgeMinX = -10240000;
constexpr int32_t kEdgeMaxY = 9420801;  // beyond 2300.0
constexpr int32_t kEdgeMinY = -8601600;  // -2100.0
constexpr int32_t kEdgePush = 8192;  // 2.0

// The cached attractor.
constexpr uint8_t kRecheckForce = 240;
constexpr uint8_t kRecheckFrames = 30;
constexpr uint8_t kRecheckFramesWidened = 7;
constexpr int32_t kAnyAttractorKind = 3;

// Vehicle impacts.
constexpr int32_t kImpactReachBase = 0x4CC000;
constexpr int32_t kImpactSideMargin = 819;
constexpr int64_t kFastImpact = 2560000;  // 25.0 units per second, squared / 4096
constexpr int64_t kSlowImpact = 332800;  // 9.0
constexpr int32_t kImpactDivisor = 4030;
constexpr int32_t kPlayerRunOverDamage = 15;
constexpr int32_t kRunOverDamage = 255;
constexpr int32_t kRunOverKind = 8;
constexpr int32_t kRunOverWeapon = 29;

// Fire by touch.
constexpr int64_t kVehicleFireReach = 12288;  // 3.0

int32_t FrameStep(int32_t v) { return static_cast<int32_t>((int64_t{v} * kFrameStepFactor) >> kFrameStepShift); }

sFixedVector FrameStep(const sFixedVector& v) { return {FrameStep(v.x), FrameStep(v.y), FrameStep(v.z)}; }

int64_t Dot(const sFixedVector& a, const sShortVector& n) {
    return int64_t{a.x} * n.x + int64_t{a.y} * n.y + int64_t{a.z} * n.z;
}

// The shapes around the sphere, gathered once for the step; the player's
// nearby movers follow the world's cylinders.
struct sStepShapes {
    std::array<sBoxRecord, kMaxBoxes> boxes{};
    std::array<sCylinderRecord, kMaxCylinders + kMaxMovers> cylinders{};
    std::array<sTriangleRef, kMaxTriangles> triangles{};
    int32_t boxCount = 0;
    int32_t cylinderCount = 0;
    int32_t triangleCount = 0;
};

// A hit at the smallest fraction of a pass; a box hit is recorded.
struct sStepHit {
    sFixedVector point{};
    bool box = false;
};

// Whether the sphere's path can reach the box at all: the bounds of the
// path against the box's (a turned box by its widest reach).
bool BoxReachesPath(const sBoxRecord& box, const sFixedVector& from, const sFixedVector& to, int32_t radius) {
    const int64_t spanX = box.heading != 0 ? int64_t{box.halfExtents.x} + box.halfExtents.y : box.halfExtents.x;
    const int64_t spanY = box.heading != 0 ? int64_t{box.halfExtents.x} + box.halfExtents.y : box.halfExtents.y;
    const auto apart = [radius](int64_t c, int64_t span, int32_t a, int32_t b) {
        return int64_t{std::min(a, b)} - radius > c + span || int64_t{std::max(a, b)} + radius < c - span;
    };
    return !(apart(box.centre.x, spanX, from.x, to.x) || apart(box.centre.y, spanY, from.y, to.y) ||
             apart(box.centre.z, box.halfExtents.z, from.z, to.z));
}

// The still, upright movers around centre whose collision mask overlaps
// the player's, written into out as cylinders; the count. A mover's
// collision shape is a sphere or a box; the sphere stands in as the
// cylinder around it, from its lowest point to its highest (a choice: the
// record asks only for a round shape).
int32_t GatherMoverCylinders(const cPed& player, const sFixedVector& centre, int32_t reach,
                             std::span<sCylinderRecord> out) {
    int32_t count = 0;
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(centre, reach, kAllEntityLists);
         entity != nullptr && count < static_cast<int32_t>(out.size()); entity = entities.Next()) {
        const auto* mover = EntityCast<cSimpleMover>(entity);
        if (mover == nullptr || mover == &player || mover->CollisionShape() != cSimpleMover::kShapeSphere ||
            !mover->IsCollidable() || mover->GetUp().z <= kUprightMoverZ ||
            (mover->CollisionMask() & player.CollisionMask()) == 0) {
            continue;
        }
        const sFixedVector& velocity = mover->GetVelocity();
        if (velocity.x != 0 || velocity.y != 0 || velocity.z != 0) continue;
        const sFixedVector at = mover->GetCentre();
        const int32_t radius = mover->GetRadius();
        out[static_cast<size_t>(count++)] = {at.x, at.y, at.z - radius, radius, 2 * radius, mover->CollisionFlags()};
    }
    return count;
}

// Every kept hit of the sweep start -> end against the shapes at the
// smallest fraction; hits holds them, the fraction is returned (above 4096
// when nothing is met).
template <size_t N>
int32_t SweepShapes(const sStepShapes& shapes, const sFixedVector& start, const sFixedVector& end, int32_t radius,
                    std::array<sStepHit, N>& hits, int32_t& hitCount) {
    int32_t nearest = kFixedOne + 1;
    hitCount = 0;
    const auto keep = [&](const sSweepHit& hit, bool box) {
        if (hit.fraction > nearest) return;
        if (hit.fraction < nearest) hitCount = 0;
        nearest = hit.fraction;
        hits[static_cast<size_t>(hitCount++)] = {hit.point, box};
    };
    sSweepHit hit;
    for (int32_t i = 0; i < shapes.boxCount; ++i) {
        if (SphereVsBoxRecordSweep(start, end, radius, shapes.boxes[static_cast<size_t>(i)], hit)) keep(hit, true);
    }
    for (int32_t i = 0; i < shapes.cylinderCount; ++i) {
        if (SphereVsCylinderSweep(start, end, radius, shapes.cylinders[static_cast<size_t>(i)], hit)) keep(hit, false);
    }
    for (int32_t i = 0; i < shapes.triangleCount; ++i) {
        const sMeshTriangle triangle = DecodeTriangle(shapes.triangles[static_cast<size_t>(i)]);
        if (SphereVsTriangleSweep(start, end, radius, triangle, hit)) keep(hit, false);
    }
    return nearest;
}

sFixedVector Towards(const sFixedVector& from, const sFixedVector& to, int32_t fraction) {
    const auto along = [fraction](int32_t a, int32_t b) {
        return a + static_cast<int32_t>((int64_t{b} - a) * fraction >> kFixedShift);
    };
    return {along(from.x, to.x), along(from.y, to.y), along(from.z, to.z)};
}

// The boxes and triangles the sphere still sinks into push it out by a
// fifth of the depth.
sFixedVector PushOut(const sStepShapes& shapes, const sFixedVector& centre, int32_t radius) {
    sFixedVector push{};
    const auto add = [&push](const sOverlapHit& overlap) {
        const auto part = [&overlap](int16_t n) {
            return static_cast<int32_t>((int64_t{n} * overlap.depth >> kFixedShift) * kPushOutScale >> 32);
        };
        push = {push.x + part(overlap.normal.x), push.y + part(overlap.normal.y), push.z + part(overlap.normal.z)};
    };
    sOverlapHit overlap;
    for (int32_t i = 0; i < shapes.boxCount; ++i) {
        const sBoxRecord& box = shapes.boxes[static_cast<size_t>(i)];
        if (SphereVsOrientedBox(centre, radius, BoxRecordMatrix(box), box.halfExtents, overlap)) add(overlap);
    }
    for (int32_t i = 0; i < shapes.triangleCount; ++i) {
        if (SphereVsTriangle(centre, radius, DecodeTriangle(shapes.triangles[static_cast<size_t>(i)]), overlap)) {
            add(overlap);
        }
    }
    return push;
}

// The climbing player's probe 1.5 units down from the sphere: resting on
// nothing upright (an edge or a steep face) counts as landed, and the
// sphere settles towards the highest point it meets by a thirtieth of the
// gap a frame instead of falling.
void SettleOnEdge(const sStepShapes& shapes, const sFixedVector& centre, int32_t radius, sFixedVector& displacement,
                  bool& landed, bool& touched) {
    const sFixedVector below{centre.x, centre.y, centre.z - kStepProbe};
    std::array<sStepHit, kMaxBoxes + kMaxCylinders + kMaxMovers + kMaxTriangles> hits{};
    int32_t hitCount = 0;
    const int32_t fraction = SweepShapes(shapes, centre, below, radius, hits, hitCount);
    if (hitCount == 0) return;
    const sFixedVector resting = Towards(centre, below, fraction);
    int32_t top = hits[0].point.z;
    for (int32_t i = 0; i < hitCount; ++i) {
        const sFixedVector& point = hits[static_cast<size_t>(i)].point;
        if (UnitVector({resting.x - point.x, resting.y - point.y, resting.z - point.z}).z >= kLandingNormalZ) return;
        top = std::max(top, point.z);
    }
    landed = touched = true;
    displacement.z = static_cast<int32_t>((int64_t{top} - centre.z) * kStepSettle >> kFixedShift);
}

}  // namespace

int32_t cPed::GetMoveSpeed(const sProcessContext& context) const {
    if (mSpeedIndex == 0) return 0;
    const size_t index = std::min<size_t>(mSpeedIndex, kOnFootSpeed.size() - 1);
    // The player's faster walk comes with the player's flags; none yet.
    int64_t base = kBaseStep;
    if (mMovementStyle != 2 && mMovementStyle != 4) {
        const sWeaponInfo& weapon = GetWeaponInfo(mWeapons.GetCurrentWeaponType());
        // Aiming is the ped's alternate movement mode.
        base = base * (context.attackRequest != 0 ? weapon.altSpeedFactor : weapon.speedFactor) >> kFixedShift;
    }
    int64_t v = 0;
    if (IsInWater()) {
        v = kSwimmingSpeed[index] * base >> kFixedShift;
    } else {
        v = kOnFootSpeed[index] * base >> kFixedShift;
        if ((mPedFlags & kFlagCrouched) != 0) v /= 2;
        if (mPedType != kPoliceType && index != 3) {
            int64_t f = kStyleFactor[std::min<size_t>(mMovementStyle, kStyleFactor.size() - 1)];
            if (mMovementStyle == 0) f = f * (kStyleZeroBase + (UpdatePhase() & 3) * kStyleZeroStep) >> kFixedShift;
            v = v * f >> kFixedShift;
        }
    }
    return static_cast<int32_t>(v * kFramesPerSecond);
}

void cPed::Integrate(int32_t) {
    if (GetVehicle() != nullptr) return;
    if (GetMatrix().t.z > kHighLimit) {
        const sFixedVector at = GetMatrix().t;
        SetPosition({at.x, at.y, CollisionWorld().GetGroundAt(at, 0).point.z});
        mVelocity = {};
    }
    int32_t d = FrameStep(GetSpeed());
    const int32_t entryVz = mVelocity.z;
    if (IsAttached()) {
        SetInWater(false);
        cSimpleMover::Integrate(kFixedOne);
        return;
    }
    if (mVelocity.z == 0) {
        const int64_t moved = IntegerSqrt(static_cast<uint64_t>(DistanceSquared(GetMatrix().t, mGroundProbePosition)));
        if (moved + d < mGroundProbeBudget) {
            cSimpleMover::Integrate(kFixedOne);
            ApplyGravityStep();
            Unstick();
            return;
        }
    }
    const int32_t startZ = GetMatrix().t.z;
    // Where a swimmer looks for a dry surface to climb out on: a little ahead
    // of where this frame takes it. Out of the water, where the frame began.
    const sFixedVector probe = IsInWater() ? SwimProbePoint() : mFrameStartPosition;
    bool landed = false;
    if (!IsCollidable()) {
        cSimpleMover::Integrate(kFixedOne);
        if ((mPedFlags & kFlagFollowsGround) != 0) {
            const sFixedVector at = GetMatrix().t;
            const int32_t ground = CollisionWorld().GetGroundAt({at.x, at.y, at.z + kFollowGroundLift}, 0).point.z;
            if (ground >= kFollowGroundFloor) SetPosition({at.x, at.y, ground});
        }
    } else if ((GetEffectiveCollisionFlags() & collision::kWorldGeometry) != 0) {
        bool touched = false;
        StepResolve(d, landed, touched);
        if (mContactSummary.standingOnEntity == 0 && entryVz < 0 && touched &&
            std::abs(GetMatrix().t.z - startZ) <= kLandingDrop) {
            landed = true;
        }
        if (!ShouldRunHeavyUpdate()) {
            ApplyGravityStep();
            Unstick();
            return;
        }
    } else {
        cSimpleMover::Integrate(kFixedOne);
    }
    SettleOnGround(landed, entryVz, probe);
    ApplyGravityStep();
    Unstick();
}

sFixedVector cPed::SwimProbePoint() const {
    const sFixedVector step = FrameStep(mVelocity);
    const sFixedVector& at = GetMatrix().t;
    // A slow drift leads by its own tiny length rather than a full unit.
    const bool normalise = LengthSquared(step) > kSwimLeadNormalise;
    const sShortVector unit = normalise ? UnitVector(step) : sShortVector{};
    const int64_t lead = int64_t{GetRadius()} * kSwimLeadScale >> kFixedShift;
    const auto ahead = [&](int32_t v, int16_t u) {
        return static_cast<int32_t>((normalise ? int64_t{u} : int64_t{v}) * lead >> kFixedShift);
    };
    return {at.x + step.x + ahead(step.x, unit.x), at.y + step.y + ahead(step.y, unit.y),
            at.z + step.z + ahead(step.z, unit.z)};
}

void cPed::SettleOnGround(bool landed, int32_t entryVz, const sFixedVector& probe) {
    const sFixedVector at = GetMatrix().t;
    const sContact ground = CollisionWorld().GetGroundAt({at.x, at.y, at.z + kGroundProbeLift}, 0);
    const bool waterSurface = ground.surface == sContact::kSurfaceWater;
    mGroundNormal = ground.normal;
    bool inWater = false;
    if (landed && !waterSurface) {
        SetPedFlag(kFlagOnGround, true);
        SetPedFlag2(kFlag2HighAboveGround, false);
    } else {
        const int32_t height = at.z - ground.point.z;
        SetPedFlag2(kFlag2HighAboveGround, height > kHighAboveGround);
        if (height > kFallingHeight) {
            SetPedFlag(kFlagOnGround, false);
        } else if (waterSurface) {
            // The speed the ped came in with: the swept step may already have
            // stopped it on the water's ground box, and a ped already in the
            // water splashes no more.
            if (entryVz < kSplashSpeed) {
                if (!IsInWater()) AddExplosion({kExplosionSplash, at, kFixedOne, {mVelocity.x, mVelocity.y, entryVz}, this});
                mVelocity.z = 0;
            }
            SetPedFlag(kFlagOnGround, false);
            inWater = true;
        } else {
            SetPedFlag(kFlagOnGround, true);
        }
    }
    SetInWater(inWater);
    if (inWater) PlaceAtSwimmingHeight(probe);
}

void cPed::PlaceAtSwimmingHeight(const sFixedVector& probe) {
    // A dry, flat surface within reach that the ped fits on takes it out
    // of the water.
    const auto tryAt = [this](const sFixedVector& from) {
        const sContact surface = CollisionWorld().GetGroundAt({from.x, from.y, from.z + kSwimProbeLift}, 0);
        if (std::abs(surface.point.z - GetMatrix().t.z) > kSwimReach || surface.normal.z < kFlatSurfaceZ ||
            surface.surface == sContact::kSurfaceWater) {
            return false;
        }
        sCollisionQuery query;
        const sFixedVector centre{from.x, from.y, surface.point.z};
        if (CollisionWorld().TestSphereAgainstEntities(query, centre, kSwimClearRadius, CollisionFlags())) {
            return false;
        }
        mVelocity.z = 0;
        SetPosition({GetMatrix().t.x, GetMatrix().t.y, surface.point.z});
        return true;
    };
    if (!tryAt(probe)) tryAt(GetMatrix().t);
}

void cPed::ApplyGravityStep() {
    const bool standing = (mPedFlags & kFlagOnGround) != 0 || mContactSummary.standingOnEntity != 0;
    if (!standing && !IsInWater() && IsCollidable() && (mPedFlags & kFlagGravity) != 0) mVelocity.z -= kGravityStep;
    if (!IsCollidable()) mVelocity.z = 0;
}

void cPed::Unstick() {
    if (!IsPlayerTypeId(GetTypeId())) return;
    const bool standing = (mPedFlags & kFlagOnGround) != 0 || mContactSummary.standingOnEntity != 0;
    if (standing || IsInWater()) {
        mStuckCounters[0] = mStuckCounters[1] = 0;
        return;
    }
    if (mStuckCounters[0]++ == 0) {
        mVelocity.z += mVelocity.z == -kGravityStep ? kUnstickKick : kGravityStep;
        SetPedFlag(kFlagOnGround, true);
    }
    if (std::abs(mVelocity.z) <= kSlowVertical && ++mStuckCounters[1] >= kStillFramesToStand) {
        SetPedFlag(kFlagOnGround, true);
    }
}

void cPed::StepResolve(int32_t& moveLength, bool& landed, bool& touched) {
    const int32_t d = moveLength;
    const bool player = IsPlayerTypeId(GetTypeId());
    const int32_t r = static_cast<int32_t>(int64_t{GetRadius()} * kSphereScale >> kFixedShift);
    const sFixedVector position = GetMatrix().t;
    sFixedVector c{position.x, position.y, position.z + r};
    const int32_t g = r + 4 * d + (player ? kPlayerGatherExtra : 0);

    // Kept between frames so that no frame allocates; peds step one at a
    // time on the main thread.
    static sStepShapes shapes;
    shapes.boxCount = GatherBoxesNear(c, g, shapes.boxes, mVelocity.z != 0);
    shapes.cylinderCount = GatherCylindersNear(c, g, std::span(shapes.cylinders).first<kMaxCylinders>());
    shapes.triangleCount = GatherMeshTrianglesNear(c, g, shapes.triangles);
    if (player) {
        shapes.cylinderCount += GatherMoverCylinders(*this, c, r + d + kMoverReachExtra,
                                                     std::span(shapes.cylinders).subspan(
                                                         static_cast<size_t>(shapes.cylinderCount), kMaxMovers));
    }

    sFixedVector displacement = FrameStep(mVelocity);
    const sFixedVector end{c.x + displacement.x, c.y + displacement.y, c.z + displacement.z};
    const bool anyBox = std::any_of(shapes.boxes.begin(), shapes.boxes.begin() + shapes.boxCount,
                                    [&](const sBoxRecord& box) { return BoxReachesPath(box, c, end, r); });
    if (!anyBox && shapes.cylinderCount == 0 && shapes.triangleCount == 0) {
        mGroundProbePosition = position;
        mGroundProbeBudget = g - r;
        cSimpleMover::Integrate(kFixedOne);
        return;
    }

    mGroundProbePosition = {};
    mGroundProbeBudget = 0;
    int32_t remaining = kFixedOne;
    const int32_t passes = player ? 2 : 1;
    std::array<sStepHit, kMaxBoxes + kMaxCylinders + kMaxMovers + kMaxTriangles> hits{};
    for (int32_t pass = 0; pass < passes; ++pass) {
        const auto scaled = [remaining](int32_t v) {
            return static_cast<int32_t>(int64_t{v} * remaining >> kFixedShift);
        };
        const sFixedVector target{c.x + scaled(displacement.x), c.y + scaled(displacement.y),
                                  c.z + scaled(displacement.z)};
        int32_t hitCount = 0;
        const int32_t nearest = SweepShapes(shapes, c, target, r, hits, hitCount);
        if (hitCount == 0) {
            c = target;
            break;
        }
        const int32_t m = pass == passes - 1 ? std::max(nearest, kLeastLastStep) : nearest;
        c = Towards(c, target, m);
        for (int32_t i = 0; i < hitCount; ++i) {
            const sStepHit& kept = hits[static_cast<size_t>(i)];
            sShortVector n = UnitVector({c.x - kept.point.x, c.y - kept.point.y, c.z - kept.point.z});
            if (std::abs(n.z) < kWallNormalZ) n = UnitVector({n.x, n.y, 0});
            touched = true;
            if (n.z > kLandingNormalZ) landed = true;
            displacement = {displacement.x + n.x * kPushOff / 512, displacement.y + n.y * kPushOff / 512,
                            displacement.z + n.z * kPushOff / 512};
            const int64_t inward = Dot(displacement, n) >> kFixedShift;
            if (kept.box && d != 0) {
                RecordWallContact(mContactSummary, n, static_cast<int32_t>(inward * kFixedOne / d), false);
            }
            if (inward < 0) {
                SetBumped(true);
                const int64_t removal = inward * kInwardRemoval / 512;
                displacement = {displacement.x - static_cast<int32_t>(removal * n.x >> kFixedShift),
                                displacement.y - static_cast<int32_t>(removal * n.y >> kFixedShift),
                                displacement.z - static_cast<int32_t>(removal * n.z >> kFixedShift)};
            }
        }
        remaining -= static_cast<int32_t>(int64_t{remaining} * m >> kFixedShift);
    }
    if (player) {
        if (MayClimb() && !IsInWater() && mVelocity.z != 0) SettleOnEdge(shapes, c, r, displacement, landed, touched);
        const sFixedVector push = PushOut(shapes, c, r);
        displacement = {displacement.x + push.x, displacement.y + push.y, displacement.z + push.z};
    }
    mVelocity = {displacement.x * kFramesPerSecond, displacement.y * kFramesPerSecond,
                 displacement.z * kFramesPerSecond};
    // The ped's own movement, not a placement: a player moving under a
    // covered screen (a PDA switch, a cut to black) keeps his camera.
    cPed::SetPosition({c.x, c.y, c.z - r});
}

void cPed::OnContact(const sContact& contact) {
    cSimpleMover::OnContact(contact);
    mGroundProbePosition = {};
    mGroundProbeBudget = 0;
    ResolveContact(mContactSummary, *this, contact);
    cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) return;
    mLastContact.Assign(other);
    mTouching = 1;
    if (IsVehicleTypeId(other->GetTypeId())) {
        if (mHealth != 0) VehicleImpact(*other, contact);
        CatchFireFrom(*other);
        return;
    }
    // A burning ped sets alight the peds and props it touches.
    const int32_t type = other->GetTypeId();
    const bool flammable = (type >= 35 && type <= 39) || type == 53 || IsPlayerTypeId(type);
    if (flammable && IsOnFire() && !other->IsOnFire()) {
        auto* fire = mAttachedFire.Get<cFire>();
        other->SetOnFire(fire != nullptr ? fire->GetIgniter() : nullptr);
    }
}

void cPed::CatchFireFrom(cEntity& vehicle) {
    if (IsOnFire() || IsInWater()) return;
    const auto* wreck = EntityCast<cVehicle>(&vehicle);
    if (wreck == nullptr || !wreck->IsBurningWreck()) {
        if (!vehicle.IsOnFire() ||
            DistanceSquared(GetMatrix().t, vehicle.GetMatrix().t) >= kVehicleFireReach * kVehicleFireReach) {
            return;
        }
    }
    // The vehicle's fire is credited to whoever last hurt it.
    SetOnFire(vehicle.GetLastDamagedBy());
}

void cPed::VehicleImpact(cEntity& vehicle, const sContact& contact) {
    const sFixedVector half = vehicle.GetHalfExtents();
    const sFixedMatrix& frame = vehicle.GetMatrix();
    const sFixedVector& at = GetMatrix().t;
    const sFixedVector offset{at.x - frame.t.x, at.y - frame.t.y, at.z - frame.t.z};
    const int64_t s = Dot(offset, vehicle.GetRight()) >> kFixedShift;
    int64_t t = Dot(offset, vehicle.GetForward()) >> kFixedShift;
    const sFixedVector velocity = GetEntityVelocity(vehicle);
    if (Dot(velocity, vehicle.GetForward()) < 0) t = -t;
    const int64_t a = half.x;
    const int64_t l = half.y;
    if (std::abs(s) > a) return;
    if (t * kFixedOne < kImpactReachBase - l * 2048) return;
    if (std::abs(t) < l - kImpactSideMargin && std::abs(s) > 3 * a / 4) return;

    const auto* body = EntityCast<cPhysical>(&vehicle);
    const sFixedVector pointVelocity = body != nullptr ? body->GetVelocityAtPoint(contact.point) : velocity;
    const int64_t q = LengthSquared(pointVelocity) >> kFixedShift;
    sDamageInfo damage;
    cEntity* driver = vehicle.GetDriver();
    damage.attacker = driver != nullptr ? driver : &vehicle;
    damage.direction = {contact.normal.x, contact.normal.y, contact.normal.z};
    damage.damageKind = kRunOverKind;
    damage.weaponType = kRunOverWeapon;
    if (q > kFastImpact) {
        damage.amount = IsPlayerTypeId(GetTypeId()) ? kPlayerRunOverDamage : kRunOverDamage;
        damage.reaction = 2;
        damage.deathReaction = 2;
    } else if (q > kSlowImpact) {
        const int64_t speed = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(pointVelocity))));
        damage.amount = static_cast<int32_t>(std::clamp<int64_t>(speed / kImpactDivisor, 10, 50) / 2);
        damage.reaction = 3;
        damage.deathReaction = 3;
    } else {
        return;
    }
    OnDamaged(damage);
}

uint8_t cPed::TestObstacleHeadroom(bool& clear) const {
    const uint8_t side = mContactSummary.sideHit;
    if (side == 0) return side;
    // The room over the obstacle is the ped's body swept over it, its
    // underside at the headroom height: a line from the ped's middle passes
    // beside the end of a tall wall that his side is pressed against, and
    // the vault would then throw him at the wall for as long as he pushes.
    const int32_t r = static_cast<int32_t>(int64_t{GetRadius()} * kSphereScale >> kFixedShift);
    const sFixedVector& at = GetMatrix().t;
    const sShortVector forward = GetForward();
    const sFixedVector start{at.x, at.y, at.z + kHeadroomLift + r};
    const sFixedVector end{start.x + static_cast<int32_t>(int64_t{forward.x} * kHeadroomReach >> kFixedShift),
                           start.y + static_cast<int32_t>(int64_t{forward.y} * kHeadroomReach >> kFixedShift),
                           start.z + static_cast<int32_t>(int64_t{forward.z} * kHeadroomReach >> kFixedShift)};
    sCollisionQuery query;
    clear = !CollisionWorld().SweepAgainstWorld(query, start, end, r, kHeadroomFlags);
    return side;
}

cPed::sVaultProbe cPed::ProbeVault() const {
    sVaultProbe probe;
    bool clear = false;
    probe.obstacle = TestObstacleHeadroom(clear) != 0;
    probe.roomBehind = probe.obstacle && clear;
    probe.edge = !probe.obstacle && IsOnVaultableEdge();
    probe.normal = mContactSummary.wallNormal;
    return probe;
}

void cPed::KeepInsideWorld() {
    if (GetVehicle() != nullptr) return;
    const sFixedVector& at = GetMatrix().t;
    sFixedVector velocity = mVelocity;
    if (at.x > kEdgeMaxX) velocity.x = -kEdgePush;
    else if (at.x < kEdgeMinX) velocity.x = kEdgePush;
    if (at.y >= kEdgeMaxY) velocity.y = -kEdgePush;
    else if (at.y < kEdgeMinY) velocity.y = kEdgePush;
    SetVelocity(velocity);
}

cEntity* cPed::FindAttractor(int32_t kind, int32_t category, bool& near, bool anyDirection) {
    // Read literally, the recheck would be forced on every call with the
    // widening flag, which leaves no 7-frame cache; the force applies to
    // other kinds only while the flag is clear.
    const bool widened = CheatImpactFlag(CheatEntry()) != 0;
    if (kind != kAnyAttractorKind && !widened) mAttractorRecheck = kRecheckForce;
    mAttractorRecheck = static_cast<uint8_t>(std::min<uint32_t>(mAttractorRecheck + (1u << UpdateShift()), 255));
    cEntity* held = mHeldAttractor.Get<cEntity>();
    sAttractorCandidate candidate;
    if (mAttractorRecheck < (widened ? kRecheckFramesWidened : kRecheckFrames) && held != nullptr &&
        QueryAttractorCandidate(*held, *this, category, candidate)) {
        near = false;
        // Peds never head for a vehicle's attractor, held or fresh.
        return IsVehicleAttractorKind(GetAttractorType(*held)) ? nullptr : held;
    }
    mAttractorRecheck = 0;
    cEntity* found = cSimpleMover::FindAttractor(kind, category, near, anyDirection);
    mHeldAttractor.Assign(found);
    if (found != nullptr && IsVehicleAttractorKind(GetAttractorType(*found))) return nullptr;
    return found;
}
