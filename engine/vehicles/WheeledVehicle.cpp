// The wheeled vehicle's set-up from its handling record, its per-frame step
// (sinking, reposition, ramp, reverse timer, boost, lights), tyres, hits,
// the throw and the AI drive step.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Player.h"
#include "engine/peds/RoadQuery.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/DriveGeometry.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kDayStart = 7 * cTimeCycle::kHour;
constexpr int32_t kDayEnd = 20 * cTimeCycle::kHour;

// The collision box is 1.1 times the body across and along: a record's
// half-size times this (2.2) is the box's full size.
constexpr int32_t kBoxWidening = 9010;
// The default centre of mass sits a fifth of the height up, a unit forward.
constexpr int32_t kDefaultComHeight = 818;
// Record degrees to radians (4.12).
constexpr int32_t kDegreesToRadiansNum = 12868;
constexpr int32_t kDegreesToRadiansDen = 737280;
constexpr int32_t kPi = 12868;
// Metres per second to miles per hour: x 3.6 / 1.609.
constexpr int32_t kKmhFactor = 0x3999;
constexpr int32_t kMileFactor = 6590;
constexpr int32_t kReverseSteerLimit = 3931;

// Gear ratios (4.12) of reverse, neutral and gears 1-6.
constexpr std::array<int32_t, 8> kGearRatios = {-8479, 0, 12165, 8479, 5857, 4096, 3441, 2294};

int32_t GearRatio(int32_t gear) { return gear >= -1 && gear <= 6 ? kGearRatios[static_cast<size_t>(gear + 1)] : 0; }

// The AI's per-gear acceleration and deceleration, whole units: pairs for
// gears 1-5. Only these rows are known; other models keep their class
// limits (an all-zero row would give 1.0 for both).
struct sGearRow {
    int32_t model;
    std::array<std::array<int8_t, 2>, 5> pairs;
};
constexpr std::array<sGearRow, 3> kGearRows = {{
    {0, {{{18, -11}, {20, -22}, {45, -26}, {0, 0}, {0, 0}}}},
    {4, {{{10, -8}, {6, -19}, {2, -18}, {0, 0}, {0, 0}}}},
    {37, {{{0, 0}, {-80, 31}, {115, -54}, {-35, 66}, {0, 0}}}},
}};

const sGearRow* FindGearRow(int32_t model) {
    for (const sGearRow& row : kGearRows) {
        if (row.model == model) return &row;
    }
    return nullptr;
}

// The pair a gear drives with: gear 6 has no pair of its own and takes
// gear 5's; a pair with a first byte 0 falls back to the gear below, and
// where that does not exist or is 0 too, (1, 1) stands in, as no second
// fall-back is known.
std::array<int32_t, 2> GearPair(const sGearRow& row, int32_t gear) {
    const int32_t g = std::clamp(gear, 1, 5);
    auto pair = row.pairs[static_cast<size_t>(g - 1)];
    if (pair[0] == 0 && g >= 2) pair = row.pairs[static_cast<size_t>(g - 2)];
    if (pair[0] == 0) return {kFixedOne, kFixedOne};
    return {pair[0] * kFixedOne, -pair[1] * kFixedOne};
}

int32_t Mul64(int64_t a, int64_t b) { return static_cast<int32_t>(a * b >> kFixedShift); }

sFixedVector Scale(const sFixedVector& v, int64_t factor) {
    return {Mul64(v.x, factor), Mul64(v.y, factor), Mul64(v.z, factor)};
}

sFixedVector Axis(const sShortVector& v) { return {v.x, v.y, v.z}; }

int32_t Dot(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>((int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z) >> kFixedShift);
}

}  // namespace

// --- construction and handling ---

cWheeledVehicle::cWheeledVehicle(int32_t modelIndex, int32_t typeId) : cVehicle(modelIndex, typeId) {
    ConstructWheeled();
}

cWheeledVehicle::cWheeledVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId)
    : cVehicle(listIndex, phaseCounter, typeId) {}

void cWheeledVehicle::ConstructWheeled() {
    ApplyDriverHandling(true);
    // The boot stands as the model has it, what lies in it hidden. A boot
    // behind the centre hinges the other way: the body is mirrored.
    const int32_t boot = GetPartNode(kBootPart);
    ResetPartNode(boot, true);
    ResetPartNode(GetBootContentsNode(), false);
    if (boot != kNoPartNode && RenderModel().GetModelNodeMatrix(static_cast<uint32_t>(boot)).t.y < 0) {
        SetFlagB(kFlagBMirrored, true);
    }
    // The emergency models are seen at once.
    constexpr uint8_t kEmergencyOnScreenTimer = 254;
    constexpr int32_t kFlagBSeenBit = 10;
    if (IsEmergencyModelIndex(GetModelIndex(false))) {
        SetOnScreenTimer(kEmergencyOnScreenTimer);
        SetFlagB(kFlagBSeenBit, true);
    }
}

