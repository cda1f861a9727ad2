#include "engine/ai/PlayerInVehicle.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/ExitCar.h"
#include "engine/core/HudRequests.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"

namespace {

// The sensor cone's cosine limits: 0.5, and -0.866 while aiming freely.
constexpr int16_t kConeCosineLimit = 2048;
constexpr int16_t kFreeAimConeCosineLimit = -3547;
// A twin-stick controller pushed this far down sounds the horn.
constexpr float kHornStickY = 0.88f;
// 0.15 (4.12): the stick's dead zone of the second-axis step.
constexpr int32_t kSecondAxisDeadZone = 614;
constexpr int32_t kSecondAxisFull = 4096;

// The vehicle models with a second axis and how the stick's x works it;
// the first also steps up and down with the stick's y.
constexpr int32_t kSteppedModel = 6;
constexpr int32_t kReversedModel = 7;
constexpr int32_t kTurretModel = 37;

bool IsSubTask(const iAITask* task, const sTaskTypeTag& tag) { return task != nullptr && task->IsType(&tag); }

// The 16-bit heading of a horizontal direction.
uint16_t HeadingOf(int32_t x, int32_t y) { return static_cast<uint16_t>(-FixedAtan2(-x, y)); }

}  // namespace

// The third byte is the task record's reserved byte: callers pass it, nothing
// reads it.
cPlayerInVehicle::cPlayerInVehicle(uint8_t driveBySide, cEntity* vehicle, uint8_t /*reserved*/)
    : iAITask(kTaskOptionsCommon), mDriveBySide(driveBySide) {
    mVehicle.Assign(vehicle);
    auto* car = dynamic_cast<cVehicle*>(vehicle);
    if (car != nullptr && !car->IsEngineRunning()) car->SetEngineRunning(true);
}

void cPlayerInVehicle::StartSubTask(sTaskContext& context, iAITask* task) {
    // Without room in the task heap the request comes again on the next
    // press or frame.
    if (task != nullptr) SetSubTask(context, task);
}

void cPlayerInVehicle::Process(sTaskContext& context, sTaskResult& result) {
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    if (player == nullptr || result.record == nullptr) {
        result.finished = 0;
        return;
    }
    sProcessContext& out = *result.record;
    const cPadActions layout = player->GetControlLayout();

    if (context.suspendRequested != 0) {
        out.requestCode = player->StoredRequest();
        out.requestFlag = 1;
    }
    player->GetSensorCone().SetCosineThreshold(player->HasFlag(cPlayer::kFlagVehicleAim) ? kFreeAimConeCosineLimit
                                                                                         : kConeCosineLimit);

    if (!player->IsControlsEnabled()) {
        if (player->HasFlag(cPlayer::kFlagControls16)) player->NeutralVehicleControls(out);
        // Held on the spot by a script, he may still spin the wheels: gas
        // and brake together ask for the burnout, which moves the vehicle
        // nowhere (a mission waits on one before it hands the controls
        // back). A scene's input lock takes even that away.
        if (!player->IsInputLocked() && !player->IsInputSuppressed()) {
            out.launchRequest = layout.IsHeld(kActionThrottle) && layout.IsHeld(kActionBrake) ? 1 : 0;
        }
        if (player->IsHoldingVehicle()) {
            HoldVehicle(context, result, *player);
            if (result.remove != 0) return;
        }
        if (SubTask() != nullptr && SubTask()->IsCancellable()) {
            sTaskContext aborted = context;
            aborted.abort = 1;
            FinishSubTaskStep(aborted, result);
        }
        result.finished = 0;
        return;
    }

    if (player->GetVehicle() == nullptr && !IsSubTask(SubTask(), cExitCarPlayer::kTypeTag)) {
        result.End(1);
        return;
    }
    if (player->GetVehicle() != nullptr) {
        const bool stickHorn = ControllerInput().IsControllerInUse() && ControllerInput().IsTwinStickLayout() &&
                               static_cast<float>(ControllerInput().LeftStickY()) / kFixedOne >= kHornStickY;
        out.hornRequest = stickHorn || layout.IsHeld(kActionHorn) ? 1 : 0;
        if (ControllerInput().RightStickMagnitude() > kPadStickDeadZone) out.slowTurn = 2;
        AimFromVehicle(context, result);
        SecondAxisStep(*player, out);
        if (HudScreenRequests().IsParamedicShown()) {
            out.targetFlags |= sProcessContext::kTargetFlagNear;
        }
    }
    out.vehicleFireHeld = layout.IsHeld(kActionFire) ? 1 : 0;
    out.driveBy = 1;
    out.driveByCompanion[0] = 0;
    out.driveByCompanion[1] = 0;

    if (SubTask() == nullptr) {
        out.pedFlagRequest = 0;
        out.pedFlagCompanion = 1;
        out.firePressed = layout.IsJustPressed(kActionFire) ? 1 : 0;
        // A script may take the vehicle button away: the press is ignored.
        const bool vehicleButton = player->ScriptSettings().vehicleActionsAllowed != 0;
        out.enterExitPressed = vehicleButton && layout.IsJustPressed(kActionExit) ? 1 : 0;
        if (out.enterExitPressed != 0) StartSubTask(context, new cExitCarPlayer(context.vehicle, player));
        int32_t steerHold = mSteerHold;
        player->ApplyVehicleControls(out, steerHold);
        mSteerHold = static_cast<uint8_t>(std::clamp(steerHold, 0, kSteerHoldMax));
    } else {
        RunSubTask(context, result);
        FinishSubTaskStep(context, result);
    }
    result.finished = 0;
}

