/*
 * Plays scripted body animations on a ped as a chain of numbered kinds. SetUpKind picks a kind's
 * pair of animations, its facing, frame limit and launch velocity, and StartSubTask hands the pair
 * to a cOneShotAnimationTask. Process runs that sub-task each step; once the pair is done,
 * NextKind either names the kind that follows or ends the task. Move then brakes or pushes the
 * ped, and LandingChecks can end some kinds early. The kinds share mHeading, mMirror, mFacing and
 * mFrames, so a value set by one kind can carry over into the next.
 */
#include "engine/ai/Animation.h"

#include <algorithm>

#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/VehicleCollisionCallback.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kAwayTurn = 0x7fff;
// dot and cross products of two 4.12 unit vectors against 0.707.
constexpr int64_t kFrontLimit = 0xb51000;
// The products carry 24 fraction bits, so 0xb50000 / 2^24 is about 0.707, the cosine of 45
// degrees. The limits therefore cut the circle into four quarters.
constexpr int64_t kBackLimit = -0xb50000;
constexpr int32_t kNoLaunch = -1;

// Sounds on the ped's record.
constexpr int32_t kCryDefinition = 146;
constexpr int32_t kCryVolume = 127;
constexpr int32_t kCryDistance = 400;
constexpr int32_t kActionSoundDistance = 200;
constexpr int32_t kLandingSound = 101;
constexpr int32_t kLandingVolume = 70;

// Channel 1's progress through its animation (4.12 of its length) that the
// mid-animation events and the water end of kind 7 wait for.
constexpr int32_t kDiveFrontProgress = 1792;
// 1792 of 4096 is 0.4375 of the animation and 1280 is 0.3125.
constexpr int32_t kDiveBackProgress = 1280;
constexpr int32_t kDiveFrontRepeat = 1024;

// The motion.
constexpr int32_t kSlowSpeed = 2048;  // 0.5
// Compared with half the progress, so it covers progress up to 2047, the first half of the
// animation.
constexpr int32_t kEarlyProgress = 1023;
constexpr int32_t kEarlyBrake = 2720;
constexpr int32_t kFallBackSpeed = 10;
constexpr int32_t kDragMin = 40;
constexpr int32_t kDragMax = 4014;
constexpr int32_t kDragGround = 40;
constexpr int32_t kDragAir = 4;
// About 1.93 units a second of extra fall, taken off at each step.
constexpr int32_t kSinkStep = 7888;

// A chain of kinds whose animations have no frames would otherwise set up
// kind after kind within one step; the rest waits for the next step.
constexpr int32_t kMaxSetUpsPerStep = 8;
// Two hard landings on vehicles, and the ped stops bouncing.
constexpr uint8_t kMaxBounces = 2;
constexpr int32_t kCeilingProbe = 2 * kFixedOne;

// Sine goes into x and cosine into y, so heading 0 points along +y.
sFixedVector UnitOf(int32_t heading) { return {FixedSin(heading), FixedCos(heading), 0}; }

bool IsPlayer(const cPed& ped) { return ped.GetTypeId() == cPlayer::kTypeId; }

bool IsCarrying(const cPed& ped) { return (ped.PedFlags() & cPed::kFlagCarriesObject) != 0; }

// The ped's alternative stance is its crouch.
bool HasAltStance(const cPed& ped) { return (ped.PedFlags() & cPed::kFlagCrouched) != 0; }

// Channel 1's position as 4.12 of its animation's length; an animation
// without frames is at its end.
int32_t Progress(const cPed& ped) {
    const cPedSpriteModel& player = ped.UpperModel();
    const int32_t frames = player.GetFrameCount() >> kFixedShift;
    // Also keeps the division below from dividing by zero.
    if (frames <= 0) return kFixedOne;
    // Frame positions count 256 to a frame. With 10 frames, position 1280 is frame 5 and gives
    // 1280 * 4096 / 2560 = 2048, half way.
    return static_cast<int32_t>(int64_t{player.FramePosition()} * kFixedOne / (256 * frames));
}

void SetProgress(cPed& ped, int32_t progress) {
    cPedSpriteModel& player = ped.UpperModel();
    const int32_t frames = player.GetFrameCount() >> kFixedShift;
    if (frames <= 0) return;
    // The inverse of Progress: 2048 with 10 frames gives position 1280.
    player.SetFramePosition(static_cast<uint16_t>(int64_t{progress} * 256 * frames / kFixedOne), false);
}

