// One update of a wheeled vehicle's drive: the driver's requests into engine
// force, gear changes, steering and the two axles' tyre forces, with drag,
// water and the switch between simplified motion and full physics.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/VehicleSounds.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/SaturatingFixedMath.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Explosions.h"
#include "engine/world/ProcessContext.h"

namespace {

// One record serves whichever vehicle a seated player drives: PlayerRecordOfDriver hands out its
// address, or nullptr for a vehicle with no such driver.
sPlayerVehicleState gPlayerVehicleState;
// Latched: PhysicsStep only ever raises it, so it stays true until someone calls
// SetVehicleImpact(false).
bool gVehicleImpact = false;

constexpr int32_t kOne = kFixedOne;
// Per component and axle. Two axles at the cap add up to 2^29, which still fits in 32 bits.
constexpr int64_t kImpulseCap = int64_t{1} << 28;

using saturating::Dot12;
using saturating::Mul;
using saturating::Scale;

// a x b / c, 0 for a zero divisor (the caller's guard decides what that
// means).
int32_t MulDiv(int64_t a, int64_t b, int64_t c) { return c == 0 ? 0 : Saturate32(a * b / c); }
// The 16-bit heading of a direction, as the entity's own heading is taken.
int32_t HeadingOf(const sFixedVector& v) {
    const int32_t minusX = -v.x;
    const int32_t y = v.y;
    // The cast wraps the angle into a signed half turn. A difference of two headings can leave
    // that range again, so callers cast the difference as well.
    return static_cast<int16_t>(-FixedAtan2(minusX, y));
}

// Gear ratios from reverse (-1) to sixth.
constexpr std::array<int32_t, 8> kGearRatios = {-8479, 0, 12165, 8479, 5857, 4096, 3441, 2294};
// Reverse is negative like the wheel spin in that gear, so their product gives a positive engine
// speed. Gear 0 and gears out of range give 0, which means no drive at all.
int32_t GearRatio(int32_t gear) { return gear < -1 || gear > 6 ? 0 : kGearRatios[static_cast<size_t>(gear + 1)]; }

// Speed in miles per hour, 4.12.
int32_t ToMph(int32_t speed) {
    // 0x39990 / 65536 is 3.6, from metres per second to km/h, and 6590 / 4096 is 1.609 km to the
    // mile. A speed of 10 (40960) becomes 147450, then 91647, or 22.4 mph.
    const int64_t kmh = int64_t{speed} * 0x39990 >> 16;
    return Saturate32(kmh * kOne / 6590);
}

constexpr int32_t kIdleRpm = 1000 * kOne;
// 0.9 of the maximum engine speed.
constexpr int32_t kShiftUpShare = 3686;
// 28 mph in 4.12.
constexpr int32_t kSlowShiftMph = 0x1C000;
constexpr int32_t kGroundClearance = 1228;
// A dot product of two 4.12 unit vectors left unscaled, with 24 fraction bits: 0.5, so ground
// tilted more than 60 degrees from the body's up axis carries no wheel.
constexpr int32_t kSteepGround = 0x800000;
constexpr int32_t kHalfLock = 2049;
constexpr int32_t kBikeTypeId = 46;
constexpr int64_t kRockSpeedSquared = 0x4FFFFFF;
constexpr int32_t kRockStart = 30;
constexpr int32_t kRockPush = 71;
constexpr int32_t kRockLimit = 80;
constexpr int32_t kOverturnedUpdates = 10;
constexpr int32_t kSwerveDecay = 163;
constexpr int32_t kLaunchSpeed = 10240;        // 2.5
constexpr int32_t kLaunchKick = 12 * kOne;
constexpr int32_t kLaunchCancelStep = 136;
constexpr int32_t kBurnoutEndSpeed = 25 * kOne;
constexpr uint32_t kInfoLaunch = 1u << 9;
// With 24 fraction bits this is 400, a speed of 20. The other squared speeds in this code read the
// same way.
constexpr int64_t kStopAssistSpeedSquared = 0x190000000;
constexpr int32_t kSleepSpeed = 5734;          // 1.4
constexpr int32_t kSleepSpin = 3 * kOne;
constexpr int32_t kCreepSpeed = 3 * kOne;
constexpr int32_t kCreepDamp = 3891;
constexpr int32_t kSettleSpeed = 6 * kOne;
constexpr int32_t kSettleDot = 3891 * kOne;
constexpr int32_t kSettleReach = 819;          // 0.2
constexpr int32_t kDeepWaterMargin = 1228;     // 0.3
// 0.4 of gravity, compared with the lift share that WaterStep works out.
constexpr int32_t kSinkingShare = 1638;
// The tyre's grip limit takes the axle's weight at a gravity of 30; the
// tyre's pushes come to the force scale by / 65536.
constexpr int64_t kTyreGravity = 30;
constexpr int64_t kTyreForceScale = 65536;
// The lowest health that is not yet low, by wanted level 0-6.
constexpr std::array<int32_t, 7> kLowHealth = {0, 150, 150, 150, 150, 150, 150};

}  // namespace

sPlayerVehicleState& PlayerVehicleState() { return gPlayerVehicleState; }
bool WasVehicleImpact() { return gVehicleImpact; }
void SetVehicleImpact(bool on) { gVehicleImpact = on; }

// --- controls ---

sPlayerVehicleState* cWheeledVehicle::PlayerRecordOfDriver() const {
    // An empty seat, a virtual occupant and a driver who is no player all give nullptr.
    // FillPlayerRecord casts the occupant to cPlayer without a test of its own, so it relies on
    // this one.
    if (!Seats().IsSeated(0) || Seats().IsVirtual(0)) return nullptr;
    const cEntity* driver = Seats().GetOccupant(0);
    if (driver == nullptr || driver->GetTypeId() != cPlayer::kTypeId) return nullptr;
    return &gPlayerVehicleState;
}

