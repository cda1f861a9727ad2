/*
 * Holds an entity's tasks in slots, each with a running and a pending root, and steps the current
 * slot's chain once per Process call. SetTask and PushTask hand tasks in; Process later starts the
 * pending one, first asking a running chain to abort or step aside where needed. Aborts requested
 * while a chain is on the stack wait until its step is over. Changes to the primary slot also wrap
 * its chain in an ambient monitor or a daily routine where the owner qualifies. All holders share
 * one linked list, through which RelocateAll corrects their pointers after task blocks have moved.
 */
#include "engine/ai/TaskManager.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/AppTask.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/FadeEntity.h"
#include "engine/ai/Idle.h"
#include "engine/ai/UseAttractor.h"
#include "engine/ai/WanderPath.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/FrameSpans.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

// Every holder, newest first, for the relocation pass.
constinit cTaskManager* gFirstHolder = nullptr;

bool HasSeatIn(const cEntity& vehicle, const cEntity& ped) {
    const auto* car = dynamic_cast<const cVehicle*>(&vehicle);
    return car != nullptr && car->Seats().GetSeatOf(&ped) != cSeats::kNoSeat;
}

}  // namespace

// A new holder goes to the head of the list, so linking takes no search.
cTaskManager::cTaskManager(cEntity* owner) : mOwner(owner) {
    mNextHolder = gFirstHolder;
    if (gFirstHolder != nullptr) gFirstHolder->mPreviousHolder = this;
    gFirstHolder = this;
}

cTaskManager::~cTaskManager() {
    // The tasks go while the holder is still linked and whole; unlinking comes after. A holder
    // without a previous one is the head, so gFirstHolder itself must move on.
    ClearSlots();
    if (mPreviousHolder != nullptr) {
        mPreviousHolder->mNextHolder = mNextHolder;
    } else {
        gFirstHolder = mNextHolder;
    }
    if (mNextHolder != nullptr) mNextHolder->mPreviousHolder = mPreviousHolder;
}

void cTaskManager::ClearSlots() {
    for (sSlot& slot : mSlots) {
        iAITask* pending = slot.pending;
        // The field is emptied before the chain is deleted, so code run by the deletion does not
        // find a dying task in the slot.
        slot.pending = nullptr;
        iAITask::DeleteChain(pending);
        iAITask* running = slot.running;
        slot.running = nullptr;
        iAITask::DeleteChain(running);
    }
}

// Queues task as the slot's pending root; it does not run before a later Process step. True means
// the holder now owns the task, false that it is still the caller's to delete. Without replace, an
// occupied pending field refuses the newcomer.
bool cTaskManager::SetTask(iAITask* task, int32_t slot, bool replace) {
    if (task == nullptr || slot < 0 || slot >= kSlotCount) return false;
    // Tags are compared by address, so this lets through just the fade task while the holder
    // refuses others.
    if (!mAcceptsAnyTask && task->GetTypeTag() != &cFadeEntity::kTypeTag) return false;
    sSlot& target = mSlots[static_cast<size_t>(slot)];
    // Handing in the task that is already pending must not reach the replacement below, which
    // would delete it and then store the dead pointer.
    if (target.pending == task) return true;
    if (target.pending != nullptr) {
        if (!replace) return false;
        // A replaced pending root goes without its OnDelete; its chain
        // below is deleted as usual.
        iAITask* old = target.pending;
        target.pending = nullptr;
        old->MarkBeingDestroyed();
        delete old;
    }
    // Only a task the holder keeps may move: a refused one is still the
    // caller's, on its stack.
    iAITask::SetChainRelocatable(task, true);
    target.pending = task;
    // The task has to be stored first: both calls find the chain to wrap through the slot, not
    // through a parameter.
    if (slot == kPrimarySlot) {
        RefreshAmbientMonitor();
        StartRoutine();
    }
    return true;
}

