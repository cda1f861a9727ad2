// The boat's set-up from its handling record, its control and physics step
// (engine, rudder, propeller, drag, buoyancy with waves, keel, heading hold
// and stopping), its wake and spray, its hull animation and its AI drive
// step.
#include "engine/vehicles/Boat.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AITarget.h"
#include "engine/renderer/BoatSpray.h"
#include "engine/vehicles/DriveGeometry.h"
#include "engine/vehicles/SaturatingFixedMath.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionData.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/WaterEmitters.h"

namespace {

using saturating::Dot12;
using saturating::Mul;
using saturating::Scale;

// One in 4.12 fixed point, so 4096 raw units. The bare numbers below read as raw / 4096 unless
// they are counts, types, bits or angles: kStopKeep at 3277 is 0.8 and kPitchFactor at 614 is
// 0.15.
constexpr int32_t kOne = kFixedOne;

// Record degrees to radians (4.12).
constexpr int64_t kDegreesToRadiansNum = 12868;
// Pi over 180, each in 4.12. A record value of 90.0 degrees is 368640, and 368640 x 12868 / 737280
// gives 6434, which is 1.571 radians.
constexpr int64_t kDegreesToRadiansDen = 737280;
// A 16-bit angle to radians: x 2 pi / 65536, in 4.12.
constexpr int64_t kAngleToRadians = 25736;
// Metres per second to miles per hour: x 3.6 / 1.609.
constexpr int64_t kKmhFactor = 0x39990;
// 1.609 in 4.12, while the factor above is 3.6 in 16.16; ToMph removes each scale in its own step.
constexpr int64_t kMileFactor = 6590;

// The models that seat their riders in the open.
constexpr std::array<int32_t, 5> kOpenModels = {11, 36, 39, 44, 99};
constexpr int32_t kLiftedModel = 99;
constexpr int32_t kLiftedModelRise = 2867;

// The lean and pitch follow the controls on boats shorter than 8.0.
constexpr int32_t kShortBoat = 8 * kOne;
constexpr int32_t kLeanSpeed = 20 * kOne;
constexpr int32_t kLeanRate = 819;
constexpr int32_t kPitchRate = 409;
constexpr int32_t kLeanFactorNum = 1331;
constexpr int32_t kLeanFactorDen = 1024;
constexpr int32_t kPitchFactor = 614;

// The propeller is tested a tenth below the hull's origin.
constexpr int32_t kPropellerTestDrop = 409;
constexpr int32_t kRudderTurnSpeed = 3277;
constexpr int32_t kSteepPitch = 1843;
constexpr int32_t kBumpPush = 30;
constexpr int32_t kDragSpeed = kOne;
constexpr int32_t kSplashFallSpeed = 6 * kOne;
constexpr int32_t kSplashKind = 8;
// Buoyancy and damping per unit of depth and vertical speed.
constexpr int32_t kBuoyancyScale = 30;
// Offsets in 16-bit angle units, in the order of the corners in WaterForces: none, an eighth, a
// quarter and half a turn. The corners meet the swell at different moments, so the hull rocks
// instead of rising level.
constexpr std::array<int32_t, 4> kCornerPhases = {0, 8192, 16384, 32768};
// Waves flatten between speed 5.0 and about 38.0.
constexpr int32_t kCalmSpeed = 5 * kOne;
// About 0.03 of planing for each unit of speed above kCalmSpeed, so 4096 / 124, or 33 units more,
// brings it to one.
constexpr int32_t kPlaningRate = 124;
constexpr int32_t kWaveSpeedNum = 15;
constexpr int32_t kWaveSpeedDen = 1024;
// The swell moves on by this much each step even at rest, a full cycle in about 51 steps. At speed
// 10.0 the travel adds 40960 x 15 / 1024 = 600, which shortens the cycle to about 35 steps.
constexpr int32_t kWavePhaseStep = 1280;
// The keel hangs 10.0 below the hull.
constexpr int32_t kKeelDepth = 10 * kOne;
// Out of the water: bodies within 3.75 of the boat, and the jump over them.
constexpr int32_t kNearBodyRange = 15360;
constexpr int32_t kLiftSpeed = 8 * kOne;
constexpr int32_t kLiftFloor = -26624;
constexpr int32_t kLiftForward = 4;
constexpr int32_t kLiftUp = 1638;
constexpr int32_t kFirstBodyType = 4;
constexpr int32_t kLastBodyType = 80;
constexpr int32_t kLowWater = -27853;
// Heading hold and stopping.
constexpr int32_t kSettledSpin = 2573;
constexpr int32_t kStopMph = 7 * kOne;
constexpr int32_t kStopKeep = 3277;
// The wake and spray need some speed.
constexpr int32_t kWakeSpeed = 2 * kOne;
constexpr uint8_t kWakeAttachMode = 3;
// The water shadow stands on its side above this.
constexpr int32_t kUprightForward = 4015;
// AI driving.
constexpr int32_t kTopWanted = 128 * kOne;
constexpr uint32_t kOptionNoManoeuvre = 1u << 6;
constexpr uint32_t kOptionStrictArrival = 1u << 12;
constexpr int32_t kBackOffFrames = 60;
constexpr int32_t kBackOffTurnUntil = 41;
// About the square of 27439, a speed of 6.7 in 4.12, so the test needs no square root.
constexpr int64_t kBackOffReverseSpeedSquared = 752898720;

int32_t Radians(int32_t degrees) {
    return static_cast<int32_t>(int64_t{degrees} * kDegreesToRadiansNum / kDegreesToRadiansDen);
}

// A zero vector comes back as zero, so a caller that scales the result by a force applies none.
sFixedVector Normalised(const sFixedVector& v) {
    sFixedVector out{};
    if (v.x == 0 && v.y == 0 && v.z == 0) return out;
    NormaliseVector(out, v);
    return out;
}

// Is there any body of the world's entity kinds near the point.
class cNearBodyScan final : public cSectorEntityVisitor {
public:
    explicit cNearBodyScan(const sFixedVector& centre) : mCentre(centre) { includeScriptOwned = true; }