void cWheeledVehicle::ApplyHandling(bool forced, int32_t model) {
    if (model == GetHandlingModel() && !forced) return;
    sVehicleInfo* record = VehicleInfoManager().Record(model);
    if (record == nullptr) return;
    const bool hadHandling = GetHandlingModel() != kNoHandlingModel;
    const sFixedVector keptExtents = GetHalfExtents();
    SetHandling(model);

    const int32_t sizeX = record->HalfSizeX();
    const int32_t sizeY = record->HalfSizeY();
    const int32_t sizeZ = record->HalfSizeZ();
    // Kept even, so that its halves are exact; the box's half height is the
    // record's half-size up.
    const int32_t fullX = sizeX * kBoxWidening / kFixedOne / 2 * 2;
    const int32_t fullY = sizeY * kBoxWidening / kFixedOne / 2 * 2;
    SetStandingBox({fullX / 2, fullY / 2, sizeZ});
    SetMass(record->Mass());

    if (record->CentreOfMassX() == 0 && record->CentreOfMassY() == 0 && record->CentreOfMassZ() == 0) {
        record->SetCentreOfMass(0, static_cast<int16_t>(kFixedOne),
                                static_cast<int16_t>(sizeZ * kDefaultComHeight / kFixedOne));
    }
    const sFixedVector centre{record->CentreOfMassX(), record->CentreOfMassY(), record->CentreOfMassZ()};
    SetLocalCentreOfMass(centre);

    mSwayLatSpring = record->Field32(116);
    mSwayLongSpring = record->Field32(120);
    mSwayLatDamp = record->Field32(124);
    mSwayLongDamp = record->Field32(128);
    mSwayLatVisual = record->Field32(132);
    mSwayLongVisual = record->Field32(136);
    mBrakeForce = record->Field32(84);
    mDriveShare = record->Field16(52);
    mBrakeShare = record->Field16(54);
    mDrag = record->Field16(62);
    mAxles[kFrontAxle].axleY = record->Field16(58);
    mAxles[kRearAxle].axleY = record->Field16(60);
    const auto radians = [](int32_t degrees) {
        return static_cast<int32_t>(int64_t{degrees} * kDegreesToRadiansNum / kDegreesToRadiansDen);
    };
    mSteerRange = radians(record->Field32(96));
    mSteerRate = radians(record->Field32(100));
    mSteerFade = radians(record->Field32(104));
    mWheelRadius = record->Field16(56);
    mAxles[kFrontAxle].skidGripLong = record->Field16(64);
    mAxles[kFrontAxle].skidGripLat = record->Field16(66);
    mAxles[kRearAxle].skidGripLong = record->Field16(68);
    mAxles[kRearAxle].skidGripLat = record->Field16(70);
    const int32_t grip = record->Field16(72);
    mBaseGripCopy = grip;
    for (sAxle& axle : mAxles) {
        axle.baseGrip = grip;
        axle.grip = grip;
    }
    mEngine.maxRpm = record->Field32(112);
    mEngine.torque = record->Field32(108);
    mEngine.engineBraking = record->Field16(74);
    mAxles[kFrontAxle].lateralGrip = record->Field32(88);
    mAxles[kRearAxle].lateralGrip = record->Field32(92);
    mEngine.gearCount = record->GearCount();
    mEngine.ratedTopSpeed = record->RatedTopSpeed() * kFixedOne;

    // The top speed in miles per hour at maxRpm in top gear, over the rated
    // one. A gear count outside 1-6 has no top gear and a rated speed of 0
    // nothing to compare with: the gearing stays 1.0 then.
    mEngine.gearing = kFixedOne;
    const int32_t topRatio = mEngine.gearCount >= 1 && mEngine.gearCount <= 6 ? GearRatio(mEngine.gearCount) : 0;
    if (topRatio != 0 && mEngine.ratedTopSpeed != 0) {
        const int64_t wheelRpm = int64_t{mEngine.maxRpm} * kFixedOne / topRatio;
        const int64_t radiansPerSecond = wheelRpm / 30 * kPi / kFixedOne;
        const int64_t metresPerSecond = radiansPerSecond * mWheelRadius / kFixedOne;
        const int64_t mph = metresPerSecond * kKmhFactor / kMileFactor;
        const int64_t gearing = mph * kFixedOne / mEngine.ratedTopSpeed;
        mEngine.gearing = static_cast<int32_t>(std::clamp<int64_t>(gearing, INT32_MIN, INT32_MAX));
    }

    // Both axles at the centre of mass leave no lever to share by: half
    // each, as before the record was read.
    mFrontLoadShare = 2048;
    const int64_t front = std::abs(int64_t{mAxles[kFrontAxle].axleY} - centre.y);
    const int64_t rear = std::abs(int64_t{mAxles[kRearAxle].axleY} - centre.y);
    if (front + rear != 0) mFrontLoadShare = static_cast<int32_t>(kFixedOne - front * kFixedOne / (front + rear));

    ComputeMassProperties();
    if (hadHandling) {
        // Only the first handling sets the collision box.
        SetStandingBox(keptExtents);
        ComputeMassProperties();
    }
}

// --- the per-frame step ---