void PlayOnPed(const cPed& ped, int32_t definition, int32_t volume, int32_t distance) {
    SoundManager().PlayEntitySound(definition, volume, ped.SoundSlot(), distance, cSoundManager::kNoVariant, true,
                                   nullptr, false);
}

sFixedVector Scaled(const sFixedVector& v, int32_t factor) {
    // Each product is formed in 64 bits, because two large 4.12 values would overflow 32 bits
    // before the shift.
    return {static_cast<int32_t>(int64_t{v.x} * factor >> kFixedShift),
            static_cast<int32_t>(int64_t{v.y} * factor >> kFixedShift),
            static_cast<int32_t>(int64_t{v.z} * factor >> kFixedShift)};
}

// The ped's impulse: the push, by strength (4.12), added to its velocity.
void ApplyImpulse(cPed& ped, const sFixedVector& push, int32_t strength) {
    const sFixedVector v = ped.GetVelocity();
    const sFixedVector add = Scaled(push, strength);
    ped.SetVelocity({v.x + add.x, v.y + add.y, v.z + add.z});
}

int64_t HorizontalSpeed(const sFixedVector& v) {
    // The root of a sum of squared 4.12 values is 4.12 again. Height is left out, so falling does
    // not count as speed.
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{v.x} * v.x + int64_t{v.y} * v.y)));
}

}  // namespace

cAnimation::cAnimation(uint16_t kind, cPed* ped, const sFixedVector& direction, uint8_t strength, uint8_t keepLook)
    : cAnimation(kind, ped, direction, strength, keepLook, eTurn::kToDirection) {}

cAnimation::cAnimation(sReaction reaction, cPed* ped, const sFixedVector& direction, uint8_t strength,
                       uint8_t keepLook)
    : cAnimation(KindForReaction(reaction.index), ped, direction, strength, keepLook, eTurn::kToDirection) {}

cAnimation::cAnimation(uint16_t kind, cPed* ped, const sFixedVector& direction, uint8_t strength, uint8_t keepLook,
                       eTurn turn)
    : iAITask(kTaskOptionsCommon), mHeading(HeadingOf(direction)), mStrength(strength), mKind(kind),
      mKeepLook(keepLook) {
    mPed.Assign(ped);
    // Without a ped there is nothing to turn or play on; Process takes the ped from its context
    // later.
    if (ped == nullptr) return;
    if (kind == 14) {
        // The cry comes at once, whatever its pause, at its random volume.
        SoundManager().PedSounds().PlayPedPain(*ped, true, false);
        PlayOnPed(*ped, kCryDefinition, kCryVolume, kCryDistance);
    }
    if (turn != eTurn::kToDirection) return;
    bool front = false;
    int32_t quarter = 0;
    GetFacingQuarter(mHeading, *ped, front, quarter, false);
    // The ped squares up to the direction: it keeps the side it showed.
    static constexpr int32_t kTurns[4] = {0, kQuarterTurn, -kQuarterTurn, kHalfTurn};
    // If mHeading is 0 and the ped faces +x, the quarter is 1 and the ped ends a quarter turn from
    // mHeading, exactly along +x.
    ped->SetHeading(static_cast<int16_t>(mHeading + kTurns[quarter]));
}

uint16_t cAnimation::KindForReaction(int32_t index) {
    static constexpr uint16_t kKinds[11] = {6, 7, 14, 2, 15, 16, 23, 24, 29, 28, 30};
    // Index 1 gives kind 6 and index 11 gives kind 30; an index outside 1 to 11 falls back to kind
    // 6.
    return index >= 1 && index <= 11 ? kKinds[index - 1] : 6;
}

void cAnimation::GetFacingQuarter(int16_t heading, const cPed& ped, bool& front, int32_t& quarter, bool useAltAxis) {
    const sFixedVector h = UnitOf(heading);
    const sShortVector forward = ped.GetForward();
    const sShortVector f = useAltAxis ? ped.GetRight() : forward;
    // front is measured on the forward axis even when the quarter uses the right axis. A ped
    // exactly side on gives 0 and counts as not front.
    front = int64_t{h.x} * forward.x + int64_t{h.y} * forward.y > 0;
    const int64_t dot = int64_t{h.x} * f.x + int64_t{h.y} * f.y;
    if (dot >= kFrontLimit) {
        quarter = 0;
    } else if (dot < kBackLimit) {
        quarter = 3;
    } else {
        // The cross product is the sine of the heading's angle less the axis's. For heading 0 and
        // an axis along +x it is -1.0, or -16777216, which is below the limit and gives quarter 1.
        const int64_t cross = int64_t{h.x} * f.y - int64_t{h.y} * f.x;
        quarter = cross < kBackLimit ? 1 : 2;
    }
}

