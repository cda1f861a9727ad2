// The ped's animation choice - the base cycles, strafing, the weapon poses,
// the stagger after a blow, swimming and the seated poses - and its drawing:
// standing, seated, crouched, dead or cut in two, and its one-shot effects.

#include <algorithm>

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/PedMarker.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ProcessContext.h"

namespace {

// The stagger byte's values.
constexpr uint8_t kStaggerNone = 0;
// The hundreds pick the group and the remainder the step: 11 to 16 count down, 2 asks for a start,
// 1 is the running stagger. So 113 counts down in the second group, 102 starts it and 101 keeps it
// going.
constexpr uint8_t kStaggerA = 1;
constexpr uint8_t kStartA = 2;
constexpr uint8_t kStaggerB = 101;
constexpr uint8_t kStartB = 102;
constexpr uint8_t kLying = 201;
constexpr uint8_t kStartLying = 202;
// Countdown ranges hold their start value + 11..16; the countdown ends at
// start + 10 or below.
constexpr uint8_t kCountdownFirst = 11;
constexpr uint8_t kCountdownLast = 16;
constexpr uint8_t kCountdownEnd = 10;
constexpr int32_t kLyingGroup = 200;

constexpr int32_t kAnimStaggerA = 270;
constexpr int32_t kAnimStaggerB = 271;
constexpr int32_t kAnimLying = 245;

// The grunt as the stagger begins.
constexpr uint16_t kStaggerSound = 25;
constexpr int32_t kStaggerSoundVolume = 127;
constexpr int32_t kStaggerSoundRange = 200;

}  // namespace

// Carries a position over to an animation of another length, keeping the same fraction played.
// Positions hold the frame in the high byte and the phase in the low one: 640 (frame 2.5) of 8
// frames becomes 960 (frame 3.75) of 12. An unknown old animation counts 0 frames and starts the
// new one at 0, which also avoids dividing by zero.
int32_t cPed::ConvertAnimPhase(int32_t phase, int32_t framesOld, int32_t framesNew) {
    if (framesOld == 0) return 0;
    return static_cast<int32_t>(int64_t{phase} * framesNew / framesOld);
}

// Runs after SelectWeaponPose, so the animation it writes to upper replaces the weapon's pose. A
// byte of 0 falls through untouched. The finished flag it reads is the one MirrorSpriteParts
// stored at the end of an earlier update.
void cPed::UpdateStagger(uint16_t& upper, bool& restart, sProcessContext&) {
    const int32_t group = mStagger / 100 * 100;
    const int32_t within = mStagger - group;
    if (within >= kCountdownFirst && within <= kCountdownLast) {
        // The shift makes longer updates count down faster. At shift 0 a byte of 113 goes to 112,
        // then 111, and the next step leaves 10 within the group, so it becomes the start value
        // 102. The start itself is acted on in the next call.
        const int32_t left = within - (1 << UpdateShift());
        if (left > kCountdownEnd) {
            mStagger = static_cast<uint8_t>(group + left);
            return;
        }
        // The lying countdown ends without a sound.
        if (group != kLyingGroup) {
            SoundManager().PlaySoundAtPosition(kStaggerSound, kStaggerSoundVolume, GetPosition(), kStaggerSoundRange, true, false);
        }
        mStagger = static_cast<uint8_t>(group + kStartA);
        return;
    }

    // A start restarts the stagger's own animation in the same frame, not
    // whatever the weapon pose chose.
    const bool started = mStagger == kStartA || mStagger == kStartB || mStagger == kStartLying;
    if (started) {
        // The start value drops by one to its running value (102 to 101), so the switch below
        // handles it at once and the next call no longer sees a start.
        mStagger = static_cast<uint8_t>(mStagger - 1);
        restart = true;
    }
    switch (mStagger) {
        case kStaggerA:
        case kStaggerB:
            upper = AnimId(mStagger == kStaggerA ? kAnimStaggerA : kAnimStaggerB);
            // On the starting update the finished flag still belongs to whatever played before, so
            // it must not end the stagger. When the stagger does end, its animation stays chosen
            // for this one update and the usual poses return with the next.
            if (mUpperSprite.finished != 0 && !started) {
                mStagger = kStaggerNone;
                SetAnimTimer();
            }
            break;
        case kLying:
            upper = AnimId(kAnimLying);
            if (mUpperSprite.finished != 0 && !started) mStagger = kStaggerNone;
            break;
        default:
            break;
    }
}