void cWheeledVehicle::Process() {
    cVehicle::Process();
    const uint8_t shift = UpdateShift();

    // A car kept flat by simplified motion that sank a little is put back
    // on the ground; one that sank further gets full physics to fall.
    constexpr int32_t kSinkLimit = -1024;
    const sFixedVector& at = GetPosition();
    if (IsSolidOff() && at.z < 0) {
        if (at.z >= kSinkLimit) {
            SetPosition({at.x, at.y, 0});
        } else {
            SetSolid(kSolidFullPhysics);
        }
    }

    constexpr uint8_t kRepositionFrames = 21;
    if ((mLightFlags & kLightReposition) != 0) {
        mLightFlags = static_cast<uint16_t>(mLightFlags & ~kLightReposition);
        if (++mRepositionCount >= kRepositionFrames) {
            mRepositionCount = 0;
            for (sAxle& axle : mAxles) {
                axle.tailSlide = 0;
                axle.skidding = 0;
                axle.sparks = 0;
            }
            Reposition();
        }
    } else {
        mRepositionCount = 0;
    }

    const bool steering = (mDriveFlags & (kDriveSteerNegative | kDriveSteerPositive)) != 0;
    const bool handbrakeTurn = (mDriveFlags & (kDriveHandbrakeTurn | kDriveSteerWithTravel)) != 0;
    if (mEngine.gear <= 1 && steering && !handbrakeTurn) {
        mRamp = 0;
    } else {
        mRamp = std::min(mRamp + 512, kFixedOne);
    }

    constexpr uint8_t kReverseMask = kDriveDrive | kDriveSteerNegative | kDriveSteerPositive;
    if (mEngine.gear == -1 && (mDriveFlags & kReverseMask) == kDriveDrive) {
        mReverseTimer = static_cast<int16_t>(std::min(mReverseTimer + 10, 300));
    } else {
        mReverseTimer = static_cast<int16_t>(std::max(mReverseTimer - 6, 0));
    }

    if ((mLightFlags & kLightBoost) != 0) {
        const int32_t step = 1 << shift;
        mBoostTimer = static_cast<uint16_t>(std::max(int32_t{mBoostTimer} - step, 0));
        if (mBoostTimer == 0) {
            mGripBoost = kFixedOne;
            mLightFlags = static_cast<uint16_t>(mLightFlags & ~(kLightBoost | kLightBoostSpare));
        }
    }

    UpdateBrakeLights();

    if ((mLightFlags & kLightRefresh) != 0) {
        const bool shown = GetFlagB(kFlagBLightPartShown);
        SetLightPart(false);
        SetLightPart(shown);
        mLightFlags = static_cast<uint16_t>(mLightFlags & ~kLightRefresh);
    }
}

void cWheeledVehicle::LateProcess() {
    cVehicle::LateProcess();
    SwayStep();
    if (IsOnScreen() && GetFlagB(kFlagBLightPartShown)) PlaceLightsModel();
}

void cWheeledVehicle::Reposition() {
    if (!IsPlayersVehicle()) return;
    // Three tries, each wider than the last: the vehicle network near by,
    // then far, then with the restricted nodes too.
    sNearestLink nearest;
    bool found = false;
    for (int32_t attempt = 0; attempt < 3 && !found; ++attempt) {
        sRoadQuery query;
        InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
        query.allowRestricted = attempt == 2 ? 1 : 0;
        found = FindNearestNode(StaticAINodes(), nullptr, GetPosition(), nearest, nullptr, nullptr, query, attempt > 0);
    }
    if (!found) return;
    const sAINode* a = ResolveNodeRef(nearest.a);
    const sAINode* b = ResolveNodeRef(nearest.b);
    if (a == nullptr || b == nullptr) return;
    SetVelocity({});
    SetAngularVelocity({});
    // The nearer end of the link is the node; the car faces along the road
    // towards the other end.
    sFixedVector node = GetNodePosition(*a);
    sFixedVector other = GetNodePosition(*b);
    const auto distance2 = [this](const sFixedVector& p) {
        const int64_t dx = p.x - GetPosition().x;
        const int64_t dy = p.y - GetPosition().y;
        return dx * dx + dy * dy;
    };
    if (distance2(other) < distance2(node)) std::swap(node, other);
    constexpr int32_t kLowestNode = -kFixedOne;
    if (node.z < kLowestNode) return;
    SetPosition(node);
    SetHeading(FixedAtan2(other.x - node.x, other.y - node.y));
}

// --- engine and lights ---

void cWheeledVehicle::SetEngineRunning(bool on) {
    if (mEngine.engineOn == 0) {
        const int32_t clock = TimeCycle().GetClock();
        const bool night = clock < kDayStart || clock >= kDayEnd;
        SetLightPart(on && night);
    }
    mEngine.engineOn = (on && !IsInWater()) ? 1 : 0;
}

void cWheeledVehicle::SetLightPart(bool on) {
    constexpr uint16_t kLightsAllowedFlag = 1u << 8;
    const bool headlight = (mLightFlags & (kLightLeftHeadlightBroken | kLightRightHeadlightBroken)) !=
                           (kLightLeftHeadlightBroken | kLightRightHeadlightBroken);
    const bool allowed = (GetInfoFlags() & kLightsAllowedFlag) != 0 && headlight;
    cVehicle::SetLightPart(on && allowed);
}