void cWheeledVehicle::FillPlayerRecord(sPlayerVehicleState& state) const {
    state.flagA = CollidedWithStatic() || HasHitBody() ? 1 : 0;
    state.present = 1;
    state.driverPedType = GetDriverPedType();
    state.active = IsAlive() && IsOnScreen() ? 1 : 0;
    state.inWater = IsInWater() ? 1 : 0;
    state.further[0] = 1;
    state.further[1] = 1;
    state.takenDown = IsTakenDown() ? 1 : 0;
    const auto* player = static_cast<const cPlayer*>(Seats().GetOccupant(0));
    const int32_t level = std::clamp(player->GetWantedLevel(), 0, 6);
    state.lowHealth = GetHealth() < kLowHealth[static_cast<size_t>(level)] ? 1 : 0;
    state.health = GetHealth();
}

// Compares the driver with the first two table entries, while PlayerRecordOfDriver looks at the
// driver's type. The two can disagree, so ApplyControls tests the record separately inside this
// branch.
bool cWheeledVehicle::IsDrivenByPlayerZeroOrOne() const {
    if (!Seats().IsSeated(0) || Seats().IsVirtual(0)) return false;
    const cEntity* driver = Seats().GetOccupant(0);
    if (driver == nullptr) return false;
    for (int32_t index = 0; index < 2; ++index) {
        if (PlayerTable().Get(index) == driver) return true;
    }
    return false;
}

// Lets a driver rock an overturned vehicle upright by steering left and right in turn. Each
// reversal adds 30 to the count's size with the other sign. Steering right, left, right in
// successive updates gives 30, then -59, then 88. At 71 or more, throttle adds spin about the
// forward axis. The count loses one per update, so slow reversals build up nothing.
void cWheeledVehicle::RockStep(const sProcessContext& context) {
    if (!IsOnItsSide()) {
        mRockCount = 0;
        mOverturnedCount = 0;
        return;
    }
    if (GetSpeedSquared() <= kRockSpeedSquared) {
        if (context.steering > 0 && mRockCount <= 0) mRockCount = static_cast<int16_t>(kRockStart - mRockCount);
        else if (context.steering < 0 && mRockCount >= 0) mRockCount = static_cast<int16_t>(-kRockStart - mRockCount);
        if (context.throttle != 0 && mRockCount >= kRockPush) {
            int64_t k = int64_t{GetMass()} * 4;
            // The sign follows which side of the body is uppermost.
            if (GetRight().z > 0) k = -k;
            const sFixedVector forward = Widen(GetForward());
            sFixedVector w = GetAngularVelocity();
            w.x += Saturate32(forward.x * k / kOne * 16 / 65536);
            w.y += Saturate32(forward.y * k / kOne * 16 / 65536);
            w.z += Saturate32(forward.z * k / kOne * 16 / 65536);
            SetAngularVelocity(w);
            SetAwake(true);
        }
    }
    // The eleventh update in a row on its side takes the vehicle down. Leaving that position
    // clears the count.
    if (++mOverturnedCount > kOverturnedUpdates) Takedown(false);
    // Then one step back towards 0, within the limits.
    if (mRockCount > 0) --mRockCount;
    else if (mRockCount < 0) ++mRockCount;
    mRockCount = static_cast<int16_t>(std::clamp<int32_t>(mRockCount, -kRockLimit, kRockLimit));
}

