/*
 * Searches the dynamic node table for a cover side that stands between the ped and its threat,
 * reserves one slot there and holds it while sub-tasks walk the ped over and then hide or fire.
 * Process moves the state from search to walk to in cover, tests the held side again on each step
 * of the last two, and drops back to search when it no longer shields. The reservation lives in
 * the shared node table, so OnDelete, Reset and the destructor all go through ReleaseCover.
 */
#include "engine/ai/FindCover.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/Crouch.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/TargetHarness.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

// The cover range widens once the ped is committed to a cover, so that a
// threat moving a little does not send it searching at once.
constexpr int32_t kStateScales[] = {kFixedOne, 5120, 6144};
// A threat this close (0.01) gives no direction to hide from.
constexpr int64_t kMinThreatDistance = 40;
// Taller covers shield only from threats in front of their second
// direction; low ones let the ped fire over them.
constexpr int32_t kLowCoverHeight = kFixedOne;
constexpr int32_t kSlotRadius = kFixedOne;

int64_t Dot(const sFixedVector& a, const sFixedVector& b) { return DotProduct(a, b); }

sFixedVector Minus(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

int32_t ScaleOfState(uint8_t state) { return state < 3 ? kStateScales[state] : kFixedOne; }

bool IsPlayerPed(const cPed& ped) { return IsPlayerTypeId(ped.GetTypeId()); }

}  // namespace

cFindCover::cFindCover(const sAITarget* threat, cEntity* filter, uint32_t options, uint8_t mode, uint8_t longRange)
    : tTaggedTask(options), mThreat(threat), mMode(mode), mLongRange(longRange) {
    mFilter.Assign(filter);
}

cFindCover::~cFindCover() { ReleaseCover(); }

// --- the cover test and search ---

bool cFindCover::PassesCoverTest(AINodeRef node, uint8_t side, const sAITarget& threat, int32_t scale,
                                 uint8_t mode) {
    if (mode == kModeAny) return true;
    const sCoverSide* cover = FindCoverSide(node, side);
    if (cover == nullptr) return false;
    const cEntity* entity = CoverNodeEntity(node);
    if (entity == nullptr) return false;
    const sFixedVector toThreat = Minus(threat.GetPosition(), cover->point);
    // The side faces the ped; the threat must stand on the far side.
    if (Dot(cover->normal, toThreat) >= 0) return false;
    if (mode == kModeFacing) return true;
    // A range of 8.0 (32768) at scale 5120 gives 40960, which is 10.0. Squared lengths are
    // compared next, so no root is needed.
    const int64_t reach = int64_t{scale} * cover->range >> kFixedShift;
    if (Dot(toThreat, toThreat) > reach * reach) return false;
    if (entity->IsBadlyDamaged()) return false;
    // A cover exactly 1.0 high still counts as low, the same split StartInCoverTask makes. For a
    // taller one, a threat square to the second direction (dot 0) already fails.
    if (entity->GetExtents().z > kLowCoverHeight && Dot(cover->second, toThreat) <= 0) return false;
    return true;
}

bool cFindCover::Search(const sAITarget& threat, const cPed& ped, const cEntity* filter, uint8_t mode,
                        bool longRange, sCoverChoice& choice) {
    const sFixedVector& at = ped.GetPosition();
    const sFixedVector toThreat = Minus(threat.GetPosition(), at);
    if (Dot(toThreat, toThreat) <= kMinThreatDistance * kMinThreatDistance) return false;
    sFixedVector direction;
    NormaliseVector(direction, toThreat);
    const int64_t limit = longRange ? kLongRangeSquared : kShortRangeSquared;
    bool found = false;
    int64_t best = 0;
    const DynamicNodeTable& table = DynamicNodeSlots();
    for (uint32_t index = 0; index < kDynamicNodeSlotCount; ++index) {
        if (table.slots[index].freeMark != 0 || !table.covers[index].isCover) continue;
        const AINodeRef node = NodeRefOfSlot(index);
        if (filter != nullptr && CoverNodeEntity(node) != filter) continue;
        // Side A first.
        for (const uint8_t side : {uint8_t{1}, uint8_t{0}}) {
            if (!PassesCoverTest(node, side, threat, kFixedOne, mode)) continue;
            const sCoverSide& cover = table.covers[index].sides[side];
            // The lowest free slot stands for the whole side: with only bit 0 taken it is slot 1.
            // If that slot is too far away, the side's later slots are not tried.
            uint8_t slot = 0;
            while (slot < sCoverSide::kSlotCount && (cover.reserved & (1u << slot)) != 0) ++slot;
            if (slot == sCoverSide::kSlotCount) continue;
            const sFixedVector toSlot = Minus(cover.slots[slot], at);
            if (Dot(toSlot, toSlot) > limit) continue;
            sFixedVector unit;
            NormaliseVector(unit, toSlot);
            // Both vectors have length 1.0, so the score is the cosine times 4096 * 4096: about
            // 16777216 for a slot straight towards the threat, negative for one that leads away
            // from it.
            const int64_t score = Dot(unit, direction);
            // The first candidate is taken even with a negative score. Ties keep the earlier one,
            // so the lower table index wins, and side 1 wins over side 0.
            if (!found || score > best) {
                found = true;
                best = score;
                choice = {node, side, slot};
            }
        }
    }
    return found;
}