cPed* cAnimation::Ped() const { return mPed.Get<cPed>(); }

// Besides choosing animations this changes the ped: it may play a sound, turn mHeading and replace
// the velocity. It runs again whenever a kind repeats, so a repeated kind 2 gets its full frame
// count back.
void cAnimation::SetUpKind(cPed& ped, int32_t& first, int32_t& second) {
    bool front = false;
    int32_t quarter = 0;
    GetFacingQuarter(mHeading, ped, front, quarter, false);
    const uint8_t byFront = front ? kFacingHeading : kFacingAway;
    const bool alive = ped.IsAlive();
    const bool carrying = IsCarrying(ped);
    int32_t launch = kNoLaunch;
    const auto blend = [this](uint8_t in, uint8_t out) {
        mBlendIn = in;
        mBlendOut = out;
    };
    const auto sound = [&ped](int32_t definition, int32_t volume) {
        PlayOnPed(ped, definition, volume, kActionSoundDistance);
    };
    // The animations and mSink start afresh for each kind, but mFacing, mMirror and the blends do
    // not. Kinds 1, 3, 4, 10, 13 and 25 leave mFacing alone and go on facing as the kind before
    // them did.
    first = second = cOneShotAnimationTask::kNoAnimation;
    mSink = 0;

    switch (mKind) {
        case 0:
        case 2:
            if (ped.IsInWater()) {
                first = front ? 194 : 196;
                mFacing = byFront;
                mFrames = 20;
                const sFixedVector v = ped.GetVelocity();
                // Sideways motion stops in water while the rise or fall goes on.
                ped.SetVelocity({0, 0, v.z});
            } else {
                // mFallFlag, set when kind 8 ends, forces the backward pair 24 and 25 whichever
                // side the ped shows.
                const bool forwards = front && mFallFlag == 0;
                first = forwards ? 26 : 24;
                mFacing = forwards ? kFacingHeading : kFacingAway;
                mFrames = 30;
            }
            second = first + 1;
            blend(3, 3);
            break;
        case 1:
            first = 18;
            blend(3, 0);
            break;
        case 3:
            first = alive ? 202 : front ? 200 : 198;
            blend(0, 0);
            break;
        case 4:
            first = front ? 206 : 204;
            break;
        case 5:
            first = front ? 30 : 28;
            mFacing = byFront;
            blend(3, 3);
            break;
        case 6:
        case 24:
            first = front ? 40 : 42;
            mFacing = byFront;
            blend(0, 3);
            launch = 1;
            break;
        case 7:
            first = front ? 44 : 46;
            mFacing = byFront;
            blend(0, 3);
            launch = 3;
            break;
        case 8:
            first = 36;
            mFacing = kFacingNone;
            blend(2, 3);
            launch = 0;
            // Remembered until kind 1 ends, where it sends a living ped that is no player on to
            // kind 25.
            mFromFront = 1;
            break;
        case 9:
            first = 88;
            mFacing = kFacingAway;
            blend(2, 3);
            launch = 0;
            break;
        case 10:
            first = 58;
            // mMirror is left as the end of kind 11 chose it; NextKind clears it when this kind is
            // over.
            blend(1, 0);
            sound(128, 35);
            break;
        case 11:
            first = 60;
            launch = 0;
            // For a side hit mHeading is turned to the side the ped faces, so both the facing and
            // the launch further down follow the new heading. From the front the heading stays,
            // and from behind the ped faces away from it.
            switch (quarter) {
                case 0: mFacing = kFacingHeading; break;
                case 1:
                    mFacing = kFacingHeading;
                    mMirror = 2;
                    mHeading = static_cast<int16_t>(mHeading + kQuarterTurn);
                    break;
                case 2:
                    mFacing = kFacingHeading;
                    mMirror = 1;
                    mHeading = static_cast<int16_t>(mHeading - kQuarterTurn);
                    break;
                default:
                    mFacing = kFacingAway;
                    mMirror = 3;
                    break;
            }
            break;
        case 12:
            first = 212;
            mFacing = kFacingHeading;
            launch = 0;
            break;
        case 13:
            first = 74;
            blend(1, 0);
            break;
        case 14:
            first = front ? 50 : 48;
            mFacing = byFront;
            blend(0, 3);
            launch = 2;
            break;
        case 15:
        case 16:
            first = mKind == 15 ? 150 : 128;
            mFacing = kFacingNone;
            blend(0, 0);
            // Type 7 has no case of its own in Launch and so brings the ped to a stop.
            launch = 7;
            break;
        case 17:
            first = 4;
            mFacing = kFacingHeading;
            mSink = 1;
            blend(0, 0);
            launch = 4;
            break;
        case 18:
            first = 100;
            mFacing = kFacingHeading;
            mSink = 1;
            blend(0, 0);
            launch = 0;
            break;
        case 19:
            first = 132;
            mFacing = kFacingNone;
            blend(0, 0);
            launch = 0;
            break;
        case 20:
        case 21:
            first = 138;
            mFacing = kFacingHeading;
            // Kinds 20 and 21 share their animation; 21 alone sinks and gets launch type 6.
            mSink = mKind == 21 ? 1 : 0;
            blend(0, 0);
            launch = mKind == 21 ? 6 : 0;
            break;
        case 22:
            first = 110;
            mFacing = kFacingNone;
            blend(0, 0);
            launch = 7;
            break;
        case 23:
            first = HasAltStance(ped) ? 136 : 134;
            mFacing = kFacingNone;
            mMirror = 0;
            blend(3, 3);
            launch = 7;
            sound(154, 80);
            break;
        case 25:
            first = 0;
            blend(0, 0);
            mFrames = 15;
            break;
        case 26:
            first = 140;
            mFacing = kFacingHeading;
            mSink = 1;
            blend(0, 0);
            launch = 5;
            break;
        case 27:
            first = 178;
            mFacing = kFacingHeading;
            blend(4, 4);
            launch = 0;
            break;
        case 28:
            // Stream A: the Parts leave the choice's stream unnamed.
            first = 262 + 2 * (carrying ? 1 : 0) + (Random64A(2) != 1 ? 1 : 0);
            mFacing = kFacingHeading;
            blend(0, 0);
            launch = 0;
            break;
        case 29: {
            // Stream A for the pair and the mirror: no stream is named.
            const bool firstPair = Random64A(2) == 1;
            if (firstPair) first = carrying ? 184 : 174;
            else first = carrying ? 186 : 180;
            mFacing = kFacingAway;
            blend(0, 0);
            launch = 0;
            // StartSubTask reads this right after the set-up, so the choice applies to the pair
            // being started.
            mMirrored = Random64A(2) == 1 ? 1 : 0;
            break;
        }
        case 30:
            first = 56;
            mFacing = kFacingHeading;
            blend(0, 4);
            launch = 0;
            break;
        default:
            break;
    }
    if (second == cOneShotAnimationTask::kNoAnimation && first != cOneShotAnimationTask::kNoAnimation) {
        // Most kinds play two neighbouring animations. Kind 28 has to name its second one, because
        // there first + 1 can be the other random choice: 262 and 263 with empty hands, 264 and
        // 265 when carrying.
        second = mKind == 28 ? 3 : first + 1;
    }

    // The first five kinds keep the flag as the kind before left it. Process copies it into the
    // record at each step.
    switch (mKind) {
        case 3:
        case 4:
        case 15:
        case 16:
        case 24: break;
        case 25: mSequenceEnded = 1; break;
        default: mSequenceEnded = 0; break;
    }
    // Comes last because kind 11 has to turn mHeading before the launch direction is taken from
    // it.
    if (launch != kNoLaunch) Launch(ped, launch);
}