// Turns the driver's requests into drive flags, lights and launch state, then runs the physics if
// there is anything to move. Requests are overridden first (taken down, in water), because
// everything below reads the changed context.
void cWheeledVehicle::ApplyControls(sProcessContext& context) {
    sPlayerVehicleState* state = PlayerRecordOfDriver();
    if (IsTakenDown()) {
        SetFlagB(13, true);
        context.throttle = 0;
        // 409 / 4096 is a tenth, so the steering is scaled by a random number of tenths: a draw of
        // 10 leaves it almost as it was.
        context.steering = static_cast<int32_t>(int64_t{context.steering} * Random16A(30) * 409 / kOne);
    }
    if (IsInWater()) context.throttle = 0;
    if (state != nullptr) FillPlayerRecord(*state);
    HornAndSirenStep(context);
    if (context.rollOut != 0) SetFlagB(13, true);
    RockStep(context);
    const int32_t bias = GetSwerveBias();
    // Steps towards 0 without crossing it: 400, 237, 74, 0. While it is not 0, ComputeTyreForce
    // steers the front axle by it instead of by the steering angle.
    SetSwerveBias(std::abs(bias) <= kSwerveDecay ? 0 : bias - (bias > 0 ? kSwerveDecay : -kSwerveDecay));
    mDrivenByPlayer = 0;
    if (IsDrivenByPlayerZeroOrOne()) {
        if (state != nullptr) {
            CheckNearMiss(*state, context);
            CheckSpins(*state);
        }
        CheckJumpDistance();
        PlayerDrivingStep(context);
        mDrivenByPlayer = 1;
    }
    // A loose driver's door of a player's vehicle flaps open when the
    // driver neither steers nor hops for a while.
    FlapDriverDoor(context);
    mLightFlags &= static_cast<uint16_t>(~(kLightBrake | kLightReverse));
    // Keeps the sign and the full boost, which EffectiveRatio needs. mThrottleInput below holds
    // the size, with the boost compressed.
    mThrottle = context.throttle;

    if (!IsAlive()) {
        // Not driven: the body only falls and settles.
        if (!IsAwake() || IsImmovable()) return;
        int32_t surface = 0;
        SetInWater(IsInDeepWater(surface));
        if (!IsSolidOff()) ApplyForce(GetWorldCentreOfMass(), Scale(cPhysical::kGravity, GetMass()), kForceOwn, nullptr);
        SettleStep();
        return;
    }

    mDriveFlags = 0;
    // While the brake request is held, ShiftGears will not go from first into reverse and a
    // negative throttle does not drive backwards, so the vehicle stays stopped.
    mLightFlags = static_cast<uint16_t>(context.brake != 0 ? mLightFlags | kLightNoReverse
                                                           : mLightFlags & ~kLightNoReverse);
    mSteerInput = std::abs(context.steering);
    mThrottleInput = std::abs(context.throttle);
    // The part above 1 counts for 0.8: a throttle of 1.5 (6144) gives 4096 + 1638 = 5734, or 1.4.
    if (context.throttle > kOne) mThrottleInput = kOne + MulDiv(context.throttle - kOne, 3276, kOne);

    if (context.directSteeringRequest != 0) {
        mDriveFlags = kDriveDirectSteer;
        mDirectSteer = context.steering;
    } else if (context.steering < 0) {
        mDriveFlags = kDriveSteerNegative;
    } else if (context.steering > 0) {
        mDriveFlags = kDriveSteerPositive;
    }
    if (context.handbrake != 0) {
        ++mHandbrakeCount;
        if (std::abs(context.steering) >= kHalfLock) {
            mDriveFlags |= kDriveHandbrakeTurn;
            // At 1 the axles' skid grip factors apply in full. UpdateWheels lets this fade once
            // the handbrake turn ends.
            mSkidFactor = kOne;
        } else {
            mDriveFlags |= kDriveHandbrakeStraight;
        }
    } else {
        mHandbrakeCount = 0;
    }

    // The launch runs through mLaunchState: 0 idle, 1 burnout held, 2 just released, 3 launched. A
    // request starts it at low speed with the rear axle grounded and its tyre whole. Once in 1, a
    // higher speed no longer matters here; BurnoutStep ends it at 25.
    if (context.launchRequest != 0) {
        int32_t speed = kLaunchSpeed;
        const sAxle& rear = mAxles[kRearAxle];
        if ((GetInfoFlags() & kInfoLaunch) != 0 && IsSlowerThan(speed) && rear.onGround != 0 && rear.tyreBurst == 0 &&
            !IsTakenDown()) {
            // A script waiting on the burnout hears of it as it begins,
            // not on every update it is held.
            if (mLaunchState != 1) PostBurnout();
            mLaunchState = 1;
            SetAwake(true);
        }
    } else if (mLaunchState == 3) {
        // Letting go of the throttle ends the launch before its charge runs out.
        if (context.throttle <= 0) {
            mLaunchState = 0;
            mLaunchCharge = 0;
        }
    } else if (mLaunchState == 2) {
        sAxle& rear = mAxles[kRearAxle];
        if (context.throttle > 0) {
            PostVehicleEvent(*this, kVehicleEventHopped);
            SetVelocity(Add(GetVelocity(), Scale(Widen(GetForward()), kLaunchKick)));
            PlayVehicleDamage(*this);
            mLaunchState = 3;
            mLaunchCancel = 0;
            // BurnoutStep may have left the rear grip at 0, which would otherwise take many
            // updates to recover.
            rear.grip = rear.baseGrip;
        } else {
            // BurnoutStep leaves this at 2048, so the driver has fifteen updates to press the
            // throttle; the sixteenth takes it below 0 and the launch lapses.
            mLaunchCancel -= kLaunchCancelStep;
            if (mLaunchCancel < 0) {
                mLaunchState = 0;
                mLaunchCharge = 0;
            } else {
                rear.grip = rear.baseGrip;
            }
        }
    } else if (mLaunchState == 1) {
        mLaunchState = 2;
    }

    // The gear decides what the throttle's sign means. In a forward gear positive drives and
    // negative brakes; in reverse it is the other way round. A driver holding negative throttle
    // therefore brakes first, and backs up once ShiftGears has engaged reverse.
    if (mEngine.gear >= 1) {
        if (context.throttle > 0) {
            mDriveFlags |= kDriveDrive;
            if (context.throttle > kOne) {
                // Multiplies the tyres' grip limit in ComputeTyreForce, so a throttle of 1.5 lets
                // them hold half as much again.
                mGripBoost = context.throttle;
                mLightFlags = static_cast<uint16_t>((mLightFlags & ~kLightBoostSpare) | kLightBoost);
                mBoostTimer = 500;
            }
        } else if (context.throttle < 0) {
            mLightFlags |= kLightBrake;
            mDriveFlags |= kDriveBrake;
            if (GetTypeId() == kBikeTypeId && IsPlayersVehicle()) {
                mDriveFlags |= kDriveSteerWithTravel;
                if (std::abs(context.steering) >= kHalfLock) mSkidFactor = 2867;
            }
        }
    } else if (context.throttle > 0) {
        mDriveFlags |= kDriveBrake;
    } else if (context.throttle < 0 && (mLightFlags & kLightNoReverse) == 0) {
        mLightFlags |= kLightReverse;
        mDriveFlags |= kDriveDrive;
    }
    // The contacts are those of the previous update, as ProbeGround runs later. Without the drive
    // flag UpdateEngine applies engine braking instead of pull.
    if (mAxles[kFrontAxle].onGround == 0 && mAxles[kRearAxle].onGround == 0) mDriveFlags &= ~kDriveDrive;

    // Driver input or a touch drag gets a sleeping vehicle simulated again. One left asleep has
    // its tyre effects cleared, so that marks and sparks from its last update do not linger.
    if ((IsAwake() && !IsImmovable()) || mDriveFlags != 0 || IsTouchDragActive()) {
        PhysicsStep(context, state);
    } else {
        for (sAxle& axle : mAxles) axle.tailSlide = axle.skidding = axle.sparks = 0;
    }
}

