/*
 * Drives the player on foot by turning each frame's pad state into requests on the process record
 * and into sub-tasks. Process samples the player once into a frame structure, then runs targeting,
 * then either looks for a new sub-task or steps the current one, and last handles vendors and the
 * sprint count. The steps share the lock state, the hold counters and the single sub-task slot, so
 * their order decides which action wins. The task goes on until the player sits in a vehicle with
 * no sub-task left.
 */
#include "engine/ai/PlayerOnFoot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ai/Animation.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/PlayerAsSniper.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/UseAttractor.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/HelpBox.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/ProcessContext.h"

namespace {

// 0.5: the cone cosine the player's sensor cone returns to every frame.
constexpr int16_t kConeCosineLimit = 2048;
// -2.0 per frame: a fall faster than this starts the fall animation.
constexpr int32_t kFallSpeed = -0x2000;
// A pad direction of at most this size counts as straight ahead.
constexpr int32_t kStraightAhead = 5000;
// The off-axis sprint count must reach 30 before the slow turn is asked for.
constexpr int32_t kOffAxisSlowTurn = 29;
// Squared 4.0: a vendor further away is out of reach.
constexpr int64_t kVendorReachSquared = 0x10000000;
// The enter-hold count stops here. Were it to fall back below kEnterHoldFrames during one long
// hold, that hold could start a second attempt.
constexpr uint8_t kEnterHoldSaturated = 255;
constexpr uint8_t kPlayerEntryFlag = 1;

// The animation kinds the task starts.
constexpr uint16_t kDiveKind = 11;
constexpr uint16_t kFallKind = 18;
constexpr uint16_t kRunningAttackKind = 19;
constexpr uint16_t kSpecialMoveKind = 20;
constexpr uint16_t kPunchKind = 22;
constexpr uint8_t kDiveStrength = 30;
constexpr uint8_t kSpecialStrength = 40;

constexpr int32_t kSpecialSound = 123;
constexpr int32_t kSpecialSoundVolume = 50;
constexpr int32_t kSpecialSoundDistance = 200;

// The weapon whose firing state holds the sprint count at 0.
constexpr int32_t kWeaponType4 = 4;
constexpr int32_t kWeaponFiringState = 1;

// The attractor look-up the vendor step asks for: kind 1 (attached
// attractors too) as ped category 6, which may use both vendor types
// (category 1 may use neither); the step picks the vendor kinds from what
// it finds.
constexpr int32_t kVendorSearchKind = 1;
constexpr int32_t kVendorSearchCategory = 6;

// The dive is posted on the task word of the player's listener.
constexpr uint8_t kDiveEvent = kPlayerEventTask155;

// What one kind of vendor asks and gives. The price is compared with the player's cash to pick one
// of the two help texts; price and value are then handed to the cUseAttractor task.
struct sVendorOffer {
    int32_t kind;
    uint32_t cannotPayText;
    uint32_t canPayText;
    int32_t price;
    int32_t value;
};
// A player with cash 4 can pay the drink vendor's 3 and sees text 216, but not the food vendor's
// 5, and sees text 215 there.
constexpr sVendorOffer kVendorOffers[] = {
    {cPlayerOnFoot::kVendorKindDrink, 217, 216, 3, 75},
    {cPlayerOnFoot::kVendorKindFood, 215, 214, 5, 100},
};

const sVendorOffer* FindOffer(int32_t kind) {
    for (const sVendorOffer& offer : kVendorOffers) {
        if (offer.kind == kind) return &offer;
    }
    return nullptr;
}

// A null entity and an attractor that is no queue both give false, so callers need not test for
// them first.
bool CanServe(const cEntity* entity) {
    const auto* queue = dynamic_cast<const cQueueAttractor*>(entity);
    return queue != nullptr && queue->CanServe();
}

bool IsSubTask(const iAITask* task, const sTaskTypeTag& tag) { return task != nullptr && task->IsType(&tag); }

// Without a camera the heading is 0, so pad directions are then taken as world headings.
int32_t CameraHeading(const cPlayer& player) {
    const cBaseCam* camera = GetPlayerCamera(player.PadIndex());
    return camera != nullptr ? camera->GetHeading() : 0;
}

sFixedVector ForwardOf(const cEntity& entity) {
    const sShortVector forward = entity.GetForward();
    return {forward.x, forward.y, forward.z};
}

}  // namespace