namespace {

// Weapon types whose poses differ.
constexpr int32_t kFist = 0;
constexpr int32_t kHeldObjectWeapon = 21;
constexpr int32_t kAnimHoldObject = 251;

// The flags may overlap: a weapon that fired and began to reload within one update can be busy and
// reloading together. The order in which PoseOf tests them therefore decides the pose.
struct sWeaponPoseState {
    bool blank;
    bool busy;
    bool reloading;
    bool betweenBlows;
    bool blowStarts;
};

// A slot without a weapon poses as a ready one.
sWeaponPoseState PoseStateOf(const cWeapon* weapon, bool blank) {
    const int32_t s = weapon != nullptr ? weapon->GetState() : cWeapon::kStateReady;
    const auto bit = [weapon](int32_t n) { return weapon != nullptr && weapon->HasEntered(n); };
    sWeaponPoseState pose{};
    pose.blank = blank;
    pose.busy = s == 1 || s == 2 || bit(1) || bit(2);
    pose.reloading = s == 4 || bit(4);
    // A blow entered during this update outranks the state it has already passed on to. State 0
    // with bit 1 set gives betweenBlows false but busy and blowStarts true, so even a blow shorter
    // than an update gets its pose.
    pose.betweenBlows = (s == 0 && !bit(1)) || (bit(0) && !bit(1) && s != 1);
    pose.blowStarts = s == 1 || bit(1);
    return pose;
}

// The pose n of a main weapon type; -1 leaves the upper part alone.
int32_t PoseOf(int32_t type, const sWeaponPoseState& w, bool moving, bool& restart, bool& sync) {
    // Marks the pose as one that keeps step with the legs: AnimateOnFoot then advances it by the
    // legs' step while moving and does not advance it at all while standing.
    const auto synced = [&sync](int32_t n) {
        sync = true;
        return n;
    };
    switch (type) {
        case 1:
        case 2:
            if (w.blank || w.betweenBlows) return synced(257);
            // State 1 keeps asking for a restart on every update it lasts, so the blow's animation
            // stays near its beginning until the weapon moves on.
            restart = w.blowStarts;
            return 256;
        case 3:
            // Only the moving variant is tied to the legs. The standing one, 214, runs at the
            // fixed step.
            if (w.blank || w.betweenBlows) return moving ? synced(240) : 214;
            restart = w.blowStarts;
            return 232;
        case 4:
            return w.blank || w.betweenBlows ? synced(229) : 230;
        case 6:
            if (w.blank) return synced(231);
            return w.busy ? 231 : w.reloading ? 221 : -1;
        case 8:
        case 9:
            if (w.blank) return synced(239);
            // The comma expression sets sync and still returns -1: the base cycle stays on the
            // upper part, but advances with the legs. Type 6 returns a plain -1 in the same
            // situation, so its body runs at the fixed step.
            return w.busy ? 239 : w.reloading ? 222 : (sync = true, -1);
        case 10:
        case 11:
        case 12:
            if (w.blank) return synced(238);
            if (w.busy) return 238;
            if (w.reloading) return 223;
            restart = w.blowStarts;
            return synced(236);
        case 13:
        case 14:
            if (w.blank) return synced(237);
            return w.busy ? 237 : w.reloading ? 222 : synced(236);
        case 15:
            if (w.blank) return synced(241);
            return w.busy ? 242 : w.reloading ? 223 : synced(241);
        case 16:
            return !w.blank && w.reloading ? 223 : synced(228);
        case 17:
            return !w.blank && w.reloading ? 224 : synced(227);
        case 18:
            return !w.blank && w.reloading ? 235 : synced(236);
        case 5:
        case 7:
        case 19:
            if (w.blank) return synced(234);
            // Reloading is tested before busy here, unlike the types above, so a weapon showing
            // both gets the reload pose.
            if (w.reloading) return 220;
            if (w.busy) {
                restart = w.blowStarts;
                return 234;
            }
            return -1;
        default:
            return -1;
    }
}

}  // namespace

// Reports its choice through the reference arguments; upper is left as it came in when the weapon
// has no pose of its own, so the caller's base cycle shows through. The returned value repeats
// restart.
bool cPed::SelectWeaponPose(uint16_t& upper, uint16_t& /*lower*/, bool& restart, bool& sync) {
    const cWeaponInventory& weapons = GetWeaponInventory();
    const int32_t mainType = weapons.GetCurrentWeaponType();
    const int32_t extraSlot = weapons.CurrentExtraSlot();
    // The player's ped answers its own type id.
    const bool player = GetTypeId() != kTypeId;

    if (!player && mainType == kFist && weapons.GetWeaponTypeInSlot(extraSlot) == kHeldObjectWeapon) {
        const sWeaponPoseState held = PoseStateOf(weapons.GetWeaponInSlot(extraSlot), false);
        upper = AnimId(kAnimHoldObject);
        // The flag follows the object: it clears once the throw is under way and comes back when
        // the reload animation has finished. If both apply in one update, the later line wins and
        // the flag ends up set.
        if (held.busy) SetPedFlag(kFlagCarriesObject, false);
        if (held.reloading && mUpperSprite.finished != 0) SetPedFlag(kFlagCarriesObject, true);
        // While the object is held the animation restarts on each update, which keeps it at its
        // beginning. Clearing the flag lets it run on.
        if ((mPedFlags & kFlagCarriesObject) != 0) restart = true;
        return restart;
    }

    const sWeaponPoseState w = PoseStateOf(weapons.GetGroupWeapon(cWeaponInventory::kMainGroup), mWeaponControl.blank != 0);
    if (mainType == kFist) {
        // Between blows (or a blank) the fist keeps the pose and counts on;
        // during a blow one of the idle poses plays, picked anew as the blow
        // starts. The blow's hit event comes with the weapons' own states.
        if (w.blank || w.betweenBlows) {
            TickAnimCounter();
        } else {
            // State 1 can last several updates, so the start of a blow counts only while
            // mFistBlowRunning is still false. Without that test a new pose would be picked on
            // each of them.
            SelectIdleAnim(upper, w.blowStarts && !mFistBlowRunning, false);
        }
        // Must come after the choice above, which needs the value from the previous update.
        mFistBlowRunning = !(w.blank || w.betweenBlows);
        return restart;
    }
    const int32_t n = PoseOf(mainType, w, mSpeedIndex != 0, restart, sync);
    if (n >= 0) upper = AnimId(n);
    return restart;
}

