// The bike: a rider's balance on two wheels over the wheeled vehicle's drive.

#include "engine/vehicles/Bike.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/DynamicLights.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SkidMarks.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Car.h"
#include "engine/world/CollisionWorld.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/SaturatingFixedMath.h"
#include "engine/vehicles/StuntRecord.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Fire.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kOne = kFixedOne;

using saturating::Dot12;
using saturating::Mul;
using saturating::Scale;

// 4.12 radians to the 16-bit angle units of the sine table.
int32_t ToAngle(int32_t radians) { return static_cast<int32_t>(int64_t{radians} * 2670179 >> 20); }

constexpr uint32_t kRearLightAt = 196;
constexpr uint32_t kFrontLightAt = 208;
constexpr int32_t kRestSpeed = 4 * kOne;
// About 4.1 in 4.12.
constexpr int32_t kStandstillSpeed = 16792;
// Speed squared keeps 24 fraction bits, as the product of two 4.12 values. This is 2^26 - 1, so a
// test with <= means a speed below 2.0.
constexpr int64_t kFallSpeedSquared = 0x3FFFFFF;
// 326 / 4096 is about 0.08: the bike's up axis is almost horizontal or points down.
constexpr int32_t kLyingUpZ = 326;
// 4054 / 4096 is about 0.99: a bike at or below this is roughly 8 degrees or more off the
// vertical.
constexpr int32_t kUprightUpZ = 4054;
// Counted in calls of CheckBikeFlips, not in seconds.
constexpr int32_t kFlipWindow = 30;

// The rear dynamic light, as the car's: the light manager's steady kind and
// id 1, radius 0.3, the light level (brighter by day and for a player) as
// its red.
constexpr int32_t kRearLightType = kLightSteady;
constexpr int32_t kRearLightId = 1;
constexpr int32_t kRearLightSize = 1228;
// The bounds are 5 * 4096 + 1 and 22 * 4096 - 1, so with inclusive tests day lies strictly between
// 5.0 and 22.0 on the clock.
constexpr int32_t kDayFrom = 20481;
constexpr int32_t kDayUntil = 90111;

}  // namespace

cBike::cBike(int32_t model) : cWheeledVehicle(model, kTypeId) {
    SetDriveBy(true);
    SetOpenTop(true);
    SetTakeoffDamping(204, 409);
    // The single lamp is the car's one-lamp model.
    const uint32_t lamp = cCar::LampModel(true);
    cModelInstance& part = LightPart();
    // The part holds a counted reference to its model, so a swap gives back the old one and takes
    // the new one. An unchanged model must skip both, and kNoModel has no reference to count.
    if (part.GetModelId() != lamp) {
        if (part.GetModelId() != cModelInstance::kNoModel) ResourceManager().Release(part.GetModelId());
        if (lamp != cModelInstance::kNoModel) ResourceManager().AddRef(lamp);
        part.SetModelId(lamp);
    }
    RecomputeCollisionSize();
    SetAlive();
}

// The light manager keeps the rear light under the number in mRearLight, so it has to be removed
// before that number is lost with the bike.
cBike::~cBike() { ReleaseRearLight(); }

// --- the rider and the controls ---

bool cBike::IsResting() const {
    // mThrottleHeld still holds the previous update's value here, because ApplyControls stores the
    // new one after this test. An empty bike does not count as resting, so its stand lean runs
    // back to 0.
    if (GetSpeed() >= kRestSpeed || GetLaunchState() == 1 || HadHardImpact() || mThrottleHeld != 0 ||
        Seats().IsEmpty()) {
        return false;
    }
    return mCanRest != 0;
}