void cWheeledVehicle::PreLateHook() {
    constexpr uint32_t kLightsPeriod = 4;
    constexpr uint32_t kDriverLightsPeriod = 128;
    const uint32_t frame = FrameCounter() + UpdatePhase();
    if (frame % kLightsPeriod != 0) return;
    if (LightPart().GetModelId() == cModelInstance::kNoModel || GetDamageFlash() != 0) return;
    const bool running = IsEngineRunning() && IsAlive();
    const bool driverSeat = Seats().IsOccupied(0) || Seats().IsSeated(0);
    if (driverSeat) {
        if (running) {
            if (frame % kDriverLightsPeriod == 0) {
                const int32_t clock = TimeCycle().GetClock();
                SetLightPart(clock < kDayStart || clock >= kDayEnd);
            }
        } else {
            SetLightPart(false);
        }
    } else if (!running) {
        SetLightPart(false);
    }
}

bool cWheeledVehicle::IsDrivable() const { return !IsInWater() && cVehicle::IsDrivable(); }

bool cWheeledVehicle::IsFast() const {
    const bool grounded = mAxles[kFrontAxle].onGround != 0 || mAxles[kRearAxle].onGround != 0;
    return cVehicle::IsFast() && mEngine.gear != -1 && grounded;
}

// --- motion switches, forces and the throw ---

void cWheeledVehicle::SetSolid(uint8_t mode) {
    cVehicle::SetSolid(mode);
    if (!IsSolidOff()) mGroundedCount = 0;
}

void cWheeledVehicle::SyncWheels() {
    // A record without a wheel radius leaves the wheels standing.
    const int32_t forward = Dot(GetVelocity(), Axis(GetForward()));
    const int32_t spin = mWheelRadius != 0 ? static_cast<int32_t>(int64_t{forward} * kFixedOne / mWheelRadius) : 0;
    for (sAxle& axle : mAxles) axle.wheelSpin = spin;
}

void cWheeledVehicle::StopMoving() {
    cPhysical::StopMoving();
    SetAngularVelocity({});
    SyncWheels();
    mEngine.gear = 1;
    mEngine.engineOn = 0;
    mEngine.rpm = 1000 * kFixedOne;
}

void cWheeledVehicle::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                                 cEntity* source) {
    sFixedVector impulse = force;
    sFixedVector at = point;
    const int32_t scale = 1 << UpdateShift();
    // Scaled in 64 bits: a tyre impulse near its cap would overflow at the
    // slower update rates.
    if (category == 1 || category == 2) {
        impulse = {Saturate32(int64_t{impulse.x} * scale), Saturate32(int64_t{impulse.y} * scale),
                   Saturate32(int64_t{impulse.z} * scale)};
    }
    if (category == 8 && !IsAlive()) SetSolid(kSolidFullPhysics);
    if (IsSolidOff()) {
        if (category == 2 || category == 4 || category == 8) {
            // Flat motion: the push loses its lift and acts level with the
            // centre of mass, so it still turns the car about its upright
            // axis (the tyres steer it) but tips nothing.
            impulse.z = 0;
            at.z = GetWorldCentreOfMass().z;
        } else {
            SetSolid(kSolidFullPhysics);
        }
    }
    cVehicle::ApplyForce(at, impulse, category, source);
}

void cWheeledVehicle::ApplyKick(const sFixedVector& /*point*/, const sFixedVector& /*force*/) {
    constexpr int32_t kThrowLift = 10 * kFixedOne;
    constexpr int32_t kSpinSignRate = 40;
    constexpr int32_t kUpSpin = 14336;      // 3.5
    constexpr int32_t kForwardSpin = 12288;  // 3.0
    sFixedVector velocity = GetVelocity();
    velocity.z += kThrowLift;
    SetVelocity(velocity);
    mSkidFactor = kFixedOne;
    sFixedVector w = GetAngularVelocity();
    int32_t sign = 0;
    if (std::abs(w.z) > kSpinSignRate) {
        sign = w.z > 0 ? kFixedOne : -kFixedOne;
    } else {
        sign = Random64A(2) == 0 ? kFixedOne : -kFixedOne;
    }
    const sFixedVector up = Axis(GetUp());
    const sFixedVector forward = Axis(GetForward());
    const sFixedVector a = Scale(up, Mul64(kUpSpin, sign));
    const sFixedVector b = Scale(forward, Mul64(kForwardSpin, sign));
    w = {w.x + a.x + b.x, w.y + a.y + b.y, w.z + a.z + b.z};
    SetAngularVelocity(w);
    SetSolid(kSolidFullPhysics);
}

void cWheeledVehicle::SetLowGrip(bool on) {
    mTakeoffDamp = on ? 3277 : kFixedOne;
    mTakeoffPitchDamp = on ? 819 : kFixedOne;
}

int32_t cWheeledVehicle::PrepareRepair() {
    for (sAxle& axle : mAxles) axle.tyreBurst = 0;
    return 0;
}

void cWheeledVehicle::RepairHeadlights(int32_t /*prepared*/) {
    mLightFlags = static_cast<uint16_t>(mLightFlags & ~(kLightLeftHeadlightBroken | kLightRightHeadlightBroken));
}

// --- tyres, grip and hits ---

