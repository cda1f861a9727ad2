#pragma once
// Pulling a driver or passenger out of a vehicle: the jacker runs the
// master, the occupant the slave. The enter-vehicle task builds the pair
// when the seat it wants is taken; the master walks through placing the
// jacker at the door and pulling, the slave gets the victim out of the seat
// and ends standing beside the vehicle, or breaks off when the vehicle
// drives away.

#include <cstdint>

#include "engine/ai/MasterSlaveTask.h"
#include "engine/foundation/WeakRef.h"

class cVehicle;

class cJackMaster : public iMasterTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 42};

    enum ePhase : uint32_t {
        kPhaseStart = 0,
        kPhasePlace = 10,
        kPhasePulling = 11,
        kPhaseDone = 12,
    };

    // seat: the seat being taken (0-3; odd seats are on the right), or the
    // jacker's own seat when it sits in the vehicle already. The creator
    // links the slave (LinkSlave).
    cJackMaster(cPed* jacker, cEntity* vehicle, uint32_t seat);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // A jacker still attached at the door is let go.
    void OnDelete() override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    // The vehicle drove off with the victim half out: the jacker is knocked
    // down.
    void Callpoint2() override;
    // The victim is out of its seat.
    void NotifyDone() override { mVictimOut = 1; }
    iSlaveTask* CreateSlave() override;

    cPed* Jacker() const;
    cEntity* Vehicle() const;
    uint32_t Seat() const { return mSeat; }
    uint32_t Phase() const { return mPhase; }
    bool IsReleased() const { return mReleased != 0; }

private:
    // Phase 10: the jacker at the door with the pull animation.
    void PlaceJacker(sTaskContext& context, sTaskResult& result, cPed& jacker, cVehicle& vehicle);
    void RunPull(sTaskContext& context, sTaskResult& result, cPed* jacker);
    void Complete();

    uint8_t mVictimOut = 0;
    cWeakRef mJacker;
    cWeakRef mVehicle;
    uint32_t mSeat;
    uint32_t mPhase = kPhaseStart;
    uint8_t mReleased = 0;
};
static_assert(sizeof(cJackMaster) <= iAITask::kMaxTaskBytes);

class cJackSlave : public iSlaveTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 43};
    static constexpr uint32_t kNoSeat = 4;
    static constexpr uint32_t kWaitFrames = 4;

    enum ePhase : uint32_t {
        kPhaseGetOut = 10,
        kPhasePulledOut = 11,
        kPhaseFinish = 12,
        kPhaseWaiting = 20,
    };

    // jackerSeated: the jacker sits in the vehicle already (no drive-away
    // check); fightBack: once out, the victim reacts to the jacker.
    cJackSlave(iMasterTask* master, bool jackerSeated, bool fightBack, cPed* jacker);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // A victim already out of its seat leaves the stored vehicle for good.
    void OnDelete() override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsPairTask() const override { return true; }
    // Phase 10 also starts the wait again.
    void Order(int32_t phase) override;

    cPed* Victim() const;
    cEntity* Vehicle() const;
    cPed* Jacker() const;
    uint32_t Seat() const { return mSeat; }
    uint32_t Phase() const { return mPhase; }
    uint32_t WaitFrames() const { return mWaitFrames; }
    bool IsJackerSeated() const { return mJackerSeated != 0; }
    bool FightsBack() const { return mFightBack != 0; }
    bool ContinuesAlone() const { return mContinueAlone != 0; }

private:
    // Phase 10 after the wait: the victim out of the seat and its animation;
    // false when the vehicle does not seat the victim.
    bool StartGetOut(sTaskContext& context, sTaskResult& result, cPed& victim, cVehicle& vehicle);
    void RunPulledOut(sTaskContext& context, sTaskResult& result, cPed& victim);
    void Finish(sTaskResult& result, cPed& victim);
    // True when the vehicle drove off and the task ended.
    bool CheckDriveAway(sTaskResult& result, cPed& victim);

    cWeakRef mVictim;
    cWeakRef mVehicle;
    uint32_t mSeat = kNoSeat;
    uint32_t mPhase = kPhaseWaiting;
    uint8_t mJackerSeated;
    uint8_t mFightBack;
    uint8_t mSeatFreed = 0;
    cWeakRef mJacker;
    uint32_t mWaitFrames = 0;
};
static_assert(sizeof(cJackSlave) <= iAITask::kMaxTaskBytes);
