#include "engine/ai/RollOutOfVehicle.h"

#include <array>

#include "engine/ai/Animation.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kBikeTypeId = 46;
constexpr uint16_t kRollKind = 11;
constexpr uint16_t kBikeRollKind = 12;
constexpr uint8_t kRollStrength = 20;
// What the roll leaves in the control record for the ped and player
// updates: the roll itself, and the player's fire from it (fast or not).
constexpr uint8_t kRollRequest = 12;
constexpr uint8_t kFastFireRequest = 13;
constexpr uint8_t kFireRequest = 14;
// The pad action the player holds to fire while rolling.
constexpr int32_t kFireAction = 4;
// Damage kind 8 and no weapon: the knock of leaving a moving vehicle.
constexpr int32_t kLeaveDamageKind = 8;
// The proof bit that keeps an entity from ever being targeted (the player's
// sensor cone skips it too): such an aim is not fired at.
constexpr uint16_t kProofUntargetable = 1u << 8;

int16_t HeadingOfDirection(int32_t x, int32_t y) { return static_cast<int16_t>(-FixedAtan2(-x, y)); }

// A ped flagged as a player counts as this player when it plays on the
// same pad.
bool IsSelf(const cEntity& entity, const cPlayer& player) {
    if (&entity == &player) return true;
    const auto* other = dynamic_cast<const cPlayer*>(&entity);
    return other != nullptr && other->PadIndex() == player.PadIndex();
}

}  // namespace

cRollOutOfVehicle::cRollOutOfVehicle(const sFixedVector& direction, uint32_t options, cEntity* aim, bool fast)
    : iAITask(options), mHeading(HeadingOfDirection(direction.x, direction.y)), mFast(fast ? 1 : 0) {
    if (aim != nullptr) mAim.SetEntity(aim);
}

cRollOutOfVehicle::cRollOutOfVehicle(uint32_t options, cEntity* vehicle, bool fast)
    : iAITask(options), mHeading(0), mFast(fast ? 1 : 0) {
    if (vehicle != nullptr) mAim.SetEntity(vehicle);
}

cEntity* cRollOutOfVehicle::AimEntity() const {
    return (mAim.Kind() & sAITarget::kFlagEntity) != 0 ? mAim.entity.Get<cEntity>() : nullptr;
}

void cRollOutOfVehicle::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    if (ped == nullptr) {
        // Only a ped rolls.
        result.End(0);
        return;
    }
    switch (mState) {
        case kStateStart:
            if (ped->GetVehicle() != nullptr && !LeaveVehicle(*ped)) {
                result.End(0);
                return;
            }
            StartRoll(context, result, *ped);
            break;
        case kStateRolling: StepRoll(context, result, *ped, false); break;
        default:
            if (result.record != nullptr) {
                result.record->requestCode = kRollRequest;
                result.record->requestFlag = 1;
            }
            StepRoll(context, result, *ped, true);
            break;
    }
    if (mVehicle.Get<cEntity>() != nullptr && result.record != nullptr) {
        result.record->targetFlags |= sProcessContext::kTargetFlagNear;
    }
}