void cWheeledVehicle::BurstTyre(bool rear) {
    sAxle& axle = mAxles[rear ? kRearAxle : kFrontAxle];
    if (axle.tyreBurst != 0) return;
    constexpr int32_t kBurstVolume = 127;
    constexpr int32_t kBurstRange = 200;
    SoundManager().PlayEntitySound(kBurstSound, kBurstVolume, SoundSlot(), kBurstRange, cSoundManager::kNoVariant, true,
                                   nullptr, false);
    axle.tyreBurst = 1;
}

void cWheeledVehicle::SetGrip(int32_t front, int32_t rear) {
    mAxles[kFrontAxle].grip = front;
    mAxles[kRearAxle].grip = rear;
}

void cWheeledVehicle::ScaleGrip(int32_t front, int32_t rear) {
    mAxles[kFrontAxle].grip = Mul64(mAxles[kFrontAxle].grip, front);
    mAxles[kRearAxle].grip = Mul64(mAxles[kRearAxle].grip, rear);
}

void cWheeledVehicle::HitReaction(int32_t kind, const sFixedVector& hitVector) {
    if (IsOnItsSide()) return;
    constexpr int32_t kWobbleKind = 12;
    constexpr int32_t kRockKind = 0;
    const int64_t inverseMass = GetInverseMass();
    if (kind == kWobbleKind) {
        const int64_t draw = static_cast<int64_t>(Random64A(818)) - 409;
        mWobbleA = static_cast<int32_t>(inverseMass * draw / kFixedOne);
    } else if (kind == kRockKind) {
        mWobbleARate = static_cast<int32_t>(inverseMass * 573 / kFixedOne);
        if (hitVector.x > 0) mWobbleARate = -mWobbleARate;
    }
    SetAwake(true);
}

// --- gears and steering limits ---

int32_t cWheeledVehicle::GetProgressValue() const {
    if (mEngine.gear < 1) return 0;
    const sGearRow* row = FindGearRow(GetModelIndex(true));
    if (row == nullptr) return 0;
    const int32_t g = std::min<int32_t>(mEngine.gear, 5);
    return row->pairs[static_cast<size_t>(g - 1)][0] * kFixedOne;
}

void cWheeledVehicle::ApplyGearDriveLimits(sDriveLimits& limits, int32_t mappedModel, int32_t gear) {
    if (gear < 1) return;
    const sGearRow* row = FindGearRow(mappedModel);
    if (row == nullptr) return;
    const std::array<int32_t, 2> pair = GearPair(*row, gear);
    // A pair that would make the AI brake to accelerate (or the reverse)
    // keeps the class limits.
    if (pair[0] <= 0 || pair[1] <= 0) return;
    limits.acceleration = pair[0];
    limits.deceleration = pair[1];
}

int32_t cWheeledVehicle::GetSteerLimit(bool reduced) const {
    int32_t limit = mSteerRange / 2;
    if (reduced) {
        if (mEngine.gear == -1) {
            limit = kReverseSteerLimit;
        } else {
            const int64_t mph = int64_t{GetSpeed()} * kKmhFactor / kMileFactor;
            const int64_t l = (int64_t{mSteerRange / 2} * kFixedOne - mph * mSteerFade) / kFixedOne;
            limit = static_cast<int32_t>(std::max<int64_t>(l, 0));
        }
    }
    if (mAxles[kFrontAxle].tyreBurst != 0) limit /= 2;
    return limit;
}

// --- the AI drive step ---

namespace {

constexpr int32_t kTopWanted = 128 * kFixedOne;
constexpr int32_t kSlowWanted = 7 * kFixedOne;
constexpr int32_t kSlowDistance = 14 * kFixedOne;
// Player proximity: the aim lies 5.0 ahead of the vehicle towards the
// target, beside the player; level with it past 40.0, behind it past 20.0.
constexpr int64_t kPlayerAimStep = 5 * kFixedOne;
constexpr int64_t kPlayerLevelDistance = 40 * kFixedOne;
constexpr int64_t kPlayerBehindDistance = 20 * kFixedOne;
constexpr int32_t kPlayerSideShift = 3 * kFixedOne;
constexpr uint32_t kPlayerSidePeriod = 120;
// The unstuck manoeuvre's reverse stops pushing above 13.4 (squared, 4.12).
constexpr int64_t kManoeuvreReverseSpeedSquared = 3011704640LL;
constexpr uint16_t kStuckForgetFrames = 800;
// Swerve: past 135 degrees a half turn, past 55 a handbrake turn, for
// targets at least 20.0 away.
constexpr uint32_t kOptionSwerve = 1u << 14;
constexpr uint32_t kOptionNoManoeuvre = 1u << 6;
constexpr uint32_t kOptionStrictArrival = 1u << 12;
constexpr uint32_t kOptionProbe = 1u << 0;
constexpr uint32_t kOptionProbeWhenEmergency = 1u << 1;
constexpr uint32_t kOptionSimpleProbe = 1u << 2;
constexpr uint32_t kOptionNoLaneChange = 1u << 5;
constexpr uint32_t kOptionLookAhead = 1u << 15;
constexpr uint32_t kOptionProbeFromLink = 1u << 16;
constexpr int32_t kFlagBEmergency = 10;
// The curve look-ahead: a point 20.0 further along the route link; beyond
// 8.0 to the right it steers 3892 more, below 0.4 nothing, between in
// proportion.
constexpr int64_t kLookAheadReach = 20 * kFixedOne;
constexpr int64_t kLookAheadFull = 8 * kFixedOne;
constexpr int64_t kLookAheadDeadZone = 1638;
constexpr int64_t kLookAheadFullSteer = 3892;
constexpr int64_t kLookAheadOffset = 204;
constexpr int32_t kSwerveDistance = 20 * kFixedOne;
constexpr int32_t kSwerveHalfTurn = 0x6000;
constexpr int32_t kSwerveTurn = 10012;
constexpr uint32_t kSwerveFrames = 300;
constexpr uint32_t kSwerveOptions = 1051;

int16_t NegatedHeadingOf(int32_t x, int32_t y) { return static_cast<int16_t>(-FixedAtan2(x, y)); }

int64_t Along(const sFixedVector& d, const sShortVector& axis) {
    return (int64_t{d.x} * axis.x + int64_t{d.y} * axis.y + int64_t{d.z} * axis.z) >> kFixedShift;
}

}  // namespace