cPlayerOnFoot::cPlayerOnFoot() : iAITask(kTaskOptionsCommon) {}

// A null task is ignored and leaves the current sub-task in place.
void cPlayerOnFoot::StartSubTask(sTaskContext& context, iAITask* task) {
    if (task != nullptr) SetSubTask(context, task);
}

void cPlayerOnFoot::Process(sTaskContext& context, sTaskResult& result) {
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    if (player == nullptr || result.record == nullptr) {
        result.finished = 0;
        return;
    }
    sProcessContext& out = *result.record;
    const cPadActions layout = player->GetControlLayout();
    // The frame holds pointers to this call's layout and to the record, so it must not outlive
    // Process. Ground, water and weapon type are read once here, and the steps that use them from
    // the frame agree with each other.
    sFrame frame{player, &layout, &out, player->IsOnGround(), player->IsInWaterWithoutBoat(),
                 GetPedWeaponType(*player)};

    // This is the count as last frame left it, since UpdateOffAxisSprint runs at the end of
    // Process.
    if (mOffAxisSprintCount > kOffAxisSlowTurn) out.slowTurn = 1;
    player->GetSensorCone().SetCosineThreshold(kConeCosineLimit);

    // A vehicle alone does not end the task: a sub-task that is still running, such as getting in,
    // has to finish first.
    if (SubTask() == nullptr && player->GetVehicle() != nullptr) {
        result.End(1);
        player->OnFootState().gestureCountdown = 0;
        return;
    }

    out.pedFlagRequest = 0;
    out.pedFlagCompanion = 1;
    if (player->IsAlive()) {
        out.collisionRequest[0] = 1;
        out.collisionRequest[1] = 1;
        out.thirdCollisionRequest = 0;
    }

    // With the controls off, a sub-task other than the sniper one is aborted and nothing further
    // is read from the pad. The sniper sub-task stays in place but is not stepped here. A cut-off
    // attempt to get in is remembered, and RunEnterVehicle starts it again later without the
    // button being held.
    if (!player->IsControlsEnabled()) {
        iAITask* sub = SubTask();
        if (sub != nullptr && !IsSubTask(sub, cPlayerAsSniper::kTypeTag)) {
            if (IsSubTask(sub, cGetInVehiclePlayer::kTypeTag)) {
                mReEnterPending = 1;
                // The cut-off attempt does not use up the hold that started it.
                mEnterHoldCount = 0;
            }
            // The abort goes into a copy, so the caller's context keeps its own value.
            sTaskContext aborted = context;
            aborted.abort = 1;
            FinishSubTaskStep(aborted, result);
        }
        player->SetLockOnTarget(nullptr);
        result.finished = 0;
        return;
    }

    // A zero idle count does two things: it restarts the wait for the idle animation, and it makes
    // the sub-task branch below abort an idle animation that is already playing.
    if (layout.IsHeld(kActionEnter) || layout.IsHeld(kActionJump) || layout.IsHeld(kActionSprint) ||
        layout.IsHeld(kActionAttack) || layout.IsHeld(36) || layout.IsHeld(38) || layout.IsHeld(39) ||
        layout.IsHeld(40) || layout.IsHeld(41)) {
        mIdleCount = 0;
    }
    // In the air neither sprint nor pad movement is requested.
    const bool mayMove = frame.grounded || frame.inWater;
    if (mayMove && layout.IsHeld(kActionSprint)) out.sprintRequest = 1;
    if (mayMove && layout.IsJustReleased(kActionSprint)) out.sprintReleased = 1;
    // Targeting has to come before the dive, which chooses its direction by the lock state this
    // call leaves. It also writes the movement request.
    RunTargeting(context, frame, mayMove);
    out.attackReleased = layout.IsJustReleased(kActionAttack) ? 1 : 0;
    out.jumpRequest = layout.IsHeld(kActionJump) ? 1 : 0;

    const cEntity* vehicle = player->GetVehicle();
    const auto* car = dynamic_cast<const cVehicle*>(vehicle);
    const int32_t vehicleModel = car != nullptr ? car->GetModelIndex(false) : -1;

    if (SubTask() == nullptr) {
        // The view mode is requested once, not every frame. The flag is cleared again when a
        // sub-task finishes, so the on-foot view is asked for anew after it.
        if (mCameraRequested == 0) {
            mCameraRequested = 1;
            out.cameraRequest = kOnFootViewMode;
        }
        if (!TouchControls().IsStickAiming(layout.Pad(), vehicleModel)) {
            out.attackRequest = layout.IsHeld(kActionAttack) ? 1 : 0;
        }
        if (!player->IsAttached()) {
            // The order here is a priority. The enter, dive, sniper, attack, fall and idle steps
            // each start a task only while the slot is empty, so the earlier one wins when several
            // would apply in the same frame.
            RunEnterVehicle(context, frame);
            if (!frame.inWater) {
                if (CanVault(context, result, true)) StartVault(context);
                RunDive(context, frame);
            }
        }
        if (SubTask() == nullptr && frame.weaponType == kWeaponSniperRifle) {
            StartSubTask(context, new cPlayerAsSniper());
        }
        if (!frame.inWater) RunAttackButton(context, frame);
        RunFall(context, frame);
        RunIdle(context, frame);
    } else {
        // An animation still lets the attack button through, except in the frame where sprint is
        // pressed with zoom held, the combination that RunAttackButton reads as the special move.
        if (IsSubTask(SubTask(), cAnimation::kTypeTag) &&
            !(layout.IsHeld(kActionZoom) && layout.IsJustPressed(kActionSprint))) {
            out.attackRequest = layout.IsHeld(kActionAttack) ? 1 : 0;
        }
        RunSubTask(context, result);
        if (result.finished != 0) mCameraRequested = 0;
        sTaskContext step = context;
        // Only an idle animation is broken off by input; other sub-tasks run on until they finish
        // themselves.
        if ((mIdleCount == 0 || ControllerInput().IsLeftStickDeflected()) && IsSubTask(SubTask(), cIdle::kTypeTag)) {
            step.abort = 1;
        }
        FinishSubTaskStep(step, result);
    }

    if (!player->IsAttached()) RunVendor(context, frame);
    UpdateOffAxisSprint(frame);
    // The sub-task wrote to the same result, so its finish is cleared here; otherwise it would end
    // this task too.
    result.finished = 0;
}

