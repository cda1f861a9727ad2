/*
 * Gives a task its block in the task heap and its place in a chain where each task owns the one
 * below. A parent steps its child with RunSubTask and then settles the outcome with
 * FinishSubTaskStep, which drops the child if it asked for removal or the chain is aborting. Every
 * deletion goes through DeleteChain, which works from the top down. Because the heap can move
 * blocks, the relocatable marks pin tasks while they are built or torn down, and Relocate repairs
 * the links after a move.
 */
#include "engine/ai/AITask.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TargetHarness.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

void* iAITask::operator new(std::size_t size) noexcept {
    cAITaskPool& heap = AITaskPool();
    // A null return from this noexcept operator also skips the constructor, so creators must test
    // the pointer before using it.
    if (size > kMaxTaskBytes || !heap.IsMade()) return nullptr;
    return heap.Allocate(static_cast<uint32_t>(size));
}

void iAITask::operator delete(void* block) noexcept {
    if (block != nullptr) AITaskPool().Free(block);
}

iAITask::iAITask(uint32_t options) : mOptions(options) { SetRelocatable(this, false); }

// Pinned before the chain below goes: an OnDelete down there may compact
// the heap while this block is still being destroyed.
iAITask::~iAITask() {
    SetRelocatable(this, false);
    iAITask* chain = mSubTask;
    // The link is cleared before the chain dies, so an OnDelete below that looks at this task
    // finds no half-deleted child.
    mSubTask = nullptr;
    DeleteChain(chain);
}

int32_t iAITask::ChooseNextNode(AINodeRef, AINodeRef, uint8_t&, int32_t&) {
    return static_cast<int32_t>(kNoNodeRef);
}

const sAITarget* iAITask::GetMoveTarget() const { return mSubTask ? mSubTask->GetMoveTarget() : nullptr; }

void iAITask::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    if (mSubTask) mSubTask->OnCollision(other, contact, proceed);
}

void iAITask::AimFromVehicle(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    if (ped == nullptr || result.record == nullptr) return;
    if ((ped->PedFlags() & cPed::kFlagDriveByAllowed) == 0) return;
    auto* vehicle = dynamic_cast<cVehicle*>(ped->GetVehicle());
    if (vehicle == nullptr) return;
    const int32_t seat = vehicle->Seats().GetSeatOf(ped);
    if (seat == cSeats::kNoSeat) return;
    sProcessContext& out = *result.record;

    // The range byte's whole units, 40.0 when the ped has none.
    const int32_t range = GetSensorRange(*ped);
    const sFixedVector side = RotateVector(vehicle->GetMatrix(), Widen(vehicle->GetSeatExitDirection(seat)));
    cSensorCone& cone = ped->GetSensorCone();
    const auto* player = dynamic_cast<const cPlayer*>(ped);
    const bool playerAims = player != nullptr && player->HasFlag(cPlayer::kFlagVehicleAim);
    const sFixedVector origin = ped->GetSightPosition();
    // Only a player with vehicle aim and a cone target shoots towards that target; everyone else
    // shoots straight out of the seat's side.
    const sFixedVector direction = playerAims && cone.HasTarget() ? GetDirectionToTarget(cone, origin) : side;

    // The shot starts 2.5 behind the sight position, as a ped's cone does.
    const sConeQuery shot = BuildConeQuery(ped, nullptr, origin, direction, range, sConeQuery::kPedNearOffset);
    // Any mode but 0 tests against the cosine limit alone.
    if (IsTargetInCone(cone, 1, shot)) {
        out.firingPlatform = vehicle;
        out.vehicleFireHeld = 1;
        out.firePressed = 1;
    } else if (playerAims && !cone.HasTarget()) {
        // With no target yet, the player's look is turned to the seat's side. A target outside the
        // shot writes nothing to the record.
        out.lookHeading = static_cast<int16_t>(-FixedAtan2(-side.x, side.y));
    }
}

void iAITask::StopAnimation() {
    if (mSubTask) mSubTask->StopAnimation();
}

void iAITask::Relocate() {
    // The pointer must be fixed before it is followed, because until then it may still hold the
    // block's old address.
    AITaskPool().FixupPointer(mSubTask);
    if (mSubTask) mSubTask->Relocate();
}

void iAITask::SetSubTask(sTaskContext&, iAITask* task) {
    mSubTask = task;
    // Only the head of the handed-in chain takes the mark; tasks already below it keep their own.
    if (task != nullptr) SetRelocatable(task, IsRelocatable(this));
}