bool cWheeledVehicle::DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                                         cGotoTargetInVehicleStraightLine& task) {
    const sAITarget* target = task.GetMoveTarget();
    if (target == nullptr) return true;

    sFixedVector point = target->GetPosition(this, UpdatePhase());
    const sFixedVector targetVelocity = GetFollowedVelocity(*target);
    const bool targetMoves = targetVelocity.x != 0 || targetVelocity.y != 0 || targetVelocity.z != 0;

    ChangeLaneForEmergency(task, record, point);
    const bool nearPlayer = AimAtNearPlayer(task, point);
    bool probed = false;
    if (!nearPlayer) probed = ProbePath(task, record, *target, point);
    // A probe or the aim beside a player found the way: it is driven at
    // full speed and not second-guessed by the look-ahead or a swerve.
    const bool urgent = nearPlayer || probed;

    // The target keeps the arrival state of this frame; the task only
    // holds it for reading.
    auto& arrivalTarget = const_cast<sAITarget&>(*target);
    if (arrivalTarget.IsReached(*this, (task.Options() & kOptionStrictArrival) != 0)) {
        record.throttle = -kFixedOne;
        record.brake = 1;
        return context.mayFinish != 0;
    }

    if (task.SubTask() != nullptr) {
        sTaskResult result;
        result.record = &record;
        task.RunSubTask(context, result);
        task.FinishSubTaskStep(context, result);
        return false;
    }

    sDriveLimits limits;
    ComputeDriveLimits(limits);
    sDriveGeometry geometry{};
    ComputeDriveGeometry(geometry, GetMatrix(), GetVelocity(), point, targetVelocity, false);

    if (RunManoeuvre(task, record, geometry)) return false;

    record.wantsToMove = 1;
    record.steering = ::GetSteering(geometry, limits);
    if (!urgent) {
        LookAheadOnRouteLink(task, record);
        StartSwerve(context, task, geometry);
    }

    int32_t wanted = kTopWanted;
    if (!urgent) {
        wanted = ::GetStoppingSpeed(geometry, limits);
        if (targetMoves) {
            wanted += static_cast<int32_t>((int64_t{targetVelocity.x} * geometry.targetDirection.x +
                                            int64_t{targetVelocity.y} * geometry.targetDirection.y +
                                            int64_t{targetVelocity.z} * geometry.targetDirection.z) >>
                                           kFixedShift);
        }
    }
    SetSpeedRequest(record, geometry, limits, wanted);
    return false;
}

void cWheeledVehicle::DriveTowardsPoint(sProcessContext& context, const sFixedVector& target) {
    sDriveLimits limits;
    ComputeDriveLimits(limits);
    sDriveGeometry geometry{};
    ComputeDriveGeometry(geometry, GetMatrix(), GetVelocity(), target, {}, false);
    context.wantsToMove = 1;
    context.steering = ::GetSteering(geometry, limits);
    SetSpeedRequest(context, geometry, limits, std::min(kTopWanted, ::GetStoppingSpeed(geometry, limits)));
}

void cWheeledVehicle::ComputeDriveLimits(sDriveLimits& limits) const {
    ::GetClassDriveLimits(limits, *this);
    limits.steeringLimit = static_cast<int16_t>(std::clamp(GetSteerLimit(false), 0, 32767));
    limits.reducedSteeringLimit = static_cast<int16_t>(std::clamp(GetSteerLimit(true), 0, 32767));
    ApplyGearDriveLimits(limits, GetModelIndex(true), mEngine.gear);
}

void cWheeledVehicle::SetSpeedRequest(sProcessContext& context, const sDriveGeometry& geometry,
                                      const sDriveLimits& limits, int32_t wanted) const {
    wanted = std::min(wanted, GetCruiseSpeed() * kFixedOne);
    wanted = std::min(wanted, ::GetTurnSpeedLimit(geometry, limits));
    wanted = std::max(wanted, 0);
    if (wanted < kSlowWanted && geometry.distance < kSlowDistance && wanted > 0) context.brake = 1;
    const int32_t factor = context.speedFactorValid != 0 ? context.speedFactor : kFixedOne;
    context.throttle = ::GetThrottle(geometry, limits, wanted, factor);
}