// Steps the lock-on state machine, then writes the movement request. First it decides whether the
// player still wants a lock; only then does the state decide what happens to the target. A lock
// starts from the lock button or, with a target in the cone, from a held attack.
void cPlayerOnFoot::RunTargeting(sTaskContext&, const sFrame& frame, bool mayMove) {
    cPlayer& player = *frame.player;
    const cPadActions& layout = *frame.layout;
    sProcessContext& out = *frame.out;

    const iControllerInput& controller = ControllerInput();
    const bool aim = controller.IsControllerInUse() ? controller.RightStickMagnitude() > kPadStickDeadZone
                                                    : layout.IsHeld(kActionAim);
    // Target and cycle button may go down in either order: c1 and c2 are the cycle press during a
    // held target button, c3 and c4 the reverse.
    const bool c1 = layout.IsHeld(kActionTarget) && layout.IsJustPressed(kActionCycleA);
    const bool c2 = layout.IsHeld(kActionTarget) && layout.IsJustPressed(kActionCycleB);
    const bool c3 = layout.IsHeld(kActionCycleA) && layout.IsJustPressed(kActionTarget);
    const bool c4 = layout.IsHeld(kActionCycleB) && layout.IsJustPressed(kActionTarget);
    const bool anyCycle = c1 || c2 || c3 || c4;
    // A cycle press counts as no direction for this frame, so it does not also move the player.
    const int32_t direction = anyCycle ? -1 : layout.GetDirection();
    if (frame.inWater && aim) out.slowTurn = 2;

    cSensorCone& cone = player.GetSensorCone();
    bool targeting = false;
    // In water, or with the flag set, the wish for a lock stays false and an existing lock is
    // dropped below.
    if (!player.HasFlag(cPlayer::kFlag8) && !frame.inWater) {
        if (mLockState == kLockNone) {
            mLockHoldCount = 0;
            mTargetHoldCount = 0;
            mLockByButton = 0;
            mTargetTapReady = 1;
            mLockByAttack = 0;
            const iAITask* sub = SubTask();
            const bool bothPressed = layout.IsJustPressed(kActionAttack) && layout.IsJustPressed(kActionSprint);
            out.noLock = ((sub != nullptr && !IsSubTask(sub, cIdle::kTypeTag)) || player.IsInputLocked() ||
                          bothPressed)
                             ? 1
                             : 0;
            if (layout.IsJustPressed(kActionLock) && out.noLock == 0) {
                mLockByButton = 1;
                targeting = true;
            } else {
                if (frame.weaponType == kWeaponType17 && player.OnFootState().weapon17Lock == 0) out.noLock = 1;
                if (layout.IsHeld(kActionAttack) && out.noLock == 0 && cone.HasTarget()) {
                    mLockByAttack = 1;
                    targeting = true;
                } else if (aim) {
                    out.slowTurn = 2;
                }
            }
        } else {
            // A second press of the lock button ends the lock, and a lock taken by attacking lasts
            // only while attack is held.
            targeting = !layout.IsJustPressed(kActionLock) && (mLockByAttack == 0 || layout.IsHeld(kActionAttack));
            if (layout.IsHeld(kActionLock)) {
                // The button works as a toggle or as a hold. Released before the count reaches
                // kHoldCountMax, it leaves the lock on until the next press; after a full count,
                // the release itself drops the lock.
                mLockHoldCount = std::min<uint8_t>(static_cast<uint8_t>(mLockHoldCount + 1), kHoldCountMax);
                if (mLockHoldCount == kHoldCountMax) mLockByButton = 0;
            } else if (mLockHoldCount == kHoldCountMax) {
                targeting = false;
            }
            if (layout.IsHeld(kActionTarget)) {
                mTargetHoldCount = std::min<uint8_t>(static_cast<uint8_t>(mTargetHoldCount + 1), kHoldCountMax);
                if (mTargetHoldCount == kHoldCountMax) mTargetTapReady = 0;
            } else {
                // This is the frame in which the release is seen, so the count still tells a tap
                // from a long hold. A long hold leaves the ready flag 0 here and its release
                // cycles nothing.
                mTargetTapReady = mTargetHoldCount != kHoldCountMax ? 1 : 0;
                mTargetHoldCount = 0;
            }
        }
    }
    // The modifier is still last frame's value. Letting go of the target button just after using a
    // cycle button is therefore not taken for a tap, which is why the update must come second.
    const bool tap = targeting && layout.IsJustReleased(kActionTarget) && mCycleModifier == 0;
    mCycleModifier = (layout.IsHeld(kActionCycleA) || layout.IsHeld(kActionCycleB)) ? 1 : 0;

    if (!targeting) {
        player.SetLockOnTarget(nullptr);
        mLockState = kLockNone;
    } else {
        cEntity* target = cone.HasTarget() ? cone.GetTarget() : nullptr;
        switch (mLockState) {
            // A new lock falls through to the living state, so its first frame already writes the
            // cycle requests and stores the position.
            case kLockNone:
                if (target == nullptr) {
                    ReleaseLock(player);
                    break;
                }
                player.SetLockOnTarget(target);
                mLockState = kLockLiving;
                [[fallthrough]];
            case kLockLiving:
                if (target == nullptr) {
                    ReleaseLock(player);
                    break;
                }
                player.SetLockOnTarget(target);
                WriteLockRequests(frame, tap, c1, c2, c3, c4);
                // Kept up to date while the target lives, so that the died state has a place to
                // face without needing the target any more.
                mLockPosition = target->GetPosition();
                if (!target->IsAlive()) {
                    mLockTimer = 1;
                    mLockState = kLockTargetDied;
                    // A lock taken by button or attack lets go of the dead target at once and is
                    // released next frame; otherwise the player goes on facing the place where it
                    // died.
                    if (mLockByButton != 0 || mLockByAttack != 0) {
                        player.SetLockOnTarget(nullptr);
                        mLockState = kLockReleaseNext;
                    }
                }
                break;
            case kLockTargetDied: {
                WriteLockRequests(frame, tap, c1, c2, c3, c4);
                const sFixedVector& at = player.GetPosition();
                out.faceAim = 1;
                out.requestedHeading =
                    static_cast<int16_t>(-FixedAtan2(at.x - mLockPosition.x, mLockPosition.y - at.y));
                const int32_t step = 1 << player.UpdateShift();
                const bool expired = mLockTimer <= step;
                // The floor at 0 matters because the step is a power of two: a timer of 1 less a
                // step of 2 would be -1, which becomes 255 in a byte.
                mLockTimer = static_cast<uint8_t>(std::max(0, mLockTimer - step));
                if (expired) ReleaseLock(player);
                // This must follow the release above: a cycle press in the frame the timer expires
                // overrides the cleared state and goes on to the next target.
                if (anyCycle) mLockState = kLockLiving;
                break;
            }
            case kLockReleaseNext:
                // If the lock button was held to the full count meanwhile, its flag is 0 by now
                // and the lock goes on with the cone's target.
                if (target == nullptr || mLockByButton != 0 || mLockByAttack != 0) {
                    ReleaseLock(player);
                } else {
                    mLockState = kLockLiving;
                }
                break;
            default:
                ReleaseLock(player);
                break;
        }
    }
    out.lockState = static_cast<uint8_t>(mLockState);

    // The task for getting into a vehicle moves the player itself, so the pad's movement is not
    // written over it.
    if (mayMove && !IsSubTask(SubTask(), cGetInVehiclePlayer::kTypeTag)) {
        if (direction == -1) {
            out.move = 0;
            out.moveHeading = 0;
        } else {
            out.move = 1;
            out.moveHeading = static_cast<int16_t>(direction + CameraHeading(player));
        }
    }
    // An attached player with a non-zero attach mode gets a movement request even without a pad
    // direction; the -1 is then simply added to the camera heading.
    if (player.IsAttached() && player.GetAttachMode() != 0) {
        out.move = 1;
        out.moveHeading = static_cast<int16_t>(CameraHeading(player) + direction);
    }
}