bool cFindCover::HasCoverNear(const sAITarget& threat, const cPed& ped, const cEntity* filter, uint8_t mode,
                              bool longRange) {
    sCoverChoice choice;
    return Search(threat, ped, filter, mode, longRange, choice);
}

// --- the held cover ---

const sCoverSide* cFindCover::HeldSide() const {
    // The vehicle that carried the cover may have gone and its slot may
    // carry another cover now, under the same reference.
    if (CoverNodeGeneration(mCoverNode) != mCoverGeneration) return nullptr;
    return FindCoverSide(mCoverNode, mSide);
}

const sCoverSide* cFindCover::GetCoverSide() const {
    if (mState != kStateGoToCover && mState != kStateInCover) return nullptr;
    return HeldSide();
}

bool cFindCover::IsCoverValid(const cPed&) const {
    if (GetCoverSide() == nullptr || mThreat == nullptr || !mThreat->IsValid()) return false;
    // The weak reference reads null both when the cover never had an entity and when that entity
    // has gone. The flag tells the two apart, and only the loss makes the cover invalid.
    if (mHadCoverEntity != 0 && (CoverEntity() == nullptr || CoverNodeEntity(mCoverNode) != CoverEntity())) {
        return false;
    }
    return PassesCoverTest(mCoverNode, mSide, *mThreat, ScaleOfState(mState), mMode);
}

bool cFindCover::MoveToPreviousSlot() {
    const sCoverSide* cover = GetCoverSide();
    // Slot 0 has nothing before it; stepping the byte down would wrap.
    if (cover == nullptr || mCoverSlot == 0) return false;
    const auto previous = static_cast<uint8_t>(mCoverSlot - 1);
    // Tested before the held slot is given up, so that a refusal leaves the ped with the slot it
    // had.
    if ((cover->reserved & (1u << previous)) != 0) return false;
    cDynamicNodes::FreeCoverSlot(mCoverNode, mCoverGeneration, mSide, mCoverSlot);
    mCoverSlot = previous;
    cDynamicNodes::ReserveCoverSlot(mCoverNode, mCoverGeneration, mSide, mCoverSlot);
    return true;
}

sFixedVector cFindCover::CoverNodePosition() const {
    if (HeldSide() == nullptr) return {};
    return GetNodePosition(DynamicNodeSlots().slots[NodeRefIndex(mCoverNode)].node);
}

// Without a held cover the answer is 0, which is also a real heading; Process asks only after
// IsCoverValid has passed.
int16_t cFindCover::CoverHeading() const {
    const sCoverSide* cover = HeldSide();
    if (cover == nullptr) return 0;
    // The heading of -normal.
    return static_cast<int16_t>(-FixedAtan2(cover->normal.x, -cover->normal.y));
}

// Does nothing unless a slot is held, so OnDelete followed by the destructor frees it once. The
// slot must be freed before the node is cleared, since node, generation, side and slot together
// name the reservation. The task is left searching, not ended.
void cFindCover::ReleaseCover() {
    if (mState != kStateGoToCover && mState != kStateInCover) return;
    if (cPed* ped = mPed.Get<cPed>()) ped->LeaveCover();
    // Refused for a slot that carries another cover by now: its reservations
    // are another ped's.
    cDynamicNodes::FreeCoverSlot(mCoverNode, mCoverGeneration, mSide, mCoverSlot);
    mCoverEntity.Assign(nullptr);
    mHadCoverEntity = 0;
    mCoverNode = kNoNodeRef;
    mState = kStateSearch;
}

bool cFindCover::TakeCover(cPed& ped) {
    sCoverChoice choice;
    if (mThreat == nullptr || !Search(*mThreat, ped, Filter(), mMode, mLongRange != 0, choice)) return false;
    const uint32_t generation = CoverNodeGeneration(choice.node);
    // Nothing is stored until the reservation succeeds, so a refusal leaves no half-held cover for
    // ReleaseCover to undo.
    if (!cDynamicNodes::ReserveCoverSlot(choice.node, generation, choice.side, choice.slot)) return false;
    mCoverNode = choice.node;
    mCoverGeneration = generation;
    mSide = choice.side;
    mCoverSlot = choice.slot;
    mCoverEntity.Assign(CoverNodeEntity(mCoverNode));
    mHadCoverEntity = CoverEntity() != nullptr ? 1 : 0;
    // HeldSide rather than GetCoverSide: the state is still kStateSearch here, for which
    // GetCoverSide answers null.
    const sCoverSide* cover = HeldSide();
    ped.EnterCover({-cover->normal.x, -cover->normal.y, -cover->normal.z});
    mState = kStateGoToCover;
    return true;
}

