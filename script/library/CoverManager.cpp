#include "script/library/CoverManager.h"

#include "script/runtime/ScriptPlayer.h"

namespace {

// The distance of a position that cannot be read.
constexpr int32_t kUnknownDistance = -4096;

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The squared distance of the point tests, kept in reach of the compiler:
// the pass takes it for every ped and point.
uint64_t SquaredDistance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t dz = static_cast<int64_t>(b.z) - a.z;
    return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy) + static_cast<uint64_t>(dz * dz);
}

}  // namespace

cCoverManager::cCoverManager() {
    for (sCoverPoint& point : points) {
        point.hidePos = cCoverPed::kNoRequest;
        point.stepOutPos = cCoverPed::kNoRequest;
    }
}

// --- points ---

bool cCoverManager::AddCoverPoint(const sFixedVector& hidePos, const sFixedVector& stepOutPos, int32_t heading,
                                  int32_t kind, int32_t nearRadius, int32_t farRadius) {
    if (pointCount >= kMaxPoints || nextFreePoint < 0) return false;
    sCoverPoint& point = points[static_cast<size_t>(nextFreePoint)];
    point.hidePos = hidePos;
    point.stepOutPos = stepOutPos;
    point.heading = heading;
    point.nearRadius = nearRadius;
    point.farRadius = farRadius;
    point.kind = kind;
    point.status = sCoverPoint::kFree;
    point.facing = CoverFacing(heading);
    ++pointCount;
    const int32_t filled = nextFreePoint;
    nextFreePoint = -1;
    if (pointCount < kMaxPoints) {
        for (int32_t step = 0; step < kMaxPoints; ++step) {
            const int32_t index = (filled + step) % kMaxPoints;
            if (points[static_cast<size_t>(index)].status == sCoverPoint::kEmpty) {
                nextFreePoint = index;
                break;
            }
        }
    }
    return true;
}

bool cCoverManager::RemoveCoverPoint(const sFixedVector& hidePos, bool removeTaken) {
    for (int32_t index = 0; index < kMaxPoints; ++index) {
        sCoverPoint& point = points[static_cast<size_t>(index)];
        if (point.status == sCoverPoint::kEmpty || !Same(point.hidePos, hidePos)) continue;
        const bool held = IsPointHeld(point);
        if (held && !removeTaken) return false;
        if (held) {
            // The holder lets go of nothing: a later point in this slot is
            // not its to free.
            for (cCoverPed& cover : peds) {
                if (cover.coverPoint == &point) cover.coverPoint = nullptr;
            }
        }
        point.status = sCoverPoint::kEmpty;
        if (nextFreePoint < 0 || index < nextFreePoint) nextFreePoint = index;
        --pointCount;
        return true;
    }
    return false;
}

bool cCoverManager::IsPointHeld(const sCoverPoint& point) const {
    if (point.status == sCoverPoint::kTaken) return true;
    for (const cCoverPed& cover : peds) {
        if (cover.coverPoint == &point) return true;
    }
    return false;
}

// --- peds ---

bool cCoverManager::IsSlotVacant(int32_t slot) const {
    const cCoverPed& cover = peds[static_cast<size_t>(slot)];
    return !cover.IsPedAlive();
}

int32_t cCoverManager::FindPedSlot(const Ped& ped) const {
    if (!ped.IsValid()) return -1;
    for (int32_t slot = 0; slot < kMaxPeds; ++slot) {
        const Ped& held = peds[static_cast<size_t>(slot)].ped;
        if (held.IsValid() && held.Equals(ped)) return slot;
    }
    return -1;
}