iAITask* iAITask::ReleaseSubTask() {
    iAITask* chain = mSubTask;
    mSubTask = nullptr;
    return chain;
}

sTaskContext iAITask::ContextFor(const sTaskContext& from, iAITask& task) {
    sTaskContext context = from;
    context.task = &task;
    // The common options 0x41B lack bit 30, so such a task gets 1; with bit 30 set it gets 0.
    context.mayFinish = (task.Options() & kTaskOptionPersistent) ? 0 : 1;
    return context;
}

void iAITask::RunSubTask(const sTaskContext& context, sTaskResult& result) {
    if (!mSubTask) return;
    // The child works on a copy, so what it changes in its context stays out of the parent's,
    // while the result is shared.
    sTaskContext own = ContextFor(context, *mSubTask);
    if ((mSubTask->Options() & kTaskOptionHurry) && result.record) result.record->Hurry();
    mSubTask->Process(own, result);
}

bool iAITask::FinishSubTaskStep(const sTaskContext& context, sTaskResult& result) {
    if (context.abort || result.remove) DeleteSubTasks();
    // Cleared so that the child's end isn't taken for the parent's own. The outcome stays, for a
    // parent that ends with EndKeepingOutcome.
    result.remove = 0;
    result.finished = 0;
    return true;
}

void iAITask::DeleteSubTasks() { DeleteChain(ReleaseSubTask()); }

void iAITask::AbortSubTask(const sTaskContext& context, const sTaskResult& result) {
    if (mSubTask == nullptr) return;
    sTaskContext aborting = context;
    aborting.abort = 1;
    // A fresh result keeps the caller's flags untouched, though the step still writes into the
    // same control record.
    sTaskResult step;
    step.record = result.record;
    RunSubTask(aborting, step);
    FinishSubTaskStep(aborting, step);
    DeleteSubTasks();
}

iAITask* iAITask::FindInChain(const sTaskQuery& query) {
    for (iAITask* task = this; task != nullptr; task = task->mSubTask) {
        if (task->IsType(query)) return task;
    }
    return nullptr;
}

iAITask* iAITask::FindInChainByType(int32_t type) {
    for (iAITask* task = this; task != nullptr; task = task->mSubTask) {
        // Classes can share a type, so this gives the topmost match, not a particular class.
        if (task->GetTypeTag()->type == type) return task;
    }
    return nullptr;
}

// The chain is pinned first: an OnDelete that makes a task may compact the
// heap while the rest of the chain is still held here.
void iAITask::DeleteChain(iAITask* root) {
    SetChainRelocatable(root, false);
    while (root != nullptr) {
        // Read before OnDelete runs, so an override must not delete or replace its sub-task.
        iAITask* next = root->mSubTask;
        root->MarkBeingDestroyed();
        root->OnDelete();
        // Without this the destructor would delete the rest of the chain itself, and next would
        // point at freed blocks.
        root->mSubTask = nullptr;
        delete root;
        root = next;
    }
}

iAITask* iAITask::DescendToActive(iAITask* root, iAITask** parent) {
    iAITask* above = nullptr;
    iAITask* task = root;
    while (task != nullptr && task->DelegatesToSubTask()) {
        above = task;
        task = task->mSubTask;
    }
    // For a delegating root above a plain task, the plain task is returned and parent is the root.
    // When nothing is found, parent is null too.
    if (parent) *parent = task ? above : nullptr;
    return task;
}

bool iAITask::IsRelocatable(const iAITask* task) {
    const cAITaskPool& heap = AITaskPool();
    return task != nullptr && heap.Contains(task) && heap.IsMarkedRelocatable(task);
}

void iAITask::SetRelocatable(iAITask* task, bool relocatable) {
    cAITaskPool& heap = AITaskPool();
    if (task == nullptr || !heap.Contains(task)) return;
    if (relocatable) {
        heap.MarkRelocatable(task);
    } else {
        heap.ClearRelocatable(task);
    }
}

void iAITask::SetChainRelocatable(iAITask* root, bool relocatable) {
    for (iAITask* task = root; task != nullptr; task = task->mSubTask) SetRelocatable(task, relocatable);
}

void ChainTask(cTargetHarness& harness, iAITask* task) { harness.AttachSubTask(task); }