    // The first body within range settles the question: true passes over an entity, false ends the
    // walk. Squared distances are compared in 64 bits, with no square root.
    bool Visit(cEntity& entity) override {
        const int32_t type = entity.GetTypeId();
        if (type < kFirstBodyType || type > kLastBodyType) return true;
        if (DistanceSquared(entity.GetPosition(), mCentre) > int64_t{kNearBodyRange} * kNearBodyRange) return true;
        found = true;
        return false;
    }

    bool found = false;

private:
    sFixedVector mCentre;
};

}  // namespace

// --- construction and set-up ---

cBoat::cBoat(int32_t model, int32_t typeId) : cVehicle(model, typeId) {
    SetVehicleCategory(kCategoryBoat);
    SetAlive();
    ApplyHandling(true, model);
    // Starts out as in the water, since WaterForces takes a fast fall with this flag off as a
    // plunge and would throw up a splash on the first step.
    cEntity::SetInWater(true);
    mHeadingResetPending = 1;
}

cBoat::~cBoat() {
    // The emitter is marked while mWake can still find it; once the reference is dropped there is
    // no way to reach it from here. The cast gives null when no wake was ever made.
    SetDestroyWhenEmpty(dynamic_cast<cParticleEmitterBase*>(mWake.Get<cEntity>()));
    mWake.Assign(nullptr);
    ReleaseSprayEmitterRef(mSpray);
}

void cBoat::ApplyHandling(bool forced, int32_t model) {
    const sVehicleInfo* record = VehicleInfoManager().Record(model);
    // A model already applied is skipped unless forced, as the constructor does. Without a record
    // the previous handling stays in place, yet the open-top test below still runs.
    if ((model != GetHandlingModel() || forced) && record != nullptr) {
        SetHandling(model);
        const sFixedVector half{record->HalfSizeX(), record->HalfSizeY(), record->HalfSizeZ()};
        SetStandingBox(half);
        SetMass(record->Mass());
        SetLocalCentreOfMass({record->CentreOfMassX(), record->CentreOfMassY(), record->CentreOfMassZ()});
        // At the stern on the centre line, one unit below the origin. It reads the half extents,
        // so it has to come after SetStandingBox.
        mPropeller = {0, -GetHalfExtents().y, -kOne};
        mBuoyancy = record->Field16(52);
        mDamping = record->Field16(54);
        mDrag = record->Field16(62);
        // Pairs of along and across coefficients, first for the bow and then for the stern.
        // mHandbrakeDrag keeps the same order, because WaterForces indexes both with 2 * end and 2
        // * end + 1.
        mSideDrag = {record->Field16(64), record->Field16(66), record->Field16(68), record->Field16(70)};
        mHandbrakeDrag = {record->Field16(56), record->Field32(84), record->Field32(92), record->Field16(72)};
        mThrust = record->Field32(88);
        mMaxRudder = Radians(record->Field32(96));
        mRudderRate = Radians(record->Field32(100));
        mRudderReduction = Radians(record->Field32(104));
        mRiseTime = record->Field32(108);
        mTopRevs = record->Field32(112);
        // Comes after the box, the mass and the centre of mass have been replaced, so that the
        // derived values are not worked out from the old model's figures.
        ComputeMassProperties();
    }
    if (std::find(kOpenModels.begin(), kOpenModels.end(), model) != kOpenModels.end()) {
        SetDriveBy(true);
        SetOpenTop(true);
    }
}

// --- placement ---

void cBoat::SetPosition(const sFixedVector& position) {
    cVehicle::SetPosition(position);
    // A plain move does not turn the boat, so the held heading stays. This also drops a reset left
    // pending by an earlier turn, so when placing and turning a boat in one go, the turn has to
    // come last.
    mHeadingResetPending = 0;
}

void cBoat::SetHeading(int32_t angle) {
    cVehicle::SetHeading(angle);
    // Tells HoldHeading to adopt the new heading on the next control step. Without it the hold
    // would spin the boat back to the old one. The other orientation setters below do the same for
    // the same reason.
    mHeadingResetPending = 1;
}

void cBoat::Pitch(int32_t angle) {
    cVehicle::Pitch(angle);
    mHeadingResetPending = 1;
}