void cAnimation::Launch(cPed& ped, int32_t type) {
    const sFixedVector d = UnitOf(mHeading);
    const int32_t s = mStrength;
    // The ped's speed as a fraction of 100.0 (4.12).
    const int32_t v = ped.GetSpeed() / 100;
    // d is a 4.12 unit vector, so a strength of 6 gives 6.0 units a second along mHeading.
    const sFixedVector along{d.x * s, d.y * s, 0};
    sFixedVector velocity{0, 0, 0};
    bool set = true;
    switch (type) {
        case 0: velocity = along; break;
        case 1: {
            // Stream A: no stream is named for the hop.
            const int32_t hop = Random64A(8) == 0 ? static_cast<int32_t>(Random64A(15)) : 0;
            velocity = {along.x, along.y, v * hop};
            break;
        }
        case 2:
            // The push goes against mHeading and is added to the present velocity: twice the
            // strength, doubled again by the impulse, so strength 3 throws the ped back by 12.0.
            // Clearing set keeps the assignment below from wiping that out.
            ApplyImpulse(ped, {-2 * along.x, -2 * along.y, s * kFixedOne}, 2 * kFixedOne);
            set = false;
            break;
        case 3:
            // Twice the strength, scaled by the ped's own speed: at 50.0 units a second v is 2048,
            // or 0.5, and strength 6 gives 6.0. A standing ped gets no push.
            velocity = {static_cast<int32_t>(int64_t{2} * along.x * v >> kFixedShift),
                        static_cast<int32_t>(int64_t{2} * along.y * v >> kFixedShift), v * s};
            break;
        case 4: velocity = {along.x, along.y, v * 28}; break;
        case 5: velocity = {along.x, along.y, v * 30}; break;
        case 6:
            ApplyImpulse(ped, {along.x, along.y, 12 * kFixedOne}, 3 * kFixedOne);
            velocity = {along.x, along.y, v * 12};
            break;
        default: break;
    }
    if (set) ped.SetVelocity(velocity);
    // The launch's rise is kept only for a ped in water.
    if (!ped.IsInWater()) {
        const sFixedVector kept = ped.GetVelocity();
        ped.SetVelocity({kept.x, kept.y, 0});
    }
}