bool cWheeledVehicle::AimAtNearPlayer(const iAITask& task, sFixedVector& point) const {
    bool alongside = false;
    if (!IsPlayerNearVehicle(task, *this, alongside)) return false;
    const cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    const sFixedVector& at = GetPosition();
    const sFixedVector d{point.x - at.x, point.y - at.y, point.z - at.z};
    const int64_t length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(d))));
    const sFixedVector fromVehicle{player->GetPosition().x - at.x, player->GetPosition().y - at.y,
                                   player->GetPosition().z - at.z};
    const sShortVector right = GetRight();
    const int64_t h = Along(fromVehicle, right);
    int64_t side = 0;
    if (alongside && length > kPlayerLevelDistance) {
        // Swap between passing the player close and giving it room.
        const uint32_t period = ((FrameCounter() + UpdatePhase()) << UpdateShift()) / kPlayerSidePeriod;
        if ((period & 1u) != 0) {
            side = h <= 0 ? h + kPlayerSideShift : h;
        } else {
            side = h <= 0 ? h : h - kPlayerSideShift;
        }
    } else if (Along(fromVehicle, GetForward()) < 0 && length > kPlayerBehindDistance) {
        side = h;
    } else {
        return false;
    }
    point = {static_cast<int32_t>(at.x + d.x * kPlayerAimStep / length + (side * right.x >> kFixedShift)),
             static_cast<int32_t>(at.y + d.y * kPlayerAimStep / length + (side * right.y >> kFixedShift)),
             static_cast<int32_t>(at.z + d.z * kPlayerAimStep / length + (side * right.z >> kFixedShift))};
    return true;
}

bool cWheeledVehicle::RunManoeuvre(cGotoTargetInVehicleStraightLine& task, sProcessContext& record,
                                   const sDriveGeometry& geometry) {
    if ((IsStuck() || WasHitHeadOn()) && !task.IsManoeuvreActive() && (task.Options() & kOptionNoManoeuvre) == 0) {
        // A head-on hit only ever asks for the short tries.
        if (WasHitHeadOn()) mStuckCount &= 1u;
        task.StartManoeuvre(mStuckCount);
        task.SetManoeuvreSide(geometry.sidewaysDistance > 0 ? 1 : 0);
        task.SetManoeuvreActive(true);
        task.SetBlockedBehind(false);
        if (mStuckCount < UINT8_MAX) ++mStuckCount;
        mStuckResetFrames = kStuckForgetFrames;
    }

    if (task.IsManoeuvreActive()) {
        if (task.ManoeuvreFrames() > 0) task.SetManoeuvreFrames(static_cast<uint16_t>(task.ManoeuvreFrames() - 1));
        if (task.IsBlockedBehind()) task.SetManoeuvreFrames(0);
        if (task.ManoeuvreFrames() > cGotoTargetInVehicleStraightLine::kForwardFrames) {
            const int32_t steer = task.GetManoeuvreSteer();
            record.steering = task.ManoeuvreSide() != 0 ? steer : -steer;
            record.throttle = LengthSquared(GetVelocity()) > kManoeuvreReverseSpeedSquared ? 0 : -kFixedOne;
            return true;
        }
        if (task.ManoeuvreFrames() > 0) {
            record.throttle = kFixedOne;
            record.fullSpeed = 1;
            return true;
        }
        task.SetManoeuvreActive(false);
    }

    if (mStuckResetFrames > 0 && --mStuckResetFrames == 0) mStuckCount = 0;
    return false;
}

void cWheeledVehicle::StartSwerve(sTaskContext& context, cGotoTargetInVehicleStraightLine& task,
                                  const sDriveGeometry& geometry) {
    if ((task.Options() & kOptionSwerve) == 0 || geometry.distance < kSwerveDistance) return;
    // Another task of the vehicle's own drives it already.
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        if (Tasks().RunningRoot(slot) != nullptr || Tasks().PendingRoot(slot) != nullptr) return;
    }
    const int32_t turn = std::abs(int32_t{geometry.angle});
    iAITask* swerve = nullptr;
    if (turn > kSwerveHalfTurn) {
        const sShortVector right = GetRight();
        swerve = new cDirectVehicleControl(cDirectVehicleControl::kModeHalfTurn, kSwerveFrames, kSwerveOptions,
                                           static_cast<uint16_t>(NegatedHeadingOf(-right.x, -right.y)),
                                           GetPosition());
    } else if (turn > kSwerveTurn) {
        const sShortVector forward = GetForward();
        const uint32_t mode = geometry.angle <= 0 ? cDirectVehicleControl::kModeHandbrakeTurnLeft
                                                  : cDirectVehicleControl::kModeHandbrakeTurnRight;
        swerve = new cDirectVehicleControl(mode, kSwerveFrames, kSwerveOptions,
                                           static_cast<uint16_t>(NegatedHeadingOf(forward.x, forward.y)),
                                           GetPosition(), static_cast<int16_t>(turn));
    }
    if (swerve != nullptr) task.SetSubTask(context, swerve);
}

