#pragma once
// An officer on foot arresting a wanted ped (in practice the player): while
// the target may be arrested the officer claims the arrest, walks up to it
// (or drags it out of the driver's seat), counts the bust down and holds it;
// while it may not, the officer attacks like any cKill.

#include <cstdint>

#include "engine/ai/Kill.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cPed;
class cPlayer;
class cVehicle;

// The script switch that lets the police arrest at any wanted level.
void SetPoliceArrestAtAnyLevel(bool on);
bool IsPoliceArrestAtAnyLevel();

class cArrestOnFoot : public cKill {
public:
    // The number beside the type is our own choice: look-ups by tag compare
    // the tag's address.
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 33};

    enum eState : uint32_t {
        kStateDecide = 0,
        kStateHold = 1,
        kStateApproach = 2,
        kStateReachOnFoot = 3,
        kStateReachInVehicle = 4,
        kStateCountdown = 5,
    };

    static constexpr uint32_t kOptions = 0x304041B;
    static constexpr uint32_t kCountdownFrames = 20;
    // Health below this lets a target be arrested.
    static constexpr uint8_t kArrestableHealth = 21;
    // 1.0 and 15.0 as squared speeds.
    static constexpr int64_t kStillSpeedSquared = 0x1000000;
    static constexpr int64_t kStoppableSpeedSquared = 0xE1000000;
    // The weapons the police draw: a melee kind and their gun.
    static constexpr int32_t kMeleeWeapon = 1;
    static constexpr int32_t kGunWeapon = 5;
    // The hands-up pair the arrested player plays and holds.
    static constexpr int32_t kHandsUpUpper = 22;
    static constexpr int32_t kHandsUpLower = 23;

    explicit cArrestOnFoot(const sAITarget& target);
    ~cArrestOnFoot() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsTargeting(const cEntity& entity) const override;

    uint32_t ArrestState() const { return mArrestState; }
    uint32_t Countdown() const { return mCountdown; }
    bool TargetWasInVehicle() const { return mTargetWasInVehicle != 0; }
    bool StopOrderGiven() const { return mStopOrderGiven != 0; }

    // The arrestable test of a target ped.
    static bool IsArrestable(const cPed& target);

private:
    cPed* TargetPed() const;
    // The target as the player, or null.
    cPlayer* TargetPlayer() const;
    bool HoldsClaim(const cPed& officer) const;
    // The claim on the player: true when the officer holds it afterwards.
    bool Claim(cPed& officer);
    void Release(const cPed& officer);
    void Speak(const cPed& officer) const;
    // Kills the attack's running step without ending the task.
    void CancelAttack(sTaskContext& context, sTaskResult& result);
    // One state's step; false when the task ended.
    bool Decide(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target);
    void Hold(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target);
    void Approach(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target);
    bool ReachOnFoot(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target);
    void ReachInVehicle(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target);
    void CountDown(sTaskResult& result, cPed& officer, cPed& target);
    // Walks through a harness to a fixed point; false when the heap is full.
    bool WalkTo(sTaskContext& context, const sFixedVector& point, int32_t radius);
    // The running sub-task's step: true when it finished, succeeded set to
    // its outcome.
    bool RunStateSubTask(sTaskContext& context, sTaskResult& result, bool& succeeded);

    uint32_t mArrestState = kStateDecide;
    sAITarget mArrestTarget;
    cWeakRef mOfficer;
    uint32_t mCountdown = kCountdownFrames;
    uint8_t mTargetWasInVehicle = 0;
    uint8_t mStopOrderGiven = 0;
};
static_assert(sizeof(cArrestOnFoot) <= iAITask::kMaxTaskBytes);