// Inserts task above the slot's active task instead of replacing the chain. With a wrapper W over
// active task A, pushing T turns W, A into W, T, A; A stays alive as T's sub-task. An empty slot
// just takes T as pending. Refusals leave ownership with the caller, as in SetTask.
bool cTaskManager::PushTask(iAITask* task, int32_t slot) {
    if (task == nullptr || slot < 0 || slot >= kSlotCount) return false;
    if (!mAcceptsAnyTask && task->GetTypeTag() != &cFadeEntity::kTypeTag) return false;
    sSlot& target = mSlots[static_cast<size_t>(slot)];
    // A pending chain is preferred because it is the one that takes over next; a task pushed into
    // the running chain would go when that chain is aborted.
    iAITask** field = target.pending != nullptr ? &target.pending : &target.running;
    if (*field == nullptr) {
        iAITask::SetChainRelocatable(task, true);
        target.pending = task;
    } else {
        iAITask* parent = nullptr;
        // Parent stays null when the active task is itself the root; in that case the pushed task
        // becomes the new root below.
        iAITask* active = iAITask::DescendToActive(*field, &parent);
        if (active == nullptr) {
            // A wrapper without a sub-task: the task goes below it.
            parent = *field;
            while (parent->SubTask() != nullptr) parent = parent->SubTask();
        }
        sTaskContext context;
        context.task = task;
        context.root = *field;
        // The pushed task takes the active task's place and its mark.
        iAITask::SetRelocatable(task, iAITask::IsRelocatable(active != nullptr ? active : parent));
        if (active != nullptr) task->SetSubTask(context, active);
        if (parent != nullptr) {
            parent->SetSubTask(context, task);
        } else {
            *field = task;
        }
    }
    if (slot == kPrimarySlot) {
        RefreshAmbientMonitor();
        StartRoutine();
    }
    return true;
}

// One frame's step: pick the slot, run its root once, then delete it, set it aside or leave it for
// the next call. At most one root is processed per call, so a task that takes over after another
// was stopped gets its first step on the next call.
void cTaskManager::Process(sProcessContext& record) {
    const cFrameSpanScope span(eFrameSpan::kTasks);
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
    // Searched from the top, so among several pending tasks the highest slot number wins.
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
        // A higher slot interrupts, the same slot replaces, and a lower one waits. With slot 0
        // running, a pending task in slot 1 asks for suspension and one in slot 0 for an abort;
        // with slot 1 running, a pending task in slot 0 sets neither flag and starts once slot 1
        // has ended.
        if (pendingSlot > static_cast<int32_t>(mCurrentSlot)) context.suspendRequested = 1;
        if (pendingSlot == static_cast<int32_t>(mCurrentSlot)) context.abort = 1;
    } else if (pendingSlot >= 0) {
        mCurrentSlot = static_cast<uint32_t>(pendingSlot);
        current = &mSlots[mCurrentSlot];
        current->running = current->pending;
        current->pending = nullptr;
    }

    // A holder with nothing to run (its default task refused) runs nothing.
    if (iAITask* root = current->running) {
        record.taskRun = 1;
        context.task = root;
        context.root = root;
        // A persistent root is told that it may not finish, by a zero here.
        context.mayFinish = (root->Options() & kTaskOptionPersistent) ? 0 : 1;
        if (root->Options() & kTaskOptionHurry) record.Hurry();
        // The chain is on the stack while it runs: it stays where it is
        // until the frame's step is over.
        iAITask::SetChainRelocatable(root, false);
        root->Process(context, result);
        // An aborted root is deleted whatever it reported: the flag gives it one last step to wind
        // down, not a chance to refuse. A suspended one that asked for removal is deleted too, not
        // set aside.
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
        // Both fields of every slot are marked, since the chain that just ran may by now have
        // moved from running to pending.
        for (sSlot& slot : mSlots) {
            iAITask::SetChainRelocatable(slot.running, true);
            iAITask::SetChainRelocatable(slot.pending, true);
        }
    }
    mRecordByte = record.taskByte;
    mProcessing = 0;
    // Postponed aborts run after mProcessing is cleared; with it still set they would merely
    // postpone themselves again.
    if (mAbortSecondaryRequested) {
        mAbortSecondaryRequested = 0;
        AbortSecondary();
    }
    if (mAbortAllRequested) {
        mAbortAllRequested = 0;
        AbortAll();
    }
    // This comes after every deletion of the step, when it is settled which chains are left to
    // hold the aim target.
    DropFreedAimTarget(record);
}

