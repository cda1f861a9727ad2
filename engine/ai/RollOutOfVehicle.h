#pragma once
// A ped rolling out of the door of a moving or burning vehicle, or a ped on
// foot diving and rolling in a direction; while it rolls it may fire at a
// target.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cVehicle;

class cRollOutOfVehicle : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 14};

    enum eState : int32_t { kStateStart = 0, kStateRolling = 1, kStateRollingWithFire = 2 };
    // The roll without fire; the animation is told too.
    static constexpr uint32_t kOptionNoFire = 1u << 19;
    // The lowest door point a ped can still leave by (-7.5).
    static constexpr int32_t kLowestDoorPoint = -30720;
    static constexpr int32_t kLeaveDamage = 10;

    // A roll along direction (x and y; z is not read), out of the ped's
    // vehicle first when it sits in one; aim, when not null, is fired at
    // while rolling.
    cRollOutOfVehicle(const sFixedVector& direction, uint32_t options, cEntity* aim, bool fast);
    // Out of the ped's vehicle through the door of its seat; vehicle, when
    // not null, is the aim (the player passes his own).
    cRollOutOfVehicle(uint32_t options, cEntity* vehicle, bool fast);

    // Ends with the roll (succeeded when the roll animation succeeded), or
    // at once, failed, when the ped cannot leave its vehicle.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The vehicle rolled out of is not bumped into.
    void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) override;

    // 16-bit angle of the roll.
    int16_t Direction() const { return mHeading; }
    cEntity* AimEntity() const;
    const sAITarget& AimTarget() const { return mAim; }
    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    int32_t State() const { return mState; }
    bool IsFast() const { return mFast != 0; }

private:
    // Out of the seat to its door; false when the ped cannot leave.
    bool LeaveVehicle(cPed& ped);
    void StartRoll(sTaskContext& context, sTaskResult& result, cPed& ped);
    void StepRoll(sTaskContext& context, sTaskResult& result, cPed& ped, bool withFire);
    void Aim(sProcessContext& record, cPed& ped);

    sAITarget mAim;
    cWeakRef mVehicle;
    int32_t mState = kStateStart;
    int16_t mHeading;
    int16_t mFast;
};
static_assert(sizeof(cRollOutOfVehicle) <= iAITask::kMaxTaskBytes);
