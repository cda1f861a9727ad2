/*
 * Runs a helicopter's hunt as a small state machine that Process advances once per step. Pursue
 * flies legs through a driving subtask; the first successful leg leads to Settle, then
 * BoardGunner, then back to Pursue. The target and the gunner are held by references that may come
 * up empty, so each use checks for null. Losing the wanted level or failing a leg leads to
 * kStateLeave, which ends the task, and OnDelete takes the gunner away.
 */
#include "engine/ai/HeliEnforcerWanderRoads.h"

#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

// Overrides what a finished leg wrote into the shared result, so the end of a leg does not end the
// hunt.
void StayRunning(sTaskResult& result) {
    result.finished = 0;
    result.remove = 0;
}

// Only peds and the player are wanted; anything else counts as level 0.
int32_t WantedLevelOf(const cEntity* entity) {
    const auto* ped = dynamic_cast<const cPed*>(entity);
    return ped != nullptr ? ped->GetWantedLevel() : 0;
}

// Meant for unit vectors, whose 4096 fits 16 bits; a coordinate of 8 units, 32768, would not.
sShortVector ToShort(const sFixedVector& v) {
    return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
}

}  // namespace

cHeliEnforcerWanderRoads::cHeliEnforcerWanderRoads(cEntity* target, uint32_t options) : tTaggedTask(options) {
    mTarget.SetEntityWithRadius(target, kStandOff);
}

cHeliEnforcerWanderRoads::cHeliEnforcerWanderRoads(cEntity* target, cVehicle& heli, AINodeRef a, AINodeRef b,
                                                   int32_t fraction, uint32_t options)
    : tTaggedTask(options) {
    // A temporary target, used only to work out the place on the link. Its height is then
    // replaced, not added to.
    sAITarget road;
    road.SetOnLink(a, b, fraction);
    sFixedVector at = road.GetPosition();
    at.z = kSpawnHeight;
    heli.SetPosition(at);
    if (target != nullptr) {
        const sFixedVector& to = target->GetPosition();
        sFixedVector facing{0, 0, 0};
        NormaliseVector2D(facing, {to.x - at.x, to.y - at.y, 0});
        // Right over the target there is no direction to face.
        if (facing.x != 0 || facing.y != 0) heli.SetForward(ToShort(facing));
    }
    heli.SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kSpawnCruiseLevel));
    mTarget.SetEntityWithRadius(target, kStandOff);
}

bool cHeliEnforcerWanderRoads::IsTargeting(const cEntity& entity) const {
    return mTarget.entity.Get<cEntity>() == &entity;
}

cPed* cHeliEnforcerWanderRoads::Gunner() const { return mGunner.Get<cPed>(); }

// Ends with 1 when the helicopter is gone or the hunt is over, and with 0 when the target can no
// longer be used.
void cHeliEnforcerWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    auto* heli = dynamic_cast<cVehicle*>(context.vehicle);
    if (heli == nullptr || !heli->IsAlive()) {
        result.End(1);
        return;
    }
    if (!mTarget.IsEntityTargetUsable(true, false)) {
        result.End(0);
        return;
    }
    const cEntity* target = mTarget.entity.Get<cEntity>();
    const bool valid = mTarget.IsValid();
    // Set before the switch, so the task ends in this same step whatever state it was in.
    if (!valid || WantedLevelOf(target) < 1) mState = kStateLeave;
    if (!valid || (target != nullptr && !target->IsAlive())) RemoveGunnerFromWorld();

    // The lift adds to the current velocity on each step, so the climb quickens until the
    // helicopter is 5 units above the target.
    if (target != nullptr && heli->GetPosition().z < target->GetPosition().z + kHeightFloor) {
        sFixedVector velocity = heli->GetVelocity();
        velocity.z += kLiftSpeed;
        heli->SetVelocity(velocity);
    }

    switch (mState) {
        case kStatePursue: Pursue(context, result); break;
        case kStateSettle:
            if (result.record != nullptr) result.record->heliPursuit = 1;
            Settle(*heli);
            break;
        case kStateBoardGunner: BoardGunner(*heli); break;
        case kStateLeave: result.End(1); return;
        default: mState = kStatePursue; break;
    }
    StayRunning(result);
}