// Asks whether p lies inside the block of a task that some slot still holds, running or pending.
// Walking each chain down through its sub-tasks also covers a target held by a wrapper.
bool cTaskManager::ChainsHold(const void* p) const {
    const cAITaskPool& heap = AITaskPool();
    for (const sSlot& slot : mSlots) {
        for (const iAITask* root : {slot.running, slot.pending}) {
            for (const iAITask* task = root; task != nullptr; task = task->SubTask()) {
                if (heap.BlockHolds(task, p)) return true;
            }
        }
    }
    return false;
}

// Only a target inside the task heap can have gone with its task; one kept
// elsewhere is left as the tasks set it.
void cTaskManager::DropFreedAimTarget(sProcessContext& record) const {
    const sAITarget* aim = record.aimTarget;
    if (aim == nullptr || !AITaskPool().Contains(aim)) return;
    if (!ChainsHold(aim)) record.aimTarget = nullptr;
}

void cTaskManager::DeleteRunning(sSlot& slot) {
    iAITask* chain = slot.running;
    slot.running = nullptr;
    iAITask::DeleteChain(chain);
}

void cTaskManager::PutAside(sSlot& slot, sTaskContext& context) {
    // The slot's pending field is the only place to keep a suspended chain. If a newer task
    // already occupies it, the suspended chain is deleted instead.
    if (slot.pending != nullptr) {
        DeleteRunning(slot);
        return;
    }
    iAITask* active = slot.running;
    while (active != nullptr && active->DelegatesToSubTask()) active = active->SubTask();
    slot.pending = slot.running;
    slot.running = nullptr;
    // Wrappers above the first non-delegating task are kept as they are; that task is reset and
    // loses its sub-tasks, so it builds them anew when the slot gets its turn again.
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

// Deletes the running chain of the secondary slot and leaves a pending one in place. It waits only
// if that chain is the one on the stack; while another slot is being processed it acts at once.
void cTaskManager::AbortSecondary() {
    sSlot& slot = mSlots[kSecondarySlot];
    if (mProcessing && mCurrentSlot == static_cast<uint32_t>(kSecondarySlot) && slot.running != nullptr) {
        mAbortSecondaryRequested = 1;
        return;
    }
    DeleteRunning(slot);
}

bool cTaskManager::HasAnyTask() const {
    if (mSlots[mCurrentSlot].running != nullptr) return true;
    for (const sSlot& slot : mSlots) {
        if (slot.pending != nullptr) return true;
    }
    return false;
}

// Looks at the current slot alone; a task of this type waiting in another slot does not count.
bool cTaskManager::HasTaskOfType(int32_t type, bool includePending) const {
    const sSlot& slot = mSlots[mCurrentSlot];
    if (includePending && slot.pending != nullptr && slot.pending->FindInChainByType(type) != nullptr) return true;
    return slot.running != nullptr && slot.running->FindInChainByType(type) != nullptr;
}

bool cTaskManager::FindTask(int32_t slot, const sTaskQuery& query, bool includePending) const {
    if (slot < 0 || slot >= kSlotCount) return false;
    const sSlot& s = mSlots[static_cast<size_t>(slot)];
    if (includePending && s.pending != nullptr && s.pending->FindInChain(query) != nullptr) return true;
    return s.running != nullptr && s.running->FindInChain(query) != nullptr;
}

iAITask* cTaskManager::GetActiveTask() const {
    const sSlot& slot = mSlots[kPrimarySlot];
    return iAITask::DescendToActive(slot.pending != nullptr ? slot.pending : slot.running);
}

// Gives -1 for an empty slot or a root without an app. Unless anyState is set, a root with an app
// id also has to be an app task whose app is running.
int32_t cTaskManager::GetPrimaryAppId(bool anyState) const {
    const sSlot& slot = mSlots[kPrimarySlot];
    const iAITask* root = slot.pending != nullptr ? slot.pending : slot.running;
    if (root == nullptr) return -1;
    const int32_t app = root->GetAppId();
    if (app == -1 || anyState) return app;
    const auto* appTask = dynamic_cast<const iAppTask*>(root);
    return appTask != nullptr && appTask->IsAppRunning() ? app : -1;
}

const sAITarget* cTaskManager::GetCurrentMoveTarget() const {
    const sSlot& slot = mSlots[mCurrentSlot];
    // The running chain comes first here, unlike in the primary-slot queries, because its target
    // is the one being moved to now.
    const iAITask* root = slot.running != nullptr ? slot.running : slot.pending;
    return root != nullptr ? root->GetMoveTarget() : nullptr;
}

bool cTaskManager::IsCurrentTaskTargeting(const cEntity& entity) const {
    const iAITask* root = mSlots[mCurrentSlot].running;
    return root != nullptr && root->IsTargeting(entity);
}

bool cTaskManager::IsCurrentTaskReclaimable() const {
    const iAITask* root = mSlots[mCurrentSlot].running;
    return root != nullptr && root->IsReclaimable();
}

// Pending chains hear nothing of the contact. The running ones share a single proceed value, so a
// later slot sees what an earlier one left in it.
void cTaskManager::BroadcastCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    for (sSlot& slot : mSlots) {
        if (slot.running != nullptr) slot.running->OnCollision(other, contact, proceed);
    }
}