void cBike::ApplyControls(sProcessContext& context) {
    cWheeledVehicle::ApplyControls(context);
    if (IsResting()) {
        if (mStandLean < kStandLeanFull) mStandLean += kStandLeanStep;
    } else if (mStandLean > 0) {
        // The way down is clamped because a step may pass 0; the way up tests before adding and
        // may end less than one step past kStandLeanFull.
        mStandLean = std::max(mStandLean - kStandLeanStep, 0);
    }
    mThrottleHeld = context.throttle != 0 ? 1 : 0;

    // The speed as a share of 20.0, capped at 1. At speed 10.0 (40960) the share is 2048, so full
    // steering aims at about 2662, half of the 5325 (1.3 radians) reached at 20.0 and above. Off
    // the ground the target is 0 and the bike straightens.
    const int32_t speedShare = std::min<int32_t>(static_cast<int32_t>(int64_t{GetSpeed()} * kOne / (20 * kOne)), kOne);
    const int32_t target = IsOnGroundNow() ? Mul(Mul(context.steering, 5325), speedShare) : 0;
    // Closes about a fifth of the gap per update: from 0 towards 5325 the first step is 1064. The
    // division truncates, so a gap of 5 or less yields a step of 0 and the lean settles that close
    // to its target.
    mLean += Saturate32(int64_t{target - mLean} * 819 / kOne);

    // In gear -1 neither wheel may spin backwards faster than 24.0.
    if (Engine().gear == -1) {
        for (int32_t axle = 0; axle < 2; ++axle) {
            MutableAxle(axle).wheelSpin = std::max(MutableAxle(axle).wheelSpin, -24 * kOne);
        }
    }
    const bool ridden = !Seats().IsEmpty();
    if (IsInWater() && ridden && CanThrowRider()) {
        ThrowBikeRider(nullptr, Scale(Widen(GetForward()), -kOne));
    }

    const sFixedVector velocity = GetVelocity();
    // The change of velocity along the bike since the last update, which is what lifts the front
    // or the rear wheel. The stored velocity must be replaced after this line, or the difference
    // would be 0.
    const int32_t a = Dot12(Widen(GetForward()), Sub(velocity, mPitchPrevVelocity));
    mPitchPrevVelocity = velocity;
    // Saved before PitchStep, which compares old and new tip to notice a wheelie starting or
    // ending.
    mPrevPitchTip = mPitchTip;
    PitchStep(context, a);

    int32_t standstill = kStandstillSpeed;
    // A ridden bike this slow without throttle is stopped dead. An empty one is stopped and put to
    // sleep once it lies down; while still up it keeps its motion, so the fall begun in
    // BalanceStep can finish. Launch state 1 is left out because the bike may stand still in it.
    if (mThrottleHeld == 0 && IsSlowerThan(standstill) && GetLaunchState() != 1 && !HadHardImpact()) {
        if (ridden) {
            SetVelocity({});
            SetAngularVelocity({});
        } else if (GetUp().z <= kLyingUpZ) {
            SetAwake(false);
            SetVelocity({});
            SetAngularVelocity({});
        }
    }
    BalanceStep(context);

    if (Seats().IsDrivenByPlayer()) CheckBikeFlips(PlayerVehicleState());
}

// Integrates one angle, mPitchTip in 4.12 radians, with its rate: negative is a wheelie, positive
// a stoppie, exactly 0 level. Expects mPrevPitchTip to hold the angle from before this call. a is
// the forward change of velocity per update.
void cBike::PitchStep(const sProcessContext& context, int32_t a) {
    const bool back = context.leanBack != 0;
    const bool forward = context.leanForward != 0;
    const bool hardTurn = std::abs(mLean) > 2048 || std::abs(context.steering) > 2048;
    // Gravity turns by the sine of x and acceleration by its cosine, like a weight balanced above
    // an axle. With a = 0 and x = 4096 (1 radian) the sine is about 3447, and 3447 * 55 / 4096
    // gives 46, a push towards nose down.
    const auto push = [a](int32_t x, int32_t gravityShare) {
        const int32_t s = FixedSin(ToAngle(x));
        const int32_t c = FixedCos(ToAngle(x));
        return Saturate32(int64_t{s} * 55 / gravityShare + int64_t{-a * 31 / kOne} * c / kOne);
    };
    if (mPitchTip > 0) {
        // A stoppie: the body turns nose down about the front axle.
        const int32_t x = mPitchTip + (back ? -4554 : forward ? -1278 : -2916);
        const int32_t u = hardTurn ? -122 : push(x, 8192);
        mPitchTipRate += u * 510 / 512;
        // The 204 is taken from the angle each update without entering the rate, so the tail sinks
        // unless the rate exceeds 204. With tip 1000, rate 100 and u = -122, the rate becomes -21
        // and the tip 775.
        mPitchTip += mPitchTipRate - 204;
        if (mPitchTip <= 0) {
            EndRecord(false);
            mPitchTip = 0;
            // Drops the downward rate, which would otherwise carry straight on into a wheelie.
            mPitchTipRate = std::max(mPitchTipRate, 0);
        } else if (mPitchTip >= kStoppieLimit + 1) {
            mPitchTip = kStoppieLimit;
            // At the limit the angle is held, and a rate that would push further is cleared while
            // one leading back is kept.
            mPitchTipRate = std::min(mPitchTipRate, 0);
        }
        return;
    }
    // Level or a wheelie: nose up about the rear axle.
    const int32_t x = mPitchTip + (back ? 2458 : forward ? 5734 : 4096);
    // In a hard turn or off the ground the front is pressed down at a fixed 122, whatever the
    // acceleration.
    const int32_t u = hardTurn || !IsOnGroundNow() ? 122 : push(x, 4096);
    mPitchTipRate += u * 510 / 512;
    mPitchTip += mPitchTipRate;
    // Level is stored as exactly 0, so leaving 0 downwards marks the first update of a wheelie.
    if (mPrevPitchTip == 0 && mPitchTip < 0) StartRecord(true);
    if (mPitchTip > 0) {
        if (mPrevPitchTip < 0) EndRecord(true);
        if (mPitchTipRate > 0) {
            // Only a rider leaning forward on full brake tips into a stoppie.
            if (forward && context.throttle == -kOne) {
                mPitchTipRate = mPitchTipRate * 3 / 4;
            } else {
                // Without that input the bike stops at level, which is also how a wheelie normally
                // ends.
                mPitchTip = 0;
                mPitchTipRate = 0;
                return;
            }
        }
    }
    if (mPitchTip <= kWheelieLimit - 1) {
        mPitchTip = kWheelieLimit;
        mPitchTipRate = std::max(mPitchTipRate, 0);
    } else if (mPitchTip > 0) {
        // Reached on the update that tips over from level or a wheelie; later updates take the
        // stoppie branch above. The tip pays 286 once: 400 leaves 114 and starts a record, while
        // 200 falls back to 0 with its rate cleared.
        const int32_t before = mPitchTip;
        mPitchTip -= 286;
        if (before <= 285) {
            mPitchTip = 0;
            mPitchTipRate = 0;
        }
        if (mPitchTip > 0) StartRecord(false);
    }
}