// Sets up the current kind and makes its pair the sub-task. On false there is no sub-task, and
// Process tries again at its next step.
bool cAnimation::StartSubTask(sTaskContext& context, sTaskResult& result, cPed& ped) {
    int32_t first = 0;
    int32_t second = 0;
    SetUpKind(ped, first, second);
    // The last argument tells the sub-task whether the kind runs on a frame count, so mFrames has
    // to be settled by SetUpKind first.
    auto* sub = new cOneShotAnimationTask(first, second, mFrames != 0);
    // A full heap: the kind is set up again at the next step.
    if (sub == nullptr) return false;
    // The scale is used for one pair and then dropped; later kinds play with their own motion.
    if (mScaleLaunch != 0) {
        sub->ScaleMotion(context, {mLaunch[0], mLaunch[1], mLaunch[2]});
        mScaleLaunch = 0;
    }
    if (mMirrored != 0) sub->SetMirrored(result);
    SetSubTask(context, sub);
    return true;
}

// Picks what follows a finished pair: true with the next kind, which may be the same one again, or
// false when the whole task is over. It also carries out the ending's effects, such as damage,
// sounds, record flags and a new mHeading, so call it once per finished pair.
bool cAnimation::NextKind(cPed& ped, sProcessContext* record, uint16_t& next) {
    const bool alive = ped.IsAlive();
    const bool inWater = ped.IsInWater();
    auto* player = IsPlayer(ped) ? static_cast<cPlayer*>(&ped) : nullptr;
    uint16_t kind = mKind;
    if (kind == 1) {
        if (alive) {
            if (player != nullptr || mFromFront == 0) return false;
            next = 25;
            return true;
        }
        // A dead ped cannot finish kind 1. It goes through the branch for 24, which sends the dead
        // to kind 2.
        kind = 24;
    }
    if (kind == 8) {
        // Kind 8 leaves by the rule for kind 9: to kind 5 in water, otherwise to kind 2, which
        // then uses the backward pair.
        mHeading = static_cast<int16_t>(mHeading - kQuarterTurn);
        mFallFlag = 1;
        kind = 9;
    }
    switch (kind) {
        // These kinds repeat without an end of their own here; 17 and 18 are stopped by
        // LandingChecks.
        case 0:
        case 17:
        case 18: next = kind; return true;
        case 24: {
            if (!alive || (player != nullptr && player->HasSpecialFall())) {
                next = 2;
                return true;
            }
            // Something overhead: the ped has hit it on the way up.
            const sFixedVector& at = ped.GetPosition();
            if (!CollisionWorld().TestSegment(at, {at.x, at.y, at.z + kCeilingProbe}, collision::kWorldGeometry)) {
                next = 5;
                return true;
            }
            sDamageInfo hit;
            hit.damageKind = 8;
            ped.OnDamaged(hit);
            PostKnockedDown(ped);
            next = 2;
            return true;
        }
        case 6:
        case 7:
        case 14: next = 2; return true;
        case 2: {
            const bool sequence = player != nullptr && player->IsRespawnSequenceRunning();
            // A dead ped on land goes on lying in kind 2, as does a living player whose respawn
            // sequence is running. In water a dead ped moves on to kind 3 and then 4.
            if ((!alive && !inWater) || (alive && sequence)) {
                next = 2;
                return true;
            }
            if (inWater) {
                next = 3;
                return true;
            }
            if (mBounceCount >= kMaxBounces) {
                next = 5;
                return true;
            }
            // A vehicle under the ped throws it up again.
            cVehicleCollisionCallback found;
            const sFixedVector& at = ped.GetPosition();
            const int32_t radius = std::max(ped.GetRadius(), kFixedOne / 2);
            // The sphere's centre lies one radius below the ped's position, so it reaches from
            // there down by two radii. With the smallest radius of 0.5 it covers the 1.0 unit
            // underneath.
            CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), {at.x, at.y, at.z - radius}, radius,
                                                       collision::kVehicles, nullptr, &found);
            cEntity* vehicle = found.GetHit();
            if (vehicle == nullptr) {
                next = 5;
                return true;
            }
            sDamageInfo hit;
            hit.attacker = vehicle;
            hit.damageKind = 9;
            ped.OnDamaged(hit);
            if (player != nullptr) player->CountHardLanding();
            // Counts towards kMaxBounces: after two landings on vehicles the next end of kind 2
            // skips this search and goes to kind 5.
            ++mBounceCount;
            next = 2;
            return true;
        }
        case 3:
            if (alive) return false;
            next = 4;
            return true;
        case 5: next = alive ? 1 : 2; return true;
        case 9: next = inWater ? 5 : 2; return true;
        case 10:
            if (IsCarrying(ped) && record != nullptr) record->dropObject = 1;
            mMirror = 0;
            return false;
        case 11: {
            if (!alive) {
                next = 2;
                return true;
            }
            // Taking off the variant's sets leaves the number within one set, which shows the
            // animation that played last. 64 gives 1 and mirror mode 1, 76 gives 7 and mirror mode
            // 2, and 66 gives 2, which leads to kind 13 instead of 10.
            const int32_t a = ped.UpperModel().Animation() - cOneShotAnimationTask::kSetSize * ped.GetPedVariant();
            next = 10;
            if (a >= 62 && a <= 82 && (a & 1) == 0) {
                const int32_t k = (a - 62) / 2;
                if (k == 0 || k == 7 || k == 8) mMirror = 2;
                else if (k == 1 || k == 9 || k == 10) mMirror = 1;
                else if (k == 2 || k == 3) next = 13;
            }
            return true;
        }
        case 15:
        case 16:
            if (!alive) {
                next = 2;
                return true;
            }
            if (record != nullptr) record->objectUse = 1;
            return false;
        case 19:
        case 20:
            if (record != nullptr) record->landing = 1;
            return false;
        case 21:
        case 26: PlayOnPed(ped, kLandingSound, kLandingVolume, kActionSoundDistance); return false;
        case 23:
            // The new heading is opposite to the ped's, so kind 2 finds the ped not in front and
            // plays the backward pair. Facing away from that heading, the ped keeps looking the
            // way it did.
            if (!HasAltStance(ped)) mHeading = static_cast<int16_t>(ped.GetHeading() + kHalfTurn);
            next = 2;
            return true;
        // Repeats for as long as the ped lives; kind 30 leads into the same loop.
        case 27: next = alive ? 27 : 2; return true;
        case 28:
            if (alive) return false;
            next = 2;
            return true;
        case 30: next = alive ? 27 : 2; return true;
        // Kinds 4, 12, 13, 22, 25 and 29 have no follower, so their pair ends the task.
        default: return false;
    }
}