void cBoat::Roll(int32_t angle) {
    cVehicle::Roll(angle);
    mHeadingResetPending = 1;
}

void cBoat::SetUpVector(const sShortVector& up) {
    cVehicle::SetUpVector(up);
    mHeadingResetPending = 1;
}

void cBoat::SetForward(const sShortVector& forward) {
    cVehicle::SetForward(forward);
    mHeadingResetPending = 1;
}

void cBoat::SetForwardKeepUp(const sShortVector& forward) {
    cVehicle::SetForwardKeepUp(forward);
    mHeadingResetPending = 1;
}

void cBoat::SetMatrix(const sFixedMatrix& matrix) {
    cVehicle::SetMatrix(matrix);
    mHeadingResetPending = 1;
}

void cBoat::SetRotation(int32_t a, int32_t b, int32_t c) {
    cVehicle::SetRotation(a, b, c);
    mHeadingResetPending = 1;
}

void cBoat::SetMatrixWithOffset(const sFixedMatrix& matrix, const sFixedVector& offset) {
    // The physics steps the body through here: its own turning is not a
    // new heading to hold.
    cVehicle::SetMatrixWithOffset(matrix, offset);
    mHeadingResetPending = 0;
}

// --- what the physics tells ---

void cBoat::OnContact(const sContact& contact) {
    cVehicle::OnContact(contact);
    // While this runs down, HoldHeading lets go of both the heading and the stop, so the knock can
    // push and turn the boat. Each new contact starts the count afresh.
    mBumpCountdown = kBumpFrames;
    SetMode(0);
}

void cBoat::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) {
    cVehicle::ApplyForce(point, force, category, source);
    // Ends the state that lets LiftOverBodies push the boat, until one of its scans finds a body
    // near again.
    if (category == 16) mNearBody = 0;
}

// Whatever the caller asks, the base is told not to wake the boat.
bool cBoat::LowerGround(int32_t z, bool /*wake*/) { return cVehicle::LowerGround(z, false); }

// --- water ---

bool cBoat::IsPointInWater(const sFixedVector& point, int32_t* surface) {
    int32_t height = kDefaultSeaLevel;
    bool water = true;
    const sSector* sector = CollisionSectorAt(point.x, point.y);
    if (sector != nullptr && !sector->Block(kSectorBlockWaterMap).empty()) {
        const sContact ground = CollisionWorld().GetGroundAt(point, 0);
        height = ground.point.z;
        water = ground.surface == sContact::kSurfaceWater;
    }
    if (surface != nullptr) *surface = height;
    return water && int64_t{height} + kWaterTolerance >= point.z;
}

bool cBoat::IsBoatInWater() {
    const sFixedVector& at = GetPosition();
    const sContact ground = CollisionWorld().GetGroundAt(at, 0);
    const int32_t sea = ground.inWater != 0 ? kRaisedSeaLevel : kDefaultSeaLevel;
    // The origin settles most of the question cheaply; the box corners are worked out just for a
    // hull whose origin is above the sea, and one corner below it is enough.
    if (at.z <= sea) return true;
    std::array<sFixedVector, 8> corners{};
    GetBoxCorners(corners);
    return std::any_of(corners.begin(), corners.end(), [sea](const sFixedVector& c) { return c.z < sea; });
}

// --- the control step ---

int32_t cBoat::ToMph(int32_t speed) {
    // Worked example: 10.0 metres per second is 40960, which becomes 147450 (36.0 km/h) here and
    // 91647, or 22.4 mph, after the division. The 64-bit products keep high speeds from
    // overflowing before the final saturation.
    const int64_t kmh = int64_t{speed} * kKmhFactor >> 16;
    return Saturate32(kmh * kOne / kMileFactor);
}

int32_t cBoat::RevStep() const {
    // A record without a rise time gives an engine that never revs up,
    // rather than a division by zero.
    if (mRiseTime == 0) return 0;
    // 17 / 512 is close to a thirtieth, the share of a second taken by one step. With a rise time
    // of 2.0 the step is about a sixtieth of the top revs.
    return Saturate32(int64_t{mTopRevs} * kOne / mRiseTime * 17 / 512);
}

int32_t cBoat::RudderLimit(bool noLimit) const {
    int32_t limit = mMaxRudder / 2;
    // The rudder's range narrows with speed. With a half range of 0.5, a reduction of 0.01 and
    // 22.4 mph, about 0.28 radians remain. The floor at zero matters to SteerAndRev, whose clamp
    // between -limit and limit is undefined for a negative limit.
    if (!noLimit) limit = std::max(0, limit - Mul(mRudderReduction, ToMph(GetSpeed())));
    return limit;
}

sFixedVector cBoat::BodyPoint(const sFixedVector& local) const { return TransformPoint(GetMatrix(), local); }

sFixedVector cBoat::RudderDirection() const {
    const int32_t angle = RadiansToAngle(mRudder);
    // A positive rudder points the push forward and to the left. Applied at the stern it swings
    // the stern left and the bow right, which is why positive steering turns right.
    return RotateVector(GetMatrix(), {-FixedSin(angle), FixedCos(angle), 0});
}

