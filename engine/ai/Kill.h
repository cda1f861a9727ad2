#pragma once
// Attacking a target until it is dead or gone: the ped closes in to weapon
// range, fires from where it stands, takes cover, repositions when bumped,
// drags a target out of its vehicle when it has only fists or a melee
// weapon, and fires without moving while attached to another entity. One
// sub-task runs per state; every change of state aborts it and the next
// frame starts the new state's.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cEntity;

class cKill : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{0, 0};

    enum eState : uint32_t {
        kStateEnterVehicle = 0,
        kStateCover = 1,
        kStateApproach = 2,
        kStateReposition = 3,
        kStateAttack = 4,
        kStateHold = 5,
        kStateAttached = 6,
    };

    // The option bits the attack reads.
    static constexpr uint32_t kOptionNoCover = 1u << 20;
    static constexpr uint32_t kOptionStayInCover = 1u << 21;
    static constexpr uint32_t kOptionIgnoreBumps = 1u << 22;
    static constexpr uint32_t kOptionStyle4 = 1u << 27;
    static constexpr uint32_t kOptionNeverChase = 1u << 28;
    static constexpr uint32_t kOptionStopForSeatedLeader = 1u << 31;

    // Frames after a reposition during which a bump starts no other.
    static constexpr uint16_t kRepositionFrames = 120;
    // Nearer than this (2.0, squared) the attacker is eased off its target.
    static constexpr int64_t kNudgeDistanceSquared = int64_t{4} << 24;
    // The approach stops at 0.8 of the weapon range (4.12).
    static constexpr int32_t kApproachStandOff = 3276;

    // giveUpOutOfRange: once engaged (or while it may not chase), the
    // attack ends when the target gets out of weapon range.
    cKill(const sAITarget& target, uint32_t options, uint8_t giveUpOutOfRange = 0);
    // Walking to walkTarget while aiming at the target: bumps and detours
    // are off, and the walk is the sub-task from the start. When the task
    // heap has no room for the walk the ped takes cover, or attacks with
    // the no-cover bit.
    cKill(const sAITarget& target, uint32_t options, const sAITarget& walkTarget);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mState = kStateApproach; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    static const sTaskTypeTag& TypeTag() { return kTypeTag; }
    bool IsTargeting(const cEntity& entity) const override;

    // Whether the target lies beyond the ped's weapon range. Within 2.0 the
    // record's side-step heading is set to lead from the target to the ped,
    // so the ped's movement eases it off.
    bool IsOutOfRange(const sTaskContext& context, sTaskResult& result) const;

    const sAITarget& Target() const { return mTarget; }
    uint32_t State() const { return mState; }
    uint16_t RepositionTimer() const { return mRepositionTimer; }
    uint8_t GivesUpOutOfRange() const { return mGiveUpOutOfRange; }
    bool IsEngaged() const { return mEngaged != 0; }

private:
    bool IsChasingAllowed(const cPed& ped) const;
    // The tracked vehicle nearest the ped is a wreck within 10 units.
    static bool IsNearWreck(const cPed& ped);
    // The entity target as a ped sitting in a vehicle, or null.
    cPed* SeatedTargetPed() const;
    // Fists or a melee weapon against a seated target: pull it out rather
    // than swing at the vehicle.
    bool PullsTargetOut(const cPed& ped) const;
    // The current state's sub-task; the state may move on first. Null when
    // the state starts none or the task heap had no room.
    iAITask* StartState(sTaskContext& context, sTaskResult& result, cPed& ped);
    iAITask* MakeApproach(const cPed& ped, int32_t standOffScale, bool detourFirst) const;
    uint32_t NextState(const sTaskContext& context, sTaskResult& result, cPed& ped, bool finished);

    sAITarget mTarget;
    uint32_t mState = kStateApproach;
    uint16_t mRepositionTimer = 0;
    uint8_t mGiveUpOutOfRange = 0;
    uint8_t mEngaged = 0;
};
static_assert(sizeof(cKill) <= iAITask::kMaxTaskBytes);
