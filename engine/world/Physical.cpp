/*
 * Turns forces on a rigid body into motion and keeps the entity matrix, the body matrix with its
 * quaternion, and the cached world probe line in step. ApplyForce gathers force and torque,
 * ApplyAccumulatedForces spends them as one frame's change of velocity, and Integrate advances the
 * pose and hands it back to the entity. Moves made through the entity's setters go the other way,
 * into the body, while it is awake. Mass, extents and centres have to be set before
 * ComputeMassProperties, which derives the inverses and the probe line from them.
 */
#include "engine/world/Physical.h"

#include <algorithm>

#include "engine/core/EntityAttachments.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/world/EntityPools.h"
#include "engine/world/CollisionData.h"

namespace {

constexpr int32_t kFirstVehicleType = 40;
constexpr int32_t kLastVehicleType = 52;
// Lies inside the vehicle range, so this type gets the vehicle probe line as well as its own
// doubled inertia.
constexpr int32_t kBikeType = 46;

// The product is taken in 64 bits and rounds towards minus infinity: 6144 x 8192 (1.5 x 2.0) gives
// 12288 (3.0), while -1 x 1 gives -1, not 0. The result must fit 32 bits.
int32_t Mul12(int64_t a, int64_t b) { return static_cast<int32_t>(a * b >> 12); }
// The same product before it is narrowed, for sums that must not wrap.
int64_t Product12(int64_t a, int64_t b) { return a * b >> 12; }

// 1 / value in 4.12; 0 for 0, never a division by it.
int32_t Reciprocal(int64_t value) {
    // 8192 (2.0) gives 2^31 >> 20 = 2048 (0.5). Values above 2^24 (4096.0) come out as 0, so a
    // very heavy body counts as having no inverse mass.
    return value == 0 ? 0 : static_cast<int32_t>((int64_t{1} << 44) / value >> 20);
}

// Per-frame change of a rate.
int32_t PerFrame(int32_t rate) { return static_cast<int32_t>(int64_t{rate} * 17 >> 9); }

int32_t& Component(sFixedVector& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
int32_t Component(const sFixedVector& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }


bool IsZero(const sFixedVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

cPhysical::cPhysical(uint8_t listIndex, uint8_t phaseCounter) : cSimpleMover(listIndex, phaseCounter) {
    mBodyMatrix.SetIdentity();
    mWorldInverseInertia.SetIdentity();
    RemoveCollisionFlags(0x0FFF);
    SetCollisionBox({kFixedOne, kFixedOne, kFixedOne});
    AddCollisionGroups(collision::kDummyPhysicals);
    AddCollisionFlags(collision::kDummyPhysicals);
    // Inside the constructor GetTypeId answers this class's own type, so neither the vehicle nor
    // the bike case applies yet. A subclass needs its own call once it is built.
    ComputeMassProperties();
    // The world tensor follows, or the cleared body would still turn.
    mInverseInertia = {};
    RefreshWorldInverseInertia();
}

cPhysical::~cPhysical() {
    if (IsInPropTable()) PropCollisionList().Remove(*this);
}

void cPhysical::SetMass(int32_t mass) {
    // Turning the mass non-zero again later does not bring the sphere collision back; that takes
    // SetSphereCollision.
    if (mass == 0) {
        mInverseMass = 0;
        mInverseInertia = {};
        RefreshWorldInverseInertia();
        mSphereCollision = 0;
    }
    mMass = mass;
}

// Leaves the same fields in the same state as SetMass(0). Velocities already on the body are kept.
void cPhysical::MakeImmovable() {
    mMass = 0;
    mInverseMass = 0;
    mInverseInertia = {};
    RefreshWorldInverseInertia();
    mSphereCollision = 0;
}

void cPhysical::ComputeMassProperties() {
    mInverseMass = (mMass == 0 || IsImmovable()) ? 0 : Reciprocal(mMass);

    // One sixth of the mass, used below with the squares of the full edges. For mass 1.0 and half
    // extents of 1.0, k is 682, each square is 16384 (4.0), each inertia 682 x 32768 >> 12 = 5456,
    // and each inverse 3075 (about 0.75).
    const int64_t k = ((int64_t{mMass} << 32) / 6 >> 12) >> 20;
    const auto square = [](int32_t halfExtent) {
        const int64_t full = int64_t{halfExtent} * 2;
        return full * full >> 12;
    };
    const int64_t ex2 = square(mHalfExtents.x);
    const int64_t ey2 = square(mHalfExtents.y);
    const int64_t ez2 = square(mHalfExtents.z);
    std::array<int64_t, 3> inertia{k * (ey2 + ez2) >> 12, k * (ex2 + ez2) >> 12, k * (ex2 + ey2) >> 12};
    // Twice the inertia means half the turn for the same torque: 3075 in the example above would
    // become 1537.
    if (GetTypeId() == kBikeType) {
        for (int64_t& value : inertia) value *= 2;
    }
    // With mass 0 the inverse inertia is left as it is; the methods that set the mass to 0 have
    // already cleared it.
    if (mMass != 0) {
        for (int axis = 0; axis < 3; ++axis) {
            // An inertia of 0 gives an inverse of 0, so a body without extent does not turn about
            // that axis instead of spinning without bound.
            int32_t inverse = Reciprocal(inertia[axis]);
            if (inverse > kInverseInertiaLimit) inverse = kInverseInertiaClamp;
            Component(mInverseInertia, axis) = inverse;
        }
    }
    RefreshWorldInverseInertia();
    BuildProbeLine();
}

// Covers the box with 2 to 6 equal spheres along one body axis, running from its positive end to
// its negative end when the box is longer than a sphere.
void cPhysical::BuildProbeLine() {
    const sFixedVector& h = mHalfExtents;
    const int32_t ex = 2 * h.x;
    const int32_t ey = 2 * h.y;
    const int32_t ez = 2 * h.z;
    const int32_t type = GetTypeId();
    const bool vehicle = type >= kFirstVehicleType && type <= kLastVehicleType;

    // Vehicles lie along y whatever their shape. Other bodies stand along z unless x or y is
    // longer, and a tie between x and y goes to y.
    int axis = 2;
    if (vehicle) {
        axis = 1;
    } else if (ez < std::max(ex, ey)) {
        axis = ey >= ex ? 1 : 0;
    }
    // A vehicle's radius comes from its width alone, so a low roof does not shrink the spheres.
    // Other bodies use their shortest edge.
    const int32_t across = vehicle ? ex : std::min({ex, ey, ez});
    const int32_t r = std::max(kMinProbeRadius, across / 2);
    mProbeRadius = r;

    const int64_t a = Component(h, axis);
    // Spacing is aimed at 1.65 radii (6759 / 4096) at most, so neighbours overlap unless the cap
    // of 6 stretches the line. With a = 8192 and r = 4096 the quotient is 9060, plus 4096 is
    // 13156, and >> 12 gives 3 spheres.
    const int64_t divisor = std::max<int64_t>(1, int64_t{6759} * r >> 12);
    const int64_t count = ((8192 * a - int64_t{1433} * r) / divisor + 4096) >> 12;
    // The lower bound of 2 also keeps the gap count below from being 0 as a divisor.
    mProbeCount = static_cast<uint8_t>(std::clamp<int64_t>(count, 2, kMaxProbeSpheres));

    // Measured from the first centre to the last, hence negative for a long box: the example gives
    // -8192 over 2 gaps, a step of -4096, and centres at +4096, 0 and -4096. If the minimum radius
    // exceeds the half length both signs flip and the line stays centred.
    const int64_t span = 2 * int64_t{r} - 2 * a;
    const int64_t gaps = mProbeCount - 1;
    mLocalProbeStep = {};
    if (axis == 0) {
        // This form rounds down where the other axes round towards zero: a span of -8193 over 2
        // gaps steps by -4097 here and by -4096 there.
        mLocalProbeStep.x = static_cast<int32_t>((span << 32) / (gaps * 4096) >> 20);
    } else {
        Component(mLocalProbeStep, axis) = static_cast<int32_t>(span / gaps);
    }

    mLocalFirstSphere = mLocalProbeCentre;
    Component(mLocalFirstSphere, axis) += static_cast<int32_t>(a - r);
    // The spheres of a lying line rest on the body's local floor.
    if (axis != 2) mLocalFirstSphere.z = r;
    mProbeDataStale = 1;
}

void cPhysical::RefreshWorldInverseInertia() {
    // Rt x D x R with R the body rotation.
    const sFixedMatrix& r = mBodyMatrix;
    // The tensor depends on the local inverse inertia and on the body rotation, so it has to be
    // rebuilt after a change to the first and, in Integrate, after each turn.
    const std::array<int32_t, 3> d{mInverseInertia.x, mInverseInertia.y, mInverseInertia.z};
    sFixedMatrix& w = mWorldInverseInertia;
    w.t = {};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            int64_t sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += (int64_t{r.m[k * 3 + row]} * d[k] >> 12) * r.m[k * 3 + column];
            }
            // Narrowed to 16 bits, which is why ComputeMassProperties caps the inverse inertia.
            w.m[row * 3 + column] = static_cast<int16_t>(sum >> 12);
        }
    }
}