void cBoat::ApplyControls(sProcessContext& context) {
    SetMode(0);
    mControlBits = 0;
    mSteering = context.steering;

    if (GetHalfExtents().y < kShortBoat) {
        // The share of full effect, rising to one at speed 20.0: at 10.0 it is 40960 / 20 = 2048,
        // a half. Lean closes a fifth of the gap to its goal each step and pitch a tenth, so
        // neither snaps when the controls change.
        const int32_t s = std::min(GetSpeed() / (kLeanSpeed / kOne), kOne);
        const int32_t steering = context.handbrake != 0 ? 2 * context.steering : context.steering;
        const int32_t lean = Mul(static_cast<int64_t>(steering) * kLeanFactorNum / kLeanFactorDen, s);
        mLean += Mul(lean - mLean, kLeanRate);
        const int32_t pitch = Mul(Mul(std::max(context.throttle, 0), kPitchFactor), s);
        mPitch += Mul(pitch - mPitch, kPitchRate);
    }

    if (context.directRudderRequest != 0) {
        mControlBits |= kControlDirectRudder;
        mDirectRudder = context.steering;
    } else if (context.steering < 0) {
        mControlBits |= kControlRudderLeft;
    } else if (context.steering > 0) {
        mControlBits |= kControlRudderRight;
    }
    // Throttle against the current gear asks for a change of direction, throttle with it asks for
    // revs. noReverse withholds the revs in reverse gear but not the shift into it, so a held
    // negative throttle then lets the engine sink to idle.
    if (mGear > 0) {
        if (context.throttle > 0) mControlBits |= kControlAccelerate;
        if (context.throttle < 0) mControlBits |= kControlChangeDirection;
    } else {
        if (context.throttle > 0) mControlBits |= kControlChangeDirection;
        if (context.throttle < 0 && context.noReverse == 0) mControlBits |= kControlAccelerate;
    }
    if (context.handbrake != 0) mControlBits |= kControlHandbrake;

    // The order counts: the revs and rudder set here feed the forces of the physics step, and
    // HoldHeading comes last because it overrides the spin and clears torque those forces have
    // gathered.
    SteerAndRev(context);
    PhysicsStep(context);
    HoldHeading();
}

void cBoat::SteerAndRev(const sProcessContext& context) {
    if (mBumpCountdown > 0) --mBumpCountdown;

    const int32_t full = mMaxRudder / 2;
    if ((mControlBits & kControlDirectRudder) != 0) {
        mRudder = Mul(mDirectRudder, full);
    } else if ((mControlBits & kControlRudderLeft) != 0) {
        // Steering the other way does not unwind the old angle: from 0.3 to the right, the first
        // step of left rudder gives -mRudderRate. Releasing the controls centres the rudder at
        // once.
        mRudder = mRudder < 0 ? mRudder - mRudderRate : -mRudderRate;
    } else if ((mControlBits & kControlRudderRight) != 0) {
        mRudder = mRudderRate + std::max(mRudder, 0);
    } else {
        mRudder = 0;
    }
    const int32_t limit = RudderLimit(context.noSpeedLimit != 0);
    mRudder = std::clamp(mRudder, -limit, limit);

    const int32_t step = RevStep();
    if ((mControlBits & kControlAccelerate) != 0) {
        if (mEngineRunning == 0) {
            mRevs = kIdleRevs;
            mEngineRunning = 1;
        }
        mRevs = std::min(mTopRevs, Saturate32(int64_t{mRevs} + step));
    } else if ((mControlBits & kControlChangeDirection) != 0) {
        // The shift takes the whole step and drops the revs to idle, so thrust in the new
        // direction builds from the next step on.
        mGear = static_cast<int8_t>(-mGear);
        mRevs = kIdleRevs;
    } else {
        mRevs = std::max(kIdleRevs, Saturate32(int64_t{mRevs} - step));
    }
}

void cBoat::PhysicsStep(const sProcessContext& /*context*/) {
    const bool inWater = IsBoatInWater();
    if (inWater) {
        WaterForces();
    } else {
        mPropellerInWater = 0;
        LiftOverBodies();
    }
    const int32_t mass = GetMass();
    ApplyForce(GetWorldCentreOfMass(), Scale(kGravity, mass), kForceAtCentre, nullptr);
    SetSolid(kSolidFullPhysics);
    // Written after WaterForces, which needs the previous step's value to notice the moment the
    // boat enters the water.
    cEntity::SetInWater(mPropellerInWater != 0 || inWater || GetPosition().z < kLowWater);
}