// The order matters: UpdateSteering sets the angle the front tyre force uses, UpdateEngine the
// drive force that spins the wheels, UpdateWheels the axle forces, and ApplyGroundForces puts
// those on the body. The engine works from the previous update's wheel spin.
void cWheeledVehicle::PhysicsStep(sProcessContext& context, sPlayerVehicleState* state) {
    int32_t surface = 0;
    if (IsInDeepWater(surface)) {
        // The flag still holds the previous update's answer here, so the splash and the engine cut
        // happen once, on entering the water.
        if (!IsInWater()) {
            sExplosionRequest splash;
            splash.kind = 8;
            splash.position = GetPosition();
            splash.direction = GetVelocity();
            AddExplosion(splash);
            mEngine.engineOn = 0;
        }
        SetInWater(true);
        // 79 is the top of the range in which UpdateEngine halves the drive force. A health of 0
        // is left at 0.
        if (GetHealth() != 0) SetHealth(79, true);
        UpdateSteering();
        UpdateEngine();
        UpdateWheels();
        mLaunchCharge = 0;
        mLaunchState = 0;
        ApplyGroundForces(state);
        SettleStep();
        WaterStep(surface);
    } else {
        SetInWater(false);
        UpdateSteering();
        if (context.stopAssist != 0 && GetSpeedSquared() > kStopAssistSpeedSquared) {
            // With no grip the rear tyre gives no force once it slides, so the yaw change below is
            // not fought by it. UpdateWheels brings the grip back by degrees.
            mAxles[kRearAxle].grip = 0;
            mWobbleBRate += 40;
            const sFixedVector forward = Widen(GetForward());
            // The angle between where the body points and where it moves. The cast keeps the short
            // way round: 32512 less -32512 is 65024, which becomes -512.
            const int32_t slip = static_cast<int16_t>(HeadingOf({-forward.x, -forward.y, 0}) -
                                                      HeadingOf({-GetVelocity().x, -GetVelocity().y, 0}));
            sFixedVector w = GetAngularVelocity();
            w.z -= 4 * slip;
            SetAngularVelocity(w);
        }
        UpdateEngine();
        UpdateWheels();
        if (mLaunchState == 3) {
            // A full charge of 4096 lasts 62 updates: 61 steps leave 9, and the next goes below 0.
            mLaunchCharge -= 67;
            mWobbleBRate -= 163;
            if (mLaunchCharge < 0) mLaunchState = 0;
        } else if (mLaunchState == 1) {
            BurnoutStep();
        }
        if (mEngine.gear < 0) {
            mLaunchCharge = 0;
            mLaunchState = 0;
        }
        if (context.throttle < -kOne) {
            // A throttle below -1 brakes the body directly, on top of the wheels. Just past -1
            // each update keeps 2731 / 4096, two thirds of the velocity; at -1.5 it keeps 2003, a
            // little under half.
            const int32_t keep = 4187 + MulDiv(context.throttle, 1456, kOne);
            SetVelocity(Scale(GetVelocity(), keep));
        }
        ApplyGroundForces(state);
        AddSkidEffects();
        // Puts a coasting vehicle in simplified motion to sleep. Below a speed of 3 it first loses
        // 5% of its velocity and spin per update, so 2.0 falls under the 1.4 limit after about
        // seven. SettleStep covers full physics.
        if (IsAwake() && !IsImmovable() && (mDriveFlags & (kDriveDrive | kDriveBrake)) == 0 && IsSolidOff()) {
            int32_t speed = kSleepSpeed;
            const bool grounded = mAxles[0].onGround != 0 && mAxles[1].onGround != 0;
            if (grounded && mLaunchState != 1 && IsSlowerThan(speed) && std::abs(mAxles[0].wheelSpin) <= kSleepSpin &&
                std::abs(mAxles[1].wheelSpin) <= kSleepSpin) {
                SetAwake(false);
            } else {
                speed = kCreepSpeed;
                if (IsSlowerThan(speed)) {
                    SetVelocity(Scale(GetVelocity(), kCreepDamp));
                    SetAngularVelocity(Scale(GetAngularVelocity(), kCreepDamp));
                    for (sAxle& axle : mAxles) axle.wheelSpin = Mul(axle.wheelSpin, kCreepDamp);
                }
            }
        }
        SettleStep();
    }
    ShakeEngine();
    if (state != nullptr) {
        // The same test as flagA, but taken after this update's forces.
        state->flagB = HasHitBody() || CollidedWithStatic() ? 1 : 0;
        if (WasTouched() && HasHitBody()) {
            state->flagC = 1;
            gVehicleImpact = true;
        }
    }
}

// --- steering, engine and gearbox ---

void cWheeledVehicle::UpdateSteering() {
    const int32_t shift = UpdateShift();
    const int32_t halfRange = mSteerRange / 2;
    if (IsTouchDragActive()) {
        const int64_t offset = int64_t{TouchDrag().position} - TouchDrag().start;
        SetTouchDragOffset(static_cast<int32_t>(std::clamp<int64_t>(offset, -kTouchDragLimit, kTouchDragLimit)));
    }
    if ((mDriveFlags & kDriveDirectSteer) != 0) {
        mSteerAngle = MulDiv(mDirectSteer, halfRange, kOne);
    } else {
        // A vehicle whose rear wheels stand still may take the whole range in one update;
        // otherwise the angle grows by the rate times the input. The shift below doubles the step
        // when updates come half as often.
        int32_t rate = mAxles[kRearAxle].wheelSpin == 0 ? mSteerRange
                                                          : MulDiv(mSteerRate, mSteerInput != 0 ? mSteerInput : kOne, kOne);
        rate <<= shift;
        // Changing sides drops the old angle at once: from 300 with a rate of 100 the next angle
        // is -100, not 200. Without input the wheels centre immediately.
        if ((mDriveFlags & kDriveSteerNegative) != 0) mSteerAngle = std::min(mSteerAngle, 0) - rate;
        else if ((mDriveFlags & kDriveSteerPositive) != 0) mSteerAngle = std::max(mSteerAngle, 0) + rate;
        else mSteerAngle = 0;
        // The same limit the AI drive step steers within.
        const int32_t limit = GetSteerLimit(true);
        mSteerAngle = std::clamp(mSteerAngle, -limit, limit);
    }
    // Replaces the driver's angle, and its limit, with the body's slip angle, so the front wheels
    // point along the travel. Below a speed of 0.01 the velocity has no useful direction.
    if (mSteerAngle != 0 && (mDriveFlags & kDriveSteerWithTravel) != 0 && GetSpeed() >= 41) {
        const int32_t off = static_cast<int16_t>(HeadingOf(GetVelocity()) - HeadingOf(Widen(GetForward())));
        // From 65536 to the turn into 4.12 radians: a quarter turn, 16384, becomes 6434, or 1.571.
        mSteerAngle = static_cast<int32_t>(int64_t{off} * 25736 / 65536);
    }
}

int32_t cWheeledVehicle::EffectiveRatio(int32_t throttle) const {
    int32_t gearing = GetEffectiveGearing();
    if (throttle > kOne && mEngine.ratedTopSpeed != 0) {
        // A boost lowers the ratio by the top speed it raises.
        const int64_t topSpeed = int64_t{mEngine.gearing} * mEngine.ratedTopSpeed / kOne;
        // Top speed rises by 0.3 of the boost. At a throttle of 1.5 it grows to 1.15 times, so a
        // gearing of 4096 drops to about 3562.
        const int64_t boosted = int64_t{kOne + MulDiv(throttle - kOne, 1228, kOne)} * mEngine.ratedTopSpeed / kOne;
        if (boosted != 0) gearing = Saturate32(topSpeed * kOne / boosted);
    }
    return Mul(GearRatio(mEngine.gear), gearing);
}