bool cWheeledVehicle::ChangeLaneForEmergency(const cGotoTargetInVehicleStraightLine& task, sProcessContext& record,
                                             sFixedVector& point) const {
    if ((task.Options() & kOptionNoLaneChange) != 0 || !GetFlagB(kFlagBEmergency)) return false;
    const sAITarget* target = task.GetMoveTarget();
    if (target == nullptr || (target->flags & sAITarget::kFlagOnLink) == 0) return false;
    sFixedVector free{};
    if (!FindFreeLaneBeside(*target, GetRadius(), this, free)) return false;
    record.laneChange = 1;
    record.nearLink = 0;
    point = free;
    return true;
}

bool cWheeledVehicle::ProbePath(const cGotoTargetInVehicleStraightLine& task, const sProcessContext& record,
                                const sAITarget& target, sFixedVector& point) {
    const uint32_t options = task.Options();
    const bool probe = (options & kOptionProbe) != 0 ||
                       ((options & kOptionProbeWhenEmergency) != 0 && GetFlagB(kFlagBEmergency));
    if (!probe) return false;
    // A vehicle that follows an entity does not steer round it.
    const cEntity* followed =
        (target.flags & sAITarget::kFlagEntity) != 0 ? target.entity.Get<cEntity>() : nullptr;
    const auto run = [&](sFixedVector& aim) {
        if ((options & kOptionSimpleProbe) != 0) return ClipTargetAtObstacle(aim, GetRadius(), true, true);
        cEntity* blocking = nullptr;
        return cSimpleMover::ProbeMove(*this, aim, followed, blocking);
    };
    sFixedVector aim = point;
    if (run(aim)) {
        point = aim;
        return true;
    }
    // Off the route's link the way back runs towards the link's far end:
    // the probe is tried once more towards it.
    if ((options & kOptionProbeFromLink) != 0 && record.routeLink != nullptr &&
        IsOffLink(*record.routeLink, GetPosition())) {
        if (const sAINode* far = ResolveNodeRef(record.routeLink->b)) {
            aim = GetNodePosition(*far);
            if (run(aim)) {
                point = aim;
                return true;
            }
        }
    }
    point = target.GetPosition(this, UpdatePhase());
    return false;
}

void cWheeledVehicle::LookAheadOnRouteLink(const cGotoTargetInVehicleStraightLine& task, sProcessContext& record) const {
    if ((task.Options() & kOptionLookAhead) == 0 || record.routeLink == nullptr) return;
    const sAITarget& link = *record.routeLink;
    if ((link.flags & sAITarget::kFlagOnLink) == 0 || !link.IsValid()) return;
    // The link's two ends in the link's own lane: a car that keeps its lane
    // on a straight road stands on the line and gets nothing.
    sAITarget end = link;
    end.fraction = 0;
    const sFixedVector a = end.GetPosition();
    end.fraction = sAITarget::kFractionScale;
    const sFixedVector b = end.GetPosition();
    const sFixedVector along{b.x - a.x, b.y - a.y, b.z - a.z};
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(along))));
    if (length == 0) return;
    const sFixedVector& at = GetPosition();
    const sFixedVector fromA{at.x - a.x, at.y - a.y, at.z - a.z};
    const int64_t level = DotProduct(fromA, along) / length;
    const int64_t reach = std::min(level + kLookAheadReach, length);
    const sFixedVector q{static_cast<int32_t>(a.x + along.x * reach / length),
                         static_cast<int32_t>(a.y + along.y * reach / length),
                         static_cast<int32_t>(a.z + along.z * reach / length)};
    const int64_t x = Along({q.x - at.x, q.y - at.y, q.z - at.z}, GetRight());
    // Only a run ahead to the right adds steering; one to the left is left
    // to the steering towards the target.
    int64_t add = 0;
    if (x > kLookAheadFull) {
        add = kLookAheadFullSteer;
    } else if (x >= kLookAheadDeadZone) {
        add = x / 8 - kLookAheadOffset;
    }
    record.steering = static_cast<int32_t>(std::clamp<int64_t>(record.steering + add, -kFixedOne, kFixedOne));
}

bool cWheeledVehicle::IsOffLink(const sAITarget& link, const sFixedVector& position) {
    if ((link.flags & sAITarget::kFlagOnLink) == 0 || NodeRefsEqual(link.a, link.b)) return false;
    const sAINode* nodeA = ResolveNodeRef(link.a);
    const sAINode* nodeB = ResolveNodeRef(link.b);
    sLinkInfo info{};
    if (nodeA == nullptr || nodeB == nullptr || !link.GetLinkInfo(info)) return false;
    const sFixedVector a = GetNodePosition(*nodeA);
    const sFixedVector b = GetNodePosition(*nodeB);
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    if (length == 0) return false;
    const int64_t cross = (int64_t{position.x} - a.x) * dy - (int64_t{position.y} - a.y) * dx;
    const int64_t distance = std::abs(cross) / length;
    const int64_t width = int64_t{info.totalWidth} * kFixedOne;
    return distance * distance > width * width;
}