sFixedVector cPhysical::GetWorldCentreOfMass() const {
    // While awake the body matrix has its origin at the centre of mass, not at the entity's
    // origin. Asleep or immovable bodies do not maintain it, so the point is worked out from the
    // entity.
    if (IsAwake() && !IsImmovable()) return mBodyMatrix.t;
    return TransformPoint(GetMatrix(), mLocalCentreOfMass);
}

void cPhysical::RefreshWorldProbeData() {
    if (IsWorldProbeDataStale()) ComputeWorldProbeData();
}

void cPhysical::ComputeWorldProbeData() {
    // Both reasons for staleness are cleared together, the entity's move and a change to the local
    // line; otherwise each read would recompute.
    ClearMoved();
    mProbeDataStale = 0;
    const sFixedMatrix& matrix = GetMatrix();
    mWorldProbeCentre = TransformPoint(matrix, mLocalProbeCentre);
    mWorldFirstSphere = TransformPoint(matrix, mLocalFirstSphere);
    // The step is a difference between two points, so it is rotated but not translated.
    mWorldProbeStep = RotateVector(matrix, mLocalProbeStep);
}

namespace {

// a x b with 64-bit products >> 12.
sFixedVector Cross(const sFixedVector& a, const sFixedVector& b) {
    return {Mul12(a.y, b.z) - Mul12(a.z, b.y), Mul12(a.z, b.x) - Mul12(a.x, b.z),
            Mul12(a.x, b.y) - Mul12(a.y, b.x)};
}

// |v|^2 in 4.12.
int64_t SquaredLength12(const sFixedVector& v) { return LengthSquared(v) >> 12; }

}  // namespace