void cAnimation::MidAnimationEvents(cPed& ped, sProcessContext* record) {
    if (mKind == 7) {
        bool front = false;
        int32_t quarter = 0;
        GetFacingQuarter(mHeading, ped, front, quarter, false);
        const int32_t progress = Progress(ped);
        if (progress <= (front ? kDiveFrontProgress : kDiveBackProgress)) return;
        if (!ped.IsOnGround() && !ped.IsInWater()) {
            // The airborne part repeats until the ped comes down.
            SetProgress(ped, front ? progress - kDiveFrontRepeat : kDiveBackProgress);
        } else {
            SoundManager().PedSounds().PlayPlayerHurt(ped.SoundSlot());
        }
        return;
    }
    // Asked for at each step that a ped in kind 0 or 2 is on the ground, not just once on landing.
    if ((mKind == 0 || mKind == 2) && ped.IsOnGround() && record != nullptr) {
        record->collisionRelief = 1;
        record->collisionReliefCompanion[0] = 1;
        record->collisionReliefCompanion[1] = 1;
    }
}

// Sets the velocity for this step: first the kind's own push along the ped's forward axis, then
// braking of the horizontal part, then the sinking.
void cAnimation::Move(cPed& ped) {
    sFixedVector v = ped.GetVelocity();
    const sShortVector f = ped.GetForward();
    const auto add = [&v, &f](int32_t numerator, int32_t denominator) {
        v.x += static_cast<int32_t>(int64_t{f.x} * numerator / denominator);
        v.y += static_cast<int32_t>(int64_t{f.y} * numerator / denominator);
    };
    switch (mKind) {
        // Adds half a unit a second at each step.
        case 17: add(1, 2); break;
        case 21: add(3, 2); break;
        case 26:
            // Replaces the horizontal velocity with 8.0 units a second forward, so what the launch
            // gave does not last.
            v.x = 8 * f.x;
            v.y = 8 * f.y;
            break;
        case 27:
        case 28:
        case 30: add(640, 65536); break;
        case 29: add(3264, 65536); break;
        default: break;
    }
    const int64_t speed = HorizontalSpeed(v);
    // Below 0.5 units a second the ped is stopped dead. This also keeps speed above zero for the
    // divisions that follow.
    if (speed >= kSlowSpeed) {
        const int32_t early = std::clamp(Progress(ped) / 2, 0, kFixedOne);
        if (early <= kEarlyProgress) {
            // Scaling both parts by the same ratio keeps the direction: at 2.0 units a second,
            // 8192 becomes 5472, about 1.34. The floor at 0 keeps the brake from reversing the
            // ped.
            const int64_t slower = std::max<int64_t>(0, speed - kEarlyBrake);
            v.x = static_cast<int32_t>(v.x * slower / speed);
            v.y = static_cast<int32_t>(v.y * slower / speed);
        } else if (mKind == 8) {
            // The ped keeps no recovery figure yet, so it always slides at
            // the full 10 units.
            const sFixedVector d = UnitOf(mHeading);
            v.x = kFallBackSpeed * d.x;
            v.y = kFallBackSpeed * d.y;
        } else {
            // The speed term is the speed in whole units per second.
            const int64_t term = speed >> kFixedShift;
            // At 10 units a second the ground takes 400 / 4096 of the speed, near 10 percent a
            // step, and the air 40 / 4096, near 1 percent. The upper clamp stays below kFixedOne,
            // so fast peds are not thrown backwards.
            const int64_t drag = std::clamp<int64_t>((ped.IsOnGround() ? kDragGround : kDragAir) * term, kDragMin,
                                                     kDragMax);
            v.x = static_cast<int32_t>(v.x * (kFixedOne - drag) / kFixedOne);
            v.y = static_cast<int32_t>(v.y * (kFixedOne - drag) / kFixedOne);
        }
    } else {
        v.x = 0;
        v.y = 0;
    }
    // Done after the braking and outside its branches, so a ped without horizontal speed sinks
    // too.
    if (mSink != 0) v.z -= kSinkStep;
    ped.SetVelocity(v);
}