void cWheeledVehicle::UpdateEngine() {
    sEngine& engine = mEngine;
    // Cleared before the delay test, so a gear change costs two updates without drive.
    engine.driveForce = 0;
    if (engine.shiftDelay > 0) {
        --engine.shiftDelay;
        return;
    }
    const int32_t ratio = EffectiveRatio(mThrottle);
    // 39113 / 4096 is 9.549, from radians per second to revolutions per minute. The 8192 below
    // averages the two axles and removes the ratio's 12 fraction bits. Both axles at 50 in first
    // gear with a gearing of 1 give about 1418 rpm.
    const int64_t wheelRpm = int64_t{mAxles[0].wheelSpin} * 39113 / kOne + int64_t{mAxles[1].wheelSpin} * 39113 / kOne;
    int64_t rpm = wheelRpm * ratio / 8192;
    if (engine.maxRpm > 0) rpm = std::min<int64_t>(rpm, engine.maxRpm);
    engine.rpm = std::max(Saturate32(rpm), kIdleRpm);
    // A zero maximum leaves the torque curve at its idle point.
    const int32_t load = engine.maxRpm > 0 ? MulDiv(engine.rpm, kOne, engine.maxRpm) : 0;
    // The torque curve 1.8x³ - 4.5x² + 2.2x + 0.5, where x is the share of maximum engine speed.
    // It starts at 0.5, peaks near 0.8 at x = 0.3 and falls to 0 at x = 1, so the engine stops
    // pulling at its limit.
    int32_t curve = Mul(0x1CCD, load) - 18432;
    curve = Mul(curve, load) + 0x2333;
    curve = Mul(curve, load) + 2048;
    const int32_t pull = Mul(engine.torque, curve);
    if ((mDriveFlags & kDriveDrive) != 0) {
        int32_t force = Mul(Mul(Mul(ratio, pull), mThrottleInput), mDrivePower);
        if (GetHealth() < 30) force = Mul(force, 819);
        else if (GetHealth() <= 79) force /= 2;
        if (mLaunchState == 3) force = Saturate32(int64_t{force} * (GetMass() <= 3071 ? 4 : 10));
        engine.driveForce = force;
    } else if ((mDriveFlags & kDriveBrake) == 0) {
        // The extra 81, about 0.02, keeps some engine braking where the curve reaches 0. Under the
        // brake flag the drive force stays 0 and IntegrateSpin does the slowing.
        engine.driveForce = Mul(Mul(ratio, -pull - 81), engine.engineBraking);
    }
    if ((mDriveFlags & (kDriveDrive | kDriveBrake)) != 0 && Seats().IsSeatTaken(0) && engine.engineOn == 0) {
        SetEngineRunning(true);
        engine.rpm = kIdleRpm;
        engine.gear = 1;
    }
    ShiftGears();
}

void cWheeledVehicle::ShiftGears() {
    sEngine& engine = mEngine;
    if (engine.shiftDelay != 0) return;
    // Spinning wheels would otherwise shift up during a burnout.
    if (mLaunchState == 1) {
        engine.gear = 1;
        return;
    }
    // Without a maximum engine speed there is nothing to shift by.
    if (engine.maxRpm <= 0) return;
    const bool slow = (mDriveFlags & kDriveBrake) != 0 && ToMph(GetSpeed()) < kSlowShiftMph;
    // Gear counts outside 1..6 still shift within 1..6.
    const int32_t top = engine.gearCount >= 1 && engine.gearCount <= 6 ? engine.gearCount : 6;
    // Shifting up at 0.9 and down at 0.5 keeps the gears from hunting. From first to second the
    // engine speed falls to 0.9 x 8479 / 12165 = 0.63 of maximum, still above the lower mark, and
    // the other steps also land above it.
    const int32_t shiftUp = Mul(engine.maxRpm, kShiftUpShare);
    const int32_t shiftDown = engine.maxRpm / 2;
    if (engine.gear >= 1) {
        if (engine.gear < top && engine.rpm >= shiftUp) {
            ++engine.gear;
            engine.shiftDelay = 2;
        }
        if (engine.rpm <= shiftDown) {
            if (engine.gear > 1) {
                --engine.gear;
                engine.shiftDelay = 2;
            } else if (slow && (mLightFlags & kLightNoReverse) == 0) {
                engine.gear = -1;
                engine.shiftDelay = 2;
            }
        }
    } else if (engine.rpm < shiftDown && slow) {
        // Leaving reverse skips gear 0, which has no ratio.
        engine.gear = engine.gear < 0 ? 1 : static_cast<int8_t>(engine.gear + 1);
        engine.shiftDelay = 2;
    }
}

// --- axles ---

void cWheeledVehicle::UpdateWheels() {
    const int32_t shift = UpdateShift();
    if ((mDriveFlags & (kDriveHandbrakeTurn | kDriveSteerWithTravel)) == 0) {
        // Fades by 0.2 per update at shift 0, so a full skid factor is gone after six.
        mSkidFactor = std::max(0, mSkidFactor - (819 << shift));
    }
    for (int32_t i = 0; i < 2; ++i) {
        sAxle& axle = mAxles[static_cast<size_t>(i)];
        ProbeGround(axle);
        ComputeTyreForce(axle, i == kRearAxle);
        // Recovers a sixteenth of the base grip per update. It follows the tyre force, so grip set
        // to 0 elsewhere still counts as 0 for one whole update.
        axle.grip = std::min(axle.baseGrip, axle.grip + ((axle.baseGrip / 16) << shift));
        IntegrateSpin(axle, i == kRearAxle);
    }
    // Bit 0 is the front axle, bit 1 the rear.
    SetWheelContacts(static_cast<uint8_t>(mAxles[kFrontAxle].onGround | mAxles[kRearAxle].onGround << 1));
}

