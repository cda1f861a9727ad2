#pragma once
// Two ambient peds chatting. The one that starts (the master) takes the ped
// in front of it as its partner (one its sensor cone has seen near it, not
// one it is hostile to), has it walk up, and then the two take
// turns gesturing and saying a line for one to three exchanges.

#include <cstdint>

#include "engine/ai/MasterSlaveTask.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"

class cPed;
class cTalkSlave;

class cTalkMaster : public iMasterTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 58};

    enum eState : int32_t {
        kStateStart = 0,
        kStateWaitForSlave = 1,
        kStateTalk = 10,
        kStateListen = 11,
        kStateDone = 12,
    };
    // A turn's timer starts here: its first frame says the line.
    static constexpr int32_t kTurnFrames = 61;
    // The chat gesture.
    static constexpr uint32_t kGestureKind = 7;
    // Neither ped takes part in another chat (or uses an attractor) for
    // this long.
    static constexpr uint16_t kCooldownFrames = 840;
    static constexpr int32_t kSpeechCategory = 5;
    static constexpr int32_t kSpeechVolume = 70;
    static constexpr int32_t kSpeechDistance = 600;

    // Draws the exchanges wanted; talker is the master's own ped.
    explicit cTalkMaster(cPed* talker);

    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The slave has walked up, or ended its turn.
    void NotifyArrived() override;
    iSlaveTask* CreateSlave() override;

    cPed* Talker() const { return mTalker.Get<cPed>(); }
    int32_t State() const { return mState; }
    int32_t Timer() const { return mTimer; }
    int32_t ExchangesDone() const { return mExchangesDone; }
    int32_t ExchangesWanted() const { return mExchangesWanted; }

protected:
    // The ped in front to chat with: the nearest friendly ped that the
    // sensor cone has seen, else the cone's target.
    cPed* FindPartner(const sTaskContext& context) const override;

private:
    void Talk(sTaskContext& context, sTaskResult& result, cTalkSlave& slave);

    int32_t mTimer = 0;
    int32_t mExchangesDone = 0;
    int32_t mExchangesWanted;
    int32_t mState = kStateStart;
    // The task goes with its ped; the weak reference only keeps the slave
    // from reading a ped that is gone.
    cWeakRef mTalker;
};
static_assert(sizeof(cTalkMaster) <= iAITask::kMaxTaskBytes);

class cTalkSlave : public iSlaveTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 59};

    enum eState : int32_t {
        kStateTalk = 10,
        kStateListen = 11,
        kStateDone = 12,
        kStateWalkUp = 20,
        kStateWait = 21,
    };
    static constexpr int32_t kTurnFrames = 60;
    // Where the slave stands beside its master: 2.0 along the master's
    // right.
    static constexpr int32_t kStandOffset = 2 * 4096;

    explicit cTalkSlave(cTalkMaster* master);

    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    void Order(int32_t state) override { mState = state; }

    int32_t State() const { return mState; }
    int32_t Timer() const { return mTimer; }
    // The heading from the slave towards its master.
    int16_t Facing() const { return mFacing; }
    const sAITarget& ApproachTarget() const { return mApproach; }

private:
    cTalkMaster* TalkMaster() const { return static_cast<cTalkMaster*>(mMaster); }
    // The walk up to the master; false when the slave ends.
    bool WalkUp(sTaskContext& context, sTaskResult& result, cPed& ped);
    void Talk(sTaskContext& context, sTaskResult& result, cPed& ped);

    sAITarget mApproach;
    int32_t mTimer = kTurnFrames;
    int32_t mState = kStateWait;
    int16_t mFacing = 0;
};
static_assert(sizeof(cTalkSlave) <= iAITask::kMaxTaskBytes);