bool cRollOutOfVehicle::LeaveVehicle(cPed& ped) {
    auto* vehicle = dynamic_cast<cVehicle*>(ped.GetVehicle());
    if (vehicle == nullptr) return false;
    // A ped linked to the vehicle without a seat in it has no door to
    // leave by: it stays.
    const int32_t seat = vehicle->Seats().GetSeatOf(&ped);
    if (seat == cSeats::kNoSeat) return false;
    const sFixedMatrix& matrix = vehicle->GetMatrix();
    const std::array<sFixedVector, 1> localSide{vehicle->GetSideVector(seat)};
    std::array<sFixedVector, 1> side{};
    RotateVectors(side, localSide, matrix);
    const std::array<sFixedVector, 1> localDoor{vehicle->GetDoorPoint(seat)};
    std::array<sFixedVector, 1> door{};
    TransformPoints(door, localDoor, matrix);
    if (door[0].z < kLowestDoorPoint) return false;

    mHeading = HeadingOfDirection(side[0].x, side[0].y);
    mVehicle.Assign(vehicle);
    // The ped is told it left; a player's camera goes on foot.
    vehicle->JackSeatTo(seat, door[0], true, false, true);
    ped.SetForward(vehicle->GetForward());
    ped.SetPosition(door[0]);
    if (!IsBoatTypeId(vehicle->GetTypeId())) {
        sDamageInfo knock;
        knock.attacker = vehicle;
        knock.amount = kLeaveDamage;
        knock.direction = side[0];
        knock.damageKind = kLeaveDamageKind;
        knock.weaponType = sDamageInfo::kNoWeapon;
        ped.OnDamaged(knock);
    }
    return true;
}

void cRollOutOfVehicle::StartRoll(sTaskContext& context, sTaskResult& result, cPed& ped) {
    const bool noFire = (Options() & kOptionNoFire) != 0;
    if (noFire) {
        mState = kStateRolling;
    } else {
        mState = kStateRollingWithFire;
        if (result.record != nullptr) {
            result.record->requestCode = kRollRequest;
            result.record->requestFlag = 1;
        }
    }
    const uint8_t keepLook = noFire ? 0 : 1;
    const cEntity* vehicle = mVehicle.Get<cEntity>();
    iAITask* roll = nullptr;
    if (vehicle != nullptr && vehicle->GetTypeId() == kBikeTypeId) {
        const sShortVector forward = vehicle->GetForward();
        roll = new cAnimation(kBikeRollKind, &ped, {forward.x, forward.y, forward.z}, kRollStrength, keepLook);
    } else {
        roll = new cAnimation(kRollKind, &ped, {FixedSin(mHeading), FixedCos(mHeading), 0}, kRollStrength, keepLook);
    }
    // Without room for the animation the roll ends at the next step.
    if (roll != nullptr) SetSubTask(context, roll);
}

void cRollOutOfVehicle::StepRoll(sTaskContext& context, sTaskResult& result, cPed& ped, bool withFire) {
    if (SubTask() == nullptr) {
        result.End(1);
        return;
    }
    RunSubTask(context, result);
    sProcessContext* record = result.record;
    if (result.finished != 0) {
        const uint8_t outcome = result.outcome;
        if (record != nullptr) record->rolling = 1;
        FinishSubTaskStep(context, result);
        if (outcome == 1) result.End(1);
        return;
    }
    if (withFire && record != nullptr) {
        record->pedFlagRequest = 0;
        record->pedFlagCompanion = 1;
        Aim(*record, ped);
    }
    if (record != nullptr) record->rolling = 1;
    FinishSubTaskStep(context, result);
}

void cRollOutOfVehicle::Aim(sProcessContext& record, cPed& ped) {
    const cEntity* aim = AimEntity();
    const bool usable = aim != nullptr && (aim->ProofFlags() & kProofUntargetable) == 0;
    const auto* player = dynamic_cast<const cPlayer*>(&ped);
    if (player == nullptr) {
        if (usable) {
            record.aimTarget = &mAim;
            record.attackRequest = 1;
        } else {
            record.fireAhead = 1;
        }
        return;
    }
    if (!usable || !player->GetControlLayout().IsHeld(kFireAction)) return;
    if (IsSelf(*aim, *player)) {
        record.fireAhead = 1;
        return;
    }
    record.aimTarget = &mAim;
    record.attackRequest = 1;
    record.requestCode = mFast != 0 ? kFastFireRequest : kFireRequest;
    record.requestFlag = 1;
}

void cRollOutOfVehicle::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    iAITask::OnCollision(other, contact, proceed);
    if (&other == mVehicle.Get<cEntity>()) proceed = 0;
}