void cBoat::WaterForces() {
    // The flag still holds last step's answer, so the splash comes on entry and not on each step
    // afloat. Sinking slower than 6.0 makes none.
    if (!cEntity::IsInWater() && GetVelocity().z < -kSplashFallSpeed) {
        sExplosionRequest splash;
        splash.kind = kSplashKind;
        splash.position = GetPosition();
        splash.scale = static_cast<int16_t>(kOne);
        splash.direction = GetVelocity();
        AddExplosion(splash);
    }
    mNearBody = 0;

    const int32_t mass = GetMass();
    const sFixedVector forward = Widen(GetForward());
    const sFixedVector right = Widen(GetRight());
    const sFixedVector propeller = BodyPoint(mPropeller);
    // The propeller's place seen from above, but a height taken from the hull's origin, so a
    // pitched hull does not lift the test point out of the water.
    const sFixedVector probe{propeller.x, propeller.y, GetPosition().z - kPropellerTestDrop};
    mPropellerInWater = IsPointInWater(probe) ? 1 : 0;

    if (mPropellerInWater != 0) {
        const sFixedVector rudder = RudderDirection();
        if (mRevs <= kThrustRevs) {
            // Drifting with the engine at rest, the rudder still turns her.
            const int32_t along = Dot12(GetVelocity(), forward);
            if (std::abs(along) > kRudderTurnSpeed) {
                // Going ahead with right rudder, the second product is negative and the stern is
                // pushed left; going astern the sign of along flips the push. At speed 2.0 with
                // the rudder at 30 degrees it is half the mass, to the left.
                const int32_t push = Mul(Mul(along, mass) / 2, Dot12(rudder, right));
                ApplyForce(propeller, Scale(right, push), kForceAtPoint, nullptr);
            }
        } else if (std::abs(GetForward().z) <= kSteepPitch) {
            int32_t thrust = Mul(mRevs, mThrust);
            if (mGear < 0) thrust = -thrust / 2;
            // The direction is flattened and brought back to full length, so a pitched hull drives
            // along the water and not up or down, without losing thrust.
            const sFixedVector direction = Normalised({rudder.x, rudder.y, 0});
            ApplyForce(propeller, Scale(direction, thrust), kForceAtPoint, nullptr);
            // After a touch, a sideways push ahead of the centre joins the stern's thrust and
            // helps the bow turn the way the rudder asks.
            if (WasTouched()) {
                const sFixedVector bow = BodyPoint({0, GetHalfExtents().y / 2, 0});
                ApplyForce(bow, Scale(right, Saturate32(int64_t{Mul(mRudder, mass)} * kBumpPush)), kForceAtPoint,
                           nullptr);
            }
        }
    }

    // Side drag at the bow and the stern.
    const int32_t halfLength = GetHalfExtents().y;
    const bool handbrake = (mControlBits & kControlHandbrake) != 0;
    for (size_t end = 0; end < 2; ++end) {
        const sFixedVector point = BodyPoint({0, end == 0 ? halfLength : -halfLength, 0});
        const sFixedVector v = GetVelocityAtPoint(point);
        const int32_t along = Dot12(v, forward);
        const int32_t across = Dot12(v, right);
        int32_t cAlong = mSideDrag[2 * end];
        int32_t cAcross = mSideDrag[2 * end + 1];
        if (handbrake) {
            cAlong = Mul(cAlong, mHandbrakeDrag[2 * end]);
            cAcross = Mul(cAcross, mHandbrakeDrag[2 * end + 1]);
        }
        // Speed times its own magnitude grows with the square but keeps the sign: -2.0 gives -4.0,
        // and the leading minus turns that into a push forward for a positive coefficient.
        const int32_t fAlong = -Mul(Mul(cAlong, along), std::abs(along));
        const int32_t fAcross = -Mul(Mul(cAcross, across), std::abs(across));
        ApplyForce(point, Add(Scale(forward, fAlong), Scale(right, fAcross)), kForceAtPoint, nullptr);
    }

    // Water drag grows with the square of the speed. It always opposes the
    // motion, so a coefficient given as a positive number slows the boat.
    const int32_t speed = GetSpeed();
    if (speed > kDragSpeed) {
        const int32_t drag = -Mul(Mul(speed, speed), std::abs(mDrag));
        ApplyForce(GetWorldCentreOfMass(), Scale(Normalised(GetVelocity()), drag), kForceAtCentre, nullptr);
    }

    // At speed 20.0 this is 15.0 x 0.03, about 0.45; calm is then 0.55 and its square leaves the
    // swell at about 0.3 of full height.
    const int32_t planing = std::clamp(Mul(speed - kCalmSpeed, kPlaningRate), 0, kOne);
    const int32_t calm = kOne - planing;
    const int32_t waveFactor = Mul(calm, calm);
    const sFixedVector& half = GetHalfExtents();
    const std::array<sFixedVector, 4> corners = {sFixedVector{half.x, half.y, 0}, sFixedVector{-half.x, half.y, 0},
                                                 sFixedVector{half.x, -half.y, 0}, sFixedVector{-half.x, -half.y, 0}};
    for (size_t i = 0; i < corners.size(); ++i) {
        Buoyancy(corners[i], mWavePhase1 + kCornerPhases[i], waveFactor);
    }

    mWavePhase1 = static_cast<uint16_t>(mWavePhase1 + int64_t{speed} * kWaveSpeedNum / kWaveSpeedDen + kWavePhaseStep);
    Waves();
    const int32_t a = kWaveAmplitudes[mWaveIndex];
    // Three times the amplitude outweighs the two sines at their lowest, so the bounce runs from 0
    // to 6a, scaled by planing. It raises the drawn hull and the wake's water tests, not the body
    // the forces act on.
    mBounce = Mul(planing, 3 * a + 2 * Mul(a, FixedSin(mWavePhase2)) + Mul(a, FixedSin(mWavePhase2 * 9 / 8)));
    Righting();
}