// --- setting and stepping the parts ---

namespace {

// Base cycles (upper n, lower n).
constexpr int32_t kAnimStand = 0;
constexpr int32_t kAnimStandLegs = 1;
constexpr int32_t kAnimWalk = 2;
constexpr int32_t kAnimRun = 4;
constexpr int32_t kAnimSprintPlayer = 160;
constexpr int32_t kAnimSprint = 162;
constexpr int32_t kAnimStrafe = 182;
constexpr int32_t kAnimSwim = 38;
constexpr int32_t kAnimSwimStill = 218;
constexpr int32_t kAnimSeatStanding = 144;
constexpr int32_t kAnimSeatOpen = 208;
constexpr int32_t kAnimRideLean = 166;
constexpr int32_t kAnimRideReverse = 164;
constexpr int32_t kAnimRide = 92;
constexpr int32_t kAnimAimAhead = 258;
constexpr int32_t kAnimAimRight = 259;
constexpr int32_t kAnimAimLeft = 260;
constexpr int32_t kAnimSwing = 232;
constexpr int32_t kDeathFalls[] = {24, 26, 134, 136, 176};

// The sprite player's step per processed frame at shift 0; a part standing
// still (or out of step with the legs) takes a sixteenth of it.
constexpr int32_t kAnimStepBase = 136;
constexpr int32_t kFixedStepDivisor = 16;
constexpr int32_t kMovingStepDivisor = 65536;

// Strafing: the aim lies a quarter turn off the heading, either side.
constexpr int32_t kStrafeFrom = 8193;
constexpr int32_t kStrafeTo = 24575;
// Aiming from a vehicle: past an eighth of a turn the arm points aside.
constexpr int32_t kAimAside = 8192;

// Vehicles whose occupants ride rather than sit.
constexpr int32_t kRideTypeId = 46;
constexpr int32_t kRideClassTypeId = 42;


// Drawing.
constexpr int32_t kUnit = 4096;
constexpr uint64_t kFlagHitFlash = 1ull << 27;
constexpr int32_t kSeatDirectionScale = 3686;  // 0.9
constexpr int32_t kLyingUpperLift = 819;  // 0.2 units
constexpr int32_t kLyingLowerLift = 2048;  // 0.5 units
constexpr int32_t kCrouchDivisor = 10240;  // 2.5 in 4.12
constexpr int32_t kSwingShiftAcross = 1228;  // 0.3
constexpr int32_t kSwingShiftAlong = 819;  // 0.2
constexpr int32_t kCutApart = kUnit / 2;
// The spread of the halves' direction, per ped element in the pool.
constexpr int32_t kCutSpreadStep = 0x1F00;
// The anchor columns the standing and seated parts are keyed at.
constexpr int32_t kLowerAnchor = 3;
constexpr int32_t kUpperAnchor = 1;

// Effects.
constexpr int32_t kEffectLift = 409;  // 0.1 units
constexpr int64_t kRestingSpeedSquared = 261734;  // (8.0 units/s)^2 / 4096
constexpr int32_t kBloodPoolFrame = 0;
constexpr uint32_t kBloodPoolColour = 0xFF080068;
constexpr int64_t kBloodPoolFull = int64_t{1} << 30;
constexpr int32_t kBloodPoolShrinkShift = 17;
constexpr int32_t kHaloFrame = 16;
constexpr uint32_t kHaloColour = static_cast<uint32_t>(-460552);
constexpr int32_t kHaloHalfSize = kUnit / 2;
constexpr uint32_t kHaloTurnMask = 63;
constexpr int32_t kHaloTurnStep = 1024;

// An animation missing from the table counts 0 frames, which ConvertAnimPhase turns into position
// 0.
int32_t FramesOf(int32_t animation) {
    sPedSpriteAnimation found;
    return PedSpriteAnimations().Find(animation, found) ? found.frameCount : 0;
}

// Expects the number without the ped variant's offset, as the list holds base numbers only.
bool IsDeathFall(int32_t n) { return std::find(std::begin(kDeathFalls), std::end(kDeathFalls), n) != std::end(kDeathFalls); }

// The 16-bit heading of a horizontal direction.
int32_t HeadingOf(const sShortVector& direction) { return FixedAtan2(-direction.x, direction.y); }

// With a scale of up to 4096 the results cannot grow beyond the input, so they fit back into 16
// bits: a component of 4096 scaled by 3686 gives 3686.
sShortVector Scaled(const sShortVector& v, int32_t scale) {
    return {static_cast<int16_t>(v.x * scale >> kFixedShift), static_cast<int16_t>(v.y * scale >> kFixedShift),
            static_cast<int16_t>(v.z * scale >> kFixedShift)};
}

// Clamps rather than wraps. A plain cast would turn a height of 40000 into -25536 and place the
// part far below its anchor.
int16_t Key(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

// Integer division drops the remainder: 136 / 16 gives 8 at shift 0, 272 / 16 gives 17 at shift 1.
int32_t cPed::FixedAnimStep() const { return (kAnimStepBase << UpdateShift()) / kFixedStepDivisor; }

// The step grows with the ped's speed, so the legs keep pace with the ground covered: a speed of
// 65536 gives 136 at shift 0, a speed of 32768 gives 68. The product is formed in 64 bits, as
// speed times step can pass 32.
int32_t cPed::MovingAnimStep(int32_t speed) const {
    return static_cast<int32_t>(int64_t{speed} * (kAnimStepBase << UpdateShift()) / kMovingStepDivisor);
}

// Copies the models' progress back into the parts. The animation methods call it last, because the
// next update's stagger and weapon choices read the finished flag from here.
void cPed::MirrorSpriteParts() {
    // The ids stay the ones asked for, even one the table lacks.
    const auto mirror = [](const cPedSpriteModel& model, sPedSpritePart& part) {
        part.frame = static_cast<uint8_t>(model.FramePosition() >> 8);
        part.phase = static_cast<uint8_t>(model.FramePosition());
        part.finished = model.IsFinished() ? 1 : 0;
    };
    mirror(mUpperModel, mUpperSprite);
    mirror(mLowerModel, mLowerSprite);
}

// Brings the parts' ids in line with animations that were set on the models directly, for the
// parts flagged in noAnimation. Without it FollowSpriteParts would take the differing id for a new
// request and restart the model on the old animation.
void cPed::AdoptTaskAnimations(const sProcessContext& context) {
    const bool upper = context.noAnimation[0] != 0;
    const bool lower = context.noAnimation[1] != 0;
    if (!upper && !lower) return;
    // Only the ids: the parts' frame bytes stay the ped's own bookkeeping
    // (its dead timer reads them).
    if (upper) mUpperSprite.animation = mUpperModel.Animation();
    if (lower) mLowerSprite.animation = mLowerModel.Animation();
}

// Treats the parts' ids as the authority and touches a model only when its id differs, so an
// animation already playing is not disturbed. It has to run before a model's position is read or
// drawn.
void cPed::FollowSpriteParts() {
    // Reset and the ped-type setup write the parts' ids directly; the
    // models start those at the parts' frames.
    if (mUpperModel.Animation() != mUpperSprite.animation) {
        mUpperModel.Play(mUpperSprite.animation, static_cast<uint16_t>(mUpperSprite.frame << 8 | mUpperSprite.phase));
    }
    if (mLowerModel.Animation() != mLowerSprite.animation) {
        mLowerModel.Play(mLowerSprite.animation, static_cast<uint16_t>(mLowerSprite.frame << 8 | mLowerSprite.phase));
    }
}

// Writes the id to the part and the model together, so that FollowSpriteParts finds them equal and
// leaves the position alone. The part's frame bytes keep their old values until MirrorSpriteParts
// runs.
void cPed::PlayUpper(uint16_t animation, int32_t position) {
    mUpperSprite.animation = animation;
    mUpperModel.Play(animation, static_cast<uint16_t>(position));
}

void cPed::PlayLower(uint16_t animation, int32_t position) {
    mLowerSprite.animation = animation;
    mLowerModel.Play(animation, static_cast<uint16_t>(position));
}

// A part whose id does not change plays on undisturbed. A changed one begins at 0, or with convert
// at the matching point of the new animation, so that going from a walk to a run does not break
// the stride.
void cPed::SetAnimations(uint16_t upper, uint16_t lower, bool convert) {
    FollowSpriteParts();
    const int32_t upperOld = mUpperSprite.animation;
    const int32_t lowerOld = mLowerSprite.animation;
    const int32_t upperFrames = FramesOf(upper);
    int32_t upperPhase = 0;
    if (upper != upperOld) {
        // FollowSpriteParts has already matched the model to the old id, so this position really
        // belongs to the old animation's frame count.
        if (convert) upperPhase = ConvertAnimPhase(mUpperModel.FramePosition(), FramesOf(upperOld), upperFrames);
        PlayUpper(upper, upperPhase);
    }
    if (lower != lowerOld) {
        const int32_t lowerFrames = FramesOf(lower);
        int32_t lowerPhase = 0;
        if (convert) {
            // Legs and body of one length stay in step.
            lowerPhase = upper != upperOld && lowerFrames == upperFrames
                             ? upperPhase
                             : ConvertAnimPhase(mLowerModel.FramePosition(), FramesOf(lowerOld), lowerFrames);
        }
        PlayLower(lower, lowerPhase);
    }
}

// --- the animation choice ---

void cPed::AnimateOnFoot(sProcessContext& context) {
    const bool player = GetTypeId() != kTypeId;
    int32_t upperN = kAnimStand;
    int32_t lowerN = kAnimStandLegs;
    // A hard hit holds other peds to the standing cycle at any speed; the player's ped keeps its
    // moving one.
    if (player || mContactSummary.hardHit == 0) {
        switch (mSpeedIndex) {
            case 1: upperN = kAnimWalk; break;
            case 2: upperN = kAnimRun; break;
            case 3: upperN = player ? kAnimSprintPlayer : kAnimSprint; break;
            default: break;
        }
        // The legs' animation is numbered directly after the body's: 2 goes with 3, 160 with 161.
        // An index above 3 leaves upperN at 0 and so gives the standing pair 0 and 1.
        if (mSpeedIndex != 0) lowerN = upperN + 1;
    }

    const int32_t mainType = mWeapons.GetCurrentWeaponType();
    if ((mPedFlags & kFlagFacesAim) != 0 && context.headingActive != 0 && GetWeaponInfo(mainType).altSpeedFactor != 0) {
        // The cast wraps the sum into -32768..32767, so both sides can be tested as signed ranges.
        // A sum of 50000 becomes -15536 and falls in the left range.
        const auto a = static_cast<int16_t>(context.requestedHeading + HeadingOf(mAimDirection));
        const bool right = a >= kStrafeFrom && a <= kStrafeTo;
        const bool left = a >= -kStrafeTo && a <= -kStrafeFrom;
        if (right || left) {
            upperN = kAnimStrafe;
            lowerN = kAnimStrafe + 1;
        }
        if (left) context.holdFrame[0] = context.holdFrame[1] = 1;
    }

    uint16_t upper = AnimId(upperN);
    uint16_t lower = AnimId(lowerN);
    bool restart = false;
    bool sync = false;
    const uint16_t chosen = upper;
    SelectWeaponPose(upper, lower, restart, sync);
    // The hold was meant for the strafing body. Once a weapon pose has replaced it, the upper part
    // must be free to play, while the legs keep their hold.
    if (upper != chosen) context.holdFrame[0] = 0;
    UpdateStagger(upper, restart, context);

    if (mSpeedIndex != 0) {
        // Both parts change animation before either is stepped, so a body that was converted to
        // the legs' position and then advances by the same step stays level with them.
        SetAnimations(upper, lower, true);
        const int32_t legs = MovingAnimStep(GetMoveSpeed(context));
        mLowerModel.Advance(legs);
        // Comes after SetAnimations, which leaves an unchanged id running and so would not rewind
        // it. The step that follows moves the restarted animation on within the same update.
        if (restart) PlayUpper(upper, 0);
        mUpperModel.Advance(sync ? legs : FixedAnimStep());
    } else {
        SetAnimations(upper, lower, false);
        // The standing legs are pinned to their first position. Other legs can occur at speed
        // index 0, since strafing is chosen without looking at the speed.
        if (lower == AnimId(kAnimStandLegs)) mLowerModel.SetFramePosition(0, false);
        else mLowerModel.StepFrame();
        if (restart) PlayUpper(upper, 0);
        // A body out of step with the still legs keeps its own pace.
        if (!sync) mUpperModel.Advance(FixedAnimStep());
    }
    MirrorSpriteParts();
}

void cPed::AnimateSwimming() {
    // Above this index the parts keep their animation and their position untouched.
    if (mSpeedIndex > kFreeMaxSpeedIndex) return;
    const int32_t n = mSpeedIndex == 0 ? kAnimSwimStill : kAnimSwim;
    // The swimming legs again use the number after the body's: 38 with 39 and 218 with 219.
    // Converting the position lets the stroke carry on between floating and moving.
    SetAnimations(AnimId(n), AnimId(n + 1), true);
    mUpperModel.Advance(FixedAnimStep());
    mLowerModel.Advance(FixedAnimStep());
    MirrorSpriteParts();
}

// Riders get running cycles, while other visible occupants get a still pose. Being hidden or not
// in a cVehicle leaves the parts as they were.
void cPed::AnimateInVehicle(sProcessContext&) {
    const auto* vehicle = dynamic_cast<const cVehicle*>(GetVehicle());
    if (vehicle == nullptr) return;
    const int32_t typeId = vehicle->GetTypeId();
    FollowSpriteParts();

    if (typeId != kRideTypeId && typeId != kRideClassTypeId) {
        int32_t n = 0;
        if (vehicle->StandsOccupantsUp()) {
            n = kAnimSeatStanding;
        } else if (IsBoatTypeId(typeId) || vehicle->ExposesOccupant(*this)) {
            n = kAnimSeatOpen;
        } else {
            // Hidden inside: nothing to animate.
            return;
        }
        // Starting at 0 on every update without advancing is what keeps the seated pose still.
        PlayUpper(AnimId(n), 0);
        PlayLower(AnimId(n + 1), 0);
        // Has to follow the pose above, as it replaces only the upper part and would otherwise be
        // overwritten.
        if (n == kAnimSeatOpen) AimFromVehicle();
        MirrorSpriteParts();
        return;
    }

    int32_t n = kAnimRide;
    const sFixedVector& velocity = vehicle->GetVelocity();
    const sShortVector forward = vehicle->GetForward();
    // The speed along the vehicle's nose, from the dot product. Shifting down means anything under
    // one fixed-point step counts as 0, so a ride that is rolling forwards does not get the
    // reversing pose even if IsReversing is true.
    const int64_t ahead =
        (int64_t{forward.x} * velocity.x + int64_t{forward.y} * velocity.y + int64_t{forward.z} * velocity.z) >>
        kFixedShift;
    // Leaning takes precedence over reversing, and kRideClassTypeId has no reversing pose.
    if (vehicle->LeansRider()) {
        n = kAnimRideLean;
    } else if (vehicle->IsReversing() && typeId != kRideClassTypeId && ahead < 1) {
        n = kAnimRideReverse;
    }
    SetAnimations(AnimId(n), AnimId(n + 1), true);
    mUpperModel.Advance(FixedAnimStep());
    mLowerModel.Advance(FixedAnimStep());
    AimFromVehicle();
    MirrorSpriteParts();
}

// Replaces the upper part with an arm pose only while a drive-by weapon is busy; otherwise the
// seated or riding body stays. The legs are never touched.
void cPed::AimFromVehicle() {
    const cEntity* vehicle = GetVehicle();
    if (vehicle == nullptr || !mWeapons.HasDriveByWeapon(false)) return;
    if (!PoseStateOf(mWeapons.GetGroupWeapon(cWeaponInventory::kMainGroup), false).busy) return;
    const auto a = static_cast<int16_t>(HeadingOf(vehicle->GetForward()) + HeadingOf(mAimDirection));
    // Exactly 8192 either way still counts as ahead; 8193 and beyond point the arm to the side.
    const int32_t n = a > kAimAside ? kAnimAimRight : a < -kAimAside ? kAnimAimLeft : kAnimAimAhead;
    PlayUpper(AnimId(n), 0);
    MirrorSpriteParts();
}

// --- drawing ---

void cPed::DrawParts(const sFixedVector& position, const sShortVector& axis, int16_t lowerBase, int16_t upperBase,
                     bool upperToo) {
    FollowSpriteParts();
    mLowerModel.SetPalettes(mLowerSprite.palette, mLowerSprite.palette2);
    mLowerModel.SetLayerGroups(1);
    mLowerModel.SetFadingOut(!IsCollidable());
    mLowerModel.Draw(position, axis, lowerBase, lowerBase);
    if (!upperToo) return;
    DrawUpperPart(position, axis, upperBase);
}

// Does not call FollowSpriteParts itself, so a caller must have done so beforehand, directly or
// through DrawParts; otherwise the model may still show an earlier animation.
void cPed::DrawUpperPart(const sFixedVector& position, const sShortVector& axis, int16_t base) {
    mUpperModel.SetPalettes(mUpperSprite.palette, mUpperSprite.palette2);
    mUpperModel.SetLayerGroups(0);
    mUpperModel.SetFadingOut(!IsCollidable());
    mUpperModel.Draw(position, axis, base, base);
}

void cPed::Render(const cBaseCam&) {
    // Comes before the early returns below, so the weapon's effect is drawn even when the ped
    // itself is not.
    mWeapons.DrawWeaponEffect(*this);
    // The qualified call takes the base class's answer whatever an override says. DrawParts asks
    // the unqualified IsCollidable for the fade, so the two answers may differ.
    if (!cSimpleMover::IsCollidable()) return;
    cEntity* vehicle = GetVehicle();
    const auto* seat = dynamic_cast<const cVehicle*>(vehicle);
    // From here on seat is null exactly when the ped is in no vehicle, so the code below tests
    // only seat.
    if (vehicle != nullptr && (seat == nullptr || !seat->ExposesOccupant(*this))) return;

    if (!IsAlive()) {
        DrawDeadPose();
        return;
    }
    // Only noted here; RenderEffects draws the halo and clears the request. Dead peds have already
    // returned and get none.
    if (IsDazed()) mDazedHaloRequest = 1;

    const sFixedVector& position = GetPosition();
    if (seat != nullptr) {
        sFixedVector at = position;
        const int32_t index = seat->Seats().GetSeatOf(this);
        // An occupant without a valid seat index is drawn at its own position, facing its own way,
        // instead of the seat's.
        if (index >= 0 && index < cSeats::kSeatCount) seat->GetSeatWorldPosition(index, at);
        const sShortVector& forward = index >= 0 && index < cSeats::kSeatCount ? seat->GetForward() : GetForward();
        DrawParts(at, Scaled(forward, kSeatDirectionScale), Key(mLowerModel.GetHeightValue(kLowerAnchor, at)),
                  Key(mUpperModel.GetHeightValue(kUpperAnchor, at)), true);
        return;
    }

    if ((mPedFlags & kFlagCrouched) != 0) {
        DrawCrouched();
    } else {
        // The parts lie over the feet at the model's anchor heights, the legs
        // under the body; the model scales its quads by the axis, so both
        // keep their texel size.
        const int32_t feet = IsInWater() ? 0 : -kCollisionRadius;
        const sShortVector axis = (mPedFlags & kFlagFacesAim) != 0 ? mAimDirection : GetForward();
        const int16_t lower = Key(feet + mLowerModel.GetHeightValue(kLowerAnchor, position));
        const int16_t upper = Key(feet + mUpperModel.GetHeightValue(kUpperAnchor, position));
        sFixedVector upperAt = position;
        if (mUpperSprite.animation == AnimId(kAnimSwing)) {
            // The swing's reach: the body leans out across and along its axis
            // by parts of half its pose offset (the model's top anchor).
            const int32_t half = mUpperModel.GetHeightValue(0, position) / 2;
            // Axis and shift are both 4.12, hence the double shift. Facing along +y (0, 4096) with
            // half at 1000, x moves by 299 and y by 199: across is to the right of the axis, along
            // is forwards.
            upperAt.x += static_cast<int32_t>((int64_t{axis.y} * kSwingShiftAcross + int64_t{axis.x} * kSwingShiftAlong) *
                                              half >> (2 * kFixedShift));
            upperAt.y += static_cast<int32_t>((int64_t{-axis.x} * kSwingShiftAcross + int64_t{axis.y} * kSwingShiftAlong) *
                                              half >> (2 * kFixedShift));
        }
        // Legs only: the body follows separately, as it may lean out or be replaced by the flat
        // figure.
        DrawParts(position, axis, lower, lower, false);
        if (IsTopFigureShown() && !IsInWater()) {
            // The flat figure stands for the body.
            cPedMarker figure;
            figure.SetKind(GetTopFigureColour());
            figure.On();
            figure.Draw(GetMatrix());
        } else {
            DrawUpperPart(upperAt, axis, upper);
        }
    }
    if ((mPedFlags & kFlagHitFlash) != 0 && IsOnScreen()) RequestFlash();
}

namespace {

// The ped's element in the ped pool; 0 for one held elsewhere (a player).
uint32_t PedElementIndex(const cPed& ped) {
    const cPool& pool = EntityPool(kPedPool);
    const uint32_t index = pool.IndexOf(&ped);
    return pool.ElementAt(index) == &ped ? index : 0;
}

}  // namespace

// Besides drawing, this asks for the blood pool and changes the ped's state: it can clear the
// bleeding flag and stop the body.
void cPed::DrawDeadPose() {
    const sFixedVector& position = GetPosition();
    const sFixedVector& v = GetVelocity();
    const int64_t speedSquared =
        (int64_t{v.x} * v.x + int64_t{v.y} * v.y + int64_t{v.z} * v.z) >> kFixedShift;
    if (!IsInWater() && IsOnGround() && speedSquared < kRestingSpeedSquared &&
        mUpperSprite.palette != kCharredPalette) {
        // The variant's offset is taken off so that one list serves all variants. The request is
        // renewed on each draw, since RenderEffects clears it.
        if (IsDeathFall(mUpperSprite.animation - mPedVariant * kVariantAnimations)) mBloodPoolRequest = 1;
        if (v.x == 0 && v.y == 0 && v.z == 0) SetPedFlag(kFlagBleeding, false);
    }

    const int32_t feet = IsInWater() ? 0 : -kCollisionRadius;
    const sShortVector forward = GetForward();
    if ((mPedFlags & kFlagDismembered) != 0) {
        // Each ped's halves lie apart along its own direction.
        const auto spread = static_cast<int32_t>(PedElementIndex(*this) * kCutSpreadStep);
        const int32_t c = FixedCos(spread);
        const int32_t s = FixedSin(spread);
        const int32_t dx = static_cast<int32_t>((int64_t{forward.x} * c - int64_t{forward.y} * s) >> kFixedShift);
        const int32_t dy = static_cast<int32_t>((int64_t{forward.x} * s + int64_t{forward.y} * c) >> kFixedShift);
        // Half a unit forwards for the body and half a unit back for the legs, so a forward vector
        // of length 4096 puts them one unit apart.
        const int32_t ox = dx * kCutApart >> kFixedShift;
        const int32_t oy = dy * kCutApart >> kFixedShift;
        const sFixedVector upperAt = {position.x + ox, position.y + oy, position.z};
        const sFixedVector lowerAt = {position.x - ox, position.y - oy, position.z};
        // The body takes the lift of 2048 and the legs that of 819, the same pairing as for the
        // uncut corpse below, whatever the constants' names suggest.
        const int16_t upperKey = Key(feet + kLyingLowerLift);
        const int16_t lowerKey = Key(feet + kLyingUpperLift);
        const bool upperOnly = (mPedFlags & kFlagLimbSevered2) != 0;
        if ((mPedFlags & kFlagLimbSevered1) != 0 && upperOnly) SetVelocity({0, 0, 0});
        // Needed here because the body is drawn before DrawParts, which would otherwise bring the
        // models up to date too late.
        FollowSpriteParts();
        DrawUpperPart(upperAt, forward, upperKey);
        if (!upperOnly) DrawParts(lowerAt, forward, lowerKey, lowerKey, false);
        return;
    }
    DrawParts(position, forward, Key(feet + kLyingUpperLift), Key(feet + kLyingLowerLift), true);
}

void cPed::DrawCrouched() {
    const sFixedVector& position = GetPosition();
    const sShortVector axis = (mPedFlags & kFlagFacesAim) != 0 ? mAimDirection : GetForward();
    const int32_t feet = IsInWater() ? 0 : -kCollisionRadius;
    // The attachment heights come down to two fifths.
    const auto lowered = [&](const cPedSpriteModel& model, int32_t anchor) {
        // Only the height over the feet shrinks: an anchor value of 2560 becomes 1024, and feet is
        // added unscaled. The parts therefore sink towards the ground instead of through it.
        return Key(feet + int64_t{model.GetHeightValue(anchor, position)} * kFixedOne / kCrouchDivisor);
    };
    DrawParts(position, axis, lowered(mLowerModel, kLowerAnchor), lowered(mUpperModel, kUpperAnchor), true);
}

// Serves the requests Render left behind, clearing each before drawing so that it lasts for one
// pass. The base class's effects follow in any case.
void cPed::RenderEffects() {
    const sFixedVector& position = GetPosition();
    const sFixedVector at = {position.x, position.y, position.z - kCollisionRadius + kEffectLift};
    if (mBloodPoolRequest != 0) {
        mBloodPoolRequest = 0;
        const sFixedVector& v = GetVelocity();
        const int64_t speedSquared = int64_t{v.x} * v.x + int64_t{v.y} * v.y + int64_t{v.z} * v.z;
        // Full size at rest, shrinking as the body slides.
        const auto size = static_cast<int32_t>(std::max<int64_t>(0, (kBloodPoolFull - speedSquared) / (1 << kBloodPoolShrinkShift)));
        const sShortVector forward = GetForward();
        // The first axis is the forward direction turned a quarter, the second is forward itself,
        // both level, so the pool lies flat and turns with the body.
        const sFixedVector axes[2] = {{forward.y, -forward.x, 0}, {forward.x, forward.y, 0}};
        DrawWorldBillboard(kBloodPoolFrame, kBloodPoolColour, axes, at, size / 2, size / 2, false);
    }
    if (mDazedHaloRequest != 0) {
        mDazedHaloRequest = 0;
        // A burning ped shows no halo, but its request is already spent and does not linger until
        // the fire is out.
        if (!IsOnFire()) {
            // The mask gives 64 steps of 1024, together 65536 or one whole turn, so the halo spins
            // on without a jump when the count wraps.
            const auto angle = static_cast<int32_t>((FrameCounter() & kHaloTurnMask) * kHaloTurnStep);
            const int32_t c = FixedCos(angle);
            const int32_t s = FixedSin(angle);
            const sFixedVector axes[2] = {{c, s, 0}, {-s, c, 0}};
            DrawWorldBillboard(kHaloFrame, kHaloColour, axes, at, kHaloHalfSize, kHaloHalfSize, false);
        }
    }
    cSimpleMover::RenderEffects();
}
