/*
 * Gives scripts a counted handle to a group of entities. Copies share the group, moves pass the
 * hold on, and the group is deleted when a release reports that it should go. Holds are taken in
 * Refer and given up in Drop, so code that changes the group must go through them or hand the hold
 * over as the moves do. The remaining methods forward to the group and, when the handle holds
 * none, do nothing or give an empty, zero or false result.
 */
#include "script/runtime/CollectiveHandle.h"

#include <limits>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Collective.h"
#include "engine/peds/PopulationLists.h"
#include "engine/core/Entity.h"
#include "script/runtime/EntityHandle.h"

// If the group takes no more references the new handle is empty, so a copy cannot be assumed to
// hold what its source holds.
Collective::Collective(const Collective& other) { Refer(other.GetCollective()); }

Collective& Collective::operator=(const Collective& other) {
    // The same group (or self-assignment) keeps the count held, also on a
    // group that takes no more.
    if (other.GetCollective() == GetCollective()) return *this;
    Refer(other.GetCollective());
    return *this;
}

// The hold passes over without touching the count. Clearing the source keeps its destructor from
// releasing the same hold a second time.
Collective::Collective(Collective&& other) noexcept : mCollective(other.mCollective) {
    other.mCollective.Assign(nullptr);
}

Collective& Collective::operator=(Collective&& other) noexcept {
    if (this != &other) {
        Drop();
        mCollective = other.mCollective;
        other.mCollective.Assign(nullptr);
    }
    return *this;
}

Collective::~Collective() { Drop(); }

Collective Collective::CollectiveFrom(cCollective* group) {
    Collective handle;
    handle.Refer(group);
    return handle;
}

cCollective* Collective::GetCollective() const { return mCollective.Get<cCollective>(); }

void Collective::Refer(cCollective* group) {
    if (group != nullptr && !group->AddHandleReference()) {
        // Wrapping the 8-bit count would let the 256th handle's release
        // delete a group that 255 others still hold.
        Trace("a collective held by %d script handles takes no more", int{cCollective::kMaxHandleReferences});
        group = nullptr;
    }
    // The new hold is taken before the old one is dropped, so referring to the same group again
    // raises the count before lowering it and cannot delete the group in between. A refused group
    // leaves the handle empty, not on its old group.
    Drop();
    mCollective.Assign(group);
}

void Collective::Drop() {
    cCollective* group = GetCollective();
    // The pointer is cleared before the delete, so this handle no longer refers to the group while
    // its destructor runs.
    mCollective.Assign(nullptr);
    if (group != nullptr && group->DropHandleReference()) delete group;
}

bool Collective::Create() {
    if (auto* group = new cCollective) {
        group->MarkMadeByHandle();
        Refer(group);
        return true;
    }
    // The first new gave null, so a random ped is given up to make room, and only if that worked
    // is a second attempt made.
    if (FreeRandomPedForCollective(RandomPedList())) {
        auto* group = new cCollective;
        if (group == nullptr) return false;
        group->MarkMadeByHandle();
        Refer(group);
        return true;
    }
    Reset();
    return false;
}

bool Collective::Reset() {
    Drop();
    return true;
}

bool Collective::AddMember(const Entity& entity) {
    cCollective* group = GetCollective();
    cEntity* member = entity.GetEntity();
    return group != nullptr && member != nullptr && group->AddMember(*member);
}

bool Collective::RemoveMember(const Entity& entity) {
    cCollective* group = GetCollective();
    cEntity* member = entity.GetEntity();
    return group != nullptr && member != nullptr && group->RemoveMember(*member);
}

// An entity that resolves to null is passed on here, unlike in AddMember, because ClearLeader
// relies on it to ask for no leader.
bool Collective::SetLeader(const Entity& entity) {
    cCollective* group = GetCollective();
    // The group tests membership before any place moves, so a stranger
    // leaves place 0 where it was.
    return group != nullptr && group->SetLeader(entity.GetEntity());
}

bool Collective::ClearLeader() { return SetLeader(Entity()); }

SimpleMover Collective::GetLeader() const {
    const cCollective* group = GetCollective();
    return SimpleMover(group != nullptr ? group->GetLeader() : nullptr);
}

void Collective::Regroup() {
    if (cCollective* group = GetCollective()) group->ReissueFollow();
}

void Collective::AttackEntity(const Entity& target, uint32_t flags) {
    cCollective* group = GetCollective();
    cEntity* entity = target.GetEntity();
    if (group != nullptr && entity != nullptr) group->AttackEntity(*entity, flags);
}

void Collective::AttackCollective(const Collective& other, uint32_t flags) {
    cCollective* group = GetCollective();
    cCollective* enemy = other.GetCollective();
    if (group != nullptr && enemy != nullptr) group->AttackCollective(*enemy, flags);
}

void Collective::StandDown() {
    if (cCollective* group = GetCollective()) group->StandDown();
}

void Collective::Disband() {
    if (cCollective* group = GetCollective()) group->ReleaseAll();
}

void Collective::SetIssuesTasks(bool issues) {
    if (cCollective* group = GetCollective()) group->SetIssuesTasks(issues);
}

void Collective::SetTaskFlags(uint32_t flags) {
    if (cCollective* group = GetCollective()) group->SetTaskFlags(flags);
}

int32_t Collective::GetMemberCount() const {
    const cCollective* group = GetCollective();
    return group != nullptr ? group->CountMembers() : 0;
}

bool Collective::IsOutOfRange(const Entity& entity) const {
    const cCollective* group = GetCollective();
    const cEntity* other = entity.GetEntity();
    if (group == nullptr || other == nullptr) return false;
    const cEntity* leader = group->GetLeader();
    if (leader == nullptr) return false;
    // Exactly at the limit still counts as in range. Widening to 64 bits before the multiplication
    // keeps a large range from overflowing.
    return DistanceSquared(leader->GetPosition(), other->GetPosition()) > int64_t{group->GetRange()} * kFixedOne;
}

// Picks the living member with the fewest attackers, and the nearest among equals. With counts {2,
// 1, 1} and squared distances 5, 9 and 4, place 1 beats place 0 on count and place 2 then wins on
// distance.
Entity Collective::PickTarget(const Entity& entity, std::span<const int32_t> attackerCounts) const {
    const cCollective* group = GetCollective();
    const cEntity* from = entity.GetEntity();
    if (group == nullptr) return Entity();
    cEntity* best = nullptr;
    int32_t bestCount = std::numeric_limits<int32_t>::max();
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t place = 0; place < cCollective::kPlaceCount; ++place) {
        cEntity* member = group->GetMember(place);
        // A dead member draws no more attackers, so it would always count
        // least: it is no target.
        if (member == nullptr || !member->IsAlive()) continue;
        const auto index = static_cast<size_t>(place);
        // Places past the end of the span count as having no attackers, so an empty span leaves
        // the choice to distance alone.
        const int32_t count = index < attackerCounts.size() ? attackerCounts[index] : 0;
        const int64_t distance = from != nullptr ? DistanceSquared(from->GetPosition(), member->GetPosition()) : 0;
        if (count < bestCount || (count == bestCount && distance < bestDistance)) {
            best = member;
            bestCount = count;
            bestDistance = distance;
        }
    }
    return Entity(best);
}