void cPlayerOnFoot::ReleaseLock(cPlayer& player) {
    player.SetLockOnTarget(nullptr);
    // The body turns to where the ped last faced to aim. Only the heading of
    // that direction is taken: an aim up or down would tilt the body.
    const sShortVector aim = player.GetAimDirection();
    // An aim with no horizontal part gives no heading to turn to, so the body stays as it is.
    if (aim.x != 0 || aim.y != 0) {
        sFixedVector flat{aim.x, aim.y, 0};
        NormaliseVector(flat, flat);
        player.SetForward({static_cast<int16_t>(flat.x), static_cast<int16_t>(flat.y), 0});
    }
    mLockState = kLockNone;
}

void cPlayerOnFoot::WriteLockRequests(const sFrame& frame, bool tap, bool c1, bool c2, bool c3, bool c4) const {
    sProcessContext& out = *frame.out;
    // A tap cycles through the targets (wrapping round); the cycle buttons
    // step to the next one on the left or the right.
    if (tap && mTargetTapReady != 0) out.cycleTarget = 1;
    // Left and right pressed together cancel out: the left request is taken back and the right one
    // is never set.
    if (c1 || c3) {
        out.switchTargetLeft = 1;
        if (c2 || c4) out.switchTargetLeft = 0;
    } else if (c2 || c4) {
        out.switchTargetRight = 1;
    }
}