// --- the step ---

void cFindCover::StartWalk(sTaskContext& context) {
    const sCoverSide* cover = GetCoverSide();
    if (cover == nullptr) return;
    // The walk points at the target inside the harness, so the harness is made first and has to
    // outlive the walk. When either allocation fails no sub-task is set, and Process tries again
    // on a later step.
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    const sFixedVector& slot = cover->slots[mCoverSlot];
    harness->Target().SetPosition(slot);
    harness->Target().SetRadius(kSlotRadius);
    auto* walk = new cGotoTargetOnFootStraightLine(&harness->Target(), Options() & ~kTaskOptionPersistent);
    if (walk == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(walk);
    SetSubTask(context, harness);
}

void cFindCover::StartInCoverTask(sTaskContext& context, const cPed& ped) {
    const int16_t heading = CoverHeading();
    iAITask* task = nullptr;
    if ((Options() & kOptionHideOnly) != 0) {
        task = new cCrouch(heading);
    } else {
        const cEntity* entity = CoverEntity();
        const bool low = entity == nullptr || entity->GetExtents().z <= kLowCoverHeight;
        if (low) {
            task = new cCrouchAndFire(heading, mThreat, Options() & ~kTaskOptionPersistent, IsPlayerPed(ped));
        } else {
            task = new cCoverFireQueue(mThreat, this, IsPlayerPed(ped));
        }
    }
    if (task != nullptr) SetSubTask(context, task);
}

void cFindCover::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->drivingStyle = (Options() & kOptionStyle4) != 0 ? sProcessContext::kDrivingStyleAggressive
                                                                : sProcessContext::kDrivingStyleOrdinary;
    }
    mPed.Assign(context.ped);
    if (mThreat == nullptr || !mThreat->IsValid()) {
        result.End(1);
        return;
    }
    const bool hadSubTask = SubTask() != nullptr;
    uint8_t subOutcome = 0;
    if (hadSubTask) {
        sTaskContext own = context;
        // After ReleaseCover the sub-task for the lost cover may still be running. The abort asks
        // it to stop, and the new search waits until it has gone.
        if (mState == kStateSearch || mState == kStateFailed) own.abort = 1;
        RunSubTask(own, result);
        subOutcome = result.outcome;
        FinishSubTaskStep(own, result);
    }
    // Tells a sub-task that ended in this step from one not started yet. In kStateGoToCover the
    // first moves on to kStateInCover, whatever the walk's outcome, and the second starts the
    // walk.
    const bool subTaskEnded = hadSubTask && SubTask() == nullptr;
    cPed* ped = context.ped;
    if (context.abort || ped == nullptr || !ped->IsAlive()) {
        // Has to run while the state still says that a slot is held: with kStateFailed set first
        // it would return at once and the slot would stay reserved. The failed state then ends the
        // task with 0 in this same step, before the switch can touch a null ped.
        ReleaseCover();
        mState = kStateFailed;
    }
    switch (mState) {
        case kStateSearch:
            // A search that finds nothing ends the task on the next step, through the default
            // case.
            if (SubTask() == nullptr && !TakeCover(*ped)) mState = kStateFailed;
            break;
        case kStateGoToCover:
            if (!IsCoverValid(*ped)) {
                ReleaseCover();
            } else if (subTaskEnded) {
                mState = kStateInCover;
            } else if (SubTask() == nullptr) {
                StartWalk(context);
            }
            break;
        case kStateInCover:
            if (!IsCoverValid(*ped)) {
                ReleaseCover();
            } else if (subTaskEnded) {
                ReleaseCover();
                result.End(subOutcome);
                return;
            } else {
                if (SubTask() == nullptr) StartInCoverTask(context, *ped);
                if (SubTask() != nullptr && (Options() & kOptionHideOnly) == 0 && record != nullptr) {
                    record->coverEntity.Assign(CoverEntity());
                    record->bodyHeading = CoverHeading();
                    record->bodyHeadingValid = 1;
                    record->standUp = 0;
                }
            }
            break;
        default:
            result.End(0);
            return;
    }
    // A sub-task that finished may have left its flag in the shared result, while this task goes
    // on.
    result.finished = 0;
}

void cFindCover::OnDelete() {
    ReleaseCover();
    iAITask::OnDelete();
}

void cFindCover::Reset(sTaskContext&) { ReleaseCover(); }

void cFindCover::Relocate() {
    // The threat lies in another task's block; if that block moves, the raw pointer has to be
    // moved with it.
    AITaskPool().FixupPointer(mThreat);
    iAITask::Relocate();
}