void cWheeledVehicle::ProbeGround(sAxle& axle) {
    const std::array<sFixedVector, 1> local{sFixedVector{0, axle.axleY, 0}};
    std::array<sFixedVector, 1> world{};
    TransformPoints(local, world);
    const sFixedVector& centre = world[0];
    const uint32_t mask = 0xFFFFu << UpdateShift();
    // In simplified motion a grounded axle gets a real probe on one frame in four at shift 0, and
    // the update phase spreads vehicles over those frames. An axle off the ground is probed each
    // time.
    if (IsSolidOff() && axle.onGround != 0 && (((FrameCounter() & mask) + (UpdatePhase() & mask)) & 3) != 0) {
        // Simplified motion takes the ground as flat under the wheels.
        axle.contactX = centre.x;
        axle.contactY = centre.y;
        axle.groundZ = centre.z;
        axle.groundNormal = {0, 0, kOne};
        axle.onGround = 1;
        return;
    }
    // Starts 1.0 above the wheel centre, so that ground a little higher than the centre is still
    // found.
    const sContact hit = CollisionWorld().GetGroundAt({centre.x, centre.y, centre.z + kOne}, 0);
    axle.contactX = hit.point.x;
    axle.contactY = hit.point.y;
    axle.groundZ = hit.point.z;
    axle.groundNormal = Widen(hit.normal);
    const int32_t height = centre.z - axle.groundZ;
    bool on = height > 0 && height < kGroundClearance;
    if (!on) {
        // On a tilted body one side sits lower than the axle's centre. With a half width of 1.0
        // and a tilt of 0.2 that side is 819 lower, so a centre 1600 up still counts, as 781 is
        // under 1228.
        const int32_t side = Mul(GetHalfExtents().x, GetRight().z);
        on = height + side < kGroundClearance || height - side < kGroundClearance;
    }
    if (DotProduct(axle.groundNormal, Widen(GetUp())) < kSteepGround) on = false;
    // The probe reports open water as a surface of its own; a wheel finds
    // nothing to stand on there, whatever lies below.
    if (hit.surface == sContact::kSurfaceWater) on = false;
    axle.onGround = on ? 1 : 0;
}

void cWheeledVehicle::ComputeTyreForce(sAxle& axle, bool rear) {
    axle.tailSlide = axle.skidding = axle.sparks = 0;
    axle.force = {};
    axle.spinFeedback = 0;
    if (axle.onGround == 0) return;
    sFixedVector forward = Widen(GetForward());
    sFixedVector right = Widen(GetRight());
    if (!rear) {
        const int32_t steer = GetSwerveBias() != 0 ? GetSwerveBias() : mSteerAngle;
        if (steer != 0) {
            const int32_t angle = RadiansToAngle(steer);
            const int32_t s = FixedSin(angle);
            const int32_t c = FixedCos(angle);
            // Forward and right turn by the same angle, so they stay at right angles and the force
            // can be split along them.
            const sFixedVector f = Add(Scale(right, s), Scale(forward, c));
            right = Sub(Scale(right, c), Scale(forward, s));
            forward = f;
        }
    }
    const int64_t speedSquared = GetSpeedSquared();
    axle.sparks = axle.tyreBurst != 0 && speedSquared > 0x64000000 ? 1 : 0;
    const sFixedVector rim = Scale(forward, Mul(axle.wheelSpin, mWheelRadius));
    const sFixedVector ground = GetVelocityAtPoint({axle.contactX, axle.contactY, axle.groundZ});
    const sFixedVector slide = Sub(rim, ground);
    const int32_t slideLength = Length(slide);
    const int32_t share = rear ? kOne - mFrontLoadShare : mFrontLoadShare;
    const int32_t mass = Mul(GetMass(), share);
    // The grip holds the slide up to the axle's weight (its mass x grip x
    // 30, the pull of gravity, x the boost), measured against the slide's
    // own length; within it the tyre pushes the axle's mass against the
    // slide, past it that weight along the slide. Both come to the force
    // scale by / 65536.
    const int64_t limit = int64_t{mass} * axle.grip / kOne * kTyreGravity * mGripBoost / kOne;
    sFixedVector force;
    if (slideLength <= limit || slideLength == 0 || mLaunchState == 3) {
        const auto pushed = [mass](int32_t v) { return Saturate32(int64_t{v} * mass / kTyreForceScale); };
        force = {pushed(slide.x), pushed(slide.y), pushed(slide.z)};
    } else {
        // The slide's direction as a unit vector (4.12), the limit along it.
        const auto along = [limit, slideLength](int32_t v) {
            return Saturate32(int64_t{v} * kOne / slideLength * limit / kTyreForceScale);
        };
        force = {along(slide.x), along(slide.y), along(slide.z)};
    }
    if (rear && slideLength > 8 * kOne) {
        if (GetTypeId() == kBikeTypeId && mEngine.gear >= 0 && std::abs(GetAngularVelocity().z) >= 4916 &&
            speedSquared > 0x3E8000000) {
            axle.tailSlide = 1;
        }
        if (slideLength > 16 * kOne) axle.skidding = 1;
    }
    int32_t along = Dot12(force, forward);
    int32_t across = Dot12(force, right);
    if (mSkidFactor != 0) {
        // Blends from no change at a skid factor of 0 to the axle's own factor at 1: half a skid
        // with a factor of 0.6 gives 0.8.
        along = Mul(along, kOne + Mul(mSkidFactor, axle.skidGripLong - kOne));
        across = Mul(across, kOne + Mul(mSkidFactor, axle.skidGripLat - kOne));
    }
    // With the timer at 0 the axle's lateral grip counts in full. With mRamp at 0 its influence
    // shrinks as the timer grows and is practically gone at 315, where 13 x 315 is 4095.
    const int32_t rampShare = kOne + MulDiv(13 * mReverseTimer, mRamp - kOne, kOne);
    const int32_t lateralFactor = kOne + Mul(rampShare, axle.lateralGrip - kOne);
    sFixedVector lateral = Scale(right, Mul(across, lateralFactor));
    // In reverse, once the timer is far enough along, a force that is mostly sideways keeps just
    // 2.5% of its lateral part, so the body can swing round.
    if (mEngine.gear < 0 && mRamp <= 1023 && mReverseTimer >= 51 && std::abs(2 * int64_t{along}) < std::abs(across)) {
        lateral = Scale(lateral, 102);
    }
    if (axle.tyreBurst != 0) lateral = Scale(lateral, Random16A(2867) + 2048);
    force = Add(lateral, Scale(forward, along));
    if (axle.tyreBurst != 0) force = Scale(force, 3686);
    axle.force = force;
    const int32_t shift = UpdateShift();
    if (mWheelRadius != 0) {
        // The reaction of the road on the wheel, which IntegrateSpin takes off the torque. Without
        // it the wheels would spin up as if in the air.
        axle.spinFeedback = Saturate32((int64_t{along} * (30 >> shift) / mWheelRadius * kOne) << shift);
    }
}