// Handles an empty bike, then a ridden one leaning on the ground or nearly stopped, then one in
// the air. The early returns keep these cases apart.
void cBike::BalanceStep(const sProcessContext& context) {
    const sFixedVector forward = Widen(GetForward());
    const sShortVector up = GetUp();
    if (Seats().IsEmpty()) {
        // Latched on the first update without a rider, so slowing down later does not change
        // whether the bike was left moving. HitReaction sets both fields itself to force a fall.
        if (mAbandoned == 0) {
            mAbandoned = 1;
            mMovingWhenAbandoned = GetSpeed() > kRestSpeed ? 1 : 0;
        }
        // A bike left moving falls over once it has nearly stopped.
        if (IsAwake() && !IsImmovable() && IsOnGroundNow() && mMovingWhenAbandoned != 0 &&
            GetSpeedSquared() <= kFallSpeedSquared && !IsInWater() && std::abs(forward.z) <= 2047) {
            SetSolid(kSolidFullPhysics);
            // The side comes from which way the bike already leans, and for the same lean the turn
            // is opposite to the rider's correction below.
            int32_t g = GetRight().z < 0 ? 2867 : -2867;
            // Above 0.2 of upright the push is about 2.14 times as strong, 6143 instead of 2867,
            // to get the bike going over; nearer the ground the smaller push is enough.
            if (up.z > 819) g = static_cast<int32_t>(int64_t{g} * 8777 / kOne);
            SetAngularVelocity(Sub(GetAngularVelocity(), Scale(forward, g)));
        }
        return;
    }
    mAbandoned = 0;
    constexpr int64_t kSlowSquared = int64_t{2 * kOne} * (2 * kOne);
    // Any speed counts as slow while the bike is on the ground with its solidity on; otherwise the
    // speed must be below 2.0.
    const bool slow = GetSpeedSquared() < kSlowSquared || (!IsSolidOff() && IsOnGroundNow());
    if (slow && up.z <= kUprightUpZ) {
        SetAwake(true);
        // The correction grows with the lean, three times right.z, and is applied only with the
        // nose within about 0.1 of level. On steeper ground the bike is just kept awake.
        if (std::abs(forward.z) <= 408) {
            SetAngularVelocity(Sub(GetAngularVelocity(), Scale(forward, GetRight().z * 3)));
        }
        return;
    }
    if (IsOnGroundNow()) return;
    const sFixedVector right = Widen(GetRight());
    constexpr int32_t kAirPitch = 614;
    // In the air the rider pitches the bike by 0.15 per update about its right axis; forward wins
    // if both leans are held.
    if (context.leanForward != 0) {
        SetAngularVelocity(Add(GetAngularVelocity(), Scale(right, kAirPitch)));
    } else if (context.leanBack != 0) {
        SetAngularVelocity(Sub(GetAngularVelocity(), Scale(right, kAirPitch)));
    }
}