void cPlayerOnFoot::RunEnterVehicle(sTaskContext& context, const sFrame& frame) {
    cPlayer& player = *frame.player;
    const bool held = frame.layout->IsHeld(kActionEnter);
    // This only switches the touch button. An attempt below starts on the held action even when no
    // vehicle was found.
    const bool available =
        !player.IsAttached() && cNewGetInVehicle::FindVehicleToEnter(player, kPlayerEntryFlag);
    TouchControls().SetControlEnabled(kTouchControlEnterVehicle, available);
    // Process does not call this while a sub-task runs, so after an attempt the count still stands
    // at kEnterHoldFrames. The button has to be seen up once, which zeroes the count, before it
    // can start another.
    if (mEnterHoldCount < kEnterHoldFrames && (mReEnterPending != 0 || held) && SubTask() == nullptr &&
        !player.IsAttached()) {
        mReEnterPending = 0;
        // One attempt per hold: a hold that goes on after its attempt ended
        // counts as a hold that has started none.
        if (held) mEnterHoldCount = kEnterHoldFrames;
        StartSubTask(context, new cGetInVehiclePlayer(&player, kPlayerEntryFlag));
        return;
    }
    if (held) {
        if (mEnterHoldCount < kEnterHoldSaturated) ++mEnterHoldCount;
    } else {
        mEnterHoldCount = 0;
    }
}