void cBoat::Waves() {
    mWavePhase2 = static_cast<uint16_t>(mWavePhase2 + kWavePhase2Steps[mWaveIndex]);
    // Amplitude and phase step share one index, so both change together when a new wave is drawn,
    // and then hold for kWaveFrames steps.
    if (mWaveCountdown == 0) {
        mWaveIndex = static_cast<uint8_t>(Random16A(static_cast<uint32_t>(kWaveAmplitudes.size())) %
                                          kWaveAmplitudes.size());
        mWaveCountdown = kWaveFrames;
    }
    --mWaveCountdown;
}

void cBoat::Buoyancy(const sFixedVector& local, int32_t phase, int32_t waveFactor) {
    const sFixedVector corner = BodyPoint(local);
    int32_t surface = 0;
    if (!IsPointInWater(corner, &surface)) return;
    // From zero up to waveFactor, added to the still surface. With waveFactor at 1.0 and the sine
    // at zero the swell is 0.5, so a corner 0.3 under the still surface counts as 0.8 deep.
    const int32_t swell = Mul(Mul(waveFactor, kOne / 2), FixedSin(phase) + kOne);
    const int64_t depth = int64_t{corner.z} - surface - swell;
    if (depth >= 0) return;
    const int32_t rise = GetVelocityAtPoint(corner).z;
    // Lift grows with depth, and the second part works against the corner's vertical speed.
    // Without that damping the hull would keep bobbing; a corner rising fast enough is even pulled
    // down.
    const int64_t lift = int64_t{kBuoyancyScale} * Mul(mBuoyancy, -depth) +
                         int64_t{kBuoyancyScale} * Mul(mDamping, -rise);
    ApplyForce(corner, {0, 0, Saturate32(lift)}, kForceAtPoint, nullptr);
}

void cBoat::Righting() {
    // Zero upright, one on her side, two upside down. On her side, half the weight pulls at the
    // keel point ten units out; exactly upside down the full weight pulls, but straight through
    // the hull, so it gives no turn.
    const int32_t tilt = kOne - GetUp().z;
    if (tilt == 0) return;
    const sFixedVector weight = Scale(kGravity, GetMass());
    const sFixedVector force = Scale(weight, tilt / 2);
    const sFixedVector keel = Sub(GetPosition(), Scale(Widen(GetUp()), kKeelDepth));
    // Only the turn: the same force back at the centre leaves the linear
    // sums as they were.
    cVehicle::ApplyForce(keel, force, kForceAtPoint, nullptr);
    cVehicle::ApplyForce(GetWorldCentreOfMass(), {-force.x, -force.y, -force.z}, kForceAtPoint, nullptr);
}

void cBoat::LiftOverBodies() {
    cNearBodyScan scan(GetPosition());
    scan.ignored = this;
    SectorGrid().VisitSectorEntities(GetPosition(), kNearBodyRange, (1u << kSectorEntityLists) - 1, scan);
    // The flag stays set after the body falls out of range, until WaterForces or ApplyForce clears
    // it, so a jump already begun keeps its lift.
    if (scan.found) mNearBody = 1;
    const cEntity* driver = GetDriver();
    const bool playerDrives = driver != nullptr && IsPlayerTypeId(driver->GetTypeId());
    if (!IsAwake() || GetSpeed() <= kLiftSpeed || !playerDrives || mNearBody == 0 || GetVelocity().z <= 0 ||
        GetPosition().z < kLiftFloor) {
        return;
    }
    const int32_t mass = GetMass();
    // Four times the mass along the horizontal part of the bow's direction, and 0.4 of the weight
    // upwards. Gravity is thus eased, not cancelled, and the conditions above end the help once
    // the boat stops rising.
    const sShortVector forward = GetForward();
    const sFixedVector lift{Saturate32(int64_t{Mul(forward.x, mass)} * kLiftForward),
                            Saturate32(int64_t{Mul(forward.y, mass)} * kLiftForward),
                            Mul(Mul(kLiftUp, mass), -kGravity.z)};
    ApplyForce(GetWorldCentreOfMass(), lift, kForceAtCentre, nullptr);
}