template <typename Fn>
void cBike::ForEachRidingPlayer(Fn&& fn) {
    // The record code runs for real players sitting on this bike. With an AI driver or a virtual
    // front seat the function is not called at all.
    if (!Seats().IsDrivenByPlayer() || Seats().IsVirtual(0)) return;
    for (int32_t index = 0; index < 2; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        if (player != nullptr && player->GetVehicle() == this) fn(*player);
    }
}

void cBike::StartRecord(bool wheelie) {
    ForEachRidingPlayer([this, wheelie](cPlayer& player) {
        sStuntRecord& r = player.GetStuntRecord();
        (wheelie ? r.wheelieStart : r.stoppieStart) = GetPosition();
        (wheelie ? r.wheelieRunning : r.stoppieRunning) = 1;
    });
}

void cBike::EndRecord(bool wheelie) {
    ForEachRidingPlayer([this, wheelie](cPlayer& player) {
        sStuntRecord& r = player.GetStuntRecord();
        uint8_t& running = wheelie ? r.wheelieRunning : r.stoppieRunning;
        // The running flag makes this free to call at any time: without a matching start it does
        // nothing, which PitchStep and ApplyGroundForces rely on.
        if (running == 0) return;
        // The straight line from the start point, not the path ridden, cut to whole units: 12.9 is
        // recorded as 12.
        const int32_t distance = Length(Sub(GetPosition(), wheelie ? r.wheelieStart : r.stoppieStart));
        GameStats().RecordStuntBest(wheelie ? kStuntBestWheelie : kStuntBestStoppie,
                                    static_cast<uint32_t>(distance / kOne));
        running = 0;
    });
}

// Follows a flip through four attitudes that must come in order. flipQuadrant holds the attitude
// expected next, not the current one.
void cBike::CheckBikeFlips(sPlayerVehicleState& state) {
    ForEachRidingPlayer([this, &state](cPlayer& player) {
        sStuntRecord& r = player.GetStuntRecord();
        const int32_t u = GetUp().z;
        // 0 is upright and 2 upside down, each within about 30 degrees; between them 1 is nose up
        // and 3 nose down. A backward flip gives 0, 1, 2, 3, and the flip counts once 3 is seen
        // and the expected value wraps to 0.
        const uint8_t q = u >= 3548 ? 0 : u <= -3548 ? 2 : GetForward().z <= 0 ? 3 : 1;
        // Rolled more than 30 degrees sideways, the turn is no clean flip and the sequence starts
        // over.
        if (std::abs(GetRight().z) > 2048) {
            r.flipCount = 0;
            r.flipQuadrant = 0;
            r.flipWindow = kFlipWindow;
            return;
        }
        if (q == r.flipQuadrant) {
            r.flipWindow = kFlipWindow;
            r.flipQuadrant = static_cast<uint8_t>((r.flipQuadrant + 1) % 4);
            if (r.flipQuadrant == 0) {
                ++r.flipCount;
                state.bikeFlip = 1;
            }
        } else if (--r.flipWindow <= 0) {
            r.flipCount = 0;
            r.flipQuadrant = 0;
            r.flipWindow = kFlipWindow;
        }
    });
}

void cBike::OnContact(const sContact& contact) {
    cWheeledVehicle::OnContact(contact);
    const int32_t e = Length(contact.force);
    if (Seats().IsSeatTaken(0) && CanThrowRider()) {
        int32_t limit = mRiderThrowLimit;
        if (Seats().IsDrivenByPlayer()) limit = contact.side != 0 ? kPlayerSideThrowLimit : kPlayerThrowLimit;
        // Below about 0.2 of upright any contact throws the rider, however weak; otherwise the
        // force must exceed the limit, which for a player depends on whether the hit came from the
        // side.
        if (e > limit || GetUp().z <= 818) ThrowBikeRider(contact.other.Get<cEntity>(), contact.force);
    }
    constexpr int32_t kHeadlightHit = 424 * kOne;
    // -0.7 with 24 fraction bits (-2867 * 4096): the surface must face the bike within about 45
    // degrees of head-on.
    constexpr int64_t kHeadOn = -11743232;
    if (e > kHeadlightHit && DotProduct(Widen(GetForward()), Widen(contact.normal)) < kHeadOn) BreakHeadlights(3);
}

// Throws the rider once the up axis is about 37 degrees off the vertical, level and backwards from
// the bike.
void cBike::TipOverHook() {
    // A script that keeps the rider on keeps it on however far the bike tips.
    if (!CanThrowRider() || GetUp().z > 3275) return;
    const sShortVector forward = GetForward();
    ThrowBikeRider(nullptr, {-forward.x, -forward.y, 0});
}

