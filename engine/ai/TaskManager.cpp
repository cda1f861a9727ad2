#include "engine/ai/TaskManager.h"

#include "engine/ai/FadeEntity.h"
#include "engine/ai/UseAttractor.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

cTaskManager::~cTaskManager() { ClearSlots(); }

void cTaskManager::ClearSlots() {
    for (sSlot& slot : mSlots) {
        iAITask::DeleteChain(slot.pending);
        slot.pending = nullptr;
        iAITask::DeleteChain(slot.running);
        slot.running = nullptr;
    }
}

bool cTaskManager::SetTask(iAITask* task, int32_t slot, bool replace) {
    if (task == nullptr || slot < 0 || slot >= kSlotCount) return false;
    if (!mAcceptsAnyTask && task->GetTypeTag() != &cFadeEntity::kTypeTag) return false;
    sSlot& target = mSlots[static_cast<size_t>(slot)];
    if (target.pending != nullptr) {
        if (!replace) return false;
        // A replaced pending root goes without its OnDelete; its chain
        // below is deleted as usual.
        delete target.pending;
    }
    target.pending = task;
    return true;
}

void cTaskManager::Process(sProcessContext& record) {
    sTaskContext context;
    if (mOwner != nullptr) {
        const int32_t type = mOwner->GetTypeId();
        if (IsPedTypeId(type)) {
            auto* ped = static_cast<cPed*>(mOwner);
            context.ped = ped;
            context.vehicle = ped->GetVehicle();
        } else if (IsVehicleTypeId(type)) {
            context.vehicle = mOwner;
        }
    }
    mProcessing = 1;
    int32_t pendingSlot = -1;
    for (int32_t s = kSlotCount - 1; s >= 0; --s) {
        if (mSlots[static_cast<size_t>(s)].pending != nullptr) {
            pendingSlot = s;
            break;
        }
    }
    sTaskResult result;
    result.record = &record;
    sSlot* current = &mSlots[mCurrentSlot];
    if (current->running != nullptr) {
        if (pendingSlot > static_cast<int32_t>(mCurrentSlot)) context.suspendRequested = 1;
        if (pendingSlot == static_cast<int32_t>(mCurrentSlot)) context.abort = 1;
    } else if (pendingSlot >= 0) {
        mCurrentSlot = static_cast<uint32_t>(pendingSlot);
        current = &mSlots[mCurrentSlot];
        current->running = current->pending;
        current->pending = nullptr;
    }
    record.taskRun = 1;

    if (iAITask* root = current->running) {
        context.task = root;
        context.root = root;
        context.mayFinish = (root->Options() & kTaskOptionPersistent) ? 0 : 1;
        if (root->Options() & kTaskOptionHurry) record.NarrowSpeedBand(2, 3);
        root->Process(context, result);
        if (context.abort || result.remove) {
            DeleteRunning(*current);
        } else if (context.suspendRequested && pendingSlot >= 0) {
            PutAside(*current, context);
            mCurrentSlot = static_cast<uint32_t>(pendingSlot);
            sSlot& next = mSlots[mCurrentSlot];
            if (next.running == nullptr) {
                next.running = next.pending;
                next.pending = nullptr;
            }
        }
    }
    mProcessing = 0;
    if (mAbortAllRequested) {
        mAbortAllRequested = 0;
        AbortAll();
    }
}

void cTaskManager::DeleteRunning(sSlot& slot) {
    iAITask* chain = slot.running;
    slot.running = nullptr;
    iAITask::DeleteChain(chain);
}

void cTaskManager::PutAside(sSlot& slot, sTaskContext& context) {
    if (slot.pending != nullptr) {
        DeleteRunning(slot);
        return;
    }
    iAITask* active = slot.running;
    while (active != nullptr && active->DelegatesToSubTask()) active = active->SubTask();
    slot.pending = slot.running;
    slot.running = nullptr;
    if (active != nullptr) {
        active->Reset(context);
        active->DeleteSubTasks();
    }
}

void cTaskManager::AbortAll() {
    if (mProcessing) {
        mAbortAllRequested = 1;
        return;
    }
    ClearSlots();
    mCurrentSlot = 0;
}

void cTaskManager::ClearAll() {
    ClearSlots();
    mCurrentSlot = 0;
}

bool cTaskManager::HasAnyTask() const {
    if (mSlots[mCurrentSlot].running != nullptr) return true;
    for (const sSlot& slot : mSlots) {
        if (slot.pending != nullptr) return true;
    }
    return false;
}

bool cTaskManager::HasTaskOfType(int32_t type, bool includePending) const {
    const sSlot& slot = mSlots[mCurrentSlot];
    if (includePending && slot.pending != nullptr && slot.pending->FindInChainByType(type) != nullptr) return true;
    return slot.running != nullptr && slot.running->FindInChainByType(type) != nullptr;
}

bool cTaskManager::FindTask(int32_t slot, const sTaskTypeTag* tag, bool includePending) const {
    if (slot < 0 || slot >= kSlotCount) return false;
    const sSlot& s = mSlots[static_cast<size_t>(slot)];
    if (includePending && s.pending != nullptr && s.pending->FindInChain(tag) != nullptr) return true;
    return s.running != nullptr && s.running->FindInChain(tag) != nullptr;
}

iAITask* cTaskManager::GetActiveTask() const {
    const sSlot& slot = mSlots[kPrimarySlot];
    return iAITask::DescendToActive(slot.pending != nullptr ? slot.pending : slot.running);
}

const sAITarget* cTaskManager::GetCurrentMoveTarget() const {
    const sSlot& slot = mSlots[mCurrentSlot];
    const iAITask* root = slot.running != nullptr ? slot.running : slot.pending;
    return root != nullptr ? root->GetMoveTarget() : nullptr;
}

bool cTaskManager::IsCurrentTaskReclaimable() const {
    const iAITask* root = mSlots[mCurrentSlot].running;
    return root != nullptr && root->IsReclaimable();
}

void cTaskManager::OfferContactEvent(cEntity& other, const sContact& contact, uint8_t& proceed) {
    for (sSlot& slot : mSlots) {
        if (slot.running != nullptr) slot.running->OnCollision(other, contact, proceed);
    }
}

void cTaskManager::StartAttractorLookup() {
    auto* mover = dynamic_cast<cSimpleMover*>(mOwner);
    if (mover == nullptr || !mover->CanUseAttractors()) return;
    bool near = false;
    cEntity* attractor = mover->FindAttractor(cUseAttractor::kAnyKind, near);
    if (attractor == nullptr) return;
    iAITask* task = new cUseAttractor(attractor, mOwner);
    if (task != nullptr && !SetTask(task, kPrimarySlot, false)) delete task;
}