// With the controls locked the vehicle is held still: only the hold-still
// task may run, and it is made again whenever it ended.
void cPlayerInVehicle::HoldVehicle(sTaskContext& context, sTaskResult& result, cPlayer& player) {
    if (SubTask() != nullptr && !IsSubTask(SubTask(), cDirectVehicleControl::kTypeTag)) {
        sTaskContext aborted = context;
        aborted.abort = 1;
        FinishSubTaskStep(aborted, result);
    }
    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        FinishSubTaskStep(context, result);
        return;
    }
    const cEntity* vehicle = player.GetVehicle();
    if (vehicle == nullptr) {
        result.End(1);
        return;
    }
    // The stop mode reads no heading; it is passed negated as every
    // creator of the task passes it.
    const sShortVector forward = vehicle->GetForward();
    const auto reference = static_cast<uint16_t>(-HeadingOf(forward.x, forward.y));
    StartSubTask(context, new cDirectVehicleControl(cDirectVehicleControl::kModeStop, kHoldFrames, kTaskOptionsCommon,
                                                    reference, vehicle->GetPosition()));
}

void cPlayerInVehicle::AimFromVehicle(sTaskContext& context, sTaskResult& result) {
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    if (player == nullptr || result.record == nullptr) return;
    auto* vehicle = dynamic_cast<cVehicle*>(player->GetVehicle());
    if (vehicle == nullptr || !vehicle->CanDriveBy()) return;
    sProcessContext& out = *result.record;
    const cPadActions layout = player->GetControlLayout();
    const bool pressed = layout.IsJustPressed(kActionDriveBy);
    const bool openTop = vehicle->IsOpenTop();

    if (player->HasFlag(cPlayer::kFlagVehicleAim)) {
        mDriveBySide = kSideAhead;
        if (pressed) out.lookBehind = 1;
    } else if (!pressed) {
        // Ahead is only for the open vehicles; a closed one aims to a side.
        if (mDriveBySide == kSideAhead) mDriveBySide = openTop ? 1 : 0;
    } else if (player->VehicleAimTimer() != 0 || layout.IsHeld(kActionFire)) {
        if (mDriveBySide == kSideLeft) mDriveBySide = openTop ? kSideAhead : kSideRight;
        else mDriveBySide = static_cast<uint8_t>((mDriveBySide + 1) % 3);
        player->SetDriveBySide(mDriveBySide);
    } else {
        player->SetDriveBySide(mDriveBySide);
    }

    const sShortVector right = vehicle->GetRight();
    const sShortVector forward = vehicle->GetForward();
    uint16_t heading = HeadingOf(forward.x, forward.y);
    if (mDriveBySide == kSideLeft) heading = HeadingOf(-right.x, -right.y);
    else if (mDriveBySide == kSideRight) heading = HeadingOf(right.x, right.y);
    out.move = 1;
    out.moveHeading = static_cast<int16_t>(heading);
    out.headingActive = 1;
    out.requestedHeading = static_cast<int16_t>(heading);
    out.NarrowSpeedBand(0, 0);
    if (layout.IsHeld(kActionFire) && !layout.IsHeld(kActionAim)) {
        out.firingVehicle.Assign(vehicle);
        out.attackRequest = 1;
    }
}

void cPlayerInVehicle::SecondAxisStep(const cPlayer& player, sProcessContext& out) const {
    if (!player.GetControlLayout().IsHeld(kActionDriveBy)) return;
    const auto* vehicle = dynamic_cast<const cVehicle*>(player.GetVehicle());
    if (vehicle == nullptr) return;
    const int32_t x = ControllerInput().LeftStickX();
    const int32_t y = ControllerInput().LeftStickY();
    const int32_t side = x < -kSecondAxisDeadZone ? -1 : (x > kSecondAxisDeadZone ? 1 : 0);
    switch (vehicle->GetModelIndex(false)) {
        case kSteppedModel:
            if (side != 0) {
                out.secondAxis = -side * kSecondAxisFull;
            } else if (y < -kSecondAxisDeadZone) {
                out.stepDown = 1;
            } else if (y > kSecondAxisDeadZone) {
                out.stepUp = 1;
            }
            return;
        case kReversedModel:
            if (side != 0) out.secondAxis = side * kSecondAxisFull;
            return;
        case kTurretModel:
            if (side != 0) out.secondAxis = -side * kSecondAxisFull;
            return;
        default: return;
    }
}

void cPlayerInVehicle::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    iAITask::OnCollision(other, contact, proceed);
    if (std::abs(int64_t{contact.normalSpeed}) <= kArrestImpact) return;
    HudScreenRequests().OnParamedicEvent();
}