void cBike::HitReaction(int32_t kind, const sFixedVector& hitVector) {
    if (kind == 12) {
        // The kick is scaled by the inverse mass, so a lighter bike shakes more.
        const int32_t a = static_cast<int32_t>(int64_t{GetInverseMass()} * (static_cast<int32_t>(Random16A(818)) - 409) / kOne);
        SetWobble(a, GetWobbleARate());
        SetAwake(true);
        return;
    }
    if (kind != 0 || !Seats().IsEmpty()) return;
    // Marks the bike as left moving even if it stood still. With mAbandoned already set,
    // BalanceStep does not overwrite that from the speed and goes on toppling it.
    mAbandoned = 1;
    mMovingWhenAbandoned = 1;
    SetAwake(true);
    SetSolid(kSolidFullPhysics);
    const int32_t turn = hitVector.x < 0 ? 26624 : -26624;
    SetAngularVelocity(Sub(GetAngularVelocity(), Scale(Widen(GetForward()), turn)));
}

sShortVector cBike::GetSeatExitDirection(int32_t /*seat*/) const {
    return mExitRight != 0 ? sShortVector{kOne, 0, 0} : sShortVector{-kOne, 0, 0};
}

int32_t cBike::GetEntryPoints(const cEntity& ped, sShortVector& forward, std::array<sFixedVector, 2>& points) const {
    const int32_t seat = Seats().GetSeatOf(&ped, true);
    const int32_t doorY = GetDoorPoint(seat).y;
    const sShortVector up = GetUp();
    // A bike on its side or upside down gives a zero direction, so callers must not assume a unit
    // vector.
    forward = up.z > 0 ? GetForward() : sShortVector{0, 0, 0};
    const sFixedMatrix& m = RenderModel().GetNodeMatrix(0);
    // Both points go through the drawn body's matrix and so follow its lean, tip and scale.
    const std::array<sFixedVector, 2> local{sFixedVector{0, doorY, 4915}, sFixedVector{0, doorY + 3584, 3072}};
    ::TransformPoints(points, local, m);
    return 1;
}

// --- ground, burnout and effects ---

void cBike::ApplyGroundForces(sPlayerVehicleState* state) {
    // Leaving the ground closes any running wheelie or stoppie, so the distance of a jump is not
    // counted.
    if (!IsOnGroundNow() && WasOnGroundLastUpdate()) {
        EndRecord(true);
        EndRecord(false);
    }
    cWheeledVehicle::ApplyGroundForces(state);
}

void cBike::BurnoutStep() {
    SetAwake(true);
    sAxle& rear = MutableAxle(1);
    rear.skidding = 1;
    // From 0 the charge is full after 152 updates, as 4096 / 27 is just under 152.
    LaunchCharge() = std::min(LaunchCharge() + 27, kOne);
    LaunchCancelRef() = 2048;
    const uint8_t drive = GetDriveFlags();
    if ((drive & (kDriveSteerNegative | kDriveSteerPositive)) != 0) {
        const sFixedVector local{(drive & kDriveSteerNegative) != 0 ? 532 : -532, 3686, 0};
        const sFixedVector right = Widen(GetRight());
        const sFixedVector ahead = Widen(GetForward());
        const sFixedVector up = Widen(GetUp());
        sFixedVector push = Add(Add(Scale(right, local.x), Scale(ahead, local.y)), Scale(up, local.z));
        const int32_t halfLength = GetHalfExtents().y;
        // A zero half length gives no force instead of a division by zero.
        int64_t k = halfLength != 0 ? std::min<int64_t>(int64_t{Engine().torque} * 2048 / halfLength, 1200 * kOne) : 0;
        if (GetMass() < 3072) k = k * 1228 / kOne;
        push = Scale(push, k);
        // With no grip at the rear, the push applied 2.5 units behind the centre can swing the
        // tail round.
        rear.grip = 0;
        ApplyForce(Sub(GetPosition(), Scale(ahead, 10240)), push, 2, nullptr);
    }
    int32_t fast = 25 * kOne;
    if (!IsSlowerThan(fast)) SetLaunchState(0);
}

