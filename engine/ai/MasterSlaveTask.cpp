/*
 * Pairs two peds: the master takes the ped in its owner's sensor cone, hands it a slave task, and
 * from then on both hold their flags each frame until the link breaks or a ped dies. The two tasks
 * keep raw pointers to each other, so the delete hooks clear the other side's pointer and the
 * relocate hooks repair each side's own. Derived pairs build their work on these steps.
 */
#include "engine/ai/MasterSlaveTask.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Process.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

// What every pair task asks of its ped while it runs.
void HoldPairFlags(sTaskResult& result) {
    if (result.record == nullptr) return;
    result.record->pedFlagRequest = 0;
    result.record->pedFlagCompanion = 1;
}

}  // namespace

iMasterTask::iMasterTask(bool findPartner)
    : iAITask(kTaskOptionsCommon), mPairState(findPartner ? kSearching : kLinked) {}

bool iMasterTask::IsOwnerDead(const sTaskContext& context) {
    return context.ped == nullptr || !context.ped->IsAlive();
}

cPed* iMasterTask::AsPartner(cEntity* entity) const {
    if (entity == nullptr || !IsPedTypeId(entity->GetTypeId())) return nullptr;
    auto* partner = static_cast<cPed*>(entity);
    if (!partner->IsAvailableForPairing()) return nullptr;
    if (mAcceptAnyPartner == 0 && partner->GetPedType() == kRefusedPartnerType) return nullptr;
    return partner;
}

cPed* iMasterTask::FindPartner(const sTaskContext& context) const {
    if (context.ped == nullptr) return nullptr;
    const cSensorCone& cone = context.ped->GetSensorCone();
    if (!cone.HasTarget()) return nullptr;
    return AsPartner(cone.GetTarget());
}

void iMasterTask::Process(sTaskContext& context, sTaskResult& result) {
    if (mPairState == kLinked) {
        // Once linked, a null slave means the slave went and cleared the pointer in its OnDelete.
        // A master built without a search must therefore get its LinkSlave before the first
        // Process, or it ends here at once.
        if (mSlave == nullptr || IsOwnerDead(context)) {
            DebugTrace("MasterTask Finished %p (1)", static_cast<void*>(this));
            result.EndKeepingOutcome();
            return;
        }
    } else {
        cPed* partner = FindPartner(context);
        if (partner == nullptr) {
            DebugTrace("MasterTask Finished %p (0)", static_cast<void*>(this));
            result.EndKeepingOutcome();
            return;
        }
        iSlaveTask* slave = CreateSlave();
        // With no slave made, or a partner that refuses it, the state stays kSearching and the
        // next frame tries again; the search ends the task only when the cone offers no partner.
        if (slave != nullptr) {
            // The holder takes the block as relocatable, so the slave may
            // move from here on: only the pointers follow it.
            if (partner->GiveTask(slave, cTaskManager::kSecondarySlot, true)) {
                mSlave = slave;
                mPairState = kLinked;
            } else {
                // Never linked: its OnDelete would tell this master.
                delete slave;
            }
        }
    }
    HoldPairFlags(result);
    result.finished = 0;
}

void iMasterTask::OnDelete() {
    if (mSlave != nullptr) {
        // A slave that outlives its master reads mMaster in ShouldContinue and in its own
        // OnDelete, so the pointer has to be cleared before this task's block goes.
        mSlave->mMasterGone = 1;
        mSlave->mMaster = nullptr;
    }
    mSlave = nullptr;
    iAITask::OnDelete();
}

// Each side rewrites only its own pointer: the other side's is rewritten by
// its own Relocate, and a pointer rewritten twice could land in another
// moved block.
void iMasterTask::Relocate() {
    AITaskPool().FixupPointer(mSlave);
    iAITask::Relocate();
}

bool iSlaveTask::ShouldContinue(const sTaskContext& context) const {
    return (mMaster != nullptr || mContinueAlone != 0) && context.ped != nullptr && context.ped->IsAlive();
}

void iSlaveTask::Process(sTaskContext& context, sTaskResult& result) {
    // A nonzero hold comes before every other test: the slave then runs on even without a master
    // or with a dead ped, until the hold is set back to 0.
    if (mHold != 0 || ShouldContinue(context)) {
        HoldPairFlags(result);
        result.finished = 0;
        return;
    }
    if (mMaster == nullptr && mContinueAlone == 0) {
        DebugTrace("SlaveTask Disconnected ");
    } else {
        DebugTrace("SlaveTask Should come off returned true...");
    }
    DebugTrace("SlaveTask Finished %p (0)", static_cast<void*>(this));
    result.EndKeepingOutcome();
}

void iSlaveTask::OnDelete() {
    if (mMaster != nullptr) {
        mMaster->mSlaveGone = 1;
        mMaster->mSlave = nullptr;
    }
    mMaster = nullptr;
    iAITask::OnDelete();
}

void iSlaveTask::Relocate() {
    AITaskPool().FixupPointer(mMaster);
    iAITask::Relocate();
}