bool cCoverManager::AddPed(const Ped& ped, int32_t noCoverAction, bool seekCoverWithoutTarget) {
    if (!ped.IsValid() || pedCount > kMaxPeds - 1 || HasPed(ped) || nextFreePed < 0) return false;
    // A dead ped never reaches State_Dead, so the pass would never let its
    // slot go while pedCount kept counting it.
    if (!ped.IsAlive()) return false;
    const int32_t slot = nextFreePed;
    cCoverPed& cover = peds[static_cast<size_t>(slot)];
    // The next free slot never holds a living ped; refuse rather than drop
    // one should it ever do.
    if (cover.IsPedAlive()) return false;
    // A ped that died since the last pass still counts in pedCount: its slot
    // is let go first, or it would be counted twice.
    if (cover.ped.IsValid() || cover.died != 0) ReleaseSlot(slot);
    cover.ped.Assign(ped);
    cover.noCoverAction = noCoverAction;
    cover.noCoverReported = 0;
    cover.extraTaskBits = 1;
    cover.enemyTypeCount = 0;
    cover.requestedCover = cCoverPed::kNoRequest;
    cover.hasCover = 0;
    cover.inCover = 0;
    cover.seekCoverWithoutTarget = seekCoverWithoutTarget ? 1 : 0;
    cover.died = 0;
    cover.waitInCoverFrames = {30, 61};
    cover.outInOpenFrames = {30, 61};
    // The flags first: the state entry subscribes the dives and the burning
    // run by them, and a ped that waits in Idle for a target would otherwise
    // keep the subscriptions of the slot's last ped (none for a new slot).
    cover.flags = defaultFlags;
    cover.SetState(MVK_SCRIPT_FN(cCoverPed::State_Idle));

    ++pedCount;
    nextFreePed = -1;
    if (pedCount < kMaxPeds) {
        for (int32_t step = 0; step < kMaxPeds; ++step) {
            const int32_t index = (slot + step) % kMaxPeds;
            if (IsSlotVacant(index)) {
                nextFreePed = index;
                break;
            }
        }
    }
    return true;
}

void cCoverManager::ReleaseSlot(int32_t slot) {
    peds[static_cast<size_t>(slot)].SetState(MVK_SCRIPT_FN(cCoverPed::State_Finished));
    if (nextFreePed == -1 || nextFreePed > slot) nextFreePed = slot;
    --pedCount;
}

bool cCoverManager::RemovePed(const Ped& ped) {
    const int32_t slot = FindPedSlot(ped);
    if (slot < 0) return false;
    ReleaseSlot(slot);
    return true;
}

void cCoverManager::SetTarget(const Entity& target) {
    if (!target.IsValid()) return;
    for (cCoverPed& cover : peds) {
        if (cover.IsPedAlive()) cover.SetTarget(target);
    }
}

bool cCoverManager::SetPedTarget(const Ped& ped, const Entity& target) {
    if (!ped.IsValid() || !target.IsValid()) return false;
    const int32_t slot = FindPedSlot(ped);
    if (slot < 0) return false;
    peds[static_cast<size_t>(slot)].SetTarget(target);
    return true;
}

bool cCoverManager::SetRequestedCover(const Ped& ped, const sFixedVector& position) {
    bool known = false;
    for (const sCoverPoint& point : points) {
        if (point.status != sCoverPoint::kEmpty && Same(point.hidePos, position)) {
            known = true;
            break;
        }
    }
    const int32_t slot = FindPedSlot(ped);
    if (!known || slot < 0) return false;
    peds[static_cast<size_t>(slot)].requestedCover = position;
    return true;
}

bool cCoverManager::AddPedAIFlag(const Ped& ped, int32_t flag) {
    const int32_t slot = FindPedSlot(ped);
    if (slot < 0) return false;
    cCoverPed& cover = peds[static_cast<size_t>(slot)];
    if (!cover.IsPedAlive() || cover.enemyTypeCount >= cCoverPed::kMaxEnemyTypes) return false;
    // A flag the ped refuses (no model has that bit) is not recorded: it
    // would take one of the three entries and never match anyone.
    if (!cover.ped.SetAIFlag(flag)) return false;
    cover.enemyTypes[static_cast<size_t>(cover.enemyTypeCount)] = flag;
    ++cover.enemyTypeCount;
    return true;
}