void cBike::AddSkidEffects() {
    // Off screen the effects run on every other frame; the update phase spreads bikes over both.
    if (!IsOnScreen() && ((FrameCounter() + UpdatePhase()) & 1) != 0) return;
    const bool noMarks = (FlagsA() & kFlagANoSkidMarks) != 0;
    sFixedVector side{};
    NormaliseVector(side, Widen(GetRight()));
    const sFixedVector ahead = Widen(GetForward());
    const auto sparks = [this](const sFixedVector& at) {
        EmitWheelEffect(kRimSparks, at,
                        {static_cast<int32_t>(Random16A(408)) - 204, static_cast<int32_t>(Random16A(408)) - 204,
                         static_cast<int32_t>(Random16A(164)) + 40});
    };
    const sAxle& rear = Axle(1);
    const uint8_t launch = GetLaunchState();
    if (rear.skidding != 0 || rear.sparks != 0 || launch == 3) {
        const sFixedVector at = Add(GetPosition(), Scale(ahead, rear.axleY));
        // Front and rear use separate keys, so their marks do not join into one strip.
        if (!noMarks) SkidMarks().Add(WheelKey(2), at, side, launch == 1 ? 4 : 1);
        if (launch == 3) {
            const auto life = static_cast<int16_t>(20 + Random16A(20));
            new cFire({at.x, at.y, at.z + kOne / 4}, Seats().GetOccupant(0), life, cFire::kTypeWheel, false, false,
                      false);
        }
        if (rear.skidding != 0) {
            if (launch == 1) {
                if (Random16A(5) >= 3) {
                    const sFixedVector drift = Scale(ahead, -205);
                    EmitWheelEffect(kBurnoutSmoke, at,
                                    {drift.x + static_cast<int32_t>(Random16A(244)) - 122,
                                     drift.y + static_cast<int32_t>(Random16A(244)) - 122, drift.z + 409});
                }
            } else if (!noMarks && Random16A(3) == 1) {
                EmitWheelEffect(kSmokePuff, at, {0, 0, 410});
            }
        }
        if (rear.sparks != 0) sparks(at);
    }
    const sAxle& front = Axle(0);
    if (front.skidding != 0 || front.sparks != 0) {
        const sFixedVector at = Add(GetPosition(), Scale(ahead, front.axleY));
        if (!noMarks) {
            SkidMarks().Add(WheelKey(0), at, side, 1);
            if (front.skidding != 0 && Random16A(3) == 1) EmitWheelEffect(kSmokePuff, at, {0, 0, 410});
        }
        if (front.sparks != 0) sparks(at);
    }
}

// --- the drawn body and its lamps ---

void cBike::UpdateRenderMatrices() {
    // The base runs first and node 0 is then replaced. Lean, wobble and tip go into the drawn body
    // alone; the physics matrix stays as it is.
    cWheeledVehicle::UpdateRenderMatrices();
    const sFixedMatrix& body = GetMatrix();
    const int32_t roll = GetWobbleA() + mLean - mStandLean;
    const int32_t pitch = GetWobbleB() + mPitchTip;
    sFixedMatrix m = body;
    if (roll != 0 || pitch != 0) {
        sFixedMatrix r{};
        sFixedMatrix p{};
        r.SetRotateYRadians(roll);
        p.SetRotateXRadians(pitch);
        sFixedMatrix tilt{};
        sFixedMatrix::Multiply(tilt, r, p);
        sFixedMatrix::Multiply(m, tilt, body);
        // The tilt must turn the body in place, so the position is put back after the product.
        m.t = body.t;
    }
    if (mPitchTip != 0) {
        // The body turns about the front axle in a stoppie, the rear one in
        // a wheelie.
        const int32_t axleY = Axle(mPitchTip > 0 ? 0 : 1).axleY;
        const int32_t angle = ToAngle(mPitchTip);
        // Moves the body so the axle stays put while the rest turns. With a tip of -2048 and a
        // rear axle at -3072, dy is about -376 and dz about 1473 before scaling, so a wheelie
        // raises the body.
        const int32_t dy = Mul(Mul(kOne - FixedCos(angle), axleY), kBikeScale);
        const int32_t dz = Mul(Mul(FixedSin(angle), axleY), kBikeScale);
        m.t = Add(m.t, Add(Scale(Widen(GetForward()), dy), Scale(Widen(GetUp()), dz)));
    }
    // Kept aside so that scaling changes the size of the body and not its place in the world.
    const sFixedVector at = m.t;
    Scale(m, m, kBikeScale);
    m.t = at;
    RenderModel().SetNodeMatrix(m, 0);
}

