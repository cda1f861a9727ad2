/*
 * Drives a buoy by adding forces before the base class's own step. Process applies the weight,
 * then lift at the corners under water, a righting turn and a pull toward the anchor. A wave phase
 * carried from step to step makes the surface swell differently at each corner, which rocks the
 * buoy.
 */
#include "engine/world/BuoyProp.h"

#include <array>
#include <cstdlib>

#include "engine/world/CollisionWorld.h"

namespace {

constexpr uint16_t kWorldFlags = 0x0F00;
// The corners' wave phases: 0, 45, 90 and 180 degrees on.
constexpr std::array<int32_t, 4> kCornerPhases = {0, 0x2000, 0x4000, 0x8000};
// The swell lifts the surface by 1.5 x (1 + sine).
constexpr int32_t kSwell = 6144;
constexpr int32_t kLift = 12;
constexpr int32_t kDamping = 6;
constexpr int32_t kWaveSpeedFactor = 60;
// Righting: 1.5 x the tilt x the weight, 15.0 units below the centre.
constexpr int32_t kRighting = 6144;
constexpr int32_t kKeelDepth = 15 * kFixedOne;
constexpr int64_t kMooringDivisor = 100;

int32_t Mul12(int64_t a, int64_t b) { return Saturate32(a * b >> kFixedShift); }

}  // namespace

cDynamicPropBuoy::cDynamicPropBuoy(int32_t modelId, uint16_t brokenModel, int32_t soundKind, uint8_t playerIndex)
    : cDynamicProp(modelId, brokenModel, soundKind, playerIndex) {
    MarkKnockedLoose();
    AddCollisionFlags(kWorldFlags);
    SetPhysicsState(kSimulated);
    SetAwake(true);
    SetMass(kMass);
}

void cDynamicPropBuoy::SetAnchor(const sFixedVector& anchor) {
    // The shift rounds down, so -0.5 becomes -1.
    mAnchorX = static_cast<int16_t>(anchor.x >> kFixedShift);
    mAnchorY = static_cast<int16_t>(anchor.y >> kFixedShift);
}

void cDynamicPropBuoy::Process() {
    const int32_t mass = GetMass();
    ApplyForce(GetWorldCentreOfMass(), {0, 0, Mul12(kGravity.z, mass)}, kForceOwn, nullptr);
    Float();
    const auto speed = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(GetLinearVelocity()))));
    // Advanced after Float, which therefore used the previous phase. The 16-bit wrap is one full
    // wave: at rest, 1280 a step takes about 51 steps, and each 1.0 of speed adds 60.
    mWavePhase = static_cast<int16_t>(mWavePhase + kWaveStep + (speed * kWaveSpeedFactor >> kFixedShift));
    Right();
    Moor();
    cDynamicProp::Process();
}

// Treats the four corners at mid height as separate floats, so a deeper corner is pushed harder
// and the buoy tips with the wave. Corners not over water get no lift.
void cDynamicPropBuoy::Float() {
    const sFixedVector& half = GetHalfExtents();
    const std::array<sFixedVector, 4> local = {sFixedVector{half.x, half.y, 0}, sFixedVector{-half.x, half.y, 0},
                                               sFixedVector{half.x, -half.y, 0}, sFixedVector{-half.x, -half.y, 0}};
    std::array<sFixedVector, 4> corners;
    TransformPoints(local, corners);
    for (size_t i = 0; i < corners.size(); ++i) {
        const sFixedVector& corner = corners[i];
        const sContact ground = CollisionWorld().GetGroundAt(corner, 0);
        if (ground.surface != sContact::kSurfaceWater) continue;
        const int32_t swell = kSwell + Mul12(kSwell, FixedSin(mWavePhase + kCornerPhases[i]));
        // Negative below the swollen surface, which stands 0 to 3.0 above the water. A corner 1.0
        // under and not moving gets 12 x 4096, a force of 12.0; upward speed lessens it.
        const int64_t depth = int64_t{corner.z} - ground.point.z - swell;
        if (depth >= 0) continue;
        const int64_t rise = GetVelocityAtPoint(corner).z;
        ApplyForce(corner, {0, 0, Saturate32(-kLift * depth - kDamping * rise)}, kForceOwn, nullptr);
    }
}

void cDynamicPropBuoy::Right() {
    // Zero when upright, 1.0 lying on its side and 2.0 upside down, so the righting force grows
    // with the lean.
    const int32_t tilt = kFixedOne - GetUp().z;
    if (tilt == 0) return;
    const int32_t weight = Mul12(kGravity.z, GetMass());
    const sFixedVector force{0, 0, Mul12(Mul12(weight, kRighting), tilt)};
    const sFixedVector centre = GetWorldCentreOfMass();
    const sShortVector up = GetUp();
    const sFixedVector keel{centre.x - Mul12(up.x, kKeelDepth), centre.y - Mul12(up.y, kKeelDepth),
                            centre.z - Mul12(up.z, kKeelDepth)};
    // Only the turn: the same force back at the centre leaves the linear
    // force as it was.
    cPhysical::ApplyForce(keel, force, kForceOwn, nullptr);
    cPhysical::ApplyForce(centre, {-force.x, -force.y, -force.z}, kForceOwn, nullptr);
}

void cDynamicPropBuoy::Moor() {
    const sFixedVector& at = GetPosition();
    const sFixedVector& v = GetLinearVelocity();
    const int64_t dx = int64_t{mAnchorX} * kFixedOne - at.x;
    const int64_t dy = int64_t{mAnchorY} * kFixedOne - at.y;
    const int64_t fx = (std::llabs(dx) * dx / kMooringDivisor >> kFixedShift) - v.x;
    const int64_t fy = (std::llabs(dy) * dy / kMooringDivisor >> kFixedShift) - v.y;
    ApplyForce(GetWorldCentreOfMass(), {Saturate32(fx), Saturate32(fy), 0}, kForceOwn, nullptr);
}

void cDynamicPropBuoy::ProcessEveryFrame() {
    // A sleeping or immovable buoy keeps its spin untouched; otherwise about half is gone after 14
    // frames.
    if (IsAwake() && !IsImmovable()) {
        const sFixedVector& w = GetAngularVelocity();
        SetAngularVelocity({static_cast<int32_t>(int64_t{w.x} * kSpinDamping >> 10),
                            static_cast<int32_t>(int64_t{w.y} * kSpinDamping >> 10),
                            static_cast<int32_t>(int64_t{w.z} * kSpinDamping >> 10)});
    }
    cDynamicProp::ProcessEveryFrame();
}
