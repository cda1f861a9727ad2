#pragma once
// A ped getting out of the vehicle it sits in: stopping or waiting for the
// vehicle, choosing a door and an exit point that is free, opening the door,
// climbing out while attached to the vehicle, closing the door and standing
// beside it; out of a vehicle too fast to wait for, or burning, the ped rolls
// out instead. cExitCarPlayer is the same for the player.

#include <cstdint>
#include <span>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/FrameTimer.h"

class cVehicle;

class cExitCar : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{7, 7};

    enum eState : int32_t {
        kStateStopVehicle = 0,
        kStateStartDelay = 1,
        kStateWaitForStop = 2,
        kStateOpenDoor = 3,
        kStateAnimDone = 4,
        kStateCloseDoor = 5,
        kStateRollOut = 6,
        kStatePlayAnim = 7,
    };

    // Exit kinds: through doors 0-3 (kExitDoor0 + door), the far side of a
    // one-door vehicle, in front, behind, and straight up when all else is
    // blocked.
    static constexpr uint32_t kExitDoor0 = 1;
    static constexpr uint32_t kExitFarSide = 10;
    static constexpr uint32_t kExitFront = 1001;
    static constexpr uint32_t kExitBehind = 1002;
    static constexpr uint32_t kExitUp = 1003;
    static constexpr uint32_t kNoDoor = 4;

    static constexpr uint16_t kTimeoutFrames = 60;
    static constexpr uint32_t kStartDelayRange = 50;
    // Speeds (4.12) below which the next state applies; boats have their own.
    static constexpr int32_t kOpenDoorSpeed = 14634;
    static constexpr int32_t kWaitSpeed = 54879;
    static constexpr int32_t kRollOutSpeed = 164637;
    static constexpr int32_t kBoatClimbOutSpeed = 21951;
    static constexpr int32_t kBoatWaitSpeed = 91465;
    // An emergency vehicle faster than this runs a manoeuvre first.
    static constexpr int32_t kManoeuvreSpeed = 409600;
    static constexpr uint32_t kManoeuvreFrames = 30;
    static constexpr uint32_t kRollOutOptions = 1051;
    // The ped type (byte 25 of the ped information record) whose peds
    // never roll out: the police.
    static constexpr uint8_t kNoRollOutPedType = 10;

    // delay: wait a random 0-49 frames first; operateDoors: open and close
    // the door it uses.
    cExitCar(cEntity* vehicle, cPed* ped, bool delay, uint32_t options, bool operateDoors);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Mid-animation the ped is let go at its exit position.
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsInterruptible() const override { return false; }

    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    cPed* Ped() const;
    bool Delays() const { return mDelayAsked != 0; }
    bool OperatesDoors() const { return mOperateDoors != 0; }
    int32_t State() const { return mState; }
    uint32_t ExitKind() const { return mExitKind; }
    uint32_t Door() const { return mDoor; }
    uint32_t Seat() const { return mSeat; }
    uint8_t StartDelay() const { return mStartDelay; }
    bool IsRearExit() const { return mRearExit != 0; }
    bool IsAnimationFinished() const { return mAnimationFinished != 0; }
    const sFixedVector& ExitPosition() const { return mExitPosition; }

    // The kinds tried, in order, for a seat of the vehicle; empty for a seat
    // outside 0-3.
    static std::span<const uint32_t> PreferenceList(const cVehicle& vehicle, uint32_t seat);
    // Whether the exit's way out is free (allowAlternative: an exit over
    // water is given up for a free alternative on solid ground).
    static bool TestExit(const cVehicle& vehicle, uint32_t kind, bool allowAlternative);
    // The exit's start and end points in vehicle space.
    static sFixedVector StartPoint(const cVehicle& vehicle, uint32_t kind);
    static sFixedVector EndPoint(const cVehicle& vehicle, uint32_t kind);

private:
    void ChooseExitManner(const cVehicle& vehicle, const cPed& ped, bool forced);
    void ChooseExit(const cVehicle& vehicle);
    void ActOnState(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    void RunStartDelay(const cPed& ped, const cVehicle& vehicle);
    void StopVehicle(sTaskContext& context, cVehicle& vehicle);
    void WaitForStop(sTaskResult& result, const cPed& ped, const cVehicle& vehicle);
    void SetUpExitAnimation(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    void FinishClimbOut(cPed& ped, cVehicle& vehicle);
    void RollOut(sTaskResult& result, cPed& ped, cVehicle& vehicle);
    void CloseAndFinish(sTaskResult& result, cPed& ped, cVehicle& vehicle);
    // An attached ped let go at the exit position; a ped out of its seat
    // whose climb had not ended is told that it left.
    void ReleaseAtExit(cPed& ped) const;

    cWeakRef mVehicle;
    uint32_t mDoor = kNoDoor;
    uint32_t mExitKind = 0;
    uint32_t mSeat;
    int32_t mState = kStateStartDelay;
    cWeakRef mPed;
    uint8_t mStartDelay = 0;
    uint8_t mRearExit = 0;
    sFrameTimer mTimeout;
    sFixedVector mExitPosition;
    uint8_t mAnimationFinished = 0;
    uint8_t mOperateDoors;
    // Only answered by Delays.
    uint8_t mDelayAsked;
};
static_assert(sizeof(cExitCar) <= iAITask::kMaxTaskBytes);

class cExitCarPlayer : public cExitCar {
public:
    static constexpr sTaskTypeTag kTypeTag{9, 9};
    static constexpr uint32_t kPlayerOptions = 27;

    cExitCarPlayer(cEntity* vehicle, cPed* player) : cExitCar(vehicle, player, false, kPlayerOptions, true) {}

    // Ends at once while the player's leave-vehicle task must not run; a
    // finished exit counts as succeeded either way.
    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
};
static_assert(sizeof(cExitCarPlayer) <= iAITask::kMaxTaskBytes);
