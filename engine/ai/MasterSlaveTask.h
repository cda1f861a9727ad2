#pragma once
// Two peds acting in step: the initiating ped runs a master task, which
// finds a partner (or is handed one), makes the partner's slave task and
// gives it to the partner. Master and slave point at each other; whichever
// goes first tells the other in its OnDelete, and each ends when the pair
// is broken or its own ped dies. Derived pairs talk through the master's
// five callpoints and the slave's Order.

#include <cstdint>

#include "engine/ai/AITask.h"

class iSlaveTask;

class iMasterTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 40};
    static constexpr int32_t kSearching = 0;
    static constexpr int32_t kLinked = 1;
    // The ped type a master that does not accept any partner leaves alone.
    static constexpr int32_t kRefusedPartnerType = 10;

    // findPartner: search the owner's sensor cone for the partner; false
    // when the creator links the slave itself (LinkSlave).
    explicit iMasterTask(bool findPartner);

    // The pairing step; derived masters run it first and stop when it
    // asks for removal.
    void Process(sTaskContext& context, sTaskResult& result) override;
    // The slave hears that its master went.
    void OnDelete() override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsPairTask() const override { return true; }
    void Relocate() override;

    // --- the callpoints, then the slave's maker ---
    virtual void Callpoint0() {}
    // The slave reached its master or ended a turn.
    virtual void NotifyArrived() {}
    // A notice whose meaning the derived pair gives.
    virtual void Callpoint2() {}
    // The slave's part of the work succeeded, or failed.
    virtual void NotifyDone() {}
    virtual void NotifyFailed() {}
    // A new slave whose master is this task; null for none.
    virtual iSlaveTask* CreateSlave() { return nullptr; }

    bool IsLinked() const { return mSlave != nullptr; }
    // The context's ped has lost its alive flag (a master without a ped
    // counts as dead: nobody is left to act).
    static bool IsOwnerDead(const sTaskContext& context);
    iSlaveTask* Slave() const { return mSlave; }
    // For a creator that builds the pair itself: the slave points at this
    // master already.
    void LinkSlave(iSlaveTask* slave) { mSlave = slave; }
    int32_t PairState() const { return mPairState; }
    bool IsSlaveGone() const { return mSlaveGone != 0; }
    void SetAcceptAnyPartner(bool accept) { mAcceptAnyPartner = accept ? 1 : 0; }

protected:
    // The partner in the owner's sensor cone that may be paired: the cone's
    // target; null for none. A pair that looks for its partner by other
    // rules gives its own.
    virtual cPed* FindPartner(const sTaskContext& context) const;
    // The entity as a partner: a ped or the player that is available for
    // pairing, and no police officer unless any partner is accepted; null
    // otherwise.
    cPed* AsPartner(cEntity* entity) const;

    uint8_t mAcceptAnyPartner = 1;
    uint8_t mSlaveGone = 0;
    // For the derived masters.
    uint8_t mMasterByte = 0;
    iSlaveTask* mSlave = nullptr;
    int32_t mPairState;

private:
    friend class iSlaveTask;
};

class iSlaveTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 41};

    explicit iSlaveTask(iMasterTask* master) : iAITask(kTaskOptionsCommon), mMaster(master) {}

    // The waiting step.
    void Process(sTaskContext& context, sTaskResult& result) override;
    // The master hears that its slave went.
    void OnDelete() override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsPairTask() const override { return true; }
    void Relocate() override;
    // The master drives the slave's phases with it.
    virtual void Order(int32_t) {}

    bool IsLinked() const { return mMaster != nullptr; }
    // Whether the slave keeps running: its master is there (or it goes on
    // alone) and its ped lives.
    bool ShouldContinue(const sTaskContext& context) const;
    iMasterTask* Master() const { return mMaster; }
    bool IsMasterGone() const { return mMasterGone != 0; }
    void SetContinueAlone(bool on) { mContinueAlone = on ? 1 : 0; }
    void SetHold(int32_t hold) { mHold = hold; }

protected:
    uint8_t mMasterGone = 0;
    // For the derived slaves.
    uint8_t mSlaveByte = 0;
    uint8_t mContinueAlone = 0;
    iMasterTask* mMaster;
    int32_t mHold = 0;

private:
    friend class iMasterTask;
};
static_assert(sizeof(iMasterTask) <= iAITask::kMaxTaskBytes);
static_assert(sizeof(iSlaveTask) <= iAITask::kMaxTaskBytes);