// Starts a dive on a fresh jump press from the ground. Without a lock it follows the pad, or the
// body's heading when the pad is at rest; with a lock it goes along one of four directions
// relative to the body. It relies on jumpRequest having been written earlier in the frame.
void cPlayerOnFoot::RunDive(sTaskContext& context, const sFrame& frame) {
    cPlayer& player = *frame.player;
    const cPadActions& layout = *frame.layout;
    const cPlayer::sOnFootState& state = player.OnFootState();
    if (!player.IsOnGround() || state.secondGround != 0 || SubTask() != nullptr || frame.out->jumpRequest == 0 ||
        !layout.IsJustPressed(kActionJump) || player.IsAttached()) {
        return;
    }
    sFixedVector direction{};
    if (mLockState == kLockNone) {
        const int32_t pad = layout.GetDirection();
        if (pad != -1) {
            // The camera looks along its heading h, forward (sin h, cos h).
            const int32_t heading = CameraHeading(player);
            const int32_t r = pad - FixedAtan2(FixedSin(heading), -FixedCos(heading));
            direction = {FixedSin(r), FixedCos(r), 0};
        } else {
            const int32_t heading = player.GetHeading();
            direction = {FixedSin(heading), FixedCos(heading), 0};
        }
    } else {
        const sFixedVector f = ForwardOf(player);
        if (layout.IsHeld(kActionDiveLeft)) {
            // A quarter turn in the ground plane: facing (0, 1) gives left (-1, 0) and, below,
            // right (1, 0).
            direction = {-f.y, f.x, 0};
        } else if (layout.IsHeld(kActionDiveRight)) {
            direction = {f.y, -f.x, 0};
        } else if (layout.IsHeld(kActionDiveForward)) {
            direction = f;
        } else if (layout.IsHeld(kActionDiveBack)) {
            direction = {-f.x, -f.y, -f.z};
        } else {
            // While locked on, a jump press without a dive direction starts no dive.
            return;
        }
    }
    auto* dive = new cAnimation(kDiveKind, &player, direction, kDiveStrength, mLockState != kLockNone ? 1 : 0,
                                cAnimation::eTurn::kKeep);
    if (dive == nullptr) return;
    player.PostPlayerEvent(kDiveEvent);
    SetSubTask(context, dive);
}