void cCoverManager::SetWaitInCoverFrames(int32_t minFrames, int32_t maxFrames) {
    for (cCoverPed& cover : peds) {
        if (cover.IsPedAlive()) cover.waitInCoverFrames = {minFrames, maxFrames};
    }
    lastWaitInCoverFrames = {minFrames, maxFrames};
}

bool cCoverManager::SetPedRhythm(const Ped& ped, const std::array<int32_t, 2>& waitInCover,
                                 const std::array<int32_t, 2>& outInOpen) {
    const int32_t slot = FindPedSlot(ped);
    if (slot < 0) return false;
    cCoverPed& cover = peds[static_cast<size_t>(slot)];
    cover.waitInCoverFrames = waitInCover;
    cover.outInOpenFrames = outInOpen;
    return true;
}

bool cCoverManager::SetPedLostCoverHandle(const Ped& ped, const sCallbackHandle& handle) {
    const int32_t slot = FindPedSlot(ped);
    if (slot < 0) return false;
    peds[static_cast<size_t>(slot)].onLostCover = handle;
    return true;
}

void cCoverManager::SetOutInOpenFrames(int32_t minFrames, int32_t maxFrames) {
    for (cCoverPed& cover : peds) {
        if (cover.IsPedAlive()) cover.outInOpenFrames = {minFrames, maxFrames};
    }
    lastOutInOpenFrames = {minFrames, maxFrames};
}

void cCoverManager::Finish() {
    for (cCoverPed& cover : peds) cover.SetState(MVK_SCRIPT_FN(cCoverPed::State_Finished));
    SetState(MVK_SCRIPT_FN(cCoverManager::State_Finished));
}

// --- states ---

void cCoverManager::State_Update() {
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cCoverManager::Callback_Update));
    UpdatePointRange();
    AssignCover();
    // An owner's handle fired during the pass may have finished or
    // destroyed the manager: the handle is dead then.
    if (next.IsLive()) WaitFrames(kPassFrames, next);
}

void cCoverManager::Callback_Update() { SetState(MVK_SCRIPT_FN(cCoverManager::State_Update)); }

void cCoverManager::State_Finished() {
    pointCount = 0;
    nextFreePoint = 0;
    pedCount = 0;
    nextFreePed = 0;
    for (sCoverPoint& point : points) point.status = sCoverPoint::kEmpty;
}

// --- the pass ---

void cCoverManager::UpdatePointRange() {
    if (rangeCheck == 0) return;
    const Entity& player = GetScriptPlayer(0);
    for (sCoverPoint& point : points) {
        if (point.status == sCoverPoint::kEmpty) continue;
        const int32_t distance = CoverDistance(player, point.hidePos);
        if (distance < coverRange) {
            if (point.status == sCoverPoint::kOutOfRange) point.status = sCoverPoint::kFree;
        } else if (point.status == sCoverPoint::kFree || point.status == sCoverPoint::kTaken) {
            point.status = sCoverPoint::kOutOfRange;
        }
    }
}

void cCoverManager::AssignCover() {
    // Dies when a cover ped's owner handle finishes or destroys the manager.
    const sCallbackHandle alive = MakeCallback(MVK_SCRIPT_FN(cCoverManager::Callback_Update));
    for (int32_t slot = 0; slot < kMaxPeds; ++slot) {
        cCoverPed& cover = peds[static_cast<size_t>(slot)];
        if (!cover.IsPedAlive()) {
            if (cover.died != 0) ReleaseSlot(slot);
            continue;
        }
        if (!cover.target.IsValid() && cover.seekCoverWithoutTarget == 0) continue;
        if (cover.hasCover != 0) {
            if (rangeCheck != 0 && cover.coverPoint != nullptr &&
                cover.coverPoint->status == sCoverPoint::kOutOfRange) {
                cover.SetState(MVK_SCRIPT_FN(cCoverPed::State_HasLostCover));
                if (!alive.IsLive()) return;
            }
            continue;
        }
        const int32_t chosen = ChooseCoverPoint(slot);
        if (chosen < 0) {
            if (cover.noCoverReported == 0) {
                cover.SetState(MVK_SCRIPT_FN(cCoverPed::State_NoCoverFound));
                if (!alive.IsLive()) return;
            }
            continue;
        }
        sCoverPoint& point = points[static_cast<size_t>(chosen)];
        point.status = sCoverPoint::kTaken;
        cover.hasCover = 1;
        cover.coverPoint = &point;
        cover.noCoverReported = 0;
        // A ped already behind the point runs straight in; one on the threat
        // side goes round by the step-out position.
        if (CoverSide(point, cover.ped.GetPosition()) < 0) {
            cover.SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveToCover));
        } else {
            cover.SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveToOpen));
        }
    }
}