void cWheeledVehicle::IntegrateSpin(sAxle& axle, bool rear) {
    constexpr uint8_t kHandbrake = kDriveHandbrakeTurn | kDriveHandbrakeStraight | kDriveSteerWithTravel;
    const bool braking = (mDriveFlags & kDriveBrake) != 0;
    const int32_t forwardSpeed = Dot12(GetVelocity(), Widen(GetForward()));
    // The spin at which the rim matches the ground, so the tyre does not slide along its
    // direction. The handbrake lets the front axle roll at it and locks the rear at 0.
    const int32_t rolling = mWheelRadius != 0 ? MulDiv(forwardSpeed, kOne, mWheelRadius) : axle.wheelSpin;
    if (!rear && (mDriveFlags & kHandbrake) != 0) axle.wheelSpin = rolling;
    int32_t brake = 0;
    if (braking) {
        brake = Mul(Mul(mBrakeForce, rear ? kOne - mBrakeShare : mBrakeShare), mThrottleInput) * 5;
        // The spin is negative in reverse, so the brake must be too in order to slow it.
        if (mEngine.gear < 0) brake = -brake;
        if (!rear && GetTypeId() == kBikeTypeId) axle.wheelSpin = rolling;
    }
    int64_t torque = (int64_t{mEngine.driveForce} * (rear ? kOne - mDriveShare : mDriveShare) -
                      int64_t{brake} * kOne) / kOne;
    if (axle.onGround != 0) torque -= axle.spinFeedback;
    const int32_t share = rear ? kOne - mFrontLoadShare : mFrontLoadShare;
    const int32_t mass = Mul(GetMass(), share);
    // A massless axle has nothing to spin up.
    if (mass != 0) axle.wheelSpin = Saturate32(axle.wheelSpin + torque * kOne / mass * 17 / 512);
    // Braking can stop a wheel but not turn it against the gear.
    if (mEngine.gear >= 1) axle.wheelSpin = std::max(axle.wheelSpin, 0);
    else axle.wheelSpin = std::min(axle.wheelSpin, 0);
    if (rear && (mDriveFlags & kHandbrake) != 0) axle.wheelSpin = 0;
}

// --- ground forces ---

void cWheeledVehicle::ApplyAxleForce(const sAxle& axle) {
    if (axle.onGround == 0 || (axle.force.x == 0 && axle.force.y == 0 && axle.force.z == 0)) return;
    const sFixedVector normal = axle.groundNormal;
    const int32_t into = Dot12(axle.force, normal);
    // Takes out the part along the ground's normal, so the tyre pushes along the surface and
    // neither lifts the body nor presses it down.
    const sFixedVector flat = Sub(axle.force, Scale(normal, into));
    // A launched tyre holds without limit; each axle's impulse is capped so
    // that the body's sum of the update stays in range.
    const int64_t frames = 30 >> UpdateShift();
    const auto cap = [frames](int32_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v * frames, -kImpulseCap, kImpulseCap));
    };
    const sFixedVector impulse{cap(flat.x), cap(flat.y), cap(flat.z)};
    ApplyForce({axle.contactX, axle.contactY, axle.groundZ}, impulse, kForceVehicle, nullptr);
}

void cWheeledVehicle::ApplyGroundForces(sPlayerVehicleState* state) {
    const bool grounded = mAxles[0].onGround != 0 && mAxles[1].onGround != 0;
    mGroundedCount = grounded ? mGroundedCount + 1 : 0;
    if (IsSolidOff()) {
        // Losing one axle brings full physics back at once. The way back is slower: six grounded
        // updates in a row, a body within about 8 degrees of upright, and no body hit unless the
        // driver is driving or braking at a speed of 2 or less.
        if (!grounded) SetSolid(kSolidFullPhysics);
    } else if (mGroundedCount >= 6 && std::abs(GetUp().z - kOne) <= 39 &&
               (!HasHitBody() ||
                ((mDriveFlags & (kDriveDrive | kDriveBrake)) != 0 && GetSpeedSquared() <= 0x4000000))) {
        SetSolid(kSolidSimplified);
        sFixedVector velocity = GetVelocity();
        // Simplified motion applies no gravity, so leftover vertical speed or spin must not carry
        // over into it.
        velocity.z = 0;
        SetVelocity(velocity);
        SetAngularVelocity({});
    }
    ApplyAxleForce(mAxles[kFrontAxle]);
    ApplyAxleForce(mAxles[kRearAxle]);
    // Multiplied by the velocity below, so drag grows with the square of the speed. 136 / 4096 is
    // a thirtieth, doubled for each step of the update shift.
    const int32_t drag = Mul(Mul(-mDrag, GetSpeed()), 136 << UpdateShift());
    const sFixedVector centre = GetWorldCentreOfMass();
    ApplyForce(centre, Scale(GetVelocity(), drag), kForceVehicle, nullptr);
    if (!IsSolidOff()) ApplyForce(centre, Scale(cPhysical::kGravity, GetMass()), kForceOwn, nullptr);
    const bool onGround = grounded || mAxles[0].onGround != 0 || mAxles[1].onGround != 0;
    if (!onGround && state != nullptr) state->inAir = 1;
    if (onGround && mWasOnGround == 0) CheckJumpEnd();
    if (!onGround && mWasOnGround != 0) {
        StartJump();
        // Leaving the ground damps the spin, about the right axis apart.
        const sFixedVector axis = Widen(GetRight());
        const sFixedVector w = GetAngularVelocity();
        // Gives the spin about the right axis its own factor. With 0.5 in general and 0.9 for
        // pitch, a pitch spin of 2 becomes 1.0 + 0.8 = 1.8.
        const int32_t about = Mul(Dot12(axis, w), mTakeoffPitchDamp - mTakeoffDamp);
        SetAngularVelocity(Add(Scale(w, mTakeoffDamp), Scale(axis, about)));
    }
    mWasOnGround = onGround ? 1 : 0;
}