// Tries the special move, the punch and the running blow in that order. Each needs an empty
// sub-task slot, so at most one starts, and it clears the attack request so that the same press
// does not also use the weapon.
void cPlayerOnFoot::RunAttackButton(sTaskContext& context, const sFrame& frame) {
    cPlayer& player = *frame.player;
    const cPadActions& layout = *frame.layout;
    sProcessContext& out = *frame.out;
    bool special = layout.IsJustPressed(kActionSpecial);
    if (ControllerInput().IsControllerInUse() && layout.IsHeld(kActionZoom) && layout.IsJustPressed(kActionSprint)) {
        special = true;
        out.attackRequest = 0;
    }
    const bool inWater = player.IsInWaterWithoutBoat();
    if (SubTask() == nullptr && special && !inWater) {
        // Straight ahead is the fallback; a target in the sensor cone turns the move towards it.
        sFixedVector direction = ForwardOf(player);
        cSensorCone& cone = player.GetSensorCone();
        if (cone.HasTarget() && cone.GetTarget() != nullptr) {
            const sFixedVector& from = player.GetPosition();
            const sFixedVector& to = cone.GetTarget()->GetPosition();
            NormaliseVector(direction, {to.x - from.x, to.y - from.y, to.z - from.z});
        }
        SoundManager().PlayEntitySound(kSpecialSound, kSpecialSoundVolume, player.SoundSlot(), kSpecialSoundDistance,
                                       cSoundManager::kNoVariant, true, nullptr, false);
        StartSubTask(context, new cAnimation(kSpecialMoveKind, &player, direction, kSpecialStrength, 0));
        out.attackRequest = 0;
    }
    if (SubTask() == nullptr && out.attackRequest != 0 && frame.weaponType == 0 && !inWater &&
        player.MeleeStrike()) {
        StartSubTask(context, new cAnimation(kPunchKind, &player, sFixedVector{}, 0, 0));
        out.attackRequest = 0;
    }
    if (SubTask() == nullptr && player.OnFootState().moveState == cPlayer::sOnFootState::kMoveRunningBlow && !inWater &&
        (frame.weaponType == 0 || frame.weaponType == 1 || frame.weaponType == 2)) {
        const sFixedVector& velocity = player.GetVelocity();
        const double horizontal = std::hypot(static_cast<double>(velocity.x), static_cast<double>(velocity.y));
        // The shift drops the 12 fraction bits: a velocity of (12288, 16384), or 3.0 and 4.0, has
        // length 20480 and gives 5. The limit of 255 keeps the cast to a byte from wrapping.
        const int32_t speed = std::min(255, static_cast<int32_t>(horizontal) >> 12);
        StartSubTask(context, new cAnimation(kRunningAttackKind, &player, ForwardOf(player),
                                             static_cast<uint8_t>(speed), 0));
        out.attackRequest = 0;
    }
}

void cPlayerOnFoot::RunFall(sTaskContext& context, const sFrame& frame) {
    cPlayer& player = *frame.player;
    // The fall must be faster than the limit; a vertical speed of exactly -2.0 starts nothing.
    if (SubTask() != nullptr || frame.grounded || player.OnFootState().fallCheck == 0 ||
        player.GetVelocity().z >= kFallSpeed) {
        return;
    }
    StartSubTask(context, new cAnimation(kFallKind, &player, ForwardOf(player), 0, 0));
}

void cPlayerOnFoot::RunIdle(sTaskContext& context, const sFrame& frame) {
    cPlayer& player = *frame.player;
    // These conditions only pause the idle count; it is reset by the held actions in Process.
    if (SubTask() != nullptr || player.IsIdleInterrupted() || player.OnFootState().idleBlocked != 0 ||
        ControllerInput().IsLeftStickDeflected()) {
        return;
    }
    if (mIdleCount >= kIdleFrames) {
        // Starting at 1 is needed: with 0, Process would abort the new idle animation on the next
        // frame.
        mIdleCount = 1;
        StartSubTask(context, new cIdle(cIdle::kRandomWithPauses));
    } else {
        ++mIdleCount;
    }
}