void cHeliEnforcerWanderRoads::Pursue(sTaskContext& context, sTaskResult& result) {
    if (result.record != nullptr) result.record->heliPursuit = 1;
    if (SubTask() == nullptr) {
        // A full task heap tries again next step.
        if (auto* leg = new cGotoTargetInVehicle(&mTarget, kPursuitOptions)) {
            sTaskContext own = context;
            own.task = this;
            SetSubTask(own, leg);
        }
        return;
    }
    // The leg gets a copy of the context that names this task as its owner; the caller's context
    // stays unchanged.
    sTaskContext own = context;
    own.task = this;
    RunSubTask(own, result);
    if (result.finished != 0) {
        // A failed leg ends the hunt on the next step. After a successful one with the gunner
        // still there, the state stays and a new leg is made.
        if (result.outcome == 0) {
            mState = kStateLeave;
        } else if (Gunner() == nullptr) {
            mState = kStateSettle;
        }
        // A finished leg goes even when it did not ask for removal.
        result.remove = 1;
    }
    FinishSubTaskStep(own, result);
}

void cHeliEnforcerWanderRoads::Settle(const cVehicle& heli) {
    // The count is never reset: only the first settling waits.
    if (mWaitFrames >= kSettleFrames) {
        mState = kStateBoardGunner;
        return;
    }
    // Goes back to pursuit but keeps the frames counted so far.
    if (!heli.IsFullySimulated()) {
        mState = kStatePursue;
        return;
    }
    // Counts frames, not steps: with a shift of 2, 15 steps fill the 60 and the next one moves on.
    // The sum is an int, so it is capped before it could wrap in 8 bits.
    const int32_t step = 1 << heli.UpdateShift();
    mWaitFrames = static_cast<uint8_t>(mWaitFrames + step > kSettleFrames ? kSettleFrames : mWaitFrames + step);
}

void cHeliEnforcerWanderRoads::BoardGunner(cVehicle& heli) {
    // Set first, so each return below resumes the pursuit.
    mState = kStatePursue;
    if (Gunner() != nullptr || mGunnerMade != 0) return;
    cPed* gunner = CreatePopulationPed(heli.GetPlayerIndex(), kGunnerPedType, kGunnerModel);
    if (gunner == nullptr) return;
    // Set before Board, so a gunner whose attack is refused still counts as the only one. A failed
    // creation leaves it at 0, and a later settling tries again.
    mGunnerMade = 1;
    Board(heli, *gunner);
}

bool cHeliEnforcerWanderRoads::Board(cVehicle& heli, cPed& gunner) {
    gunner.GiveWeapon(kGunnerWeapon, cWeaponInventory::kUnlimitedAmmo, true);
    gunner.SetPosition(heli.GetPosition());
    // Clearing all flags first leaves exactly kGunnerCollisionFlags.
    gunner.RemoveCollisionFlags(gunner.CollisionFlags());
    gunner.AddCollisionFlags(kGunnerCollisionFlags);
    // Seen as part of the helicopter, not as a ped of its own.
    gunner.SetEnabled(false);
    gunner.SetDropsWeapons(false);
    gunner.SetHealth(kGunnerHealth);
    gunner.SetArmourByte(kGunnerArmour);
    gunner.GetWeaponInventory().SetAccuracyModifier(kGunnerWeaponSkill);
    gunner.ClearStatusAndCounter();
    gunner.AttachTo(heli, kGunnerOffset, kGunnerAttachMode);
    iAITask* kill = gunner.MakeKillTask(mTarget, kGunnerKillOptions, 0);
    // On refusal neither the task nor the ped has a holder, so both are deleted here; mGunner is
    // assigned only on success.
    if (kill == nullptr || !cPed::GiveTask(gunner, kill, cTaskManager::kPrimarySlot, true)) {
        delete kill;
        gunner.Delete(true);
        return false;
    }
    mGunner.Assign(&gunner);
    return true;
}

void cHeliEnforcerWanderRoads::RemoveGunnerFromWorld() {
    cPed* gunner = Gunner();
    // One already queued for removal is left to go its way.
    if (gunner != nullptr && !gunner->IsDying()) gunner->Delete(false);
}

// The gunner is detached before removal, while the helicopter is still there, and one already on
// its way out is not queued twice. The base clean-up comes last.
void cHeliEnforcerWanderRoads::OnDelete() {
    if (cPed* gunner = Gunner()) {
        if (gunner->IsAttached()) gunner->Detach();
        if (!gunner->IsDying()) gunner->Delete(false);
        mGunner.Assign(nullptr);
    }
    iAITask::OnDelete();
}