void cBoat::HoldHeading() {
    const auto heading = static_cast<int16_t>(GetHeading());
    // A turn from outside counts as a fresh start: hold the new heading and treat the boat as
    // stopped. This comes before the bump test, so the request is used up even when a bump then
    // releases both.
    if (mHeadingResetPending != 0) {
        mHeldHeading = heading;
        mStopped = 1;
        mHeadingHold = 1;
        mHeadingResetPending = 0;
    }
    if (mBumpCountdown > 0) {
        mStopped = 0;
        mHeadingHold = 0;
        return;
    }
    const bool rudderInput = (mControlBits & (kControlRudderLeft | kControlRudderRight)) != 0 ||
                             ((mControlBits & kControlDirectRudder) != 0 && mDirectRudder != 0);
    // A direct rudder at zero is not input, so an AI driver going straight gets the heading hold
    // too. After steering, the hold returns once the spin has died down, taking the heading of
    // that moment.
    if (rudderInput) {
        mHeadingHold = 0;
    } else if (mHeadingHold == 0 && std::abs(GetAngularVelocity().z) <= kSettledSpin) {
        mHeadingHold = 1;
        mHeldHeading = heading;
    }

    if ((mControlBits & (kControlAccelerate | kControlChangeDirection)) != 0) {
        mStopped = 0;
    } else {
        const sFixedVector& v = GetVelocity();
        const int32_t horizontal = Length({v.x, v.y, 0});
        // Once stopped, the boat stays so until throttle, a change of direction or a bump, even if
        // pushed past 7 mph. Each step keeps 0.8 of the horizontal speed, about a tenth after ten
        // steps; the vertical part is left to the waves.
        if (mStopped != 0 || ToMph(horizontal) < kStopMph) {
            mStopped = 1;
            SetVelocity({Mul(v.x, kStopKeep), Mul(v.y, kStopKeep), v.z});
            ClearHorizontalForce();
        }
    }

    if (mHeadingHold != 0) {
        sFixedVector w = GetAngularVelocity();
        // The 16-bit cast takes the short way round: held 32000 and heading -32000 differ by
        // 64000, which wraps to -1536. The error in radians becomes the spin, so a quarter turn
        // gives 1.57 and the turn slows as it closes.
        w.z = static_cast<int32_t>(int64_t{static_cast<int16_t>(mHeldHeading - heading)} * kAngleToRadians / 65536);
        SetAngularVelocity(w);
        ClearSpinTorque();
    }
}

// --- the wake, the spray and the hull ---

void cBoat::Process() {
    if (GetSpeed() > kWakeSpeed) {
        const sVehicleInfo* record = GetInfo(false);
        const sFixedVector& at = GetPosition();
        // The hull rides its planing bounce above the body: a point is in
        // the water only where the sea reaches that high.
        const auto inWater = [this](const sFixedVector& point) {
            return IsPointInWater({point.x, point.y, Saturate32(int64_t{point.z} + mBounce)});
        };
        auto* wake = dynamic_cast<cBoatWakeEmitter*>(mWake.Get<cEntity>());
        if (wake == nullptr) {
            // If no emitter comes back, mWake stays empty and the next step above the wake speed
            // tries again.
            if (auto* made = new cBoatWakeEmitter(*this)) {
                made->AttachTo(*this, {0, 0, 0}, kWakeAttachMode);
                mWake.Assign(made);
                wake = made;
            }
        }
        if (wake != nullptr && record != nullptr) {
            const sFixedVector reach = Scale(Widen(GetForward()), record->Field16(60));
            // The trail starts ahead of the origin by the record's distance, and stops when that
            // point leaves the water even if the middle of the hull is still in it.
            if (inWater(Add(at, reach))) wake->EmitTrail(reach, record->HalfSizeX());
        }
        if (inWater(at)) UpdateBoatSpray(mSpray, *this);
    }
    cVehicle::Process();
}

void cBoat::UpdateRenderMatrices() {
    sFixedMatrix body = GetMatrix();
    int32_t lift = GetModelIndex(false) == kLiftedModel ? kLiftedModelRise : 0;
    if (mPitch != 0 || mLean != 0) {
        sFixedMatrix pitch;
        pitch.SetRotateXRadians(-mPitch);
        sFixedMatrix lean;
        lean.SetRotateYRadians(Mul(mLean, 819));
        sFixedMatrix local;
        sFixedMatrix::Multiply(local, pitch, lean);
        sFixedMatrix turned;
        sFixedMatrix::Multiply(turned, local, GetMatrix());
        // Just the rotations are wanted from the products, so the body's own position is put back.
        turned.t = body.t;
        body = turned;
        // Raises the hull by 0.6 of its half length times the pitch: a half length of 4.0 pitched
        // by 0.15 goes up 0.36. The bounce is added in this branch, so a boat with neither lean
        // nor pitch is drawn without it.
        lift += mBounce + Mul(Mul(2458, GetHalfExtents().y), mPitch);
    }
    body.t.z += lift;
    RenderModel().SetNodeMatrix(body, 0);
    UpdatePartNodes();

    if (IsSolidOff()) {
        RenderModel().SetShadowTransform(GetMatrix(), true);
        return;
    }
    const sShortVector f = GetForward();
    sFixedVector along{f.x, f.y, 0};
    // Near vertical, the bow's horizontal part is too short to give a steady direction, so the
    // right axis turned a quarter to the left stands in for it.
    if (std::abs(f.z) >= kUprightForward) {
        const sShortVector r = GetRight();
        along = {-r.y, r.x, 0};
    }
    along = Normalised(along);
    // Built from the heading alone: right, forward and straight up, at a fixed height. The shadow
    // stays flat however the hull leans, pitches or jumps.
    sFixedMatrix shadow{};
    shadow.m[0] = static_cast<int16_t>(along.y);
    shadow.m[1] = static_cast<int16_t>(-along.x);
    shadow.m[3] = static_cast<int16_t>(along.x);
    shadow.m[4] = static_cast<int16_t>(along.y);
    shadow.m[8] = static_cast<int16_t>(kOne);
    shadow.t = {GetPosition().x, GetPosition().y, kShadowHeight};
    RenderModel().SetShadowTransform(shadow, true);
}