// Finds where the beam meets a surface and describes a patch of light there. On false, pool and
// axes are left untouched and must not be drawn.
bool cBike::BuildHeadlightPool(sLightSprite& pool, std::array<sFixedVector, 2>& axes) const {
    if (!IsOnScreen() && !IsEnabled()) return false;
    if (!GetFlagB(kFlagBLightPartShown)) return false;
    constexpr uint16_t kBoth = kLightLeftHeadlightBroken | kLightRightHeadlightBroken;
    if ((GetLightFlags() & kBoth) == kBoth) return false;
    const sVehicleInfo* r = GetInfo(false);
    if (r == nullptr) return false;
    const sFixedVector lamp =
        ToWorld({r->Field32(kFrontLightAt), r->Field32(kFrontLightAt + 4), r->Field32(kFrontLightAt + 8)});
    const sFixedVector ahead = Scale(Widen(GetForward()), 3 * kOne);
    const sFixedVector end{lamp.x + ahead.x, lamp.y + ahead.y, lamp.z + ahead.z - 4915};
    constexpr uint32_t kBeamKinds = 0x40000F0Du;
    if (!CollisionWorld().TestSegment(lamp, end, kBeamKinds)) return false;
    const sContact& hit = CollisionWorld().Hit();
    const sFixedVector normal = Widen(hit.normal);
    // Lifted a quarter unit along the normal so the patch does not sink into the surface.
    const sFixedVector at{hit.point.x + normal.x / 4, hit.point.y + normal.y / 4, hit.point.z + normal.z / 4};
    // The pool lies on the surface; a nearly flat one takes the world's x.
    constexpr int64_t kFlatSquared = 1675263;
    sFixedVector first{kOne, 0, 0};
    if (int64_t{normal.x} * normal.x + int64_t{normal.y} * normal.y > kFlatSquared) {
        // The normal turned a quarter in plan: a horizontal direction lying in the surface. The
        // cross product below supplies the second axis.
        NormaliseVector(first, {normal.y, -normal.x, 0});
    }
    const sFixedVector second{Mul(first.y, normal.z) - Mul(first.z, normal.y),
                              Mul(first.z, normal.x) - Mul(first.x, normal.z),
                              Mul(first.x, normal.y) - Mul(first.y, normal.x)};
    axes = {first, second};
    // 0 at the lamp and 1 from 3 units on. The beam also drops 1.2 and is a little longer than 3,
    // hence the clamp.
    const int32_t t = std::clamp(Length(Sub(at, lamp)) / 3, 0, kOne);
    const int32_t size = 2 * kOne + 2 * t;
    // The patch grows and fades with distance: alpha is 120 at t = 0, 60 at 2048 and 0 at 4096,
    // while the size goes from 2 to 4 units.
    const auto alpha = static_cast<uint32_t>((kOne - t) * 15 / 512);
    pool = {kLightSpriteKind, (alpha << 24) | 0xA9F5FFu, at, size, size};
    return true;
}

void cBike::DrawHeadlights() {
    sLightSprite pool;
    std::array<sFixedVector, 2> axes{};
    if (!BuildHeadlightPool(pool, axes)) return;
    DrawWorldBillboard(pool.kind, pool.colour, std::span<const sFixedVector, 2>(axes), pool.position,
                       pool.width / 2, pool.height / 2, false);
}

void cBike::PlaceLightsModel() {
    const sVehicleInfo* r = GetInfo(false);
    if (r == nullptr) return;
    sFixedMatrix m = RenderModel().GetNodeMatrix(0);
    const sFixedVector forward{m.m[3], m.m[4], m.m[5]};
    const sFixedVector right{m.m[0], m.m[1], m.m[2]};
    sFixedVector level{-forward.y, forward.x, 0};
    // When the bike stands almost on end, the level part of forward is too short to give a
    // direction, so it is not normalised.
    if (int64_t{forward.x} * forward.x + int64_t{forward.y} * forward.y > 163840) NormaliseVector(level, level);
    // The clamp keeps the value under the square root below from going negative.
    const int32_t c = std::clamp(Dot12(right, level), -kOne, kOne);
    int32_t angle = 0;
    if (c >= 0 && c < 1) {
        angle = kQuarterTurn;
    } else {
        // The root yields the size of the angle without its side; the signs of c and right.z
        // supply that.
        const auto s = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{kOne} * kOne - int64_t{c} * c)));
        angle = static_cast<int16_t>(FixedAtan2(s, c));
        if (c < 0) angle = -std::abs(angle);
    }
    if (right.z < 0) angle = -angle;
    if (angle != 0) {
        // The lean comes out about the forward axis, around the lamp's height.
        sFixedMatrix turn{};
        turn.SetRotateAxisAngle(forward, -angle);
        const sFixedVector pivot = m.t;
        sFixedMatrix::Multiply(m, m, turn);
        m.t = pivot;
    }
    const std::array<sFixedVector, 1> lamp{
        sFixedVector{r->Field32(kFrontLightAt), r->Field32(kFrontLightAt + 4), r->Field32(kFrontLightAt + 8)}};
    std::array<sFixedVector, 1> world{};
    ::TransformPoints(world, lamp, RenderModel().GetNodeMatrix(0));
    // The lamp point goes through the leaning body matrix, so the lamp stays attached to the drawn
    // bike although its own roll was changed.
    m.t = world[0];
    LightPart().SetNodeMatrix(m, 0);
}