sFixedVector cPhysical::GetVelocityAtPoint(const sFixedVector& point) const {
    const sFixedVector c = GetWorldCentreOfMass();
    // The lever comes first in the product, which fixes the sense of a spin: at lever (1, 0, 0),
    // an angular velocity of (0, 0, 1) moves the point towards -y. ApplyForce builds torque with
    // the matching sign, so the two must change together.
    const sFixedVector spin = Cross({point.x - c.x, point.y - c.y, point.z - c.z}, mAngularVelocity);
    return {mVelocity.x + spin.x, mVelocity.y + spin.y, mVelocity.z + spin.z};
}

void cPhysical::GetBoxCorners(std::span<sFixedVector, 8> out) {
    RefreshWorldProbeData();
    const sFixedMatrix& m = GetMatrix();
    const auto row = [&](int index, int32_t half) {
        return sFixedVector{Mul12(m.m[index * 3], half), Mul12(m.m[index * 3 + 1], half),
                            Mul12(m.m[index * 3 + 2], half)};
    };
    const sFixedVector r = row(0, mHalfExtents.x);
    const sFixedVector f = row(1, mHalfExtents.y);
    const sFixedVector u = row(2, mHalfExtents.z);
    const sFixedVector& c = mWorldProbeCentre;
    // Corner i + 4 is corner i with the up axis reversed, and each group of four goes round the
    // box in order.
    static constexpr int8_t kSigns[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                            {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    for (int i = 0; i < 8; ++i) {
        const int32_t sr = kSigns[i][0], sf = kSigns[i][1], su = kSigns[i][2];
        out[i] = {c.x + sr * r.x + sf * f.x + su * u.x, c.y + sr * r.y + sf * f.y + su * u.y,
                  c.z + sr * r.z + sf * f.z + su * u.z};
    }
}

bool cPhysical::IsSlowerThan(int32_t& speed) const {
    // Squared even when the answer is false, so passing the same variable twice squares it twice:
    // 8192 (2.0) becomes 16384 (4.0), then 65536 (16.0).
    speed = Mul12(speed, speed);
    if (SquaredLength12(mVelocity) > speed) return false;
    // The corner taken in body axes without rotation, as a cheap bound.
    const sFixedVector corner{mHalfExtents.x - mLocalCentreOfMass.x, mHalfExtents.y - mLocalCentreOfMass.y,
                              mHalfExtents.z - mLocalCentreOfMass.z};
    const sFixedVector spin = Cross(corner, mAngularVelocity);
    // Equal speed still counts as slower. Only one corner is tried, so this is an estimate and not
    // the box's true maximum.
    return SquaredLength12({mVelocity.x + spin.x, mVelocity.y + spin.y, mVelocity.z + spin.z}) <= speed;
}

int32_t cPhysical::GetProbeSpheres(std::span<sProbeSphere, kMaxProbeSpheres> out) {
    RefreshWorldProbeData();
    for (int32_t i = 0; i < mProbeCount; ++i) {
        // Entries of out beyond the returned count are left untouched.
        out[i] = {{mWorldFirstSphere.x + i * mWorldProbeStep.x, mWorldFirstSphere.y + i * mWorldProbeStep.y,
                   mWorldFirstSphere.z + i * mWorldProbeStep.z},
                  mProbeRadius};
    }
    return mProbeCount;
}

void cPhysical::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                           cEntity* /*source*/) {
    // One shared bit between the category and the body's mask is enough for the force to be taken.
    if ((category & mForceCategories) == 0 || mMass == 0 || IsImmovable()) return;
    const sFixedVector c = GetWorldCentreOfMass();
    const sFixedVector r{point.x - c.x, point.y - c.y, point.z - c.z};
    // A hard hit at a long lever, or many contacts in one frame, can run
    // past 32 bits: the sums are taken wide and held at the range's ends.
    if (!IsZero(r)) {
        // Torque is force x lever, the order that agrees with GetVelocityAtPoint: a push towards
        // +y at lever (1, 0, 0) gives a negative z torque, whose spin moves that point towards +y.
        mTorque.x = Saturate32(int64_t{mTorque.x} + Product12(force.y, r.z) - Product12(force.z, r.y));
        mTorque.y = Saturate32(int64_t{mTorque.y} + Product12(force.z, r.x) - Product12(force.x, r.z));
        mTorque.z = Saturate32(int64_t{mTorque.z} + Product12(force.x, r.y) - Product12(force.y, r.x));
    }
    mForce.x = Saturate32(int64_t{mForce.x} + force.x);
    mForce.y = Saturate32(int64_t{mForce.y} + force.y);
    mForce.z = Saturate32(int64_t{mForce.z} + force.z);
}

// Far past anything that moves in the world (16,384 units and 256 radians
// a frame), and far enough inside 32 bits that a point's speed, a relative
// speed or a lever's product stays in range: two bodies driven into each
// other by their contacts can run away, and their sums must not wrap.
constexpr int32_t kSpeedLimit = 1 << 26;
constexpr int32_t kSpinLimit = 1 << 20;

void cPhysical::ApplyAccumulatedForces() {
    // Returns with the accumulators as they are; ApplyForce adds nothing to such a body.
    if (mMass == 0 || IsImmovable()) return;
    if (!IsZero(mTorque)) {
        // Row vector times the world inverse inertia.
        const sFixedMatrix& i = mWorldInverseInertia;
        for (int column = 0; column < 3; ++column) {
            const int32_t dw = Saturate32(Product12(mTorque.x, i.m[column]) + Product12(mTorque.y, i.m[3 + column]) +
                                          Product12(mTorque.z, i.m[6 + column]));
            int32_t& w = Component(mAngularVelocity, column);
            // One frame's share is 17/512 of the rate, so an angular acceleration of 4096 (1.0)
            // adds 136 to the spin.
            w = std::clamp(Saturate32(int64_t{w} + PerFrame(dw)), -kSpinLimit, kSpinLimit);
        }
        mTorque = {};
    }
    if (!IsZero(mForce)) {
        // Written only when there is a force, so after a frame without one the previous
        // acceleration remains. Gravity on mass 1.0 gives -118784 here and changes the z velocity
        // by -3944 a frame.
        mLastAcceleration = {Saturate32(Product12(mForce.x, mInverseMass)), Saturate32(Product12(mForce.y, mInverseMass)),
                             Saturate32(Product12(mForce.z, mInverseMass))};
        mForce = {};
        const auto speed = [](int32_t v, int32_t a) {
            return std::clamp(Saturate32(int64_t{v} + PerFrame(a)), -kSpeedLimit, kSpeedLimit);
        };
        mVelocity = {speed(mVelocity.x, mLastAcceleration.x), speed(mVelocity.y, mLastAcceleration.y),
                     speed(mVelocity.z, mLastAcceleration.z)};
    }
}

void cPhysical::SyncBodyFromEntity(bool orientation) {
    const sFixedMatrix& matrix = GetMatrix();
    CopyRotation(mBodyMatrix, matrix);
    // A plain change of position skips the quaternion, since the rotation is the same as before.
    if (orientation) MatrixToQuat(mOrientation, matrix);
    // The body's origin is its centre of mass, so the local offset is turned into the world and
    // added to the entity's position.
    const sFixedVector offset = RotateVector(matrix, mLocalCentreOfMass);
    mBodyMatrix.t = {matrix.t.x + offset.x, matrix.t.y + offset.y, matrix.t.z + offset.z};
}

void cPhysical::SetPosition(const sFixedVector& position) {
    cSimpleMover::SetPosition(position);
    if (IsAwake()) SyncBodyFromEntity(false);
}

// Each turn of the entity re-synchronises an awake body whole.
void cPhysical::SetHeading(int32_t angle) {
    // The base call has to come first in this and the other setters, because the sync reads the
    // matrix it has just changed.
    cSimpleMover::SetHeading(angle);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::Pitch(int32_t angle) {
    cSimpleMover::Pitch(angle);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::Roll(int32_t angle) {
    cSimpleMover::Roll(angle);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::SetUpVector(const sShortVector& up) {
    cSimpleMover::SetUpVector(up);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::SetForward(const sShortVector& forward) {
    cSimpleMover::SetForward(forward);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::SetForwardKeepUp(const sShortVector& forward) {
    cSimpleMover::SetForwardKeepUp(forward);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::SetMatrix(const sFixedMatrix& matrix) {
    cSimpleMover::SetMatrix(matrix);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::SetRotation(int32_t a, int32_t b, int32_t c) {
    cSimpleMover::SetRotation(a, b, c);
    if (IsAwake()) SyncBodyFromEntity(true);
}

void cPhysical::StopMoving() {
    cSimpleMover::StopMoving();
    // Pending force and torque go as well, or the next ApplyAccumulatedForces would set the body
    // moving again.
    mLastAcceleration = {};
    mForce = {};
    mTorque = {};
}

void cPhysical::AttachTo(cEntity& other, const sFixedVector& offset, uint8_t mode) {
    // Has to happen before the base attaches it, as SetAwake does nothing on an attached body.
    if (!IsAttached()) SetAwake(false);
    cSimpleMover::AttachTo(other, offset, mode);
}

void cPhysical::Detach() {
    constexpr int32_t kFirstMoverType = 18;
    constexpr int32_t kLastMoverType = 54;
    // The carrier is looked up and its velocity read while the link still exists. With no partner,
    // or one outside types 18 to 54, the body keeps the velocity it has.
    if (const cEntity* parent = EntityAttachments().FindPartner(*this)) {
        const int32_t type = parent->GetTypeId();
        if (type >= kFirstMoverType && type <= kLastMoverType) mVelocity = GetEntityVelocity(*parent);
    }
    cSimpleMover::Detach();
    // Comes after the base call, since an attached body refuses to wake. Waking clears no
    // velocity, so the carrier's speed set above survives.
    SetAwake(true);
}

void cPhysical::SetAwake(bool awake) {
    if (IsAttached()) return;
    if (awake) {
        if (mAwake != 0) return;
        mAwake = 1;
        // Stays set when the body sleeps again: it records that the body has ever been woken, not
        // its present state.
        mWoken = 1;
        SyncBodyFromEntity(true);
        ComputeWorldProbeData();
        return;
    }
    if (mAwake == 0) return;
    // Sleep drops pending force and torque along with the motion, so they do not carry over to the
    // next waking.
    mAngularVelocity = {};
    mVelocity = {};
    mLastAcceleration = {};
    mForce = {};
    mTorque = {};
    mAwake = 0;
}

void cPhysical::Integrate(int32_t fraction) {
    // A whole frame, 4096, gives 136, so a velocity of 4096 moves the body by 136. Fractions above
    // 32767 do not survive the 16-bit cast.
    const int32_t dt = static_cast<int32_t>(int32_t{static_cast<int16_t>(fraction)} * 17 >> 9);

    // A quaternion's rate of change is half its product with the angular velocity, hence the shift
    // by one.
    const sFixedQuaternion halfSpin{mAngularVelocity.x >> 1, mAngularVelocity.y >> 1, mAngularVelocity.z >> 1, 0};
    sFixedQuaternion dq{};
    QuatMultiply(dq, mOrientation, halfSpin);
    QuatIntegrate(mOrientation, dq, dt);

    mBodyMatrix.t.x += Mul12(mVelocity.x, dt);
    mBodyMatrix.t.y += Mul12(mVelocity.y, dt);
    mBodyMatrix.t.z += Mul12(mVelocity.z, dt);

    // Simple bodies only ever turn about z.
    if (UsesSimplePhysics()) {
        // Cleared before normalising, so that z and w alone are scaled back to unit length and the
        // matrix stays a pure turn about z.
        mOrientation.x = 0;
        mOrientation.y = 0;
    }
    QuatNormalise(mOrientation);
    QuatToMatrix(mOrientation, mBodyMatrix);

    // The body matrix sits at the centre of mass and the entity's at its own origin, so the offset
    // between them is passed along, rotated by the new orientation.
    SetMatrixWithOffset(mBodyMatrix, RotateVector(mBodyMatrix, mLocalCentreOfMass));
    RefreshWorldProbeData();
    // The rotation has just changed, and the next torque must meet a tensor that matches it.
    RefreshWorldInverseInertia();
}

sFixedVector cPhysical::GetCentre() const {
    // Const readers see the current centre without filling the cache.
    return IsWorldProbeDataStale() ? TransformPoint(GetMatrix(), mLocalProbeCentre) : mWorldProbeCentre;
}

void cPhysical::TransformPoints(std::span<const sFixedVector> local, std::span<sFixedVector> world) const {
    // Surplus entries of the longer span are ignored. The leading :: below is needed, as the bare
    // name would find this method and not the free function.
    const size_t count = std::min(local.size(), world.size());
    ::TransformPoints(world.first(count), local.first(count), GetMatrix());
}

// The constructor is private, so outside code obtains this body here. It comes back as a raw
// pointer to a massless body that nothing in this call has yet placed in the world.
cDummyPhysical* cDummyPhysical::Create() { return new cDummyPhysical(); }

namespace {

cWeakRef gWorldBody;

struct sPhysicalRegistration {
    // Runs during static initialisation, when globals of other source files may not be constructed
    // yet, so the registry has to work that early.
    sPhysicalRegistration() {
        RegisterProcessClass(cPhysical::kTypeId, kNoEntityPool, cSimpleMover::kTypeId, "cPhysical");
    }
};
const sPhysicalRegistration gRegistration;

}  // namespace

cPhysical* WorldBody() { return gWorldBody.Get<cPhysical>(); }

void SetWorldBody(cPhysical* body) { gWorldBody.Assign(body); }