void cTaskManager::StopAnimations() {
    for (sSlot& slot : mSlots) {
        if (slot.running != nullptr) slot.running->StopAnimation();
        if (slot.pending != nullptr) slot.pending->StopAnimation();
    }
}

void cTaskManager::StartAttractorLookup() {
    auto* mover = dynamic_cast<cSimpleMover*>(mOwner);
    if (mover == nullptr || !mover->CanUseAttractors()) return;
    bool near = false;
    cEntity* attractor = mover->FindAttractor(cUseAttractor::kAnyKind, cUseAttractor::kAnyKind, near);
    if (attractor == nullptr) return;
    iAITask* task = new cUseAttractor(attractor, mOwner);
    // Without replace, a task already pending keeps its place; the refused attractor task is still
    // owned here and has to be deleted.
    if (task != nullptr && !SetTask(task, kPrimarySlot, false)) delete task;
}

// Returns the field, not the task, so that callers can put a wrapper in the root's place. A
// pending root comes before the running one.
iAITask** cTaskManager::PrimaryRootField() {
    sSlot& slot = mSlots[kPrimarySlot];
    return slot.pending != nullptr ? &slot.pending : &slot.running;
}

// Brings the monitor in line with the ped's situation: an ambient ped or one with AI flags has it
// while on foot, and a ped in a vehicle has its chain unwrapped. When wanted and wrapped agree
// nothing changes, so repeated calls do not stack monitors.
void cTaskManager::RefreshAmbientMonitor() {
    if (mOwner == nullptr || !IsPedTypeId(mOwner->GetTypeId())) return;
    auto& ped = static_cast<cPed&>(*mOwner);
    iAITask** field = PrimaryRootField();
    iAITask* root = *field;
    if (root == nullptr) return;
    const bool wanted = ped.GetVehicle() == nullptr && (ped.IsAmbient() || ped.HasAIFlags());
    const bool wrapped = root->GetTypeTag() == &cAmbientMonitor::kTypeTag;
    if (!wanted && wrapped) {
        // A monitor whose step is on the stack stays until it is done.
        if (mProcessing && root == mSlots[kPrimarySlot].running) return;
        *field = root->ReleaseSubTask();
        // By now the chain below has been released into the slot, so what follows touches the
        // monitor alone and the wrapped tasks live on.
        iAITask::SetChainRelocatable(root, false);
        root->MarkBeingDestroyed();
        root->OnDelete();
        delete root;
    } else if (wanted && !wrapped) {
        const bool relocatable = iAITask::IsRelocatable(root);
        // Allocating the monitor may move task blocks, and root is a plain local pointer that
        // nobody would correct. It is pinned for the allocation and then gets its earlier mark
        // back.
        iAITask::SetRelocatable(root, false);
        const uint8_t wasWrapping = mWrapping;
        mWrapping = 1;
        auto* monitor = new cAmbientMonitor(root, &ped, root->Options());
        mWrapping = wasWrapping;
        iAITask::SetRelocatable(root, relocatable);
        // Without room for a monitor the chain simply stays unwrapped in the slot.
        if (monitor == nullptr) return;
        iAITask::SetRelocatable(monitor, relocatable);
        *field = monitor;
    }
}