// True ends the task at this step, whether or not the animations are done. It needs the velocity
// left by Move and the mLastVz of the step before.
bool cAnimation::LandingChecks(cPed& ped, sProcessContext* record) {
    const bool inWater = ped.IsInWater();
    const int32_t vz = ped.GetVelocity().z;
    switch (mKind) {
        case 10:
        case 11:
            if (record != nullptr) record->drowning = 1;
            if (inWater) {
                sExplosionRequest splash;
                splash.kind = kExplosionSplash;
                splash.position = ped.GetPosition();
                splash.scale = kFixedOne;
                splash.owner = &ped;
                AddExplosion(splash);
                return true;
            }
            return false;
        case 12:
            if (record != nullptr) record->drowning = 1;
            return false;
        case 17:
            // A fall stopped short: the velocity rose against the last
            // frame's.
            return inWater || vz > mLastVz;
        case 18: {
            const bool landed = inWater || ped.IsOnGround() || vz > mLastVz;
            // The thud needs ground: a landing in water, or a fall broken in the air, ends the
            // kind silently.
            if (landed && ped.IsOnGround() && !inWater) {
                PlayOnPed(ped, kLandingSound, kLandingVolume, kActionSoundDistance);
            }
            return landed;
        }
        default: return false;
    }
}

void cAnimation::ReleaseCarriedObject() {
    // Kind 16 gives up the carried object however it ends, so finishing, deletion and Reset all
    // come through here. Clearing the flag twice does no harm.
    if (mKind != 16) return;
    if (cPed* ped = Ped()) ped->SetPedFlags(ped->PedFlags() & ~cPed::kFlagCarriesObject);
}