void cWheeledVehicle::BurnoutStep() {
    SetAwake(true);
    sAxle& rear = mAxles[kRearAxle];
    rear.skidding = 1;
    // A full charge takes 152 updates.
    mLaunchCharge = std::min(mLaunchCharge + 27, kOne);
    mLaunchCancel = 2048;
    if (mSteerAngle < -204 || mSteerAngle >= 205) {
        // Sideways against the steering, applied 3.5 behind the centre: the tail is pushed out and
        // the nose turns the way the wheels point.
        const int32_t side = mSteerAngle < 0 ? 1761 : -1761;
        const sFixedVector push = Add(Scale(Widen(GetRight()), side), Scale(Widen(GetForward()), 3686));
        const int32_t halfLength = GetHalfExtents().y;
        int32_t strength = halfLength != 0 ? std::min(MulDiv(mEngine.torque, 2048, halfLength), 0x4B0000) : 0;
        if (GetMass() < 3072) strength = Mul(strength, 1228);
        rear.grip = 0;
        const sFixedVector at = Sub(GetPosition(), Scale(Widen(GetForward()), 14336));
        ApplyForce(at, Scale(push, strength), kForceVehicle, nullptr);
    }
    int32_t speed = kBurnoutEndSpeed;
    if (!IsSlowerThan(speed)) mLaunchState = 0;
}

// --- water and settling ---

bool cWheeledVehicle::IsInDeepWater(int32_t& surface) {
    surface = 0;
    // Simplified motion skips the water test. WaterStep switches to full physics, so a vehicle
    // already in the water goes on being tested.
    if (IsSolidOff()) return false;
    const sContact ground = CollisionWorld().GetGroundAt(GetPosition(), 0);
    surface = ground.inWater != 0 ? kWaterSurface : kDryWaterSurface;
    if (surface < ground.point.z) return false;
    std::array<sFixedVector, 8> corners{};
    GetBoxCorners(corners);
    return std::any_of(corners.begin(), corners.end(),
                       [surface](const sFixedVector& c) { return c.z < surface - kDeepWaterMargin; });
}

void cWheeledVehicle::WaterStep(int32_t surface) {
    const int32_t bottom = GetPosition().z - GetHalfExtents().z;
    SetSolid(kSolidFullPhysics);
    // The share of gravity given back as lift, capped at 0.5, so the vehicle goes on sinking. With
    // its bottom 1.5 under the surface it is (6144 - 2048) / 2 = 2048, the full half; the 0.4 that
    // counts as sinking is passed at about 1.3.
    const int32_t depth = std::clamp((surface - bottom - 2048) / 2, 0, 2048);
    const sFixedVector lift = Scale(Scale(cPhysical::kGravity, -depth), GetMass());
    const sFixedVector centre = GetWorldCentreOfMass();
    ApplyForce(centre, lift, kForceOwn, nullptr);
    // Water slows the body more the deeper it lies: 1.5 under keeps 0.9 of the velocity per
    // update, and never less than 0.2.
    const int32_t keep = std::clamp(kOne + MulDiv(bottom + 2048 - surface, 409, kOne), 819, kOne);
    SetVelocity(Scale(GetVelocity(), keep));
    SetAngularVelocity(Scale(GetAngularVelocity(), keep));
    if (depth > kSinkingShare) {
        SetSirenOn(false);
        // The equality deals the damage when the count reaches the limit, not again on the updates
        // after it. Rising to shallower water starts the count over.
        if (++mWaterCount == kSinkingUpdates) {
            sDamageInfo damage;
            damage.attacker = this;
            damage.amount = 1000;
            damage.damageKind = kSinkingDamageKind;
            damage.weaponType = sDamageInfo::kNoWeapon;
            TakeDamage(damage);
        }
    } else {
        mWaterCount = 0;
    }
}

// Puts a slow body in full physics to sleep when it rests on a side or its roof. Rocking keeps it
// awake, since a sleeping body would ignore the driver's attempt to right it.
void cWheeledVehicle::SettleStep() {
    int32_t speed = kSettleSpeed;
    if (!IsAwake() || IsImmovable() || IsSolidOff() || mRockCount != 0 || !IsSlowerThan(speed)) {
        mSettleCount = 0;
        return;
    }
    const sFixedVector position = GetPosition();
    const sContact ground = CollisionWorld().GetGroundAt(position, 0);
    const sFixedVector normal = Widen(ground.normal);
    const sFixedVector half = GetHalfExtents();
    struct sCandidate {
        sFixedVector axis;
        int32_t length;
    };
    const sFixedVector right = Widen(GetRight());
    const sFixedVector up = Widen(GetUp());
    const std::array<sCandidate, 4> candidates{{{right, 2 * half.x},
                                                {Scale(right, -kOne), 2 * half.x},
                                                {Scale(up, -kOne), 2 * half.z},
                                                {up, 0}}};
    // The last candidate, standing on its wheels, is for wrecks alone. Its length is 0, so the
    // position itself must lie near the ground.
    const size_t count = IsAlive() ? 3 : 4;
    bool found = false;
    for (size_t i = 0; i < count && !found; ++i) {
        // 0.95 allows about 18 degrees between the axis and the ground's normal.
        if (DotProduct(candidates[i].axis, normal) <= kSettleDot) continue;
        // The side of the body opposite the axis, which lies on the ground.
        const sFixedVector far = Sub(position, Scale(candidates[i].axis, candidates[i].length / 2));
        found = std::abs(far.z - ground.point.z) <= kSettleReach;
    }
    if (!found) {
        mSettleCount = 0;
        return;
    }
    // The sixth update in a row at rest puts the body to sleep; a single update that fails the
    // test starts the count again.
    if (mSettleCount++ == 5) SetAwake(false);
}