// Looks for a vendor in reach, offers its goods in the help box and starts the purchase when the
// player accepts. The search runs only with no sub-task or an idle one; the remembered vendor is
// checked again every time the code gets past it.
void cPlayerOnFoot::RunVendor(sTaskContext& context, const sFrame& frame) {
    cPlayer& player = *frame.player;
    // The values on entry are compared at the end, so the help box changes only when the offer
    // does.
    const int32_t kindOnEntry = mVendorKind;
    const uint32_t textOnEntry = mVendorText;
    if (SubTask() == nullptr || IsSubTask(SubTask(), cIdle::kTypeTag)) {
        bool near = false;
        cEntity* found = player.FindAttractor(kVendorSearchKind, kVendorSearchCategory, near, true);
        auto* attractor = dynamic_cast<cAttractor*>(found);
        bool inReach = false;
        if (attractor != nullptr) {
            const sFixedVector& a = attractor->GetPosition();
            const sFixedVector& p = player.GetPosition();
            // Squares are summed in 64 bits, since a 32-bit square overflows from 46341, about
            // 11.3 units. An offset of 12288 (3.0) on one axis gives 150994944, below the limit of
            // 268435456; exactly 4.0 is out of reach.
            const int64_t dx = a.x - p.x;
            const int64_t dy = a.y - p.y;
            const int64_t dz = a.z - p.z;
            inReach = dx * dx + dy * dy + dz * dz < kVendorReachSquared;
        }
        if (!inReach) {
            mVendorKind = kNoVendor;
        } else {
            const sVendorOffer* offer = FindOffer(attractor->GetType());
            if (offer == nullptr) return;
            if (CanServe(attractor)) {
                mVendorKind = offer->kind;
                mVendor.Assign(attractor);
                attractor->MarkUsed();
                mVendorText = offer->cannotPayText;
                if (player.Cash() >= offer->price) {
                    mVendorText = offer->canPayText;
                    // Accepting is armed only for a player who can pay.
                    HelpBox().SetAcceptArmed(true);
                    if (HelpBox().WasAccepted()) {
                        // Disarmed before the purchase starts, so one acceptance buys once. An
                        // idle animation in the slot then has to go to make room for the purchase
                        // task.
                        HelpBox().SetAcceptArmed(false);
                        DeleteSubTasks();
                        StartSubTask(context,
                                     new cUseAttractor(attractor, &player, 1, offer->price, offer->value));
                        mVendorKind = kNoVendor;
                    }
                }
            } else {
                mVendorKind = kNoVendor;
            }
        }
    }
    if (mVendorKind != kNoVendor) {
        player.OnFootState().gestureCountdown = 0;
        // The vendor found earlier may have stopped serving since, so it is asked again before its
        // offer is shown.
        if (!CanServe(mVendor.Get<cEntity>())) {
            mVendorKind = kNoVendor;
            mVendor.Assign(nullptr);
        }
    }
    // The text also counts as a change: at a drink vendor, cash falling from 3 to 2 replaces text
    // 216 with 217 and shows the box again.
    if (mVendorKind != kNoVendor && (kindOnEntry == kNoVendor || mVendorText != textOnEntry)) {
        HelpBox().ShowHelp(static_cast<uint16_t>(mVendorText), 0, true, true);
    }
    if (mVendorKind == kNoVendor && kindOnEntry != kNoVendor) {
        // A tap after the player walked away is no purchase.
        HelpBox().SetAcceptArmed(false);
        HelpBox().ClearAllHelp();
    }
}

// Counts the frames in a row that the player sprints with the pad off straight ahead on one side;
// the next call of Process reads the count for the slow turn.
void cPlayerOnFoot::UpdateOffAxisSprint(const sFrame& frame) {
    cPlayer& player = *frame.player;
    const int32_t d = frame.layout->GetDirection();
    const cWeapon* weapon =
        player.GetWeaponInventory().GetWeaponInSlot(player.GetWeaponInventory().CurrentMainSlot());
    const bool firingType4 =
        frame.weaponType == kWeaponType4 && weapon != nullptr && weapon->GetState() == kWeaponFiringState;
    // A pad at rest gives -1, whose size is within the limit, so it resets the count like straight
    // ahead does.
    if (firingType4 || std::abs(d) <= kStraightAhead) {
        mLastDirection = -d;
        mOffAxisSprintCount = 0;
        return;
    }
    const int32_t previous = mLastDirection;
    mLastDirection = d;
    // The same side of straight ahead as last frame keeps the count going.
    if (frame.out->sprintRequest != 0 && int64_t{previous} * d >= 0) {
        if (mOffAxisSprintCount < kOffAxisSprintMax) ++mOffAxisSprintCount;
    } else {
        mOffAxisSprintCount = 0;
    }
}