// One step of the chain. The sub-task runs first, then the change of kind, then the motion and the
// landing checks, and the record is filled last so that it reflects the kind now current.
void cAnimation::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* record = result.record;
    cPed* ped = context.ped;
    if (ped == nullptr) {
        result.End(0);
        return;
    }
    if (record != nullptr) {
        record->mirror[0] = record->mirror[1] = mMirrored;
        record->pedFlagRequest = 0;
        record->pedFlagCompanion = 1;
        if (ped->IsAlive()) {
            record->collisionRequest[0] = 1;
            record->collisionRequest[1] = 1;
            record->thirdCollisionRequest = 0;
        }
    }
    // ReleaseCarriedObject reaches the ped through mPed, as OnDelete has no context, so the handle
    // must follow the ped being processed.
    if (mPed.Get<cPed>() != ped) mPed.Assign(ped);

    if (SubTask() == nullptr) StartSubTask(context, result, *ped);

    bool ends = false;
    bool pairDone = false;
    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        // A pair that finished with another outcome does not move the chain on.
        pairDone = result.finished != 0 && result.outcome == 1;
    }
    // Time and water also end the kind's pair.
    if (mKind == 7 && ped->IsInWater() && Progress(*ped) > kDiveFrontProgress) pairDone = true;
    if (mFrames != 0 && mFrames != kFramesNever) {
        // A ped updated less often takes bigger steps off the count. With an update shift of 2, a
        // count of 30 drops by 4 at a time and runs out at the eighth step.
        const int32_t step = 1 << ped->UpdateShift();
        mFrames = static_cast<uint8_t>(mFrames > step ? mFrames - step : 0);
        if (mFrames == 0) pairDone = true;
    }
    MidAnimationEvents(*ped, record);
    // A mirror mode chosen further down, while changing kind, reaches the two models here at the
    // next step.
    ped->UpperModel().SetDirectionMode(mMirror);
    ped->LowerModel().SetDirectionMode(mMirror);

    for (int32_t setUps = 0; pairDone && setUps < kMaxSetUpsPerStep; ++setUps) {
        uint16_t next = mKind;
        if (!NextKind(*ped, record, next)) {
            mSequenceEnded = 1;
            ends = true;
            break;
        }
        // A count left over from the old kind would cut the new one short. A repeating kind sets
        // its own count again in SetUpKind.
        if (next != mKind) mFrames = 0;
        mKind = next;
        DeleteSubTasks();
        // The finished pair has marked the result as finished, and the new pair must start from a
        // running one.
        result.finished = 0;
        result.remove = 0;
        pairDone = false;
        if (!StartSubTask(context, result, *ped)) break;
        // The new pair gets its first step at once, so no step passes without an animation. If it
        // is done straight away, the loop goes on to the next kind.
        RunSubTask(context, result);
        pairDone = result.finished != 0 && result.outcome == 1;
    }

    FinishSubTaskStep(context, result);
    if ((mKind == 15 || mKind == 16) && record != nullptr) record->objectUse = 1;

    Move(*ped);
    if (!ends && LandingChecks(*ped, record)) ends = true;

    // Stored after Move and the landing check, for comparison at the next step.
    mLastZ = ped->GetPosition().z;
    mLastVz = ped->GetVelocity().z;
    if (record != nullptr) {
        if (mFacing != kFacingNone) {
            const auto facing = static_cast<int16_t>(mFacing == kFacingHeading ? mHeading : mHeading + kAwayTurn);
            record->requestedHeading = facing;
            record->headingActive = 1;
            // The look follows the body unless the task was made to keep it; kind 19 leaves it
            // alone too.
            if (mKeepLook == 0 && mKind != 19) record->lookHeading = facing;
        }
        record->action = 1;
        record->NarrowSpeedBand(0, 0);
        record->taskRun = 0;
        record->sequenceEnded = mSequenceEnded;
    }
    if (ends) {
        ReleaseCarriedObject();
        result.End(1);
        return;
    }
    // A finished pair does not finish the task, so its mark is cleared while the chain goes on.
    result.finished = 0;
}

void cAnimation::OnDelete() {
    // Has to come before the base class tears the task down, while mPed and mKind can still be
    // used.
    ReleaseCarriedObject();
    iAITask::OnDelete();
}

void cAnimation::Reset(sTaskContext&) { ReleaseCarriedObject(); }

void cAnimation::SetMirrored(sTaskResult& result) {
    mMirrored = 1;
    // Process copies mMirrored to the record at the start of its step. Writing it here as well
    // makes a later call count in the same step.
    if (result.record != nullptr) result.record->mirror[0] = result.record->mirror[1] = 1;
}