void cBike::BreakHeadlights(int32_t sides) {
    const uint16_t flags = GetLightFlags();
    const auto broken = static_cast<uint16_t>(((sides & 1) != 0 ? kLightLeftHeadlightBroken : 0) |
                                              ((sides & 2) != 0 ? kLightRightHeadlightBroken : 0));
    // Stops when nothing new breaks, so repeated hits do not replay sound and sparks. One lamp
    // already broken does not stop the other from breaking.
    if ((broken & ~flags) == 0) return;
    SetLightFlags(static_cast<uint16_t>(flags | broken | kLightRefresh));
    constexpr int32_t kVolume = 127;
    constexpr int32_t kRange = 200;
    SoundManager().PlayEntitySound(kHeadlightBreakSound, kVolume, SoundSlot(), kRange, cSoundManager::kNoVariant, true,
                                   nullptr, false);
    const sVehicleInfo* r = GetInfo(false);
    // Flags and sound come first because they need no lamp position; without the info record just
    // the sparks are left out.
    if (r == nullptr) return;
    const sFixedVector at = ToWorld({0, r->Field32(kFrontLightAt + 4) + 819, r->Field32(kFrontLightAt + 8)});
    for (int32_t i = 0; i < 10; ++i) {
        EmitWheelEffect(kRimSparks, at,
                        {static_cast<int32_t>(Random16B(2456)) - 1228, static_cast<int32_t>(Random16B(2456)) - 1228,
                         2457});
    }
}

void cBike::DrawBrakeLights(sLightSprites& out) const {
    if (!Seats().IsSeatTaken(0) || (GetLightFlags() & kLightBrake) == 0) return;
    const sVehicleInfo* r = GetInfo(false);
    if (r == nullptr) return;
    // In reverse all three colour bytes are bright, otherwise just the lowest; the alpha is the
    // same.
    const uint32_t colour = (GetLightFlags() & kLightReverse) != 0 ? 0xB4F8F8F8u : 0xB40000F8u;
    constexpr int32_t kSize = 2867;
    out.Add({kLightSpriteKind, colour, ToWorld({0, r->Field32(kRearLightAt + 4) - 819, r->Field32(kRearLightAt + 8)}),
             kSize, kSize});
}

// The light is created once when braking starts, moved with the bike while it lasts, and released
// as soon as the brake or the driver is gone.
void cBike::UpdateBrakeLights() {
    const sVehicleInfo* r = GetInfo(false);
    if (!Seats().IsSeatTaken(0) || (GetLightFlags() & kLightBrake) == 0 || r == nullptr) {
        ReleaseRearLight();
        return;
    }
    if (mRearLight == kNoLight) {
        const int32_t clock = TimeCycle().GetClock();
        // The level is fixed when the light is made. By day it gives 15, or 30 for a player;
        // otherwise 10 or 20.
        int32_t level = clock >= kDayFrom && clock <= kDayUntil ? 3 : 2;
        if (Seats().IsDrivenByPlayer()) level *= 2;
        const auto colour = static_cast<uint16_t>(std::min(5 * level, 31));
        const sFixedVector offset{0, r->Field32(kRearLightAt + 4) - 819, r->Field32(kRearLightAt + 8)};
        mRearLight = static_cast<int8_t>(
            LightMgr().AddOwnedLight(GetMatrix(), offset, colour, kRearLightSize, kRearLightType, kRearLightId));
    }
    // Adding may have failed, so the number is tested again; a failed light is tried anew on the
    // next call.
    if (mRearLight != kNoLight) LightMgr().MoveLightBucket(mRearLight, GetMatrix());
}

void cBike::ReleaseRearLight() {
    if (mRearLight != kNoLight) LightMgr().RemoveLightBucket(mRearLight);
    // Clearing the number makes a second release harmless, as this runs on every update without
    // braking and again in the destructor.
    mRearLight = kNoLight;
}