int32_t cBoat::GetEntryPoints(const cEntity& ped, sShortVector& forward, std::array<sFixedVector, 2>& points) const {
    const int32_t seat = Seats().GetSeatOf(&ped, true);
    // Someone without a seat is given the middle of the boat. The points go through the render
    // node, so they follow the hull as drawn, lean and bounce included.
    const int32_t s = seat == cSeats::kNoSeat ? 0 : GetSeatOffset(seat).y;
    forward = GetForward();
    if (forward.x == 0 && forward.y == 0 && forward.z == 0) forward = GetUp();
    // A boat on her side or upside down offers no direction to face.
    if (GetUp().z <= 0) forward = {0, 0, 0};
    const std::array<sFixedVector, 2> local{sFixedVector{0, s, 4915}, sFixedVector{0, s + 3584, 3072}};
    ::TransformPoints(points, local, RenderModel().GetNodeMatrix(0));
    return 1;
}

// --- AI driving ---

bool cBoat::DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                               cGotoTargetInVehicleStraightLine& task) {
    const sAITarget* target = task.GetMoveTarget();
    if (target == nullptr) return true;

    const sFixedVector point = target->GetPosition(this, UpdatePhase());
    const sFixedVector targetVelocity = GetFollowedVelocity(*target);
    const bool targetEntity = (target->flags & sAITarget::kFlagEntity) != 0 && target->entity.Get<cEntity>() != nullptr;
    // Open water between the boat and its target: nothing to slow down for
    // but the target itself.
    const bool clear = !CollisionWorld().TestSegment(GetPosition(), point, collision::kWorldGeometry);

    sDriveLimits limits;
    // The current speed's limit is turned into an angle and kept within 16 bits, since the fields
    // below would wrap on a larger value.
    const int32_t rudderLimit = std::clamp<int32_t>(RadiansToAngle(RudderLimit(record.noSpeedLimit != 0)), 0, 32767);
    limits.steeringLimit = static_cast<int16_t>(rudderLimit);
    limits.reducedSteeringLimit = static_cast<int16_t>(rudderLimit);
    // A massless record gives no acceleration rather than a division by
    // zero.
    const int32_t mass = GetMass();
    const int32_t acceleration = mass == 0 ? 0 : Saturate32(int64_t{Mul(mTopRevs, mThrust)} * kOne / mass);
    limits.acceleration = acceleration;
    limits.deceleration = acceleration;

    sDriveGeometry geometry{};
    ComputeDriveGeometry(geometry, GetMatrix(), GetVelocity(), point, targetVelocity, true);

    auto& arrivalTarget = const_cast<sAITarget&>(*target);
    if (arrivalTarget.IsReached(*this, (task.Options() & kOptionStrictArrival) != 0)) {
        // Full negative throttle with noReverse set takes the thrust off without driving astern.
        // The step reports done just when the caller allows a finish; otherwise the boat goes on
        // holding back here.
        record.throttle = -kOne;
        record.noReverse = 1;
        return context.mayFinish != 0;
    }

    record.directRudderRequest = 1;
    if (IsStuck() && (task.Options() & kOptionNoManoeuvre) == 0) {
        // Being stuck again restarts the count and picks the side anew, so the manoeuvre runs
        // through only after the boat comes free.
        mBackOffFrames = kBackOffFrames;
        mBackOffLeft = geometry.sidewaysDistance < 0 ? 1 : 0;
    }
    if (mBackOffFrames > 0) {
        // Full rudder astern first, then ahead with the rudder centred; the
        // last frame drives normally again.
        const int32_t left = mBackOffFrames--;
        // Counts 60 down to 42 go astern, 19 steps, and 41 down to 2 go ahead, 40 steps. Above
        // about 6.7 the reverse throttle is cut, so she does not back away too fast.
        if (left > kBackOffTurnUntil) {
            record.steering = mBackOffLeft != 0 ? kOne : -kOne;
            record.throttle = GetSpeedSquared() > kBackOffReverseSpeedSquared ? 0 : -kOne;
            return false;
        }
        if (left > 1) {
            record.steering = 0;
            record.throttle = kOne;
            return false;
        }
    }

    record.steering = ::GetSteering(geometry, limits);
    int32_t stopping = kTopWanted;
    if (!clear && record.ignoreDistance == 0) {
        stopping = ::GetStoppingSpeed(geometry, limits);
        // The target's own speed along the line is added, so the boat falls in with a moving
        // target instead of braking as if it stood still.
        if (targetEntity) stopping += Dot12(targetVelocity, geometry.targetDirection);
    }
    // The strictest limit wins: with a clear way at 128.0, a cruise speed of 15 and a turn limit
    // of 9.0, she aims for 9.0. Any positive wish also bars reverse thrust, so slowing down cannot
    // turn into backing up.
    const int32_t wanted = std::min({stopping, GetCruiseSpeed() * kOne, ::GetTurnSpeedLimit(geometry, limits)});
    if (wanted > 0) record.noReverse = 1;
    const int32_t cap = record.throttleCapRequest != 0 ? record.throttleCap : kOne;
    record.throttle = ::GetThrottle(geometry, limits, wanted, cap);
    return false;
}