bool cTaskManager::OwnerMayStartRoutine() const {
    if (mOwner == nullptr) return false;
    const int32_t type = mOwner->GetTypeId();
    if (IsPedTypeId(type)) return static_cast<const cPed*>(mOwner)->CanStartRoutine();
    if (IsVehicleTypeId(type)) return static_cast<const cVehicle*>(mOwner)->CanStartRoutine();
    const auto* mover = dynamic_cast<const cSimpleMover*>(mOwner);
    return mover != nullptr && mover->CanStartRoutine();
}

// Puts a daily routine directly above the active task when that task is one of the four kinds
// matched below; other kinds are left alone. An active routine ends the call early, so a second
// one is not put on top.
void cTaskManager::StartRoutine() {
    if (!OwnerMayStartRoutine()) return;
    iAITask** field = PrimaryRootField();
    if (*field == nullptr) return;
    iAITask* active = iAITask::DescendToActive(*field);
    if (active == nullptr || active->GetTypeTag() == &cDailyRoutine::kTypeTag) return;
    const sTaskTypeTag* tag = active->GetTypeTag();
    uint32_t activity = 0;
    if (tag == &cWanderRoadsUnderPhysics::kTypeTag) {
        activity = cDailyRoutine::kDriveAround;
    } else if (tag == &cWanderRoads::kTypeTag) {
        activity = cDailyRoutine::kDriveAroundKinematic;
    } else if (tag == &cWanderPath::kTypeTag) {
        activity = cDailyRoutine::kWanderOnFoot;
    } else if (tag == &cIdle::kTypeTag) {
        const cEntity* vehicle = IsPedTypeId(mOwner->GetTypeId()) ? static_cast<cPed*>(mOwner)->GetVehicle() : nullptr;
        // Being linked to a vehicle is not enough to stay seated: a ped without a seat in it gets
        // the on-foot activity.
        activity = vehicle != nullptr && HasSeatIn(*vehicle, *mOwner) ? cDailyRoutine::kStaySeated
                                                                        : cDailyRoutine::kIdleOnFoot;
    } else {
        return;
    }
    const bool relocatable = iAITask::IsRelocatable(active);
    iAITask::SetRelocatable(active, false);
    const uint8_t wasWrapping = mWrapping;
    mWrapping = 1;
    auto* routine = new cDailyRoutine(activity, active);
    mWrapping = wasWrapping;
    iAITask::SetRelocatable(active, relocatable);
    if (routine == nullptr) return;
    iAITask::SetRelocatable(routine, relocatable);
    // The routine's allocation may have moved the tasks above the active
    // one: its parent is found again from the slot.
    iAITask* parent = nullptr;
    iAITask::DescendToActive(*field, &parent);
    if (parent != nullptr) {
        sTaskContext context;
        context.task = parent;
        parent->SetSubTask(context, routine);
    } else {
        *field = routine;
    }
}

void cTaskManager::Relocate() {
    const cAITaskPool& heap = AITaskPool();
    for (sSlot& slot : mSlots) {
        // The slot pointers are corrected first, as the Relocate calls below go through them into
        // the moved tasks.
        heap.FixupPointer(slot.running);
        heap.FixupPointer(slot.pending);
        if (slot.running != nullptr) slot.running->Relocate();
        if (slot.pending != nullptr) slot.pending->Relocate();
    }
}

void cTaskManager::RelocateAll() {
    for (cTaskManager* holder = gFirstHolder; holder != nullptr; holder = holder->mNextHolder) holder->Relocate();
}

void cTaskManager::TransferTo(cTaskManager& other) {
    // Handing over to itself would delete the very tasks to be moved.
    if (&other == this) return;
    other.ClearSlots();
    other.mSlots = mSlots;
    other.mCurrentSlot = mCurrentSlot;
    other.mRecordByte = mRecordByte;
    other.mAcceptsAnyTask = mAcceptsAnyTask;
    other.mAbortAllRequested = mAbortAllRequested;
    // The chains now belong to the other holder; emptying the slots here keeps this destructor
    // from deleting them a second time.
    mSlots = {};
    mCurrentSlot = 0;
    mAcceptsAnyTask = 1;
    mAbortAllRequested = 0;
}