cCoverManager::sSlotView cCoverManager::ViewOf(int32_t slot) const {
    const cCoverPed& cover = peds[static_cast<size_t>(slot)];
    sSlotView view;
    view.hasTarget = cover.target.IsValid();
    if (view.hasTarget) view.target = cover.target.GetPosition();
    view.hasPed = cover.ped.IsValid();
    if (view.hasPed) view.ped = cover.ped.GetPosition();
    return view;
}

int32_t cCoverManager::UsableDistance(const sCoverPoint& point, const sSlotView& view) const {
    if (point.status != sCoverPoint::kFree) return kRefused;
    if (!view.hasTarget) return view.hasPed ? CoverDistance(view.ped, point.hidePos) : kUnknownDistance;
    return TargetTests(point, view);
}

int32_t cCoverManager::TargetTests(const sCoverPoint& point, const sSlotView& view) const {
    // The order of the refusals does not change the answer, so the cheap
    // side test goes first and the roots are taken only where they decide.
    if (CoverSide(point, view.target) < 0) return kRefused;
    const uint64_t targetSquared = SquaredDistance(view.target, point.hidePos);
    // The truncated distance is at most nearRadius exactly when the squared
    // distance is below (nearRadius + 1) squared; no root is below a
    // negative radius.
    if (point.nearRadius >= 0) {
        const uint64_t bound = static_cast<uint64_t>(point.nearRadius) + 1;
        if (targetSquared < bound * bound) return kRefused;
    }
    if (!view.hasPed) return kUnknownDistance;
    // The ped must be nearer to the point than its target is, by truncated
    // distances. A ped at least as far as the target in squares is refused
    // without a root; otherwise its truncated distance is below toTarget
    // exactly when its squared distance is below toTarget squared, which
    // never exceeds targetSquared and so cannot overflow.
    const uint64_t pedSquared = SquaredDistance(view.ped, point.hidePos);
    if (pedSquared >= targetSquared) return kRefused;
    const uint64_t toTarget = IntegerSqrt(targetSquared);
    if (pedSquared >= toTarget * toTarget) return kRefused;
    return static_cast<int32_t>(IntegerSqrt(pedSquared));
}

int32_t cCoverManager::ChooseCoverPoint(int32_t slot) const {
    const cCoverPed& cover = peds[static_cast<size_t>(slot)];
    const sSlotView view = ViewOf(slot);
    if (!Same(cover.requestedCover, cCoverPed::kNoRequest)) {
        for (int32_t index = 0; index < kMaxPoints; ++index) {
            const sCoverPoint& point = points[static_cast<size_t>(index)];
            if (point.status != sCoverPoint::kEmpty && Same(point.hidePos, cover.requestedCover)) {
                if (UsableDistance(point, view) != kRefused) return index;
                break;
            }
        }
    }
    // A later point wins only when strictly nearer: ties go to the lower
    // index.
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (int32_t index = 0; index < kMaxPoints; ++index) {
        const int32_t distance = UsableDistance(points[static_cast<size_t>(index)], view);
        if (distance == kRefused) continue;
        if (best < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

bool cCoverManager::IsPointUsable(int32_t slot, int32_t pointIndex) const {
    if (pointIndex < 0 || pointIndex >= kMaxPoints) return false;
    return UsableDistance(points[static_cast<size_t>(pointIndex)], ViewOf(slot)) != kRefused;
}
